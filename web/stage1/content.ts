/**
 * The stage-1 override: the rule of each field it may set, and the laying of
 * it over the built-in levels. Nothing here is ever written back to storage.
 */
import {
  hasOwn,
  isIndexBelow,
  isList,
  isRecord,
  isTextUpTo,
  nestsWithin,
  optional,
  overlay,
  readStoredOverride,
  textUpTo,
  type FieldRules,
  type Reader,
} from '../kit/override';
import { builtInBubbleInteractiveConfig, type BubbleInteractiveConfig, type BubbleInteractiveStep } from './levels';
import { PHASE_FIELDS } from './readLevel';

export { builtInBubbleInteractiveConfig, LEVEL_KINDS } from './levels';
export type {
  BubbleInteractiveConfig,
  BubbleInteractiveKind,
  BubbleInteractivePhase,
  BubbleInteractiveStep,
  ContentNumber,
} from './levels';
export type { Level } from './readLevel';

export const BUBBLE_INTERACTIVE_CONFIG_KEY = 'mossbeam.bubbleInteractiveConfig.v1';

/**
 * How large an override may make what the page draws. The limits come from the
 * screen and the student, not from what the code survives: eight 92-px bubbles
 * fill the number row beside the lock zone on a 1280-px screen (a ninth already
 * starts off its left edge, at 1024 px the eighth does), a bubble holds three
 * characters ("-12", "100"), and a heading of 24 characters still leaves the
 * header's buttons in reach even when nothing in it can break. A value past its
 * limit is not laid over: the field keeps its built-in value, as if the
 * override had not named it.
 */
export const overrideLimits = {
  /** Entries of one number or index list; an index lies below it too. */
  numbers: 8,
  /** Characters of one number as shown in a bubble. */
  numberChars: 3,
  /** Phases of one level. */
  phases: 8,
  /** Lines of one brief. */
  briefLines: 6,
  titleChars: 24,
  /** The badge and the row and box labels. */
  labelChars: 20,
  /** The id and the kind, never shown but kept in the page's state. */
  nameChars: 40,
  /** One brief line, the emphasised instruction, the mission and the hint. */
  lineChars: 120,
  /** One detail text behind a verdict. */
  detailChars: 300,
  /** Levels of lists and records inside any one field: a level's phases are records of lists. */
  depth: 3,
} as const;

const limits = overrideLimits;

/**
 * A list up to `entries` long, nested no deeper than the limit, whose entries
 * pass `fits`. An entry of another type is let through: the level reader
 * leaves it out, as it does in a list of the built-in table.
 */
const listUpTo =
  (entries: number, fits: (entry: unknown) => boolean): Reader =>
  (value) =>
    isList(value) && value.length <= entries && nestsWithin(value, limits.depth) && value.every(fits) ? [...value] : undefined;

/** A number as the content writes it, or as a text: either way as many characters as a bubble holds. */
const isContentNumber = (value: unknown) =>
  (typeof value === 'number' || typeof value === 'string') && String(value).length <= limits.numberChars;
const isIndex = isIndexBelow(limits.numbers);

const readNumbers = listUpTo(limits.numbers, (entry) => (typeof entry !== 'number' && typeof entry !== 'string') || isContentNumber(entry));
const readIndexes = listUpTo(limits.numbers, (entry) => !Number.isInteger(entry) || isIndex(entry));
const readNumber: Reader = (value) => (isContentNumber(value) ? value : undefined);
const readIndex: Reader = (value) => (isIndex(value) ? value : undefined);
const readName = textUpTo(limits.nameChars);
const readLabel = textUpTo(limits.labelChars);
const readLine = textUpTo(limits.lineChars);
const readDetail = textUpTo(limits.detailChars);
const isLine = isTextUpTo(limits.lineChars);
/** One text, shown as one line, or a list of lines. */
const readBriefLines: Reader = (value) =>
  isLine(value) ? value : listUpTo(limits.briefLines, (line) => typeof line !== 'string' || isLine(line))(value);

