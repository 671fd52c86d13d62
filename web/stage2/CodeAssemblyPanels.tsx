import { useRef } from 'react';
import type { ResolvedStep } from './config';
import { isPlaced, type CodeVerdict } from './engine';
import { tokenKey, tokenText } from './tokens';
import { Button } from '../kit/Button';
import { classes } from '../kit/classes';
import { motionMark, rovingItem } from '../kit/marks';
import { CodeText, codeClauses, leansLeft } from '../kit/CodeText';
import { toolbarAttributes, useRovingFocus } from '../kit/roving';

/**
 * The slots in runs that wrap as one: a slot whose right token closes or
 * compares (`)`, `;`, `,`, `>`) joins the run of the slot before it, so a
 * line of slots never starts with one.
 */
function slotRuns(correctTokens: readonly string[], slotCount: number): number[][] {
  const runs: number[][] = [];
  for (let k = 0; k < slotCount; k++) {
    if (k > 0 && leansLeft(correctTokens[k])) runs[runs.length - 1].push(k);
    else runs.push([k]);
  }
  return runs;
}

function layoutClass(step: Pick<ResolvedStep, 'builderLayout'>): string {
  return step.builderLayout === 'lines' ? 'is-line-layout' : 'is-inline-layout';
}

export interface CodeBuilderPanelProps {
  step: ResolvedStep;
  selectedTokens: readonly string[];
  codeState: CodeVerdict;
  onRemoveToken: (position: number) => void;
}

export function CodeBuilderPanel({ step, selectedTokens, codeState, onRemoveToken }: CodeBuilderPanelProps) {
  const layout = layoutClass(step);
  const verdictClass = codeState === 'wrong' ? 'is-wrong' : codeState === 'correct' ? 'is-correct' : null;
  const body = step.bodyPseudoCode.trim();
  // The suffix's first clause, when it only closes what the slots hold ("; j++){"
  // starts with ";"), rides on the last run of slots.
  const suffix = codeClauses(step.codeShellSuffix);
  const closing = suffix.length > 0 && leansLeft(suffix[0]) ? suffix.shift() : undefined;
  const runs = slotRuns(step.correctTokens, step.slotCount);
  const slotRow = useRef<HTMLDivElement>(null);
  const orientation = step.builderLayout === 'lines' ? 'vertical' : 'horizontal';
  useRovingFocus(slotRow, { orientation });
  const slot = (k: number) => {
    const token = selectedTokens[k];
    const filled = token !== undefined;
    const name = `代码空位 ${k + 1}`;
    return (
      <Button
        key={k}
        className={classes('code-slot', filled && 'is-filled', verdictClass)}
        {...rovingItem()}
        // The name carries the token a slot holds, so it is heard as well as seen.
        aria-label={filled ? `${name}：${token}` : name}
        onClick={filled ? () => onRemoveToken(k) : undefined}
        // A placed token slides in from its card, and back out to it when taken away.
        {...motionMark(filled ? `token:${tokenKey(token)}` : undefined)}
      >
        {token ?? ''}
      </Button>
    );
  };
  return (
    <section className={`code-builder-panel code-if-builder ${layout}`} aria-label="代码拼装区">
      <div className="number-row-label">{step.targetLabel}</div>
      <div className="code-if-row">
        <span className="code-shell-text">
          <CodeText>{step.codeShellPrefix}</CodeText>
        </span>
        <div ref={slotRow} className={`code-slot-row compact ${layout}`} {...toolbarAttributes('代码空位', step.slotCount, orientation)}>
          {runs.map((run, r) => {
            const last = r === runs.length - 1;
            if (run.length === 1 && !(last && closing)) return slot(run[0]);
            return (
              <span key={`run-${run[0]}`} className="code-slot-run">
                {run.map(slot)}
                {last && closing !== undefined && <span className="code-shell-text">{closing}</span>}
              </span>
            );
          })}
          {runs.length === 0 && closing !== undefined && <span className="code-shell-text">{closing}</span>}
        </div>
        {suffix.length > 0 && (
          <span className="code-shell-text">
            <CodeText>{suffix.join(' ')}</CodeText>
          </span>
        )}
        {body !== '' && (
          <span className="code-body-text">
            <CodeText>{body}</CodeText>
          </span>
        )}
        {step.showClosingBrace && <span className="code-shell-text">{'}'}</span>}
      </div>
    </section>
  );
}

export interface CodeCandidatePanelProps {
  candidateTokens: readonly string[];
  selectedTokens: readonly string[];
  codeState: CodeVerdict;
  onPickToken: (token: string) => void;
}

export function CodeCandidatePanel({ candidateTokens, selectedTokens, codeState, onPickToken }: CodeCandidatePanelProps) {
  // Cards are known by their token key; an override may spell one token twice,
  // so a repeated key gets a suffix to stay a distinct card.
  const seen = new Map<string, number>();
  const pool = useRef<HTMLDivElement>(null);
  useRovingFocus(pool);
  return (
    <section className="code-candidate-panel" aria-label="代码线索卡片">
      <div ref={pool} className="code-token-row" {...toolbarAttributes('代码卡片', candidateTokens.length)}>
        {candidateTokens.map((token) => {
          const key = tokenKey(token);
          const count = seen.get(key) ?? 0;
          seen.set(key, count + 1);
          const placed = isPlaced(selectedTokens, token);
          return (
            <Button
              key={count === 0 ? key : `${key}#${count}`}
              className={classes('code-token', placed && 'is-selected')}
              {...rovingItem()}
              {...motionMark(placed || count > 0 ? undefined : `token:${key}`)}
              disabled={codeState === 'correct'}
              onClick={() => onPickToken(token)}
            >
              {tokenText(token)}
            </Button>
          );
        })}
      </div>
    </section>
  );
}
