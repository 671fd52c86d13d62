import { useEffect, useRef, useState } from 'react';
import { playCodeCue } from '../kit/audio';
import { SettingsPopover, useLessonSettings } from '../kit/SettingsPopover';
import { CodeBuilderPanel, CodeCandidatePanel } from './CodeAssemblyPanels';
import { CodeDualScenePanel } from './CodeDualScenePanel';
import { CodeMatchPanel } from './CodeMatchPanel';
import { CodeReferencePanel } from './CodeReferencePanel';
import { CodeTaskHintPanel } from './CodeTaskHintPanel';
import { builtInCodeStageConfig, loadCodeStageConfig, resolveStep, type ResolvedStep } from './config';
import { cuesFor, feedbackFor, initialAssemblyState, reduceAssembly, type CodeAssemblyAction, type CodeAssemblyState } from './engine';
import { HeaderButton, StageHeader, StagePage } from '../kit/StageFrame';
import { StatusLine, StatusRegion } from '../kit/StatusLine';
import { BuiltInFallback } from '../kit/ErrorBoundary';
import { revealTargets, useRevealOnChange } from '../kit/reveal';
import { ActionButton } from '../kit/Button';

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
  const [stepIndex, setStepIndex] = useState(0);
  const [assembly, setAssembly] = useState<CodeAssemblyState>(initialAssemblyState);
  const settings = useLessonSettings({
    soundEffectsEnabled: first.enableSound,
    backgroundMusicEnabled: first.enableBackgroundMusic,
    autoNextEnabled: first.enableAutoNext,
  });
  const advanceTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  // Counts the picks that drew a verdict: each one is shown, even when it repeats the last.
  const [verdicts, setVerdicts] = useState(0);
  const card = useRef<HTMLElement>(null);

  const step = steps[stepIndex] ?? first;

  const cancelAdvance = () => {
    if (advanceTimer.current !== null) {
      clearTimeout(advanceTimer.current);
      advanceTimer.current = null;
    }
  };

  // A pending advance belongs to the level it was earned on: leaving the page
  // (or the level, below) calls it off so it can never skip a level.
  useEffect(() => cancelAdvance, []);

  const goToLevel = (index: number) => {
    cancelAdvance();
    if (index < 0) {
      onBack();
    } else if (index >= steps.length) {
      (onNext ?? onBack)();
    } else {
      setStepIndex(index);
      setAssembly(initialAssemblyState);
    }
  };
  const goNextLevel = () => goToLevel(stepIndex + 1);
  const goPreviousLevel = () => goToLevel(stepIndex - 1);

  const act = (action: CodeAssemblyAction) => {
    const next = reduceAssembly(assembly, action);
    const cues = cuesFor(assembly, action, next);
    for (const cue of cues) playCodeCue(settings.settings.soundEffectsEnabled, cue);
    if (cues.includes('correct') || cues.includes('wrong')) setVerdicts((n) => n + 1);
    setAssembly(next);
    if (action.type === 'pick' && assembly.codeState !== 'correct' && next.codeState === 'correct') {
      if (settings.settings.autoNextEnabled) {
        const from = stepIndex;
        cancelAdvance();
        advanceTimer.current = setTimeout(() => {
          advanceTimer.current = null;
          goToLevel(from + 1);
        }, autoAdvanceDelayMs);
      }
    }
  };

  const isMatchLevel = step.kind === 'match-pairs';
  const { codeState, selectedTokens, showDetail } = assembly;
  const feedback = feedbackFor(codeState, step);

  useRevealOnChange(codeState !== 'idle' ? verdicts : null, () => revealTargets(card.current), { scope: stepIndex });

  return (
    <StagePage className="code-interactive-page" viewKey={stepIndex}>
      <StageHeader kicker="冒泡排序 · 第二阶段代码互动" title={step.title}>
        {step.showSettings && (
          <SettingsPopover
            open={settings.open}
            onToggleOpen={settings.toggleOpen}
            settings={settings.settings}
            onToggleSetting={settings.toggleSetting}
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
              onRemoveToken={(position) => act({ type: 'remove', position })}
            />
            <CodeCandidatePanel
              candidateTokens={step.candidateTokens}
              selectedTokens={selectedTokens}
              codeState={codeState}
              onPickToken={(token) => act({ type: 'pick', token, level: step })}
            />
            <StatusRegion>
              {feedback && <StatusLine {...feedback} detailOpen={showDetail} onToggle={() => act({ type: 'toggle-detail' })} />}
            </StatusRegion>
            <div className="interactive-actions is-spread">
              <ActionButton secondary onClick={goPreviousLevel}>
                上一页
              </ActionButton>
              {(codeState === 'wrong' || codeState === 'duplicate') && (
                <ActionButton onClick={() => act({ type: 'reset' })}>重新拼装</ActionButton>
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
