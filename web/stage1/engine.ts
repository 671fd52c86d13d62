/**
 * The stage-1 challenge as a pure reducer plus pure judging and deriving
 * functions. Sounds and timers are not run here: the page reads what a
 * click did (`clickOutcome`, `cueSchedule`) and runs them itself.
 */
import type { CueName } from '../kit/audio';
import type { LessonSettingKey, LessonSettings } from '../kit/SettingsPopover';
import { verdict, type Verdict } from '../kit/StatusLine';
import { applyPhase, isFillKind, LEVEL_KINDS, readLevel, type BubbleInteractiveConfig, type ContentNumber, type Level } from './content';

export type PickStatus = 'idle' | 'correct' | 'wrong';
export type SequenceStatus = PickStatus | 'wrong-order' | 'duplicate';
export type SlotStatus = PickStatus | 'duplicate';
export type LevelStatus = SequenceStatus;

export interface StageState {
  content: BubbleInteractiveConfig;
  levelIndex: number;
  phaseIndex: number;
  pickedValue: ContentNumber | null;
  pickMaxStatus: PickStatus;
  sequenceSelection: ContentNumber[];
  sequenceStatus: SequenceStatus;
  slotSelection: ContentNumber[];
  slotStatus: SlotStatus;
  hoverIndex: number | null;
  boundaryIndex: number | null;
  boundaryStatus: PickStatus;
  detailOpen: boolean;
  autoAdvancePending: boolean;
  settings: LessonSettings;
  settingsOpen: boolean;
}

export type StageAction =
  | { type: 'pickMaxNumber'; value: ContentNumber }
  | { type: 'pickSequenceNumber'; value: ContentNumber }
  | { type: 'withdrawSequenceNumber'; slot: number }
  | { type: 'placeCandidate'; value: ContentNumber }
  | { type: 'withdrawSlotNumber'; slot: number }
  | { type: 'pickBoundary'; index: number }
  | { type: 'hover'; index: number | null }
  | { type: 'resetAnswer' }
  | { type: 'goPrevious' }
  | { type: 'goNext' }
  | { type: 'goToLevel'; index: number }
  | { type: 'toggleDetail' }
  | { type: 'toggleSettingsOpen' }
  | { type: 'toggleSetting'; key: LessonSettingKey };

/** Which body and rules a level plays by; a kind outside the five plays as "pick-boundary". */
export type Board = 'pick-max' | 'pick-sequence' | 'fill' | 'pick-boundary';

export function boardOf(kind: string): Board {
  if (kind === 'pick-max' || kind === 'pick-sequence') return kind;
  if (isFillKind(kind)) return 'fill';
  return 'pick-boundary';
}

const clearedLevel = {
  pickedValue: null,
  pickMaxStatus: 'idle',
  sequenceSelection: [],
  sequenceStatus: 'idle',
  slotSelection: [],
  slotStatus: 'idle',
  hoverIndex: null,
  boundaryIndex: null,
  boundaryStatus: 'idle',
  detailOpen: false,
  autoAdvancePending: false,
} as const satisfies Partial<StageState>;

export function initialState(content: BubbleInteractiveConfig, settings: LessonSettings): StageState {
  return {
    content,
    levelIndex: 0,
    phaseIndex: 0,
    ...clearedLevel,
    sequenceSelection: [],
    slotSelection: [],
    settings: { ...settings },
    settingsOpen: false,
  };
}

/* --- Derived values ------------------------------------------------------- */

export function currentStep(state: StageState) {
  return state.content.steps[state.levelIndex];
}

/** The level as played now: for the two-phase kind, overlaid by its current phase. */
export function phaseLevel(state: StageState): Level {
  const step = currentStep(state);
  if (step.kind !== 'double-fill-two-slots') return readLevel(step);
  const phase = Array.isArray(step.phases) ? step.phases[state.phaseIndex] : undefined;
  return readLevel(applyPhase(step, phase));
}

export function levelStatus(state: StageState): LevelStatus {
  switch (boardOf(phaseLevel(state).kind)) {
    case 'pick-max':
      return state.pickMaxStatus;
    case 'pick-sequence':
      return state.sequenceStatus;
    case 'fill':
      return state.slotStatus;
    case 'pick-boundary':
      return state.boundaryStatus;
  }
}

export function isSolved(state: StageState): boolean {
  return levelStatus(state) === 'correct';
}

