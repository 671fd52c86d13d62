import { Fragment, type ReactNode } from 'react';
import { Button } from './Button';
import { verdictMark } from './marks';

/** What a status line says of an answer. */
export interface Verdict {
  state: 'correct' | 'wrong';
  shortText: string;
  /** The toggle's label while the explanation is folded. */
  buttonText: string;
  detail: string;
}

/** A right answer opens onto its clue, a wrong one onto a hint. */
export function verdict(correct: boolean, detail: string): Verdict {
  return correct
    ? { state: 'correct', shortText: '正确', buttonText: '查看线索', detail }
    : { state: 'wrong', shortText: '错误', buttonText: '查看提示', detail };
}

export interface StatusLineProps extends Verdict {
  detailOpen: boolean;
  onToggle: () => void;
}

/** A verdict with its foldable explanation, as stages 1 and 2 show it under a level. */
export function StatusLine({ state, shortText, buttonText, detail, detailOpen, onToggle }: StatusLineProps) {
  return (
    <section className={`interactive-status-line ${state}`} {...verdictMark}>
      <div className="interactive-status-main">
        <span className="interactive-status-text">{shortText}</span>
        <Button className="clue-toggle-button inline" aria-expanded={detailOpen} onClick={onToggle}>
          {detailOpen ? '收起' : buttonText}
        </Button>
      </div>
      {detailOpen && <div className="clue-detail inline-detail">{detail}</div>}
    </section>
  );
}

/**
 * Where a page's status line comes and goes. The region stays in the page
 * while the line inside it appears, so a screen reader hears each verdict;
 * empty, it takes no room. `verdicts` counts the verdicts given: each new one
 * puts the line in afresh, so a verdict that repeats the last is heard again
 * (a region whose words do not change says nothing).
 */
export function StatusRegion({ verdicts, children }: { verdicts: number; children: ReactNode }) {
  return (
    <div aria-live="polite">
      <Fragment key={verdicts}>{children}</Fragment>
    </div>
  );
}

/**
 * Says, without showing, what the student has put in so far. A sighted
 * student sees a number or a card land in its place; a listener would hear
 * nothing until the answer is complete, so each change of these words is
 * read out. Empty, it says nothing.
 */
export function Echo({ said }: { said: string }) {
  return (
    <div className="visually-hidden" aria-live="polite">
      {said}
    </div>
  );
}
