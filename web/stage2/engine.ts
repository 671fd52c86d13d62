import type { MatchPair, ResolvedScene, ResolvedStep } from './config';
import { tokenKey, tokenText } from './tokens';
import { classes } from '../kit/classes';
import { verdict, type Verdict } from '../kit/StatusLine';
import { initialSettingsState, reduceSettings, type SettingsAction, type SettingsState } from '../kit/SettingsPopover';

/* ---------------------------------------------------------------------------
   Code assembly
   --------------------------------------------------------------------------- */

export type CodeVerdict = 'idle' | 'duplicate' | 'wrong' | 'correct';
export type CodeCue = 'tap' | 'correct' | 'wrong';

export interface CodeAssemblyState {
  /** Placed tokens in their drawn form, slot by slot from the first. */
  selectedTokens: string[];
  codeState: CodeVerdict;
  showDetail: boolean;
}

export const initialAssemblyState: CodeAssemblyState = { selectedTokens: [], codeState: 'idle', showDetail: false };

/** What the engine needs to know of a level to judge it. */
export type JudgedLevel = Pick<ResolvedStep, 'slotCount' | 'correctTokens'>;

export type CodeAssemblyAction =
  | { type: 'pick'; token: string; level: JudgedLevel }
  | { type: 'remove'; position: number }
  | { type: 'reset' }
  | { type: 'toggle-detail' };

export function isPlaced(selectedTokens: readonly string[], token: string): boolean {
  const key = tokenKey(token);
  return selectedTokens.some((placed) => tokenKey(placed) === key);
}

/** A line is accepted when every placed token matches the expected one at its slot. */
export function isLineAccepted(selectedTokens: readonly string[], correctTokens: readonly string[]): boolean {
  return selectedTokens.every((token, k) => k < correctTokens.length && tokenKey(token) === tokenKey(correctTokens[k]));
}

export function reduceAssembly(state: CodeAssemblyState, action: CodeAssemblyAction): CodeAssemblyState {
  switch (action.type) {
    case 'pick': {
      if (state.codeState === 'correct') return state;
      if (isPlaced(state.selectedTokens, action.token)) {
        return { ...state, codeState: 'duplicate', showDetail: false };
      }
      const { slotCount, correctTokens } = action.level;
      // A full line has no slot left to show another token: the pick is refused
      // and the line, which cannot be right (it would be "correct"), stays wrong.
      if (state.selectedTokens.length >= slotCount) {
        return { ...state, codeState: 'wrong', showDetail: false };
      }
      const selectedTokens = [...state.selectedTokens, tokenText(action.token)];
      if (selectedTokens.length < slotCount) return { selectedTokens, codeState: 'idle', showDetail: false };
      const codeState = isLineAccepted(selectedTokens, correctTokens) ? 'correct' : 'wrong';
      return { selectedTokens, codeState, showDetail: false };
    }
    case 'remove': {
      if (state.codeState === 'correct') return state;
      if (action.position < 0 || action.position >= state.selectedTokens.length) return state;
      const selectedTokens = state.selectedTokens.filter((_, k) => k !== action.position);
      return { selectedTokens, codeState: 'idle', showDetail: false };
    }
    case 'reset':
      return initialAssemblyState;
    case 'toggle-detail':
      return { ...state, showDetail: !state.showDetail };
  }
}

/**
 * The cues an action sounds, given the state before and after it. A pick or a
 * removal taps; a pick that ends in a verdict (or a refusal) adds that verdict's cue.
 */
export function cuesFor(before: CodeAssemblyState, action: CodeAssemblyAction, after: CodeAssemblyState): CodeCue[] {
  if (before.codeState === 'correct') return [];
  if (action.type === 'remove') return after === before ? [] : ['tap'];
  if (action.type !== 'pick') return [];
  switch (after.codeState) {
    case 'idle':
      return ['tap'];
    case 'correct':
      return ['tap', 'correct'];
    default:
      return ['tap', 'wrong'];
  }
}