/** Every field of a level may be cleared by null: the level reader then applies its default. */
const phaseRules = {
  briefLines: optional(readBriefLines),
  briefStrong: optional(readLine),
  arrayState: optional(readNumbers),
  activeIndexes: optional(readIndexes),
  leadingNumbers: optional(readNumbers),
  candidates: optional(readNumbers),
  correctSlots: optional(readNumbers),
  remainingNumbers: optional(readNumbers),
  correctDetail: optional(readDetail),
  wrongDetail: optional(readDetail),
  duplicateDetail: optional(readDetail),
} satisfies Record<(typeof PHASE_FIELDS)[number], unknown>;

/** The level's own fields; `phases` is laid over by `mergeBubbleInteractiveStep` itself. */
const stepRules: FieldRules = {
  ...phaseRules,
  id: optional(readName),
  title: optional(textUpTo(limits.titleChars)),
  kind: optional(readName),
  badge: optional(readLabel),
  targetValue: optional(readNumber),
  correctSequence: optional(readNumbers),
  pointerIndex: optional(readIndex),
  sequenceLabel: optional(readLabel),
  sourceLabel: optional(readLabel),
  slotLabel: optional(readLabel),
  candidateLabel: optional(readLabel),
  boundaryTargetIndex: optional(readIndex),
  splitAfterIndex: optional(readIndex),
  lockedNumbers: optional(readNumbers),
  boundaryLabel: optional(readLabel),
  boundaryHintText: optional(readLine),
  wrongOrderDetail: optional(readDetail),
} satisfies Record<Exclude<keyof BubbleInteractiveStep, 'phases'>, unknown>;

const configRules: FieldRules = { missionText: optional(readLine) };

const readPhases = listUpTo(limits.phases, () => true);

/** A phase of the override that names only phase fields, each null or within its rule. */
function phaseStands(phase: unknown): boolean {
  if (!isRecord(phase)) return true;
  return Object.keys(phase).every((name) => {
    const rule = hasOwn(phaseRules, name) ? (phaseRules as FieldRules)[name] : undefined;
    return rule !== undefined && (phase[name] === null || rule.read(phase[name]) !== undefined);
  });
}

export function mergeBubbleInteractiveStep(base: BubbleInteractiveStep, entry: unknown): BubbleInteractiveStep {
  if (!isRecord(entry)) return base;
  const merged = overlay(base, entry, stepRules, 'null');
  const given = hasOwn(entry, 'phases') ? entry.phases : undefined;
  const phases = given === null || given === undefined ? given : (readPhases(given) as unknown[] | undefined);
  if (Array.isArray(base.phases)) {
    // The level keeps its built-in phase count whatever the override lists.
    const entries = phases ?? [];
    merged.phases = base.phases.map((phase, n) => (phase ? overlay(phase, entries[n], phaseRules, 'null') : phase));
  } else if (phases === null) {
    merged.phases = null;
  } else if (phases !== undefined) {
    // Phases the level did not have stand as given, each field within its limit.
    merged.phases = (given as unknown[]).every(phaseStands)
      ? (given as BubbleInteractiveStep['phases'])
      : (phases.map((phase) => (isRecord(phase) ? overlay({}, phase, phaseRules, 'null') : phase)) as BubbleInteractiveStep['phases']);
  }
  return merged;
}

export function mergeBubbleInteractiveConfig(override: unknown): BubbleInteractiveConfig {
  const base = builtInBubbleInteractiveConfig;
  if (!isRecord(override)) return base;
  const entries = Array.isArray(override.steps) ? override.steps : [];
  const steps = base.steps.map((step, n) => mergeBubbleInteractiveStep(step, entries[n]));
  return { ...overlay(base, override, configRules, 'null'), steps };
}

/** The built-in content with the stored override, if any, laid over it; never fails. */
export function loadBubbleInteractiveConfig(): BubbleInteractiveConfig {
  return readStoredOverride(BUBBLE_INTERACTIVE_CONFIG_KEY, builtInBubbleInteractiveConfig, mergeBubbleInteractiveConfig);
}
