import { useEffect, useRef, useState } from 'react';
import { playCodeCue } from '../kit/audio';
import { SettingsPopover } from '../kit/SettingsPopover';
import { CodeBuilderPanel, CodeCandidatePanel } from './CodeAssemblyPanels';
import { CodeDualScenePanel } from './CodeDualScenePanel';
import { CodeMatchPanel } from './CodeMatchPanel';
import { CodeReferencePanel } from './CodeReferencePanel';
import { CodeTaskHintPanel } from './CodeTaskHintPanel';
import { builtInCodeStageConfig, loadCodeStageConfig, resolveStep, type ResolvedStep } from './config';
import { feedbackFor, initialCodeStage, reduceCodeStage, stageCuesFor, type CodeStageAction } from './engine';
import { HeaderButton, StageHeader, StagePage } from '../kit/StageFrame';
import { StatusLine, StatusRegion } from '../kit/StatusLine';
import { BuiltInFallback } from '../kit/ErrorBoundary';
import { revealTargets, useRevealOnChange } from '../kit/reveal';
import { ActionButton } from '../kit/Button';
import { useStage } from '../kit/useStage';

export interface BubbleCodeDemoPageProps {
  onBack: () => void;
  onNext?: () => void;
}

export const autoAdvanceDelayMs = 900;

const settingsHint = '第二阶段暂不接入音乐循环，只保留统一设置入口。';

/** Built-in content if the override fails to draw. */
export function BubbleCodeDemoPage(props: BubbleCodeDemoPageProps) {
  return <BuiltInFallback render={(builtIn) => <CodeDemo {...props} builtIn={builtIn} />} />;
}

function CodeDemo({ onBack, onNext, builtIn }: BubbleCodeDemoPageProps & { builtIn: boolean }) {
  // The table is read once per visit: a changed override counts from the next visit.
  const [steps] = useState<ResolvedStep[]>(() => (builtIn ? builtInCodeStageConfig : loadCodeStageConfig()).steps.map(resolveStep));
  const first = steps[0];
  const {
    state,
    dispatch: send,
    latest,
  } = useStage(
    reduceCodeStage,
    () =>
      initialCodeStage({
        soundEffectsEnabled: first.enableSound,
        backgroundMusicEnabled: first.enableBackgroundMusic,
        autoNextEnabled: first.enableAutoNext,
      }),
    (before, action, after) => {
      const cues = stageCuesFor(before, action, after);
      for (const cue of cues) playCodeCue(before.settings.soundEffectsEnabled, cue);
    },
  );
  // Counts the picks that drew a verdict: each one is shown and heard, even
  // when it repeats the last. Counted with the pick itself, so the verdict is
  // drawn once, already under its new count.
  const [verdicts, setVerdicts] = useState(0);
  const dispatch = (action: CodeStageAction) => {
    const before = latest();
    send(action);
    const cues = stageCuesFor(before, action, latest());
    if (cues.includes('correct') || cues.includes('wrong')) setVerdicts((n) => n + 1);
  };
  const { stepIndex, assembly } = state;
  const card = useRef<HTMLElement>(null);

  const step = steps[stepIndex] ?? first;

  const goToLevel = (index: number) => {
    if (index < 0) onBack();
    else if (index >= steps.length) (onNext ?? onBack)();
    else dispatch({ type: 'go-to-level', index });
  };
  const goNextLevel = () => goToLevel(stepIndex + 1);
  const goPreviousLevel = () => goToLevel(stepIndex - 1);
  const goNextRef = useRef(goNextLevel);
  useEffect(() => {
    goNextRef.current = goNextLevel;
  });

  // A pending advance belongs to the level it was earned on: leaving that level
  // or the page calls it off, so it can never skip a level.
  useEffect(() => {
    if (!state.advancePending) return undefined;
    const timer = setTimeout(() => goNextRef.current(), autoAdvanceDelayMs);
    return () => clearTimeout(timer);
  }, [state.advancePending, stepIndex]);

  const isMatchLevel = step.kind === 'match-pairs';
  const { codeState, selectedTokens, showDetail } = assembly;
  const feedback = feedbackFor(codeState, step);

  useRevealOnChange(codeState !== 'idle' ? verdicts : null, () => revealTargets(card.current), { scope: stepIndex });

  return (
    <StagePage className="code-interactive-page" viewKey={stepIndex}>
      <StageHeader kicker="冒泡排序 · 第二阶段代码互动" title={step.title}>
        {step.showSettings && (
          <SettingsPopover
            open={state.settingsOpen}
            onToggleOpen={() => dispatch({ type: 'toggleSettingsOpen' })}
            settings={state.settings}
            onToggleSetting={(key) => dispatch({ type: 'toggleSetting', key })}
            panelClassName="code-settings-panel"
            hint={settingsHint}
          />
        )}
        <HeaderButton onClick={onBack}>返回冒泡模块</HeaderButton>
      </StageHeader>
      <main className="interactive-stage-card" ref={card}>
        <CodeTaskHintPanel briefLines={step.briefLines} briefStrong={step.briefStrong} />
        <CodeDualScenePanel scenes={step.scenes} />
        {step.showReferenceCodePanel && step.referenceCodeLines.length > 0 && (
          <CodeReferencePanel title={step.referenceCodeTitle} lines={step.referenceCodeLines} note={step.referenceCodeNote} />
        )}
        {isMatchLevel ? (
          <CodeMatchPanel key={stepIndex} step={step} onComplete={goNextLevel} />
        ) : (
          <>
            <CodeBuilderPanel
              step={step}
              selectedTokens={selectedTokens}
              codeState={codeState}
              onRemoveToken={(position) => dispatch({ type: 'remove', position })}
            />
            <CodeCandidatePanel
              candidateTokens={step.candidateTokens}
              selectedTokens={selectedTokens}
              codeState={codeState}
              onPickToken={(token) => dispatch({ type: 'pick', token, level: step })}
            />
            <StatusRegion verdicts={verdicts}>
              {feedback && <StatusLine {...feedback} detailOpen={showDetail} onToggle={() => dispatch({ type: 'toggle-detail' })} />}
            </StatusRegion>
            <div className="interactive-actions is-spread">
              <ActionButton secondary onClick={goPreviousLevel}>
                上一页
              </ActionButton>
              {(codeState === 'wrong' || codeState === 'duplicate') && (
                <ActionButton onClick={() => dispatch({ type: 'reset' })}>重新拼装</ActionButton>
              )}
              {codeState === 'correct' && (
                <ActionButton data-next-button="" onClick={goNextLevel}>
                  下一关
                </ActionButton>
              )}
            </div>
          </>
        )}
      </main>
    </StagePage>
  );
}