export function isWrongStatus(status: LevelStatus): boolean {
  return status === 'wrong' || status === 'wrong-order' || status === 'duplicate';
}

export function isLastLevel(state: StageState): boolean {
  return state.levelIndex === state.content.steps.length - 1;
}

/** Where the next button (or the automatic advance) leads from here. */
export function nextMove(state: StageState): 'phase' | 'level' | 'finish' {
  const step = currentStep(state);
  if (step.kind === 'double-fill-two-slots' && Array.isArray(step.phases) && state.phaseIndex < step.phases.length - 1) {
    return 'phase';
  }
  return isLastLevel(state) ? 'finish' : 'level';
}

export function canGoPrevious(state: StageState): boolean {
  return state.levelIndex > 0 || state.phaseIndex > 0;
}

/** "重新操作" is offered exactly while the answer stands wrong. */
export function canReset(state: StageState): boolean {
  return isWrongStatus(levelStatus(state));
}

export function nextButtonLabel(state: StageState): string {
  const hurried = state.settings.autoNextEnabled && state.autoAdvancePending;
  if (isLastLevel(state)) return hurried ? '立即完成' : '完成体验';
  return hurried ? '立即下一关' : '下一关';
}

export function levelFeedback(state: StageState): Verdict | null {
  const level = phaseLevel(state);
  const status = levelStatus(state);
  // A level of an unknown kind is played, but never told right or wrong.
  if (status === 'idle' || !(LEVEL_KINDS as readonly string[]).includes(level.kind)) return null;
  if (status === 'correct') return verdict(true, level.correctDetail);
  const detail = status === 'wrong-order' ? level.wrongOrderDetail : status === 'duplicate' ? level.duplicateDetail : level.wrongDetail;
  return verdict(false, detail);
}

/* --- Judging -------------------------------------------------------------- */

export function sameNumbers(a: readonly unknown[] | null | undefined, b: readonly unknown[] | null | undefined): boolean {
  if (!a || !b || a.length !== b.length) return false;
  return a.every((value, i) => value === b[i]);
}

export function judgeSequence(selection: readonly ContentNumber[], expected: readonly ContentNumber[]): SequenceStatus {
  if (selection.length < 2) return 'idle';
  if (sameNumbers(selection, expected)) return 'correct';
  const reversed = selection[0] === expected[1] && selection[1] === expected[0];
  return reversed ? 'wrong-order' : 'wrong';
}

export function judgeSlots(selection: readonly ContentNumber[], expected: readonly ContentNumber[]): SlotStatus {
  if (selection.length < 2) return 'idle';
  return sameNumbers(selection, expected) ? 'correct' : 'wrong';
}

/* --- Reducer -------------------------------------------------------------- */

function clearLevelState(state: StageState): StageState {
  return { ...state, ...clearedLevel, sequenceSelection: [], slotSelection: [] };
}

function goToLevel(state: StageState, n: number): StageState {
  const last = state.content.steps.length - 1;
  return clearLevelState({ ...state, levelIndex: Math.min(Math.max(n, 0), last), phaseIndex: 0 });
}

/** The common start of every answer click: a tap, the detail closed, no advance pending. */
function acceptClick(state: StageState): StageState {
  return { ...state, detailOpen: false, autoAdvancePending: false };
}

function solved(state: StageState): StageState {
  return { ...state, autoAdvancePending: state.settings.autoNextEnabled };
}

function withdraw(list: readonly ContentNumber[], slot: number): ContentNumber[] {
  return list.filter((_, i) => i !== slot);
}

