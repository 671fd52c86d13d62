import { Fragment, useEffect, useMemo, useRef, useState, type ComponentType } from 'react';
import { AudioSettings, playCue, useBackgroundTone } from '../kit/audio';
import { SettingsPopover } from '../kit/SettingsPopover';
import { builtInBubbleInteractiveConfig, loadBubbleInteractiveConfig } from './content';
import {
  ADVANCE_DELAY_MS,
  boardOf,
  canGoPrevious,
  canReset,
  clickOutcome,
  cueSchedule,
  initialState,
  isSolved,
  levelFeedback,
  nextButtonLabel,
  nextMove,
  phaseLevel,
  reduce,
  type Board,
  type StageAction,
} from './engine';
import { ActionRow, BoundaryBody, BriefPanel, FillBody, PickMaxBody, PickSequenceBody, type LevelBodyProps } from './views';
import { HeaderButton, StageHeader, StagePage } from '../kit/StageFrame';
import { StatusLine, StatusRegion } from '../kit/StatusLine';
import { BuiltInFallback } from '../kit/ErrorBoundary';
import { revealTargets, useRevealOnChange } from '../kit/reveal';
import { useStage } from '../kit/useStage';

export interface BubbleInteractiveDemoPageProps {
  onBack: () => void;
  onNext: () => void;
}

const bodies: Record<Board, ComponentType<LevelBodyProps>> = {
  'pick-max': PickMaxBody,
  'pick-sequence': PickSequenceBody,
  fill: FillBody,
  'pick-boundary': BoundaryBody,
};

const initialSettings = {
  soundEffectsEnabled: AudioSettings.soundEffectsEnabled,
  backgroundMusicEnabled: AudioSettings.backgroundMusicEnabled,
  autoNextEnabled: AudioSettings.autoNextEnabled,
};

/** Stage 1: the first pass of bubble sort played over seven levels; built-in content if the override fails to draw. */
export function BubbleInteractiveDemoPage(props: BubbleInteractiveDemoPageProps) {
  return <BuiltInFallback render={(builtIn) => <InteractiveDemo {...props} builtIn={builtIn} />} />;
}

function InteractiveDemo({ onBack, onNext, builtIn }: BubbleInteractiveDemoPageProps & { builtIn: boolean }) {
  const {
    state,
    dispatch: send,
    latest,
  } = useStage(
    reduce,
    () => initialState(builtIn ? builtInBubbleInteractiveConfig : loadBubbleInteractiveConfig(), initialSettings),
    (before, action, after) => {
      const outcome = clickOutcome(before, action, after);
      if (outcome === null) return;
      // Cues follow the switch as it stood at the click, and are never called off.
      const soundOn = before.settings.soundEffectsEnabled;
      for (const { cue, delayMs } of cueSchedule(outcome)) {
        if (delayMs === 0) playCue(soundOn, cue);
        else setTimeout(() => playCue(soundOn, cue), delayMs);
      }
    },
  );
  // Counts the answers that drew a verdict: each one is shown and heard, even
  // when it repeats the last. Counted with the answer itself, so the verdict
  // is drawn once, already under its new count.
  const [verdicts, setVerdicts] = useState(0);
  const dispatch = (action: StageAction) => {
    const before = latest();
    send(action);
    const outcome = clickOutcome(before, action, latest());
    if (outcome !== null && outcome !== 'tap') setVerdicts((n) => n + 1);
  };
  const onNextRef = useRef(onNext);

  const goNext = () => {
    if (nextMove(latest()) === 'finish') onNextRef.current();
    else dispatch({ type: 'goNext' });
  };
  const goNextRef = useRef(goNext);
  useEffect(() => {
    onNextRef.current = onNext;
    goNextRef.current = goNext;
  });

  useBackgroundTone(state.settings.backgroundMusicEnabled);

  // The advance lives exactly as long as its pending flag on this level and phase:
  // moving on by hand, going back or leaving the page all call it off.
  useEffect(() => {
    if (!state.autoAdvancePending) return undefined;
    const timer = setTimeout(() => goNextRef.current(), ADVANCE_DELAY_MS);
    return () => clearTimeout(timer);
  }, [state.autoAdvancePending, state.levelIndex, state.phaseIndex]);

  const level = useMemo(() => phaseLevel(state), [state]);
  const solved = isSolved(state);
  const feedback = levelFeedback(state);
  const Body = bodies[boardOf(level.kind)];

  const cardRef = useRef<HTMLElement>(null);

  const view = `${state.levelIndex}-${state.phaseIndex}`;
  useRevealOnChange(feedback ? verdicts : null, () => revealTargets(cardRef.current), { scope: view });

  return (
    <StagePage viewKey={view}>
      <StageHeader
        kicker={
          <>
            冒泡排序 · 互动体验版 · 第 {state.levelIndex + 1} / {state.content.steps.length} 关
          </>
        }
        title={level.title}
      >
        <SettingsPopover
          open={state.settingsOpen}
          onToggleOpen={() => dispatch({ type: 'toggleSettingsOpen' })}
          settings={state.settings}
          onToggleSetting={(key) => dispatch({ type: 'toggleSetting', key })}
        />
        <HeaderButton onClick={onBack}>返回冒泡模块</HeaderButton>
      </StageHeader>
      <main ref={cardRef} className="interactive-stage-card demo-stage-card">
        <div className="interactive-stage-mission">
          <span>本阶段任务</span>
          <strong>{typeof state.content.missionText === 'string' ? state.content.missionText : ''}</strong>
        </div>
        {/* Keyed by level and phase, so every entry starts with fresh elements and animations. */}
        <Fragment key={`${state.levelIndex}-${level.id}-${state.phaseIndex}`}>
          <BriefPanel level={level} />
          <Body state={state} level={level} solved={solved} dispatch={dispatch} />
          <StatusRegion verdicts={verdicts}>
            {feedback && <StatusLine {...feedback} detailOpen={state.detailOpen} onToggle={() => dispatch({ type: 'toggleDetail' })} />}
          </StatusRegion>
          <ActionRow
            canGoPrevious={canGoPrevious(state)}
            canReset={canReset(state)}
            nextLabel={solved ? nextButtonLabel(state) : null}
            dispatch={dispatch}
            onNext={goNext}
          />
        </Fragment>
      </main>
    </StagePage>
  );
}
