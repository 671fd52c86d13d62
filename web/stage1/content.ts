/**
 * Stage-1 content: the built-in seven levels, the local-storage override laid
 * over them, and the reading of a level with its defaults. Pure data and pure
 * functions; nothing here is ever written back to storage.
 */

/**
 * A number as the content writes it. An override may write one as a text,
 * which is kept (and shown) but never equals the number itself.
 */
export type ContentNumber = number | string;

export interface BubbleInteractivePhase {
  briefLines?: string[] | null;
  briefStrong?: string | null;
  arrayState?: ContentNumber[] | null;
  activeIndexes?: number[] | null;
  leadingNumbers?: ContentNumber[] | null;
  candidates?: ContentNumber[] | null;
  correctSlots?: ContentNumber[] | null;
  remainingNumbers?: ContentNumber[] | null;
  correctDetail?: string | null;
  wrongDetail?: string | null;
  duplicateDetail?: string | null;
}

export const LEVEL_KINDS = ['pick-max', 'pick-sequence', 'fill-two-slots', 'double-fill-two-slots', 'pick-boundary'] as const;
export type BubbleInteractiveKind = (typeof LEVEL_KINDS)[number];

/**
 * One level. Field values come from the built-in table or an override and
 * are not validated on merge; `readLevel` is where they are read safely.
 */
export interface BubbleInteractiveStep extends BubbleInteractivePhase {
  id?: string | null;
  title?: string | null;
  /** One of `LEVEL_KINDS` when the level can be played; any other text comes from an override. */
  kind?: string | null;
  badge?: string | null;
  targetValue?: ContentNumber | null;
  correctSequence?: ContentNumber[] | null;
  pointerIndex?: number | null;
  sequenceLabel?: string | null;
  sourceLabel?: string | null;
  slotLabel?: string | null;
  candidateLabel?: string | null;
  phases?: Array<BubbleInteractivePhase | null> | null;
  boundaryTargetIndex?: number | null;
  splitAfterIndex?: number | null;
  lockedNumbers?: ContentNumber[] | null;
  boundaryLabel?: string | null;
  boundaryHintText?: string | null;
  wrongOrderDetail?: string | null;
}

export interface BubbleInteractiveConfig {
  missionText?: string | null;
  steps: BubbleInteractiveStep[];
}

export const BUBBLE_INTERACTIVE_CONFIG_KEY = 'mossbeam.bubbleInteractiveConfig.v1';

const boundaryHint = '鼠标指向数字会出现小手。点击你认为的终点后，系统会划出锁定区。';

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}

