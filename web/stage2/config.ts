/**
 * The stage-2 override: the rule of each field it may set (its type, size and
 * default), the laying of it over the built-in levels, and the resolving of a
 * level into what the page plays. Nothing here is ever written back to storage.
 */
import {
  isIndexBelow,
  isTextUpTo,
  listOf,
  listOfRecords,
  optional,
  overlay,
  overlayLevels,
  readDetail,
  readFlag,
  readLine,
  readName,
  readStoredOverride,
  readTitle,
  required,
  resolve,
  textLimits,
  textUpTo,
  type FieldRule,
  type FieldRules,
  type Reader,
} from '../kit/override';
import { builtInCodeStageConfig, type CodeScene, type CodeStageConfig, type CodeStep, type MatchPair } from './levels';

export { builtInCodeStageConfig };
export type { CodeScene, CodeStageConfig, CodeStep, MatchPair };

/** Written from outside the app (by a teacher's tooling); the app only reads it. */
export const codeStageStorageKey = 'mossbeam.bubbleCodeInteractiveConfig.v7';

/**
 * How large an override may make what the page draws. The limits come from the
 * screen and the student, not from what the code survives: two scene cards of
 * eight 72-px bubbles side by side fill a 1280-px screen, a bubble holds three
 * characters, and a line of twelve slots or a pool of sixteen cards is as much
 * as a student can judge at once; the texts are sized alike in both stages
 * (`textLimits`). A value past its limit is of the wrong shape: the field keeps
 * its built-in value, and `scenes` and `matchPairs` are taken whole or not at
 * all. Nesting needs no limit of its own: the shape of every field the stage
 * reads is checked, so a value nested deeper than its type is refused as malformed.
 */
export const overrideLimits = {
  ...textLimits,
  slotCount: 12,
  /** Entries of `candidateTokens`; `correctTokens` holds at most `slotCount`. */
  tokens: 16,
  /** Characters of one token, code line, shell part, pair code or pair meaning. */
  codeChars: 40,
  scenes: 6,
  /** Numbers of one scene; positions lie below it, and it bounds every position list. */
  sceneNumbers: 8,
  /** Characters of one scene number as drawn. */
  numberChars: 3,
  /** Characters of one marker label above a bubble. */
  markerChars: 8,
  matchPairs: 8,
  referenceCodeLines: 12,
  /** Panel and scene labels and the scene badge. */
  labelChars: 24,
} as const;

const limits = overrideLimits;

const readLabel = textUpTo(limits.labelChars);
const readCode = textUpTo(limits.codeChars);
const readLines = (count: number, chars: number) => listOf(count, isTextUpTo(chars));
const readPositions = listOf(limits.sceneNumbers, isIndexBelow(limits.sceneNumbers));
const readNumbers = listOf(
  limits.sceneNumbers,
  (v) => typeof v === 'number' && Number.isFinite(v) && String(v).length <= limits.numberChars,
);
const readSlotCount: Reader = (v) => (Number.isInteger(v) && (v as number) >= 0 && (v as number) <= limits.slotCount ? v : undefined);

const sceneRules: FieldRules = {
  label: required(readLabel),
  arrayState: required(readNumbers),
  activeIndexes: optional(readPositions, []),
  highlightIndexes: optional(readPositions),
  lockedIndexes: optional(readPositions, []),
  markerLabels: optional(readLines(limits.sceneNumbers, limits.markerChars), []),
  conclusion: required(readLine),
  pseudoCode: optional(readLabel, ''),
};

const pairRules: FieldRules = {
  id: required(readName),
  code: required(readCode),
  meaning: required(readCode),
};

const readScenes = listOfRecords(limits.scenes, sceneRules);
const readPairList = listOfRecords(limits.matchPairs, pairRules);
/** Pair ids name the pairs to match, so two pairs may not share one. */
const readPairs: Reader = (v) => {
  const pairs = readPairList(v) as MatchPair[] | undefined;
  if (pairs === undefined) return undefined;
  return new Set(pairs.map((p) => p.id)).size === pairs.length ? pairs : undefined;
};