export function feedbackFor(
  codeState: CodeVerdict,
  step: Pick<ResolvedStep, 'correctDetail' | 'wrongDetail' | 'duplicateDetail'>,
): Verdict | null {
  switch (codeState) {
    case 'correct':
      return verdict(true, step.correctDetail);
    case 'duplicate':
      return verdict(false, step.duplicateDetail);
    case 'wrong':
      return verdict(false, step.wrongDetail);
    case 'idle':
      return null;
  }
}

/* ---------------------------------------------------------------------------
   The page: the level on show, its line and the settings
   --------------------------------------------------------------------------- */

export interface CodeStageState extends SettingsState {
  /** The level table, read once per visit: a changed override counts from the next visit. */
  steps: ResolvedStep[];
  stepIndex: number;
  /** The line of a code level. */
  assembly: CodeAssemblyState;
  /** The cards of a matching level. */
  match: MatchPanelState;
  /** Earned by a right line while the auto-next switch is on; moving to any level calls it off. */
  advancePending: boolean;
  /**
   * Answers judged on this visit, lines and pairs alike: a repeat of the same
   * verdict counts too, so each one is news to the page, which brings it into view.
   */
  answersJudged: number;
  /**
   * Messages the matching panel has put in on this visit: each new one, even
   * in the words of the last, is read out afresh.
   */
  matchMessagesSaid: number;
}

export type CodeStageAction = CodeAssemblyAction | MatchAction | SettingsAction | { type: 'go-to-level'; index: number };

/** The level on show: the table's entry at the position, or the first level where it holds none. */
export function currentStep(state: Pick<CodeStageState, 'steps' | 'stepIndex'>): ResolvedStep {
  return state.steps[state.stepIndex] ?? state.steps[0];
}

/** The switches start as the first level sets them; every level starts fresh. */
export function initialCodeStage(steps: ResolvedStep[]): CodeStageState {
  const first = steps[0];
  const settings = {
    soundEffectsEnabled: first.enableSound,
    backgroundMusicEnabled: first.enableBackgroundMusic,
    autoNextEnabled: first.enableAutoNext,
  };
  return {
    steps,
    stepIndex: 0,
    assembly: initialAssemblyState,
    match: initialMatchState(first),
    advancePending: false,
    answersJudged: 0,
    matchMessagesSaid: 0,
    ...initialSettingsState(settings),
  };
}

/** Moves between levels only inside the table: leaving it is the page's to do. */
export function reduceCodeStage(state: CodeStageState, action: CodeStageAction): CodeStageState {
  switch (action.type) {
    case 'toggleSettingsOpen':
    case 'toggleSetting':
      return reduceSettings(state, action);
    case 'go-to-level': {
      const moved = { ...state, stepIndex: action.index };
      return { ...moved, assembly: initialAssemblyState, match: initialMatchState(currentStep(moved)), advancePending: false };
    }
    case 'pick-code':
    case 'pick-meaning':
    case 'restart': {
      const match = reduceMatch(state.match, action);
      if (match === state.match) return state;
      const judged = action.type === 'pick-meaning';
      return {
        ...state,
        match,
        answersJudged: state.answersJudged + (judged ? 1 : 0),
        matchMessagesSaid: state.matchMessagesSaid + 1,
      };
    }
    default: {
      const assembly = reduceAssembly(state.assembly, action);
      if (assembly === state.assembly) return state;
      const judged = action.type === 'pick' && assembly.codeState !== 'idle';
      const earned = judged && assembly.codeState === 'correct' && state.settings.autoNextEnabled;
      return {
        ...state,
        assembly,
        advancePending: state.advancePending || earned,
        answersJudged: state.answersJudged + (judged ? 1 : 0),
      };
    }
  }
}

/** The cues of a page action: only the line's own actions sound; the matching level plays none. */
export function stageCuesFor(before: CodeStageState, action: CodeStageAction, after: CodeStageState): CodeCue[] {
  switch (action.type) {
    case 'pick':
    case 'remove':
    case 'reset':
    case 'toggle-detail':
      return cuesFor(before.assembly, action, after.assembly);
    default:
      return [];
  }
}

/* ---------------------------------------------------------------------------
   Match pairs
   --------------------------------------------------------------------------- */

export type MatchState = 'idle' | 'correct' | 'wrong' | 'done';

export interface MatchPanelState {
  selectedPairId: string | null;
  matchedIds: string[];
  matchState: MatchState;
  matchMessage: string;
}

