/**
 * The stage-1 challenge as a pure reducer plus pure judging and deriving
 * functions. Sounds and timers are not run here: the page reads what a
 * click did (`clickOutcome`, `cueSchedule`) and runs them itself.
 */
import type { CueName } from '../kit/audio';
import { initialSettingsState, reduceSettings, type LessonSettings, type SettingsAction } from '../kit/SettingsPopover';
import { verdict, type Verdict } from '../kit/StatusLine';
import { isFillKind, LEVEL_KINDS, applyPhase, type ContentNumber, type Level, type PlayedContent } from './content';

/** How the answer on show stands; "wrong-order" only on a sequence, "duplicate" only on a sequence or slots. */
export type LevelStatus = 'idle' | 'correct' | 'wrong' | 'wrong-order' | 'duplicate';

export interface StageState {
  content: PlayedContent;
  levelIndex: number;
  phaseIndex: number;
  /** A level plays on one board, so one status and one answer serve them all. */
  status: LevelStatus;
  pickedValue: ContentNumber | null;
  /** The numbers picked in order (a sequence) or placed slot by slot (slots). */
  selection: ContentNumber[];
  hoverIndex: number | null;
  boundaryIndex: number | null;
  detailOpen: boolean;
  autoAdvancePending: boolean;
  /**
   * Answers judged on this visit: a repeat of the same verdict counts too, so
   * each one is news to the page, which brings it into view.
   */
  answersJudged: number;
  settings: LessonSettings;
  settingsOpen: boolean;
}

export type StageAction =
  | { type: 'pickMaxNumber'; value: ContentNumber }
  | { type: 'pickSequenceNumber'; value: ContentNumber }
  | { type: 'placeCandidate'; value: ContentNumber }
  | { type: 'withdraw'; slot: number }
  | { type: 'pickBoundary'; index: number }
  | { type: 'hover'; index: number | null }
  | { type: 'resetAnswer' }
  | { type: 'goPrevious' }
  | { type: 'goNext' }
  | { type: 'goToLevel'; index: number }
  | { type: 'toggleDetail' }
  /** The student turned to something that needs time (the replay): an advance still pending is called off. */
  | { type: 'holdAdvance' }
  | SettingsAction;

/** Which body and rules a level plays by; a kind outside the five plays as "pick-boundary". */
export type Board = 'pick-max' | 'pick-sequence' | 'fill' | 'pick-boundary';

export function boardOf(kind: string): Board {
  if (kind === 'pick-max' || kind === 'pick-sequence') return kind;
  if (isFillKind(kind)) return 'fill';
  return 'pick-boundary';
}

const clearedLevel = {
  status: 'idle',
  pickedValue: null,
  selection: [],
  hoverIndex: null,
  boundaryIndex: null,
  detailOpen: false,
  autoAdvancePending: false,
} as const satisfies Partial<StageState>;

/** The content comes resolved, as the page reads it once each time the stage is entered. */
export function initialState(content: PlayedContent, settings: LessonSettings): StageState {
  return {
    content,
    levelIndex: 0,
    phaseIndex: 0,
    ...clearedLevel,
    answersJudged: 0,
    selection: [],
    ...initialSettingsState(settings),
  };
}

/* --- Derived values ------------------------------------------------------- */

export function currentStep(state: StageState) {
  return state.content.steps[state.levelIndex];
}

/** The level as played now: for the two-phase kind, overlaid by its current phase. */
export function phaseLevel(state: StageState): Level {
  const step = currentStep(state);
  return applyPhase(step, step.phases[state.phaseIndex]);
}

export function isSolved(state: StageState): boolean {
  return state.status === 'correct';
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
  if (step.kind === 'double-fill-two-slots' && state.phaseIndex < step.phases.length - 1) {
    return 'phase';
  }
  return isLastLevel(state) ? 'finish' : 'level';
}

export function canGoPrevious(state: StageState): boolean {
  return state.levelIndex > 0 || state.phaseIndex > 0;
}

/** "重新操作" is offered exactly while the answer stands wrong. */
export function canReset(state: StageState): boolean {
  return isWrongStatus(state.status);
}

export function nextButtonLabel(state: StageState): string {
  const hurried = state.settings.autoNextEnabled && state.autoAdvancePending;
  if (isLastLevel(state)) return hurried ? '立即完成' : '完成体验';
  return hurried ? '立即下一关' : '下一关';
}

