import { Fragment, useMemo, type ComponentType } from 'react';
import { AudioSettings, playCue, useBackgroundTone } from '../kit/audio';
import { SettingsPopover } from '../kit/SettingsPopover';
import { builtInBubbleInteractiveConfig, loadBubbleInteractiveConfig, resolveBubbleInteractiveConfig, type ContentNumber } from './content';
import {
  ADVANCE_DELAY_MS,
  boardOf,
  canGoPrevious,
  canReset,
  clickOutcome,
  cueSchedule,
  initialState,
  isLastLevel,
  isSolved,
  levelFeedback,
  nextButtonLabel,
  nextMove,
  phaseLevel,
  reduce,
  type Board,
} from './engine';
import { replayArray } from './pass';
import { ActionRow, BoundaryBody, BriefPanel, FillBody, PickMaxBody, PickSequenceBody, type LevelBodyProps } from './views';
import { HeaderButton, StageHeader, StagePage } from '../kit/StageFrame';
import { cardMark } from '../kit/marks';
import { Echo, StatusLine, StatusRegion } from '../kit/StatusLine';
import { BuiltInFallback } from '../kit/ErrorBoundary';
import { useAutoAdvance, useStage } from '../kit/useStage';

export interface BubbleInteractiveDemoPageProps {
  onBack: () => void;
  onNext: () => void;
  /** Draws the built-in levels and leaves the stored override unread. */
  builtIn?: boolean;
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
/** The numbers chosen so far, in the order of their places. */
function picked(selection: readonly (ContentNumber | undefined)[]): string {
  const chosen = selection.filter((value) => value !== undefined && value !== null).map(String);
  return chosen.length === 0 ? '' : `已选：${chosen.join('、')}`;
}

export function BubbleInteractiveDemoPage({ builtIn = false, ...props }: BubbleInteractiveDemoPageProps) {
  return <BuiltInFallback render={(fallback) => <InteractiveDemo {...props} builtIn={builtIn || fallback} />} />;
}

function InteractiveDemo({ onBack, onNext, builtIn }: BubbleInteractiveDemoPageProps & { builtIn: boolean }) {
  const { state, dispatch } = useStage(
    reduce,
    // The content is read and resolved once, each time the stage is entered.
    () =>
      initialState(
        resolveBubbleInteractiveConfig(builtIn ? builtInBubbleInteractiveConfig : loadBubbleInteractiveConfig()),
        initialSettings,
      ),
    (before, action, after) => {
      const outcome = clickOutcome(before, action, after);
      if (outcome === null) return;
      // Cues follow the switch as it stood at the click. Their timers are never
      // called off: a cue that is due sounds even after the level or the page changed.
      const soundOn = before.settings.soundEffectsEnabled;
      for (const { cue, delayMs } of cueSchedule(outcome)) {
        if (delayMs === 0) playCue(soundOn, cue);
        else setTimeout(() => playCue(soundOn, cue), delayMs);
      }
    },
  );

  const goNext = () => {
    if (nextMove(state) === 'finish') onNext();
    else dispatch({ type: 'goNext' });
  };

  const view = `${state.levelIndex}-${state.phaseIndex}`;
  useBackgroundTone(state.settings.backgroundMusicEnabled);
  useAutoAdvance(state.autoAdvancePending, view, ADVANCE_DELAY_MS, goNext);

  const level = useMemo(() => phaseLevel(state), [state]);
  const solved = isSolved(state);
  const feedback = levelFeedback(state);
  const Body = bodies[boardOf(level.kind)];

  return (
    <StagePage viewKey={view} answersJudged={state.answersJudged}>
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
      <main className="interactive-stage-card demo-stage-card" {...cardMark}>
        <div className="interactive-stage-mission">
          <span>本阶段任务</span>
          <strong>{state.content.missionText}</strong>
        </div>
        {/* Keyed by level and phase, so every entry starts with fresh elements and animations. */}
        <Fragment key={`${state.levelIndex}-${level.id}-${state.phaseIndex}`}>
          <BriefPanel level={level} />
          <Body state={state} level={level} solved={solved} dispatch={dispatch} />
          <Echo said={picked(state.selection)} />
          <StatusRegion verdicts={state.answersJudged}>
            {feedback && <StatusLine {...feedback} detailOpen={state.detailOpen} onToggle={() => dispatch({ type: 'toggleDetail' })} />}
          </StatusRegion>
          <ActionRow
            canGoPrevious={canGoPrevious(state)}
            canReset={canReset(state)}
            nextLabel={solved ? nextButtonLabel(state) : null}
            replayArray={solved && isLastLevel(state) ? replayArray(state.content) : null}
            dispatch={dispatch}
            onNext={goNext}
          />
        </Fragment>
      </main>
    </StagePage>
  );
}
