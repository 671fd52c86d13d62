/**
 * The player's state as one pure reducer: which program, on which numbers,
 * at which step, playing or not, and the field for the student's own numbers.
 * The play timer lives in the view and only sends `tick`.
 */
import { parseNumbers } from './numbers';
import { trace, type TraceProgram, type TraceStep } from './trace';

export type Speed = 'slow' | 'medium' | 'fast';

/** How long playing dwells on one step. */
export const SPEED_MS: Readonly<Record<Speed, number>> = { slow: 1600, medium: 900, fast: 400 };
export const SPEED_LABELS: Readonly<Record<Speed, string>> = { slow: '慢', medium: '中', fast: '快' };
export const SPEEDS: readonly Speed[] = ['slow', 'medium', 'fast'];

export interface PlayerState {
  program: TraceProgram;
  array: readonly number[];
  steps: readonly TraceStep[];
  index: number;
  playing: boolean;
  speed: Speed;
  draft: string;
  /** Why the last entry was refused; it stays while the student mends the entry, until one is taken. */
  inputError: string | null;
}

export type PlayerAction =
  | { type: 'go'; index: number }
  | { type: 'step'; by: 1 | -1 }
  | { type: 'first' }
  | { type: 'last' }
  | { type: 'togglePlay' }
  | { type: 'tick' }
  | { type: 'setSpeed'; speed: Speed }
  | { type: 'edit'; text: string }
  | { type: 'apply' };

export function initialPlayer(program: TraceProgram, array: readonly number[]): PlayerState {
  return {
    program,
    array,
    steps: trace(program, array),
    index: 0,
    playing: false,
    speed: 'medium',
    draft: array.join(' '),
    inputError: null,
  };
}

export const lastIndex = (state: PlayerState) => state.steps.length - 1;
export const isAtEnd = (state: PlayerState) => state.index >= lastIndex(state);

/** Moving by hand stops playing: the student has taken over. */
function moveTo(state: PlayerState, index: number): PlayerState {
  const to = Math.max(0, Math.min(index, lastIndex(state)));
  if (to === state.index && !state.playing) return state;
  return { ...state, index: to, playing: false };
}

export function reducePlayer(state: PlayerState, action: PlayerAction): PlayerState {
  switch (action.type) {
    case 'go':
      return moveTo(state, action.index);
    case 'step':
      return moveTo(state, state.index + action.by);
    case 'first':
      return moveTo(state, 0);
    case 'last':
      return moveTo(state, lastIndex(state));
    case 'togglePlay':
      if (state.playing) return { ...state, playing: false };
      // Playing from the end starts the run again.
      return { ...state, playing: true, index: isAtEnd(state) ? 0 : state.index };
    case 'tick': {
      if (!state.playing) return state;
      const index = Math.min(state.index + 1, lastIndex(state));
      // Playing stops by itself on the last step.
      return { ...state, index, playing: index < lastIndex(state) };
    }
    case 'setSpeed':
      return state.speed === action.speed ? state : { ...state, speed: action.speed };
    case 'edit':
      return state.draft === action.text ? state : { ...state, draft: action.text };
    case 'apply': {
      const parsed = parseNumbers(state.draft);
      if (!parsed.ok) return { ...state, inputError: parsed.message, playing: false };
      return { ...initialPlayer(state.program, parsed.values), speed: state.speed, draft: state.draft };
    }
  }
}