export function levelFeedback(state: StageState): Verdict | null {
  const level = phaseLevel(state);
  const status = state.status;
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

export function judgeSequence(selection: readonly ContentNumber[], expected: readonly ContentNumber[]): LevelStatus {
  if (selection.length < 2) return 'idle';
  if (sameNumbers(selection, expected)) return 'correct';
  const reversed = selection[0] === expected[1] && selection[1] === expected[0];
  return reversed ? 'wrong-order' : 'wrong';
}

export function judgeSlots(selection: readonly ContentNumber[], expected: readonly ContentNumber[]): LevelStatus {
  if (selection.length < 2) return 'idle';
  return sameNumbers(selection, expected) ? 'correct' : 'wrong';
}

/* --- Reducer -------------------------------------------------------------- */

function clearLevelState(state: StageState): StageState {
  return { ...state, ...clearedLevel, selection: [] };
}

function goToLevel(state: StageState, n: number): StageState {
  const last = state.content.steps.length - 1;
  return clearLevelState({ ...state, levelIndex: Math.min(Math.max(n, 0), last), phaseIndex: 0 });
}

/** The common start of every answer click: a tap, the detail closed, no advance pending. */
function acceptClick(state: StageState): StageState {
  return { ...state, detailOpen: false, autoAdvancePending: false };
}

/** An answer as judged, counted unless it is still incomplete; a right one starts the automatic advance when the switch is on. */
function judged(state: StageState, status: LevelStatus): StageState {
  if (status === 'idle') return { ...state, status };
  return {
    ...state,
    status,
    answersJudged: state.answersJudged + 1,
    autoAdvancePending: status === 'correct' && state.settings.autoNextEnabled,
  };
}

/** Adds a number to the selection, refusing one already in it; `judge` rules on the longer selection. */
function select(state: StageState, value: ContentNumber, judge: (selection: ContentNumber[]) => LevelStatus): StageState {
  const next = acceptClick(state);
  if (state.selection.includes(value)) return judged(next, 'duplicate');
  const selection = [...state.selection, value];
  return judged({ ...next, selection }, judge(selection));
}

export function reduce(state: StageState, action: StageAction): StageState {
  const level = phaseLevel(state);
  const board = boardOf(level.kind);
  const answerLocked = state.status === 'correct';

  switch (action.type) {
    case 'pickMaxNumber':
      if (board !== 'pick-max' || answerLocked) return state;
      return judged({ ...acceptClick(state), pickedValue: action.value }, action.value === level.targetValue ? 'correct' : 'wrong');
    case 'pickSequenceNumber':
      if (board !== 'pick-sequence' || answerLocked) return state;
      return select(state, action.value, (selection) => judgeSequence(selection, level.correctSequence));
    case 'placeCandidate':
      if (board !== 'fill' || answerLocked) return state;
      return select(state, action.value, (selection) => judgeSlots(selection, level.correctSlots));
    case 'withdraw':
      // Only a sequence or slots ever hold a selection.
      if (answerLocked || action.slot >= state.selection.length) return state;
      return { ...acceptClick(state), selection: state.selection.filter((_, i) => i !== action.slot), status: 'idle' };
    case 'pickBoundary':
      if (board !== 'pick-boundary' || answerLocked) return state;
      return judged(
        { ...acceptClick(state), boundaryIndex: action.index },
        action.index === level.boundaryTargetIndex ? 'correct' : 'wrong',
      );
    case 'hover':
      return state.hoverIndex === action.index ? state : { ...state, hoverIndex: action.index };
    case 'resetAnswer':
      return { ...clearLevelState(state), hoverIndex: state.hoverIndex };
    case 'goPrevious':
      // Only the two-phase kind ever moves past phase 0.
      if (state.phaseIndex > 0) return clearLevelState({ ...state, phaseIndex: state.phaseIndex - 1 });
      return state.levelIndex > 0 ? goToLevel(state, state.levelIndex - 1) : state;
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
    case 'holdAdvance':
      return state.autoAdvancePending ? { ...state, autoAdvancePending: false } : state;
    case 'toggleSettingsOpen':
    case 'toggleSetting':
      return reduceSettings(state, action);
  }
}

/* --- What a click sounds like --------------------------------------------- */

const answerActions = new Set<StageAction['type']>(['pickMaxNumber', 'pickSequenceNumber', 'placeCandidate', 'withdraw', 'pickBoundary']);

export type ClickOutcome = 'tap' | 'wrong' | 'correct';

/** What an answer click amounted to, or null when it was ignored or was no answer click. */
export function clickOutcome(before: StageState, action: StageAction, after: StageState): ClickOutcome | null {
  if (!answerActions.has(action.type) || after === before) return null;
  if (after.status === 'correct') return 'correct';
  return isWrongStatus(after.status) ? 'wrong' : 'tap';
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
