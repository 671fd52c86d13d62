import { Fragment, useMemo, useRef } from 'react';
import { revealTargets, useRevealOnChange } from '../kit/reveal';
import type { ResolvedStep } from './config';
import { initialMatchState, isMatchComplete, meaningOrder, reduceMatch } from './engine';
import { ActionButton, Button } from '../kit/Button';
import { classes } from '../kit/classes';
import { CodeText } from '../kit/CodeText';
import { useStage } from '../kit/useStage';
import { useRovingFocus } from '../kit/roving';
import { useSaidCount } from '../kit/StatusLine';

export interface CodeMatchPanelProps {
  step: ResolvedStep;
  onComplete: () => void;
}

/** The matching level keeps its own state; the page gives it a fresh one for each level it shows. */
export function CodeMatchPanel({ step, onComplete }: CodeMatchPanelProps) {
  const { state, dispatch } = useStage(reduceMatch, () => initialMatchState(step));
  const pairs = step.matchPairs;
  const complete = isMatchComplete(state.matchedIds, pairs);
  const matched = useMemo(() => new Set(state.matchedIds), [state.matchedIds]);
  const isMatched = (id: string) => matched.has(id);
  // Sorting by the browser's collation is the dearest step here: once per level, not per click.
  const meanings = useMemo(() => meaningOrder(pairs), [pairs]);
  // Each judged pair is a fresh state; picking a code card goes back to idle.
  const panel = useRef<HTMLElement>(null);
  useRevealOnChange(state.matchState !== 'idle' ? state : null, () => revealTargets(panel.current));
  // Each answer is a fresh state: the message is put in afresh, so a repeated one is heard again.
  const said = useSaidCount(state);
  const codes = useRef<HTMLDivElement>(null);
  useRovingFocus(codes, { items: '.code-match-card' });
  const meaningsColumn = useRef<HTMLDivElement>(null);
  useRovingFocus(meaningsColumn, { items: '.code-match-card' });

  return (
    <section className="code-match-panel" aria-label="代码与功能配对" ref={panel}>
      <div className="number-row-label">{step.targetLabel}</div>
      <div className="code-match-columns">
        <div ref={codes} className="code-match-column" role="toolbar" aria-orientation="vertical" aria-label="代码片段">
          <div className="code-match-column-title">代码片段</div>
          {pairs.map((pair) => {
            return (
              <Button
                key={pair.id}
                className={classes(
                  'code-match-card code-side',
                  state.selectedPairId === pair.id && 'is-selected',
                  isMatched(pair.id) && 'is-matched',
                )}
                disabled={isMatched(pair.id)}
                aria-pressed={state.selectedPairId === pair.id}
                onClick={() => dispatch({ type: 'pick-code', id: pair.id })}
              >
                <CodeText>{pair.code}</CodeText>
              </Button>
            );
          })}
        </div>
        <div ref={meaningsColumn} className="code-match-column" role="toolbar" aria-orientation="vertical" aria-label="功能含义">
          <div className="code-match-column-title">功能含义</div>
          {meanings.map((pair) => (
            <Button
              key={pair.id}
              className={classes('code-match-card meaning-side', isMatched(pair.id) && 'is-matched')}
              disabled={isMatched(pair.id)}
              onClick={() => dispatch({ type: 'pick-meaning', id: pair.id, level: step })}
            >
              {pair.meaning}
            </Button>
          ))}
        </div>
      </div>
      <div className={`code-match-feedback ${state.matchState}`} role="status" data-verdict="">
        <Fragment key={said}>{state.matchMessage}</Fragment>
      </div>
      <div className="interactive-actions is-spread">
        {/* Every pair made is final: starting over belongs to a level not yet finished. */}
        <ActionButton secondary disabled={complete} onClick={() => dispatch({ type: 'restart', level: step })}>
          重新配对
        </ActionButton>
        {complete && (
          <ActionButton data-next-button="" onClick={onComplete}>
            下一关
          </ActionButton>
        )}
      </div>
    </section>
  );
}