export type MatchLevel = Pick<ResolvedStep, 'matchPairs' | 'matchIntro' | 'correctDetail'>;

export type MatchAction =
  { type: 'pick-code'; id: string } | { type: 'pick-meaning'; id: string; level: MatchLevel } | { type: 'restart'; level: MatchLevel };

export const matchMessages = {
  pickMeaning: '再选右边对应的功能含义。',
  pairCorrect: '配对正确，继续找下一组。',
  pairWrong: '这组不对应。外层看轮数，内层看本轮排查，if 看是否交换。',
} as const;

export function initialMatchState(level: MatchLevel): MatchPanelState {
  return { selectedPairId: null, matchedIds: [], matchState: 'idle', matchMessage: level.matchIntro };
}

export function isMatchComplete(matchedIds: readonly string[], pairs: readonly MatchPair[]): boolean {
  return pairs.length > 0 && matchedIds.length === pairs.length;
}

export function reduceMatch(state: MatchPanelState, action: MatchAction): MatchPanelState {
  switch (action.type) {
    case 'pick-code':
      if (state.matchedIds.includes(action.id)) return state;
      return { ...state, selectedPairId: action.id, matchState: 'idle', matchMessage: matchMessages.pickMeaning };
    case 'pick-meaning': {
      if (state.selectedPairId === null || state.matchedIds.includes(action.id)) return state;
      if (action.id !== state.selectedPairId) {
        return { ...state, matchState: 'wrong', matchMessage: matchMessages.pairWrong };
      }
      const matchedIds = [...state.matchedIds, action.id];
      if (isMatchComplete(matchedIds, action.level.matchPairs)) {
        return { selectedPairId: null, matchedIds, matchState: 'done', matchMessage: action.level.correctDetail };
      }
      return { selectedPairId: null, matchedIds, matchState: 'correct', matchMessage: matchMessages.pairCorrect };
    }
    case 'restart':
      return initialMatchState(action.level);
  }
}

/** The meanings column: pair ids descending, compared by the browser's collation. */
export function meaningOrder(pairs: readonly MatchPair[]): MatchPair[] {
  return [...pairs].sort((a, b) => b.id.localeCompare(a.id));
}

/* ---------------------------------------------------------------------------
   Scene pictures
   --------------------------------------------------------------------------- */

export interface SceneBubble {
  value: number;
  className: string;
  locked: boolean;
  /** The marker above the bubble, or '' for none. */
  marker: string;
}

export function sceneHasMarkers(scene: ResolvedScene): boolean {
  return scene.markerLabels.some((label) => label.trim() !== '');
}

export function sceneBubbles(scene: ResolvedScene): SceneBubble[] {
  // Sets and one pass for the ends: the cost stays in step with the scene however long its lists are.
  const range = new Set(scene.range);
  let start = Infinity;
  let end = -Infinity;
  for (const s of scene.range) {
    start = Math.min(start, s);
    end = Math.max(end, s);
  }
  const locked = new Set(scene.lockedIndexes);
  const rank = new Map<number, number>();
  scene.activeIndexes.forEach((s, k) => {
    if (!rank.has(s)) rank.set(s, k);
  });
  const markers = sceneHasMarkers(scene);
  return scene.arrayState.map((value, s) => {
    const isLocked = locked.has(s);
    const k = rank.get(s);
    const marker = markers && k !== undefined ? (scene.markerLabels[k] ?? '') : '';
    const className = classes(
      'number-bubble code-number-bubble',
      range.has(s) ? 'is-selected is-code-active is-range-active' : 'is-code-normal',
      isLocked && 'is-locked-number',
      s === start && 'is-range-start',
      s === end && 'is-range-end',
    );
    return { value, className, locked: isLocked, marker };
  });
}

/** Side by side for two plain pictures; stacked when there are more, or ranges and locks to read. */
export function isVerticalScenePanel(scenes: readonly ResolvedScene[]): boolean {
  // Only a range the level names itself counts, not one that falls back to the active positions.
  return scenes.length > 2 || scenes.some((scene) => scene.lockedIndexes.length > 0 || (scene.highlightIndexes?.length ?? 0) > 0);
}