/** The built-in levels; each names only the fields it sets apart from the defaults of `readLevel`. */
export const builtInBubbleInteractiveConfig: BubbleInteractiveConfig = deepFreeze<BubbleInteractiveConfig>({
  missionText: '看懂第 1 轮冒泡：每次只排查两个相邻数字，遇到前面的数字更大就交换，最后锁定最大值，并划出下一轮排查范围。',
  steps: [
    {
      id: 'interactive-1',
      title: '第 1 关：第一轮排查',
      kind: 'pick-max',
      badge: '🔎 排序现场',
      briefLines: ['第 1 轮排查开始。'],
      briefStrong: '先判断这一组数字中，谁最终会被推到最右边。',
      arrayState: [5, 2, 8, 1, 4],
      targetValue: 8,
      correctDetail: '8 是当前最大值。第 1 轮冒泡会把它一步步推到最右边。',
      wrongDetail: '第 1 轮要锁定的是当前最大的数字。先找这一组数字里最大的那个。',
    },
    {
      id: 'interactive-2',
      title: '第 2 关：第一次排查',
      kind: 'pick-sequence',
      badge: '🧭 第一次排查',
      briefLines: ['第一轮排查从最左边开始。'],
      briefStrong: '每次只排查两个相邻数字。按顺序点击第一次要排查的两个数字。',
      arrayState: [5, 2, 8, 1, 4],
      correctSequence: [5, 2],
      correctDetail: '第一次排查的是 5 和 2。冒泡排序从左到右，每次只看相邻两个数字。',
      wrongDetail: '第一次排查从最左边开始，只检查最左边相邻的两个数字。',
      wrongOrderDetail: '排查顺序不对。这里要先点 5，再点 2。',
      duplicateDetail: '一次排查需要选择两个相邻数字，不能重复选择同一个数字。',
    },
    {
      id: 'interactive-3',
      title: '第 3 关：交换现场',
      kind: 'fill-two-slots',
      badge: '🔁 交换现场',
      briefLines: ['已经锁定第一次排查：5 和 2。'],
      briefStrong: '前面的 5 比后面的 2 大，把它们放回正确位置。',
      arrayState: [5, 2, 8, 1, 4],
      activeIndexes: [0, 1],
      candidates: [5, 2],
      correctSlots: [2, 5],
      remainingNumbers: [8, 1, 4],
      correctDetail: '5 比 2 大。比较后，大的数字要往右走，所以正确结果是 2、5。',
      wrongDetail: '5 比 2 大。比较后，大的数字应该放到右边。',
      duplicateDetail: '每个数字只能放一次。请重新摆放 5 和 2。',
    },
    {
      id: 'interactive-4',
      title: '第 4 关：继续排查',
      kind: 'pick-sequence',
      badge: '👉 继续排查',
      briefLines: ['第一轮排查已经进行到 5。'],
      briefStrong: '选择接下来要排查的两个相邻数字。',
      arrayState: [2, 5, 8, 1, 4],
      pointerIndex: 1,
      correctSequence: [5, 8],
      correctDetail: '这一次排查的是 5 和 8。排查窗口向右移动后，还是只看两个相邻数字。',
      wrongDetail: '现在排查已经进行到 5。接下来要排查的是 5 和右边相邻的 8。',
      wrongOrderDetail: '顺序反了。小手指向 5，说明这一次要先点 5，再点 8。',
      duplicateDetail: '一次排查需要选择两个相邻数字，不能重复选择同一个数字。',
    },
    {
      id: 'interactive-5',
      title: '第 5 关：没有交换痕迹',
      kind: 'fill-two-slots',
      badge: '🧩 放回现场',
      briefLines: ['这一次排查的是 5 和 8。'],
      briefStrong: '5 和 8 比较后，把它们放回正确位置。',
      arrayState: [2, 5, 8, 1, 4],
      activeIndexes: [1, 2],
      leadingNumbers: [2],
      candidates: [5, 8],
      correctSlots: [5, 8],
      remainingNumbers: [1, 4],
      correctDetail: '5 比 8 小，顺序已经对了，所以不用交换。把它们按 5、8 放回去就可以。',
      wrongDetail: '这一次不用交换。只有前面的数字比后面的数字大，才需要把大的数字向后放。',
      duplicateDetail: '每个数字只能放一次。请重新摆放 5 和 8。',
    },
    {
      id: 'interactive-6',
      title: '第 6 关：8 继续向右',
      kind: 'double-fill-two-slots',
      badge: '🚶 最大值右移',
      phases: [
        {
          briefLines: ['现在排查的是 8 和 1。'],
          briefStrong: '8 比 1 大，把这两个数字放回正确位置。',
          arrayState: [2, 5, 8, 1, 4],
          activeIndexes: [2, 3],
          leadingNumbers: [2, 5],
          candidates: [8, 1],
          correctSlots: [1, 8],
          remainingNumbers: [4],
          correctDetail: '8 比 1 大，所以 8 要向右走。这一步之后数组变成 2、5、1、8、4。',
          wrongDetail: '8 比 1 大。大的数字应该放到右边。',
          duplicateDetail: '每个数字只能放一次。请重新摆放 8 和 1。',
        },
        {
          briefLines: ['8 还没有到最右边。'],
          briefStrong: '继续排查 8 和右边相邻的 4。',
          arrayState: [2, 5, 1, 8, 4],
          activeIndexes: [3, 4],
          leadingNumbers: [2, 5, 1],
          candidates: [8, 4],
          correctSlots: [4, 8],
          remainingNumbers: [],
          correctDetail: '8 比 4 大，所以继续向右放。第一轮结束后，8 到达最右边。',
          wrongDetail: '8 比 4 大。大的 8 应该继续向右走。',
          duplicateDetail: '每个数字只能放一次。请重新摆放 8 和 4。',
        },
      ],
    },
    {
      id: 'interactive-7',
      title: '第 7 关：划出锁定区',
      kind: 'pick-boundary',
      badge: '📍 锁定区',
      briefLines: ['第一轮排查结束。', '现在数组变成：2 5 1 4 8'],
      briefStrong: '8 已经锁定。请选择下一轮排查的终点。',
      arrayState: [2, 5, 1, 4, 8],
      boundaryTargetIndex: 3,
      splitAfterIndex: 3,
      lockedNumbers: [8],
      boundaryLabel: '选择下一轮排查终点',
      correctDetail: '8 已经锁定到最右边，下一轮只需要排查左边的 2、5、1、4。所以终点是 4。',
      wrongDetail: '下一轮不能再排查 8。第一轮只锁定了最右边的 8，左边的数字还要继续排查。',
    },
  ],
});