export function reduce(state: StageState, action: StageAction): StageState {
  const level = phaseLevel(state);
  const board = boardOf(level.kind);
  const answerLocked = levelStatus(state) === 'correct';

  switch (action.type) {
    case 'pickMaxNumber': {
      if (board !== 'pick-max' || answerLocked) return state;
      const next = { ...acceptClick(state), pickedValue: action.value };
      return action.value === level.targetValue ? solved({ ...next, pickMaxStatus: 'correct' }) : { ...next, pickMaxStatus: 'wrong' };
    }
    case 'pickSequenceNumber': {
      if (board !== 'pick-sequence' || answerLocked) return state;
      const next = acceptClick(state);
      if (state.sequenceSelection.includes(action.value)) return { ...next, sequenceStatus: 'duplicate' };
      const selection = [...state.sequenceSelection, action.value];
      const status = judgeSequence(selection, level.correctSequence);
      const judged: StageState = { ...next, sequenceSelection: selection, sequenceStatus: status };
      return status === 'correct' ? solved(judged) : judged;
    }
    case 'placeCandidate': {
      if (board !== 'fill' || answerLocked) return state;
      const next = acceptClick(state);
      if (state.slotSelection.includes(action.value)) return { ...next, slotStatus: 'duplicate' };
      const selection = [...state.slotSelection, action.value];
      const status = judgeSlots(selection, level.correctSlots);
      const judged: StageState = { ...next, slotSelection: selection, slotStatus: status };
      return status === 'correct' ? solved(judged) : judged;
    }
    case 'withdrawSequenceNumber': {
      if (board !== 'pick-sequence' || answerLocked || action.slot >= state.sequenceSelection.length) return state;
      return { ...acceptClick(state), sequenceSelection: withdraw(state.sequenceSelection, action.slot), sequenceStatus: 'idle' };
    }
    case 'withdrawSlotNumber': {
      if (board !== 'fill' || answerLocked || action.slot >= state.slotSelection.length) return state;
      return { ...acceptClick(state), slotSelection: withdraw(state.slotSelection, action.slot), slotStatus: 'idle' };
    }
    case 'pickBoundary': {
      if (board !== 'pick-boundary' || answerLocked) return state;
      const next = { ...acceptClick(state), boundaryIndex: action.index };
      return action.index === level.boundaryTargetIndex
        ? solved({ ...next, boundaryStatus: 'correct' })
        : { ...next, boundaryStatus: 'wrong' };
    }
    case 'hover':
      return state.hoverIndex === action.index ? state : { ...state, hoverIndex: action.index };
    case 'resetAnswer':
      return { ...clearLevelState(state), hoverIndex: state.hoverIndex };
    case 'goPrevious': {
      if (currentStep(state).kind === 'double-fill-two-slots' && state.phaseIndex > 0) {
        return clearLevelState({ ...state, phaseIndex: state.phaseIndex - 1 });
      }
      return state.levelIndex > 0 ? goToLevel(state, state.levelIndex - 1) : state;
    }
    case 'goNext': {
      const move = nextMove(state);
      if (move === 'phase') return clearLevelState({ ...state, phaseIndex: state.phaseIndex + 1 });
      // Finishing the stage is the page's to do: it leaves through onNext.
      return move === 'level' ? goToLevel(state, state.levelIndex + 1) : state;
    }
    case 'goToLevel':
      return goToLevel(state, action.index);
    case 'toggleDetail':
      return { ...state, detailOpen: !state.detailOpen };
    case 'toggleSettingsOpen':
      return { ...state, settingsOpen: !state.settingsOpen };
    case 'toggleSetting':
      return { ...state, settings: { ...state.settings, [action.key]: !state.settings[action.key] } };
  }
}

/* --- What a click sounds like --------------------------------------------- */

const answerActions = new Set<StageAction['type']>([
  'pickMaxNumber',
  'pickSequenceNumber',
  'withdrawSequenceNumber',
  'placeCandidate',
  'withdrawSlotNumber',
  'pickBoundary',
]);

export type ClickOutcome = 'tap' | 'wrong' | 'correct';

/** What an answer click amounted to, or null when it was ignored or was no answer click. */
export function clickOutcome(before: StageState, action: StageAction, after: StageState): ClickOutcome | null {
  if (!answerActions.has(action.type) || after === before) return null;
  const status = levelStatus(after);
  if (status === 'correct') return 'correct';
  return isWrongStatus(status) ? 'wrong' : 'tap';
}

export const ADVANCE_DELAY_MS = 2100;

/** The cues of one click, each with its delay after the click. */
export function cueSchedule(outcome: ClickOutcome): Array<{ cue: CueName; delayMs: number }> {
  const tap = { cue: 'tap' as const, delayMs: 0 };
  if (outcome === 'wrong') return [tap, { cue: 'wrong', delayMs: 80 }];
  if (outcome === 'correct') {
    return [tap, { cue: 'correct', delayMs: 80 }, { cue: 'lock', delayMs: 240 }, { cue: 'victory', delayMs: 420 }];
  }
  return [tap];
}
