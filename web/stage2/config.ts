import { builtInCodeStageConfig, type CodeScene, type CodeStageConfig, type CodeStep, type MatchPair } from './levels';

export { builtInCodeStageConfig };
export type { CodeScene, CodeStageConfig, CodeStep, MatchPair };

/** Written from outside the app (by a teacher's tooling); the app only reads it. */
export const codeStageStorageKey = 'mossbeam.bubbleCodeInteractiveConfig.v7';

/**
 * More slots than this cannot be shown or filled in any sensible way, and a
 * huge count would stall the page while it draws them.
 */
export const maxSlotCount = 100;

/** Reads one override value; `undefined` means it has the wrong shape. */
type Reader = (value: unknown) => unknown;

interface FieldRule {
  read: Reader;
  /** Fields with a default may be cleared by null; the others must hold a value. */
  hasDefault: boolean;
}

const isList = (value: unknown): value is unknown[] => Array.isArray(value);
const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const readText: Reader = (v) => (typeof v === 'string' ? v : undefined);
const readFlag: Reader = (v) => (typeof v === 'boolean' ? v : undefined);

function listOf(item: (v: unknown) => boolean): Reader {
  return (v) => (isList(v) && v.every(item) ? [...v] : undefined);
}

const readTexts = listOf((v) => typeof v === 'string');
const readPositions = listOf((v) => Number.isInteger(v) && (v as number) >= 0);
const readNumbers = listOf((v) => typeof v === 'number' && Number.isFinite(v));
const readSlotCount: Reader = (v) =>
  Number.isInteger(v) && (v as number) >= 0 && (v as number) <= maxSlotCount ? v : undefined;

/**
 * Copies the known fields of `input`, each checked by its rule. Returns
 * `undefined` when a field without a default is missing or malformed, or a
 * field with a default is malformed; a null clears a field that has a default.
 */
function readRecord(input: unknown, rules: Record<string, FieldRule>): Record<string, unknown> | undefined {
  if (!isRecord(input)) return undefined;
  const out: Record<string, unknown> = {};
  for (const [name, rule] of Object.entries(rules)) {
    const raw = input[name];
    if (raw === undefined || raw === null) {
      if (!rule.hasDefault) return undefined;
      continue;
    }
    const value = rule.read(raw);
    if (value === undefined) return undefined;
    out[name] = value;
  }
  return out;
}

const sceneRules: Record<string, FieldRule> = {
  label: { read: readText, hasDefault: false },
  arrayState: { read: readNumbers, hasDefault: false },
  activeIndexes: { read: readPositions, hasDefault: true },
  highlightIndexes: { read: readPositions, hasDefault: true },
  lockedIndexes: { read: readPositions, hasDefault: true },
  markerLabels: { read: readTexts, hasDefault: true },
  conclusion: { read: readText, hasDefault: false },
  pseudoCode: { read: readText, hasDefault: true },
};

const pairRules: Record<string, FieldRule> = {
  id: { read: readText, hasDefault: false },
  code: { read: readText, hasDefault: false },
  meaning: { read: readText, hasDefault: false },
};

/** A list of records is taken whole or not at all. */
function listOfRecords(rules: Record<string, FieldRule>): Reader {
  return (v) => {
    if (!Array.isArray(v)) return undefined;
    const out: Record<string, unknown>[] = [];
    for (const item of v) {
      const record = readRecord(item, rules);
      if (record === undefined) return undefined;
      out.push(record);
    }
    return out;
  };
}

const readScenes = listOfRecords(sceneRules);
const readPairList = listOfRecords(pairRules);
/** Pair ids name the pairs to match, so two pairs may not share one. */
const readPairs: Reader = (v) => {
  const pairs = readPairList(v) as MatchPair[] | undefined;
  if (pairs === undefined) return undefined;
  return new Set(pairs.map((p) => p.id)).size === pairs.length ? pairs : undefined;
};

