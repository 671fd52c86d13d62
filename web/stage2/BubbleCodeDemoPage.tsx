import { playCodeCue } from '../kit/audio';
import { SettingsPopover } from '../kit/SettingsPopover';
import { CodeBuilderPanel, CodeCandidatePanel } from './CodeAssemblyPanels';
import { CodeDualScenePanel } from './CodeDualScenePanel';
import { CodeMatchPanel } from './CodeMatchPanel';
import { CodeReferencePanel } from './CodeReferencePanel';
import { CodeTaskHintPanel } from './CodeTaskHintPanel';
import { builtInCodeStageConfig, loadCodeStageConfig, resolveStep } from './config';
import { currentStep, feedbackFor, initialCodeStage, reduceCodeStage, stageCuesFor } from './engine';
import { HeaderButton, StageHeader, StagePage } from '../kit/StageFrame';
import { cardMark, wayOnMark } from '../kit/marks';
import { Echo, StatusLine, StatusRegion } from '../kit/StatusLine';
import { BuiltInFallback } from '../kit/ErrorBoundary';
import { ActionButton } from '../kit/Button';
import { useAutoAdvance, useStage } from '../kit/useStage';

export interface BubbleCodeDemoPageProps {
  onBack: () => void;
  onNext?: () => void;
  /** Draws the built-in levels and leaves the stored override unread. */
  builtIn?: boolean;
}

export const autoAdvanceDelayMs = 900;

const settingsHint = '第二阶段暂不接入音乐循环，只保留统一设置入口。';

/** Built-in content if the override fails to draw. */
export function BubbleCodeDemoPage({ builtIn = false, ...props }: BubbleCodeDemoPageProps) {
  return <BuiltInFallback render={(fallback) => <CodeDemo {...props} builtIn={builtIn || fallback} />} />;
}

function CodeDemo({ onBack, onNext, builtIn }: BubbleCodeDemoPageProps & { builtIn: boolean }) {
  const { state, dispatch } = useStage(
    reduceCodeStage,
    () => initialCodeStage((builtIn ? builtInCodeStageConfig : loadCodeStageConfig()).steps.map(resolveStep)),
    (before, action, after) => {
      for (const cue of stageCuesFor(before, action, after)) playCodeCue(before.settings.soundEffectsEnabled, cue);
    },
  );
  const { steps, stepIndex, assembly } = state;
  const step = currentStep(state);

  const goToLevel = (index: number) => {
    if (index < 0) onBack();
    else if (index >= steps.length) (onNext ?? onBack)();
    else dispatch({ type: 'go-to-level', index });
  };
  const goNextLevel = () => goToLevel(stepIndex + 1);
  const goPreviousLevel = () => goToLevel(stepIndex - 1);

  useAutoAdvance(state.advancePending, stepIndex, autoAdvanceDelayMs, goNextLevel);

  const isMatchLevel = step.kind === 'match-pairs';
  const { codeState, selectedTokens, showDetail } = assembly;
  const feedback = feedbackFor(codeState, step);

  return (
    <StagePage className="code-interactive-page" viewKey={stepIndex} answersJudged={state.answersJudged}>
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
      <main className="interactive-stage-card" {...cardMark}>
        <CodeTaskHintPanel briefLines={step.briefLines} briefStrong={step.briefStrong} />
        <CodeDualScenePanel scenes={step.scenes} />
        {step.showReferenceCodePanel && step.referenceCodeLines.length > 0 && (
          <CodeReferencePanel title={step.referenceCodeTitle} lines={step.referenceCodeLines} note={step.referenceCodeNote} />
        )}
        {isMatchLevel ? (
          <CodeMatchPanel
            key={stepIndex}
            step={step}
            state={state.match}
            messagesSaid={state.matchMessagesSaid}
            dispatch={dispatch}
            onComplete={goNextLevel}
          />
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
            <Echo said={selectedTokens.length === 0 ? '' : `已放入：${selectedTokens.join(' ')}`} />
            <StatusRegion verdicts={state.answersJudged}>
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
                <ActionButton {...wayOnMark} onClick={goNextLevel}>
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