type JsonObject = Record<string, unknown>;

function isObject(value: unknown): value is JsonObject {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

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
export const OVERRIDE_LIMITS = {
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

type Fits = (value: unknown) => boolean;

const textUpTo =
  (chars: number): Fits =>
  (value) =>
    typeof value !== 'string' || value.length <= chars;

const fitsNumber: Fits = (value) =>
  (typeof value !== 'number' && typeof value !== 'string') || String(value).length <= OVERRIDE_LIMITS.numberChars;

const fitsIndex: Fits = (value) => typeof value !== 'number' || !Number.isInteger(value) || (value >= 0 && value < OVERRIDE_LIMITS.numbers);

const listUpTo =
  (entries: number, entry: Fits): Fits =>
  (value) =>
    !Array.isArray(value) || (value.length <= entries && value.every(entry));

const fitsNumbers = listUpTo(OVERRIDE_LIMITS.numbers, fitsNumber);
const fitsLabel = textUpTo(OVERRIDE_LIMITS.labelChars);
const fitsLine = textUpTo(OVERRIDE_LIMITS.lineChars);
const fitsDetail = textUpTo(OVERRIDE_LIMITS.detailChars);
const fitsName = textUpTo(OVERRIDE_LIMITS.nameChars);

/** The size check of each field the page reads; a value of another type passes and is read as today. */
const fieldFits: Record<string, Fits> = {
  id: fitsName,
  title: textUpTo(OVERRIDE_LIMITS.titleChars),
  kind: fitsName,
  badge: fitsLabel,
  briefLines: (value) => fitsLine(value) && listUpTo(OVERRIDE_LIMITS.briefLines, fitsLine)(value),
  briefStrong: fitsLine,
  arrayState: fitsNumbers,
  targetValue: fitsNumber,
  correctSequence: fitsNumbers,
  pointerIndex: fitsIndex,
  sequenceLabel: fitsLabel,
  activeIndexes: listUpTo(OVERRIDE_LIMITS.numbers, fitsIndex),
  sourceLabel: fitsLabel,
  slotLabel: fitsLabel,
  candidateLabel: fitsLabel,
  leadingNumbers: fitsNumbers,
  candidates: fitsNumbers,
  correctSlots: fitsNumbers,
  remainingNumbers: fitsNumbers,
  phases: (value) => !Array.isArray(value) || value.length <= OVERRIDE_LIMITS.phases,
  boundaryTargetIndex: fitsIndex,
  splitAfterIndex: fitsIndex,
  lockedNumbers: fitsNumbers,
  boundaryLabel: fitsLabel,
  boundaryHintText: fitsLine,
  correctDetail: fitsDetail,
  wrongDetail: fitsDetail,
  wrongOrderDetail: fitsDetail,
  duplicateDetail: fitsDetail,
  missionText: fitsLine,
};

/** Looks no deeper than `depth`, so a value nested a hundred thousand times costs nothing. */
function nestsWithin(value: unknown, depth: number): boolean {
  if (typeof value !== 'object' || value === null) return true;
  return depth > 0 && Object.values(value).every((inner) => nestsWithin(inner, depth - 1));
}

function fits(field: string, value: unknown): boolean {
  if (!nestsWithin(value, OVERRIDE_LIMITS.depth)) return false;
  return !Object.prototype.hasOwnProperty.call(fieldFits, field) || fieldFits[field](value);
}

/**
 * A JSON override entry lays its own fields over the base, each replacing the
 * base's whole, except a field past its size limit, which keeps the base's value.
 */
function overlay<T extends object>(base: T, entry: unknown): T {
  if (!isObject(entry)) return base;
  const merged: JsonObject = { ...base, ...entry };
  for (const [field, value] of Object.entries(entry)) {
    if (fits(field, value)) continue;
    if (Object.prototype.hasOwnProperty.call(base, field)) merged[field] = (base as JsonObject)[field];
    else delete merged[field];
  }
  return merged as T;
}

function phaseFits(phase: unknown): boolean {
  return !isObject(phase) || Object.entries(phase).every(([field, value]) => fits(field, value));
}

export function mergeBubbleInteractiveStep(base: BubbleInteractiveStep, entry: unknown): BubbleInteractiveStep {
  if (!entry || !isObject(entry)) return base;
  const merged = overlay(base, entry);
  if (Array.isArray(base.phases)) {
    // The level keeps its built-in phase count whatever the override lists.
    const entryPhases = Array.isArray(merged.phases) && merged.phases !== base.phases ? merged.phases : [];
    merged.phases = base.phases.map((phase, n) => (phase ? overlay(phase, entryPhases[n]) : phase));
  } else if (Array.isArray(merged.phases) && !merged.phases.every(phaseFits)) {
    // Phases the level did not have stand as given, each field within its limit.
    merged.phases = merged.phases.map((phase) => (isObject(phase) ? overlay({}, phase) : phase));
  }
  return merged;
}

export function mergeBubbleInteractiveConfig(override: unknown): BubbleInteractiveConfig {
  const base = builtInBubbleInteractiveConfig;
  if (!isObject(override)) return base;
  const entries = Array.isArray(override.steps) ? override.steps : [];
  const steps = base.steps.map((step, n) => mergeBubbleInteractiveStep(step, entries[n]));
  return { ...overlay(base, override), steps };
}

/** The built-in content with the stored override, if any, laid over it; never fails. */
export function loadBubbleInteractiveConfig(): BubbleInteractiveConfig {
  try {
    if (typeof window === 'undefined' || !window.localStorage) return builtInBubbleInteractiveConfig;
    const text = window.localStorage.getItem(BUBBLE_INTERACTIVE_CONFIG_KEY);
    if (!text) return builtInBubbleInteractiveConfig;
    return mergeBubbleInteractiveConfig(JSON.parse(text));
  } catch {
    return builtInBubbleInteractiveConfig;
  }
}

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
  if (step.kind !== 'double-fill-two-slots' || !isObject(phase)) return step;
  const result: JsonObject = { ...step };
  for (const field of PHASE_FIELDS) {
    if (Object.prototype.hasOwnProperty.call(phase, field)) result[field] = phase[field];
    else delete result[field];
  }
  return result;
}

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

export function readLevel(step: BubbleInteractiveStep): Level {
  const fields = Object.entries(levelReaders).map(([field, read]) => [field, read((step as JsonObject)[field])]);
  const level = Object.fromEntries(fields) as Omit<Level, 'phaseCount'>;
  return {
    ...level,
    phaseCount: Array.isArray(step.phases) ? step.phases.length : 0,
    duplicateDetail: text(step.duplicateDetail, isFillKind(level.kind) ? '每个数字只能放一次。' : '一次排查需要选择两个不同的数字。'),
  };
}