const stepRules: Record<keyof CodeStep, FieldRule> = {
  id: { read: readText, hasDefault: false },
  title: { read: readText, hasDefault: false },
  kind: { read: readText, hasDefault: false },
  briefLines: { read: readTexts, hasDefault: false },
  briefStrong: { read: readText, hasDefault: false },
  scenes: { read: readScenes, hasDefault: true },
  showReferenceCodePanel: { read: readFlag, hasDefault: true },
  referenceCodeTitle: { read: readText, hasDefault: true },
  referenceCodeLines: { read: readTexts, hasDefault: true },
  referenceCodeNote: { read: readText, hasDefault: true },
  targetLabel: { read: readText, hasDefault: false },
  builderLayout: { read: readText, hasDefault: true },
  codeShellPrefix: { read: readText, hasDefault: true },
  codeShellSuffix: { read: readText, hasDefault: true },
  bodyPseudoCode: { read: readText, hasDefault: true },
  showClosingBrace: { read: readFlag, hasDefault: true },
  slotCount: { read: readSlotCount, hasDefault: false },
  candidateTokens: { read: readTexts, hasDefault: false },
  correctTokens: { read: readTexts, hasDefault: false },
  correctDetail: { read: readText, hasDefault: false },
  wrongDetail: { read: readText, hasDefault: false },
  duplicateDetail: { read: readText, hasDefault: true },
  matchIntro: { read: readText, hasDefault: true },
  matchPairs: { read: readPairs, hasDefault: true },
  showSettings: { read: readFlag, hasDefault: true },
  enableSound: { read: readFlag, hasDefault: true },
  enableBackgroundMusic: { read: readFlag, hasDefault: true },
  enableAutoNext: { read: readFlag, hasDefault: true },
};

/**
 * Lays one override entry over a built-in level, field by field. A null clears
 * a field that has a default; a value of the wrong shape, or a null where the
 * level needs a value, leaves the built-in value so the level stays playable.
 */
function mergeStep(builtIn: CodeStep, entry: unknown): CodeStep {
  if (!isRecord(entry)) return builtIn;
  const merged: Record<string, unknown> = { ...builtIn };
  for (const [name, rule] of Object.entries(stepRules)) {
    if (!(name in entry)) continue;
    const raw = entry[name];
    if (raw === null) {
      if (rule.hasDefault) delete merged[name];
      continue;
    }
    const value = rule.read(raw);
    if (value !== undefined) merged[name] = value;
  }
  return merged as unknown as CodeStep;
}

/**
 * The built-in table with an override laid over it, level by level by position.
 * The result always has the built-in levels in the built-in order.
 */
export function mergeCodeStageConfig(override: unknown): CodeStageConfig {
  const builtIn = builtInCodeStageConfig;
  if (!isRecord(override)) return { ...builtIn, steps: [...builtIn.steps] };
  const entries = Array.isArray(override.steps) ? override.steps : [];
  const steps = builtIn.steps.map((step, p) => mergeStep(step, entries[p]));
  return { ...builtIn, ...override, steps };
}

/** The table to play: the stored override merged over the built-in one, or the built-in one. */
export function loadCodeStageConfig(storage: () => Pick<Storage, 'getItem'> = () => window.localStorage): CodeStageConfig {
  try {
    const text = storage().getItem(codeStageStorageKey);
    if (text === null || text === '') return builtInCodeStageConfig;
    return mergeCodeStageConfig(JSON.parse(text));
  } catch {
    return builtInCodeStageConfig;
  }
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

export type ResolvedStep = Required<Omit<CodeStep, 'scenes'>> & { scenes: ResolvedScene[] };

export function resolveScene(scene: CodeScene): ResolvedScene {
  const activeIndexes = scene.activeIndexes ?? [];
  return {
    label: scene.label,
    arrayState: scene.arrayState,
    activeIndexes,
    ...(scene.highlightIndexes !== undefined ? { highlightIndexes: scene.highlightIndexes } : {}),
    range: scene.highlightIndexes ?? activeIndexes,
    lockedIndexes: scene.lockedIndexes ?? [],
    markerLabels: scene.markerLabels ?? [],
    conclusion: scene.conclusion,
    pseudoCode: scene.pseudoCode ?? '',
  };
}

/** A level with every absent field at its default. */
export function resolveStep(step: CodeStep): ResolvedStep {
  return {
    ...step,
    scenes: (step.scenes ?? []).map(resolveScene),
    showReferenceCodePanel: step.showReferenceCodePanel ?? false,
    referenceCodeTitle: step.referenceCodeTitle ?? '旧写法',
    referenceCodeLines: step.referenceCodeLines ?? [],
    referenceCodeNote: step.referenceCodeNote ?? '',
    builderLayout: step.builderLayout ?? 'inline',
    codeShellPrefix: step.codeShellPrefix ?? 'if(',
    codeShellSuffix: step.codeShellSuffix ?? '){',
    bodyPseudoCode: step.bodyPseudoCode ?? '',
    showClosingBrace: step.showClosingBrace ?? true,
    duplicateDetail: step.duplicateDetail ?? '这个代码线索已经使用过。',
    matchIntro: step.matchIntro ?? '先选左边代码，再选右边含义。',
    matchPairs: step.matchPairs ?? [],
    showSettings: step.showSettings ?? true,
    enableSound: step.enableSound ?? true,
    enableBackgroundMusic: step.enableBackgroundMusic ?? false,
    enableAutoNext: step.enableAutoNext ?? false,
  };
}
