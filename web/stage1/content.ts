/**
 * The stage-1 override: the rule of each field it may set (its type, size and
 * default), the laying of it over the built-in levels, and the resolving of the
 * result into the levels as played, which the page does once each time the
 * stage is entered. Nothing here is ever written back to storage.
 */
import {
  hasOwn,
  isIndexBelow,
  isRecord,
  isTextUpTo,
  listOf,
  nestsWithin,
  optional,
  overlay,
  overlayLevels,
  readDetail,
  readLine,
  readName,
  readStoredOverride,
  readTitle,
  resolve,
  textLimits,
  textUpTo,
  type FieldRules,
  type Reader,
} from '../kit/override';
import { builtInBubbleInteractiveConfig, type BubbleInteractiveConfig, type BubbleInteractiveStep } from './levels';

export { builtInBubbleInteractiveConfig, LEVEL_KINDS } from './levels';
export type {
  BubbleInteractiveConfig,
  BubbleInteractiveKind,
  BubbleInteractivePhase,
  BubbleInteractiveStep,
  ContentNumber,
} from './levels';

export const BUBBLE_INTERACTIVE_CONFIG_KEY = 'mossbeam.bubbleInteractiveConfig.v1';

/**
 * How large an override may make what the page draws. The limits come from the
 * screen and the student, not from what the code survives: eight 92-px bubbles
 * fill the number row beside the lock zone on a 1280-px screen (a ninth already
 * starts off its left edge, at 1024 px the eighth does) and a bubble holds three
 * characters ("-12", "100"); the texts are sized alike in both stages
 * (`textLimits`). A value past its limit is not laid over: the field keeps its
 * built-in value, as if the override had not named it.
 */
export const overrideLimits = {
  ...textLimits,
  /** Entries of one number or index list; an index lies below it too. */
  numbers: 8,
  /** Characters of one number as shown in a bubble. */
  numberChars: 3,
  /** Phases of one level. */
  phases: 8,
  /** The badge and the row and box labels. */
  labelChars: 20,
  /** Levels of lists and records inside any one field: a level's phases are records of lists. */
  depth: 3,
} as const;

const limits = overrideLimits;

/** A number as the content writes it, or as a text: either way as many characters as a bubble holds. */
const isContentNumber = (value: unknown) =>
  (typeof value === 'number' || typeof value === 'string') && String(value).length <= limits.numberChars;
const isIndex = isIndexBelow(limits.numbers);

/*
 * A list is taken only when every entry has the type the list holds, as in
 * stage 2: one entry of another type refuses the whole field, which keeps its
 * built-in value. Taking the list without that entry would play a row or an
 * answer the teacher never wrote (one number short, the pair shifted by one),
 * and a list past its size limit is refused the same way. Checking every entry
 * also bounds how deep a list can nest, so these fields need no depth limit.
 */
const readNumbers = listOf(limits.numbers, isContentNumber);
const readIndexes = listOf(limits.numbers, isIndex);
const readNumber: Reader = (value) => (isContentNumber(value) ? value : undefined);
const readIndex: Reader = (value) => (isIndex(value) ? value : undefined);
const readLabel = textUpTo(limits.labelChars);
const isLine = isTextUpTo(limits.lineChars);
const readLineList = listOf(limits.briefLines, isLine);
/** One text, shown as one line, or a list of lines. */
const readBriefLines: Reader = (value) => (isLine(value) ? value : readLineList(value));
/** A single text where a list belongs still shows as one line. */
const asLines = (value: unknown) => (typeof value === 'string' ? [value] : value);

const numbers = (fallback: unknown[] = []) => optional(readNumbers, fallback);

/** The duplicate detail's default: numbers are placed once on the fill kinds, picked once on the others. */
const duplicateDefault = { fill: '每个数字只能放一次。', pick: '一次排查需要选择两个不同的数字。' };

/**
 * The fields a phase stands in for, all others staying the level's. Every field
 * may be cleared by null, and a field the phase lacks reads as its default, not
 * as the level's value. Phases are played on a fill kind only.
 */
const phaseRules = {
  briefLines: optional(readBriefLines, [], asLines),
  briefStrong: optional(readLine, ''),
  arrayState: numbers(),
  activeIndexes: optional(readIndexes, [0, 1]),
  leadingNumbers: numbers(),
  candidates: numbers(),
  correctSlots: numbers(),
  remainingNumbers: numbers(),
  correctDetail: optional(readDetail, ''),
  wrongDetail: optional(readDetail, ''),
  duplicateDetail: optional(readDetail, duplicateDefault.fill),
} satisfies FieldRules;