const stepRules: Record<keyof CodeStep, FieldRule> = {
  id: required(readName),
  title: required(readTitle),
  kind: required(readName),
  briefLines: required(readLines(limits.briefLines, limits.lineChars)),
  briefStrong: required(readLine),
  scenes: optional(readScenes),
  showReferenceCodePanel: optional(readFlag, false),
  referenceCodeTitle: optional(readLabel, '旧写法'),
  referenceCodeLines: optional(readLines(limits.referenceCodeLines, limits.codeChars), []),
  referenceCodeNote: optional(readLine, ''),
  targetLabel: required(readLabel),
  builderLayout: optional(readName, 'inline'),
  codeShellPrefix: optional(readCode, 'if('),
  codeShellSuffix: optional(readCode, '){'),
  bodyPseudoCode: optional(readCode, ''),
  showClosingBrace: optional(readFlag, true),
  slotCount: required(readSlotCount),
  candidateTokens: required(readLines(limits.tokens, limits.codeChars)),
  correctTokens: required(readLines(limits.slotCount, limits.codeChars)),
  correctDetail: required(readDetail),
  wrongDetail: required(readDetail),
  duplicateDetail: optional(readDetail, '这个代码线索已经使用过。'),
  matchIntro: optional(readLine, '先选左边代码，再选右边含义。'),
  matchPairs: optional(readPairs, []),
  showSettings: optional(readFlag, true),
  enableSound: optional(readFlag, true),
  enableBackgroundMusic: optional(readFlag, false),
  enableAutoNext: optional(readFlag, false),
};

/**
 * Lays one override entry over a built-in level, field by field. A null clears
 * a field that has a default; a value of the wrong shape, or a null where the
 * level needs a value, leaves the built-in value so the level stays playable.
 */
function mergeStep(builtIn: CodeStep, entry: unknown): CodeStep {
  return overlay(builtIn, entry, stepRules);
}

/**
 * The built-in table with an override laid over it, level by level by position.
 * The result always has the built-in levels in the built-in order, and nothing
 * else: the stage reads no top-level field but `steps`.
 */
export function mergeCodeStageConfig(override: unknown): CodeStageConfig {
  return overlayLevels(builtInCodeStageConfig, override, {}, mergeStep);
}

/** The table to play: the stored override merged over the built-in one, or the built-in one. */
export function loadCodeStageConfig(storage?: () => Pick<Storage, 'getItem'>): CodeStageConfig {
  return readStoredOverride(codeStageStorageKey, builtInCodeStageConfig, mergeCodeStageConfig, storage);
}

export interface ResolvedScene {
  label: string;
  arrayState: number[];
  activeIndexes: number[];
  /** As the level gives it; absent when it names no range of its own. */
  highlightIndexes?: number[];
  /** The lit positions: the given range, else the active positions. */
  range: number[];
  lockedIndexes: number[];
  markerLabels: string[];
  conclusion: string;
  pseudoCode: string;
}

/** A level as the page plays it: every field present, none cleared. */
export type ResolvedStep = { [Field in Exclude<keyof CodeStep, 'scenes'>]-?: NonNullable<CodeStep[Field]> } & { scenes: ResolvedScene[] };

export function resolveScene(scene: CodeScene): ResolvedScene {
  const resolved = resolve(scene, sceneRules) as Omit<ResolvedScene, 'range'>;
  return { ...resolved, range: scene.highlightIndexes ?? resolved.activeIndexes };
}

/** A level with every absent field at its default. */
export function resolveStep(step: CodeStep): ResolvedStep {
  const resolved = resolve(step, stepRules) as Omit<ResolvedStep, 'scenes'>;
  return { ...resolved, scenes: (step.scenes ?? []).map(resolveScene) };
}
