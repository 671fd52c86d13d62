import type { ResolvedStep } from './config';
import { isPlaced, type CodeVerdict } from './engine';
import { tokenKey, tokenText } from './tokens';
import { Button } from '../kit/Button';
import { classes } from '../kit/classes';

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
  return (
    <section className={`code-builder-panel code-if-builder ${layout}`} aria-label="代码拼装区">
      <div className="number-row-label">{step.targetLabel}</div>
      <div className="code-if-row">
        <span className="code-shell-text">{step.codeShellPrefix}</span>
        <div className={`code-slot-row compact ${layout}`}>
          {Array.from({ length: step.slotCount }, (_, k) => {
            const token = selectedTokens[k];
            const filled = token !== undefined;
            const name = `代码空位 ${k + 1}`;
            return (
              <Button
                key={k}
                className={classes('code-slot', filled && 'is-filled', verdictClass)}
                // The name carries the token a slot holds, so it is heard as well as seen.
                aria-label={filled ? `${name}：${token}` : name}
                onClick={filled ? () => onRemoveToken(k) : undefined}
              >
                {token ?? ''}
              </Button>
            );
          })}
        </div>
        {step.codeShellSuffix !== '' && <span className="code-shell-text">{step.codeShellSuffix}</span>}
        {body !== '' && <span className="code-body-text">{body}</span>}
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
  return (
    <section className="code-candidate-panel" aria-label="代码线索卡片">
      <div className="code-token-row">
        {candidateTokens.map((token) => {
          const key = tokenKey(token);
          const count = seen.get(key) ?? 0;
          seen.set(key, count + 1);
          return (
            <Button
              key={count === 0 ? key : `${key}#${count}`}
              className={classes('code-token', isPlaced(selectedTokens, token) && 'is-selected')}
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
