/**
 * The first pass of bubble sort as the stage shows it: the full array after
 * the student's compare-and-swap, and the whole pass step by step for the
 * replay. Pure functions of the content and the page state.
 */
import type { ContentNumber, Level, PlayedContent } from './content';

/** A number of a row, with the position it held before the pair was put back. */
export interface RowEntry {
  value: ContentNumber;
  origin: number;
}

/**
 * The full-array row of a fill level: the level's array, and once the pair is
 * put back right, the array after the student's swap. The pair's places are
 * `activeIndexes`; each slot's number takes the place of the pair where it
 * stood, so a pair left in order changes nothing.
 */
export function sourceRow(
  level: Pick<Level, 'arrayState' | 'activeIndexes'>,
  selection: readonly ContentNumber[],
  solved: boolean,
): RowEntry[] {
  const row = level.arrayState.map((value, origin) => ({ value, origin }));
  const [a, b] = level.activeIndexes;
  const inRow = (i: number | undefined): i is number => i !== undefined && i >= 0 && i < row.length;
  if (!solved || !inRow(a) || !inRow(b) || a === b || selection.length < 2) return row;
  const pair = [row[a], row[b]];
  const placed = selection.slice(0, 2).map((value) => pair.find((entry) => entry.value === value));
  // Numbers that are not the pair's (an override's answer) leave the row as it is.
  if (placed[0] === undefined || placed[1] === undefined || placed[0] === placed[1]) return row;
  const next = [...row];
  next[a] = placed[0];
  next[b] = placed[1];
  return next;
}

/* --- The replay of the first pass ------------------------------------------ */

/** The pass is replayed over the array the stage starts from: its first level's. */
export function replayArray(content: PlayedContent): ContentNumber[] | null {
  const array = content.steps[0]?.arrayState ?? [];
  return array.length >= 2 ? array : null;
}

export interface PassStep {
  /** The numbers after this step, each with its place in the starting array. */
  row: RowEntry[];
  /** The pair compared in this step, as positions of `row`. */
  pair: [number, number] | null;
  /** The position locked at the end of the pass. */
  locked: number | null;
  caption: string;
}

/** Numbers as numbers where both read as numbers, else as the texts shown. */
function greater(a: ContentNumber, b: ContentNumber): boolean {
  const x = Number(a);
  const y = Number(b);
  if (a !== '' && b !== '' && Number.isFinite(x) && Number.isFinite(y)) return x > y;
  return String(a) > String(b);
}

const values = (row: readonly RowEntry[]) => row.map((e) => String(e.value)).join(' ');

/**
 * One pass from left to right: the start, one step per adjacent pair (swapped
 * when the front number is larger), and the lock of the number that reached
 * the right end.
 */
export function firstPassSteps(array: readonly ContentNumber[]): PassStep[] {
  let row: RowEntry[] = array.map((value, origin) => ({ value, origin }));
  const steps: PassStep[] = [{ row, pair: null, locked: null, caption: `第一轮开始：${values(row)}` }];
  if (row.length === 0) return steps;
  for (let j = 0; j + 1 < row.length; j++) {
    const front = row[j].value;
    const back = row[j + 1].value;
    const swap = greater(front, back);
    if (swap) {
      row = [...row];
      [row[j], row[j + 1]] = [row[j + 1], row[j]];
    }
    const caption = `比较 ${String(front)} 和 ${String(back)}：${swap ? '前面更大，交换' : '前面不大，不交换'}`;
    steps.push({ row, pair: [j, j + 1], locked: null, caption });
  }
  const last = row.length - 1;
  steps.push({ row, pair: null, locked: last, caption: `第一轮结束：${String(row[last].value)} 到达最右边，锁定` });
  return steps;
}