/** The level's own fields; `phases` is laid over by `mergeBubbleInteractiveStep` itself. */
const stepRules = {
  ...phaseRules,
  id: optional(readName, ''),
  title: optional(readTitle, ''),
  kind: optional(readName, ''),
  badge: optional(readLabel, ''),
  targetValue: optional(readNumber),
  correctSequence: numbers(),
  pointerIndex: optional(readIndex),
  sequenceLabel: optional(readLabel, '排查顺序'),
  sourceLabel: optional(readLabel, '完整数组'),
  slotLabel: optional(readLabel, '放回位置'),
  candidateLabel: optional(readLabel, '待放数字'),
  boundaryTargetIndex: optional(readIndex),
  splitAfterIndex: optional(readIndex),
  lockedNumbers: optional(readNumbers),
  boundaryLabel: optional(readLabel, '点击下一轮排查终点'),
  boundaryHintText: optional(readLine, '鼠标指向数字会出现小手。点击你认为的终点后，系统会划出锁定区。'),
  wrongOrderDetail: optional(readDetail, '顺序不对，再观察排查方向。'),
  /** Its default depends on the kind (`duplicateDefault`). */
  duplicateDetail: optional(readDetail),
} satisfies Record<Exclude<keyof BubbleInteractiveStep, 'phases'>, unknown> & FieldRules;

const configRules: FieldRules = { missionText: optional(readLine, '') };

/**
 * Phases are a list of records (or null, for no phase), by the same rule as
 * any list. A phase is the one record of lists inside a field, so its nesting
 * is checked before anything in it is read.
 */
const readPhases = listOf(limits.phases, (phase) => phase === null || (isRecord(phase) && nestsWithin(phase, limits.depth - 1)));

export function mergeBubbleInteractiveStep(base: BubbleInteractiveStep, entry: unknown): BubbleInteractiveStep {
  if (!isRecord(entry)) return base;
  const merged = overlay(base, entry, stepRules);
  const given = hasOwn(entry, 'phases') ? entry.phases : undefined;
  const phases = given === null || given === undefined ? given : (readPhases(given) as Array<Record<string, unknown> | null> | undefined);
  if (Array.isArray(base.phases)) {
    // The level keeps its built-in phase count whatever the override lists.
    const entries = phases ?? [];
    merged.phases = base.phases.map((phase, n) => (phase ? overlay(phase, entries[n], phaseRules) : phase));
  } else if (phases !== undefined) {
    // Phases the level did not have are laid over nothing, by the rules of a phase.
    merged.phases = phases && phases.map((phase) => phase && overlay({}, phase, phaseRules));
  }
  return merged;
}

export function mergeBubbleInteractiveConfig(override: unknown): BubbleInteractiveConfig {
  return overlayLevels(builtInBubbleInteractiveConfig, override, configRules, mergeBubbleInteractiveStep);
}

/** The built-in content with the stored override, if any, laid over it; never fails. */
export function loadBubbleInteractiveConfig(): BubbleInteractiveConfig {
  return readStoredOverride(BUBBLE_INTERACTIVE_CONFIG_KEY, builtInBubbleInteractiveConfig, mergeBubbleInteractiveConfig);
}

/* --- The content as played ------------------------------------------------- */

/** The fields whose absence means something in play (nothing is correct, no hand, no divider, nothing locked), so they have no default. */
type AbsentInPlay = 'targetValue' | 'pointerIndex' | 'boundaryTargetIndex' | 'splitAfterIndex' | 'lockedNumbers';
type LevelField = Exclude<keyof BubbleInteractiveStep, 'phases'>;

/**
 * A level as the engine and view play it: every field of the level table at
 * its value or its default, none cleared, so reading it is a plain lookup.
 */
export type Level = { [Field in Exclude<LevelField, AbsentInPlay>]-?: NonNullable<BubbleInteractiveStep[Field]> } & {
  [Field in AbsentInPlay]?: NonNullable<BubbleInteractiveStep[Field]>;
} & {
  /** How many phases the level lists (0 when it has none). */
  phaseCount: number;
};

export type PlayedLevel = Level & {
  /** The level as played in each of its phases, the phase already laid over it; null for an entry that is no phase. */
  phases: Array<Level | null>;
};

export interface PlayedContent {
  missionText: string;
  steps: PlayedLevel[];
}

export function isFillKind(kind: string): boolean {
  return kind === 'fill-two-slots' || kind === 'double-fill-two-slots';
}

/** The level as played now: only the two-phase kind plays its phases, and a missing phase leaves the level as it stands. */
export function applyPhase(level: PlayedLevel, phase: Level | null | undefined): Level {
  return level.kind === 'double-fill-two-slots' && phase ? phase : level;
}

/** A level as played: its fields at their defaults, and each of its phases laid over it. */
function playLevel(step: BubbleInteractiveStep): PlayedLevel {
  const fields = resolve(step, stepRules) as Omit<Level, 'duplicateDetail' | 'phaseCount'> & { duplicateDetail?: string };
  const phases: unknown[] = Array.isArray(step.phases) ? step.phases : [];
  const level: Level = {
    ...fields,
    duplicateDetail: fields.duplicateDetail ?? (isFillKind(fields.kind) ? duplicateDefault.fill : duplicateDefault.pick),
    phaseCount: phases.length,
  };
  return {
    ...level,
    phases: phases.map((phase) => (isRecord(phase) ? { ...level, ...resolve(phase, phaseRules) } : null)),
  };
}

/**
 * The content as the stage plays it, resolved once when the stage is entered;
 * afterwards nothing checks a type or looks for a default again.
 */
export function resolveBubbleInteractiveConfig(config: BubbleInteractiveConfig): PlayedContent {
  return { ...(resolve(config, configRules) as { missionText: string }), steps: config.steps.map(playLevel) };
}
