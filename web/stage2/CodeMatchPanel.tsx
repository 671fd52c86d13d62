import { Fragment, useMemo, useRef } from 'react';
import type { ResolvedStep } from './config';
import { isMatchComplete, meaningOrder, type MatchAction, type MatchPanelState } from './engine';
import { ActionButton, Button } from '../kit/Button';
import { classes } from '../kit/classes';
import { CodeText } from '../kit/CodeText';
import { toolbarAttributes, useRovingFocus } from '../kit/roving';
import { rovingItem, verdictMark, wayOnMark } from '../kit/marks';

export interface CodeMatchPanelProps {
  step: ResolvedStep;
  /** The level's cards as the page holds them, fresh for each level it shows. */
  state: MatchPanelState;
  /** How many messages the panel has put in: each new one is read out, even in the words of the last. */
  messagesSaid: number;
  dispatch: (action: MatchAction) => void;
  onComplete: () => void;
}

export function CodeMatchPanel({ step, state, messagesSaid, dispatch, onComplete }: CodeMatchPanelProps) {
  const pairs = step.matchPairs;
  const complete = isMatchComplete(state.matchedIds, pairs);
  const matched = useMemo(() => new Set(state.matchedIds), [state.matchedIds]);
  const isMatched = (id: string) => matched.has(id);
  // Sorting by the browser's collation is the dearest step here: once per level, not per click.
  const meanings = useMemo(() => meaningOrder(pairs), [pairs]);
  const codes = useRef<HTMLDivElement>(null);
  useRovingFocus(codes, { orientation: 'vertical' });
  const meaningsColumn = useRef<HTMLDivElement>(null);
  useRovingFocus(meaningsColumn, { orientation: 'vertical' });

  return (
    <section className="code-match-panel" aria-label="代码与功能配对">
      <div className="number-row-label">{step.targetLabel}</div>
      <div className="code-match-columns">
        <div ref={codes} className="code-match-column" {...toolbarAttributes('代码片段', pairs.length, 'vertical')}>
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
                {...rovingItem()}
                disabled={isMatched(pair.id)}
                aria-pressed={state.selectedPairId === pair.id}
                onClick={() => dispatch({ type: 'pick-code', id: pair.id })}
              >
                <CodeText>{pair.code}</CodeText>
              </Button>
            );
          })}
        </div>
        <div ref={meaningsColumn} className="code-match-column" {...toolbarAttributes('功能含义', meanings.length, 'vertical')}>
          <div className="code-match-column-title">功能含义</div>
          {meanings.map((pair) => (
            <Button
              key={pair.id}
              className={classes('code-match-card meaning-side', isMatched(pair.id) && 'is-matched')}
              {...rovingItem()}
              disabled={isMatched(pair.id)}
              onClick={() => dispatch({ type: 'pick-meaning', id: pair.id, level: step })}
            >
              {pair.meaning}
            </Button>
          ))}
        </div>
      </div>
      {/* A polite region, not a status: a status is read whole at every change, its look's class
          included, so one answer was heard two or three times; here only the message put in is. */}
      <div className={`code-match-feedback ${state.matchState}`} aria-live="polite" {...verdictMark}>
        {/* Put in afresh for each message, so a repeated one is heard again. */}
        <Fragment key={messagesSaid}>{state.matchMessage}</Fragment>
      </div>
      <div className="interactive-actions is-spread">
        {/* Every pair made is final: starting over belongs to a level not yet finished. */}
        <ActionButton secondary disabled={complete} onClick={() => dispatch({ type: 'restart', level: step })}>
          重新配对
        </ActionButton>
        {complete && (
          <ActionButton {...wayOnMark} onClick={onComplete}>
            下一关
          </ActionButton>
        )}
      </div>
    </section>
  );
}
