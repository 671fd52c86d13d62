// The worked example of the upgrade stage and the small pure operations on it.
// The content is fixed: this stage has no override and stores nothing.

/** The array after round 2 and after every later round; the only accepted row. */
export const finalArray: readonly number[] = [3, 5, 6, 7, 8];

export const endChoice = '结束排序';

export type DigitChoice = number | typeof endChoice;

/** The number dock of level 1: the values of the final array, mixed, then the end choice. */
export const digitChoices: readonly DigitChoice[] = [6, 3, 8, 5, 7, endChoice];

/** One array position per entry; "" marks a position not yet filled. */
export type RoundRow = string[];

export interface KnownRound {
  label: string;
  values: readonly number[];
  note: string;
}

export const knownRounds: readonly KnownRound[] = [
  { label: '初始数组', values: [3, 6, 7, 5, 8], note: '数字 5 藏在 7 后面，数组还没有排好。' },
  { label: '第 1 轮以后', values: [3, 6, 5, 7, 8], note: '7 和 5 交换，最大的 8 仍在最后。' },
  { label: '第 2 轮以后', values: [3, 5, 6, 7, 8], note: '5 继续往前走，数组看起来已经排好。' },
];

export type FlagValue = 'true' | 'false';

export interface MonitorRound {
  round: number;
  after: readonly number[];
  /** The flag as the round ends; every round starts with it reset to false. */
  endCorrect: FlagValue;
  changeText: string;
}

export const monitorRounds: readonly MonitorRound[] = [
  { round: 1, after: [3, 6, 5, 7, 8], endCorrect: 'true', changeText: '7 和 5 交换' },
  { round: 2, after: [3, 5, 6, 7, 8], endCorrect: 'true', changeText: '6 和 5 交换' },
  { round: 3, after: [3, 5, 6, 7, 8], endCorrect: 'false', changeText: '没有交换' },
  { round: 4, after: [3, 5, 6, 7, 8], endCorrect: 'false', changeText: '没有交换' },
];

/** The array the monitor board starts from (the first known round). */
export const initialArray: readonly number[] = knownRounds[0].values;

export type CheckpointId = `${number}-start` | `${number}-end`;

export function startCheckpoint(round: number): CheckpointId {
  return `${round}-start`;
}

export function endCheckpoint(round: number): CheckpointId {
  return `${round}-end`;
}

/** Board reading order: decides which empty checkpoint counts as the first. */
export const checkpointIds: readonly CheckpointId[] = monitorRounds.flatMap((r) => [startCheckpoint(r.round), endCheckpoint(r.round)]);

export type FlagRecords = Record<CheckpointId, FlagValue | null>;

export type BlockId = 'swap' | 'flagTrue' | 'breakIf';

export interface CodeBlock {
  id: BlockId;
  code: string;
  hint: string;
}

export const codeBlocks: readonly CodeBlock[] = [
  { id: 'swap', code: 'swap(a[j], a[j+1]);', hint: '真正交换两个相邻数字' },
  { id: 'flagTrue', code: 'flag = true;', hint: '发生过交换，监视器亮起' },
  { id: 'breakIf', code: 'if(flag == false){ break; }', hint: '一轮结束后，没有交换就停止' },
];

export type SlotId = 'slot1' | 'slot2' | 'slot3';

export const slotLabels: Readonly<Record<SlotId, string>> = {
  slot1: '位置 1',
  slot2: '位置 2',
  slot3: '位置 3',
};

/** The reference block of each slot; its keys are the slots a check needs filled. */
export const slotAnswers: Readonly<Record<SlotId, BlockId>> = {
  slot1: 'swap',
  slot2: 'flagTrue',
  slot3: 'breakIf',
};

export const slotIds = Object.keys(slotAnswers) as SlotId[];

export type Placements = Record<SlotId, BlockId | null>;

export function emptyRoundRow(): RoundRow {
  return finalArray.map(() => '');
}

export function emptyFlagRecords(): FlagRecords {
  return Object.fromEntries(checkpointIds.map((id) => [id, null]));
}

export function emptyPlacements(): Placements {
  return { slot1: null, slot2: null, slot3: null };
}

export function normalizeEntry(entry: string): string {
  return entry.trim();
}

/** Texts are compared, not numbers: "03" is not "3". */
export function isFinalRow(row: readonly string[]): boolean {
  return row.length === finalArray.length && finalArray.every((n, i) => normalizeEntry(row[i]) === String(n));
}

/** 0 also when the row has no gap, so a cursor built from it stays in range. */
export function firstEmptyIndex(row: readonly string[]): number {
  const index = row.findIndex((entry) => normalizeEntry(entry) === '');
  return index === -1 ? 0 : index;
}

function splitCheckpoint(id: string): { round: number; phase: string } {
  const hyphen = id.indexOf('-');
  return { round: Number(id.slice(0, hyphen)), phase: id.slice(hyphen + 1) };
}

export function expectedFlag(id: string): FlagValue {
  const { round, phase } = splitCheckpoint(id);
  const entry = monitorRounds.find((r) => r.round === round);
  if (!entry) return 'false';
  return phase === 'start' ? 'false' : entry.endCorrect;
}

export function checkpointLabel(id: string): string {
  const { round, phase } = splitCheckpoint(id);
  return `第 ${round} 轮排查${phase === 'start' ? '开始' : '结束'}`;
}

export function blockCode(id: BlockId | null | undefined): string {
  if (!id) return '';
  return codeBlocks.find((b) => b.id === id)?.code ?? '';
}

/** Slots 1 and 2 form the body of the swap test, where the order of the two lines does not matter. */
export function ifBodyComplete(placements: Placements): boolean {
  const body = new Set([placements.slot1, placements.slot2]);
  return body.has('swap') && body.has('flagTrue');
}

/** The finished code the summary shows. */
export const upgradedCode = [
  'for(int i = 1; i <= n - 1; i++){',
  '    bool flag = false;',
  '',
  '    for(int j = 0; j <= n - i - 1; j++){',
  '        if(a[j] > a[j+1]){',
  '            swap(a[j], a[j+1]);',
  '            flag = true;',
  '        }',
  '    }',
  '',
  '    if(flag == false){',
  '        break;',
  '    }',
  '}',
].join('\n');
