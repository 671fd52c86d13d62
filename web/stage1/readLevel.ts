/**
 * Reading a stage-1 level as the engine and view use it: the current phase
 * laid over a two-phase level, every default applied, and every value of an
 * unexpected type replaced by what can still be shown.
 */
import { hasOwn, isRecord } from '../kit/override';
import type { BubbleInteractivePhase, BubbleInteractiveStep, ContentNumber } from './levels';

const boundaryHint = '鼠标指向数字会出现小手。点击你认为的终点后，系统会划出锁定区。';

/** The fields a phase stands in for; all others stay the level's. */
export const PHASE_FIELDS = [
  'briefLines',
  'briefStrong',
  'arrayState',
  'activeIndexes',
  'leadingNumbers',
  'candidates',
  'correctSlots',
  'remainingNumbers',
  'correctDetail',
  'wrongDetail',
  'duplicateDetail',
] as const satisfies ReadonlyArray<keyof BubbleInteractivePhase>;

/**
 * The record played and shown for the current phase. A field the phase lacks
 * is absent in the result rather than falling back to the level's value.
 */
export function applyPhase(step: BubbleInteractiveStep, phase: unknown): BubbleInteractiveStep {
  if (!playsPhase(step, phase)) return step;
  const result: Record<string, unknown> = { ...step };
  for (const field of PHASE_FIELDS) {
    if (hasOwn(phase, field)) result[field] = phase[field];
    else delete result[field];
  }
  return result;
}

/** Only the two-phase kind plays its phases; a phase that is not a record leaves the level as it stands. */
function playsPhase(step: BubbleInteractiveStep, phase: unknown): phase is Record<string, unknown> {
  return step.kind === 'double-fill-two-slots' && isRecord(phase);
}

const phaseFields = new Set<string>(PHASE_FIELDS);

/* --- Reading a level with its defaults ------------------------------------ */

function text(value: unknown, fallback = ''): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return String(value);
  return fallback;
}

const textOr = (fallback: string) => (value: unknown) => text(value, fallback);

function contentNumber(value: unknown): ContentNumber | undefined {
  return typeof value === 'number' || typeof value === 'string' ? value : undefined;
}

function numberList(value: unknown): ContentNumber[] {
  if (!Array.isArray(value)) return [];
  return value.filter((v): v is ContentNumber => contentNumber(v) !== undefined);
}

function index(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isInteger(value) ? value : undefined;
}

function indexList(value: unknown, fallback: number[]): number[] {
  if (!Array.isArray(value)) return fallback;
  return value.filter((v): v is number => index(v) !== undefined);
}

function lines(value: unknown): string[] {
  // A single text where a list belongs still shows as one line.
  if (typeof value === 'string') return [value];
  if (!Array.isArray(value)) return [];
  return value.filter((v) => typeof v === 'string' || typeof v === 'number').map((v) => String(v));
}

/**
 * How the engine and view read each field of a level: every default applied
 * and every value of an unexpected type replaced by what can still be shown,
 * so a malformed override degrades one field, never the page.
 */
const levelReaders = {
  id: text,
  title: text,
  kind: text,
  badge: text,
  briefLines: lines,
  briefStrong: text,
  arrayState: numberList,
  targetValue: contentNumber,
  correctSequence: numberList,
  pointerIndex: index,
  sequenceLabel: textOr('排查顺序'),
  activeIndexes: (value: unknown) => indexList(value, [0, 1]),
  sourceLabel: textOr('完整数组'),
  slotLabel: textOr('放回位置'),
  candidateLabel: textOr('待放数字'),
  leadingNumbers: numberList,
  candidates: numberList,
  correctSlots: numberList,
  remainingNumbers: numberList,
  boundaryTargetIndex: index,
  splitAfterIndex: index,
  /** undefined: nothing is locked. */
  lockedNumbers: (value: unknown) => (Array.isArray(value) ? numberList(value) : undefined),
  boundaryLabel: textOr('点击下一轮排查终点'),
  boundaryHintText: textOr(boundaryHint),
  correctDetail: text,
  wrongDetail: text,
  wrongOrderDetail: textOr('顺序不对，再观察排查方向。'),
  /** Its default depends on the kind: see readLevel. */
  duplicateDetail: text,
};

/** A level as the engine and view use it. */
export type Level = { [Field in keyof typeof levelReaders]: ReturnType<(typeof levelReaders)[Field]> } & {
  /** How many phases the level lists (0 when it has none). */
  phaseCount: number;
};

export function isFillKind(kind: string): boolean {
  return kind === 'fill-two-slots' || kind === 'double-fill-two-slots';
}

/**
 * The level as played, with `phase` (if the level plays one) standing in for
 * the level's own phase fields as `applyPhase` lays it over. Each field is read
 * where it stands, so a lookup never copies the level's record, however many
 * fields it holds.
 */
export function readLevel(step: BubbleInteractiveStep, phase?: unknown): Level {
  const phased = playsPhase(step, phase);
  const raw = (field: string): unknown => {
    if (!phased || !phaseFields.has(field)) return (step as Record<string, unknown>)[field];
    return hasOwn(phase, field) ? phase[field] : undefined;
  };
  const fields = Object.entries(levelReaders).map(([field, read]) => [field, read(raw(field))]);
  const level = Object.fromEntries(fields) as Omit<Level, 'phaseCount'>;
  return {
    ...level,
    phaseCount: Array.isArray(step.phases) ? step.phases.length : 0,
    duplicateDetail: text(raw('duplicateDetail'), isFillKind(level.kind) ? '每个数字只能放一次。' : '一次排查需要选择两个不同的数字。'),
  };
}
