/**
 * The program the student built, run on one array one statement at a time.
 * Each step is what the program has just done: the line it ran, the array
 * after it, the variables in scope and the counts so far. Only the statements
 * that carry the algorithm are steps; reading input and printing are not.
 */

/** The program of stage 2's close (`plain`) and the upgraded one of stage 3 (`flag`). */
export type TraceProgram = 'plain' | 'flag';

export type StepKind = 'outer' | 'flag-reset' | 'inner' | 'compare' | 'swap' | 'flag-set' | 'check' | 'break' | 'end';

/**
 * Where each statement stands in the text the page shows, by line index. The
 * texts belong to the stages; a test lays this table over them, so a change of
 * either one is caught before a wrong line is lit.
 */
export const statementLines: Readonly<Record<TraceProgram, Readonly<Partial<Record<StepKind, number>>>>> = {
  plain: { outer: 12, inner: 13, compare: 14, swap: 15, end: 18 },
  flag: { outer: 0, 'flag-reset': 1, inner: 3, compare: 4, swap: 5, 'flag-set': 6, check: 10, break: 11, end: 13 },
};

/** The statement each line holds, as written in the program (indentation aside). */
export const statementTexts: Readonly<Record<TraceProgram, Readonly<Partial<Record<StepKind, string>>>>> = {
  plain: {
    outer: 'for(int i = 1; i <= n - 1; i++){',
    inner: 'for(int j = 0; j <= n - i - 1; j++){',
    compare: 'if(a[j] > a[j+1]){',
    swap: 'swap(a[j], a[j+1]);',
    end: '}',
  },
  flag: {
    outer: 'for(int i = 1; i <= n - 1; i++){',
    'flag-reset': 'bool flag = false;',
    inner: 'for(int j = 0; j <= n - i - 1; j++){',
    compare: 'if(a[j] > a[j+1]){',
    swap: 'swap(a[j], a[j+1]);',
    'flag-set': 'flag = true;',
    check: 'if(flag == false){',
    break: 'break;',
    end: '}',
  },
};

export interface TraceStep {
  kind: StepKind;
  /** Index of the lit line in the shown program. */
  line: number;
  /** The array after the step. */
  array: readonly number[];
  /** Where each number of `array` stood at the start, so a moved number is still the same number. */
  origins: readonly number[];
  /** The positions compared by this step's `if`, or swapped by its swap; null otherwise. */
  pair: readonly [number, number] | null;
  i: number | null;
  j: number | null;
  /** The program's flag; null where the program has none or it is not yet set. */
  flag: boolean | null;
  comparisons: number;
  swaps: number;
  caption: string;
  /** Positions from here to the end hold their final numbers. */
  lockedFrom: number;
}

function lineOf(program: TraceProgram, kind: StepKind): number {
  const line = statementLines[program][kind];
  if (line === undefined) throw new Error(`no line for ${kind}`);
  return line;
}

/** Every step of `program` run on `input`, from the outer loop's first head to the end. */
export function trace(program: TraceProgram, input: readonly number[]): TraceStep[] {
  const a = input.slice();
  const origins = input.map((_, k) => k);
  const n = a.length;
  const steps: TraceStep[] = [];
  const hasFlag = program === 'flag';
  let comparisons = 0;
  let swaps = 0;
  let lockedFrom = n;
  let flag: boolean | null = null;
  let i: number | null = null;
  let j: number | null = null;

  const push = (kind: StepKind, caption: string, pair: readonly [number, number] | null = null) => {
    steps.push({
      kind,
      line: lineOf(program, kind),
      array: a.slice(),
      origins: origins.slice(),
      pair,
      i,
      j,
      flag,
      comparisons,
      swaps,
      caption,
      lockedFrom,
    });
  };

  let ended = false;
  for (let round = 1; round <= n - 1; round++) {
    i = round;
    j = null;
    push('outer', `第 ${round} 轮开始：i = ${round}`);
    if (hasFlag) {
      flag = false;
      push('flag-reset', '先假设这一轮没有交换：flag = false');
    }
    for (let k = 0; k <= n - round - 1; k++) {
      j = k;
      push('inner', `j = ${k}：接下来看 a[${k}] 和 a[${k + 1}]`);
      const left = a[k];
      const right = a[k + 1];
      comparisons++;
      const bigger = left > right;
      const pair: [number, number] = [k, k + 1];
      push('compare', `比较 a[${k}]=${left} 和 a[${k + 1}]=${right}：${bigger ? '前面更大，交换' : '前面不比后面大，不交换'}`, pair);
      if (!bigger) continue;
      a[k] = right;
      a[k + 1] = left;
      [origins[k], origins[k + 1]] = [origins[k + 1], origins[k]];
      swaps++;
      push('swap', `交换后 a[${k}]=${right}，a[${k + 1}]=${left}`, pair);
      if (hasFlag) {
        flag = true;
        push('flag-set', '这一轮发生了交换：flag = true');
      }
    }
    j = null;
    // The round carried its largest number to the end of the unsorted part.
    lockedFrom = n - round;
    if (hasFlag) {
      if (flag) {
        push('check', `第 ${round} 轮结束：flag 是 true，有过交换，还要继续`);
      } else {
        push('check', `第 ${round} 轮结束：flag 仍是 false，条件成立`);
        push('break', '这一轮没有交换，flag 仍是 false，提前结束');
        ended = true;
        break;
      }
    }
  }
  // Sorted through; the loop's variables are out of scope.
  lockedFrom = 0;
  const rounds = i ?? 0;
  i = null;
  j = null;
  flag = null;
  push('end', ended ? `排序结束：只排了 ${rounds} 轮` : `排序结束：${n - 1} 轮全部排完`);
  return steps;
}

export interface TraceSummary {
  steps: number;
  comparisons: number;
  swaps: number;
  final: readonly number[];
}

export function summarize(steps: readonly TraceStep[]): TraceSummary {
  const last = steps[steps.length - 1];
  return { steps: steps.length, comparisons: last.comparisons, swaps: last.swaps, final: last.array };
}

/** The saving the flag makes on one array, as the player states it at the upgraded program's last step. */
export function flagSavingText(array: readonly number[]): string {
  const without = summarize(trace('plain', array)).comparisons;
  const withFlag = summarize(trace('flag', array)).comparisons;
  return `不用 flag：比较 ${without} 次；用 flag：比较 ${withFlag} 次`;
}
