import { describe, expect, it } from 'vitest';
import {
  flagSavingText,
  statementLines,
  statementTexts,
  summarize,
  trace,
  type StepKind,
  type TraceProgram,
  type TraceStep,
} from './trace';

const sorted = (values: readonly number[]) => values.slice().sort((x, y) => x - y);

/** Replays the steps' own record of compares and swaps, checking each against the array before it. */
function replay(input: readonly number[], steps: readonly TraceStep[]) {
  let a = input.slice();
  let comparisons = 0;
  let swaps = 0;
  for (const step of steps) {
    if (step.kind === 'compare') comparisons++;
    if (step.kind === 'swap') {
      const [l, r] = step.pair ?? [-1, -1];
      expect(a[l]).toBeGreaterThan(a[r]);
      [a[l], a[r]] = [a[r], a[l]];
      swaps++;
    }
    expect(step.array).toEqual(a);
    expect(step.comparisons).toBe(comparisons);
    expect(step.swaps).toBe(swaps);
    a = step.array.slice();
  }
}

describe('trace', () => {
  it.each<[TraceProgram, number[], { steps: number; comparisons: number; swaps: number; rounds: number; broke: boolean }]>([
    ['plain', [5, 2, 8, 1, 4], { steps: 31, comparisons: 10, swaps: 6, rounds: 4, broke: false }],
    ['flag', [5, 2, 8, 1, 4], { steps: 46, comparisons: 10, swaps: 6, rounds: 4, broke: true }],
    ['plain', [3, 6, 7, 5, 8], { steps: 27, comparisons: 10, swaps: 2, rounds: 4, broke: false }],
    // The third round swaps nothing: the flag ends the run there.
    ['flag', [3, 6, 7, 5, 8], { steps: 33, comparisons: 9, swaps: 2, rounds: 3, broke: true }],
    ['plain', [1, 2, 3, 4, 5], { steps: 25, comparisons: 10, swaps: 0, rounds: 4, broke: false }],
    ['flag', [1, 2, 3, 4, 5], { steps: 13, comparisons: 4, swaps: 0, rounds: 1, broke: true }],
    ['plain', [5, 4, 3, 2, 1], { steps: 35, comparisons: 10, swaps: 10, rounds: 4, broke: false }],
    // Reversed, every round swaps: the flag saves nothing.
    ['flag', [5, 4, 3, 2, 1], { steps: 53, comparisons: 10, swaps: 10, rounds: 4, broke: false }],
    ['flag', [2, 1], { steps: 8, comparisons: 1, swaps: 1, rounds: 1, broke: false }],
    ['flag', [7, 7, 7], { steps: 9, comparisons: 2, swaps: 0, rounds: 1, broke: true }],
  ])('%s on %j', (program, input, want) => {
    const steps = trace(program, input);
    const { comparisons, swaps, final } = summarize(steps);
    expect({ steps: steps.length, comparisons, swaps }).toEqual({ steps: want.steps, comparisons: want.comparisons, swaps: want.swaps });
    expect(final).toEqual(sorted(input));
    expect(steps.filter((s) => s.kind === 'outer').map((s) => s.i)).toEqual(Array.from({ length: want.rounds }, (_, k) => k + 1));
    expect(steps.some((s) => s.kind === 'break')).toBe(want.broke);
    replay(input, steps);
    const last = steps[steps.length - 1];
    expect(last).toMatchObject({ kind: 'end', lockedFrom: 0, i: null, j: null, flag: null });
    for (const step of steps) expect(step.line).toBe(statementLines[program][step.kind]);
  });

  it('breaks on the round that swaps nothing, right after its check, and says so', () => {
    const steps = trace('flag', [3, 6, 7, 5, 8]);
    const at = steps.findIndex((s) => s.kind === 'break');
    expect(steps[at - 1]).toMatchObject({ kind: 'check', i: 3, flag: false, comparisons: 9 });
    expect(steps[at].caption).toBe('这一轮没有交换，flag 仍是 false，提前结束');
    expect(steps.slice(at + 1).map((s) => s.kind)).toEqual(['end']);
    // Rounds that did swap check a true flag and go on.
    expect(steps.filter((s) => s.kind === 'check').map((s) => s.flag)).toEqual([true, true, false]);
  });

  it('sets the flag only in the upgraded program: false at each round, true after a swap', () => {
    for (const step of trace('plain', [5, 2, 8, 1, 4])) expect(step.flag).toBeNull();
    const steps = trace('flag', [5, 2, 8, 1, 4]);
    steps.forEach((step, k) => {
      if (step.kind === 'flag-reset') expect(step.flag).toBe(false);
      if (step.kind === 'swap') expect(steps[k + 1]).toMatchObject({ kind: 'flag-set', flag: true });
    });
  });

  it.each<[string, TraceProgram, number[], number, Partial<TraceStep>]>([
    ['the first head', 'plain', [5, 2, 8, 1, 4], 0, { kind: 'outer', i: 1, j: null, caption: '第 1 轮开始：i = 1' }],
    ['the first inner head', 'plain', [5, 2, 8, 1, 4], 1, { kind: 'inner', i: 1, j: 0, caption: 'j = 0：接下来看 a[0] 和 a[1]' }],
    [
      'a compare that swaps',
      'plain',
      [5, 2, 8, 1, 4],
      7,
      { kind: 'compare', j: 2, pair: [2, 3], array: [2, 5, 8, 1, 4], caption: '比较 a[2]=8 和 a[3]=1：前面更大，交换' },
    ],
    ['its swap', 'plain', [5, 2, 8, 1, 4], 8, { kind: 'swap', pair: [2, 3], array: [2, 5, 1, 8, 4], comparisons: 3, swaps: 2 }],
    ['a compare that keeps', 'plain', [5, 2, 8, 1, 4], 5, { kind: 'compare', caption: '比较 a[1]=5 和 a[2]=8：前面不比后面大，不交换' }],
    [
      'the flag reset',
      'flag',
      [3, 6, 7, 5, 8],
      1,
      { kind: 'flag-reset', i: 1, flag: false, caption: '先假设这一轮没有交换：flag = false' },
    ],
  ])('tells %s', (_, program, input, index, want) => {
    expect(trace(program, input)[index]).toMatchObject(want);
  });

  it('locks the tail a round has finished, and the whole row at the end', () => {
    const steps = trace('plain', [5, 2, 8, 1, 4]);
    const heads = steps.filter((s) => s.kind === 'outer').map((s) => s.lockedFrom);
    expect(heads).toEqual([5, 4, 3, 2]);
    const flagChecks = trace('flag', [5, 2, 8, 1, 4]).filter((s) => s.kind === 'check');
    expect(flagChecks.map((s) => s.lockedFrom)).toEqual([4, 3, 2, 1]);
    expect(steps[steps.length - 1].lockedFrom).toBe(0);
  });

  it('keeps each number its origin through swaps, equal numbers included', () => {
    const steps = trace('plain', [4, 1, 4, 0]);
    const last = steps[steps.length - 1];
    expect(last.array).toEqual([0, 1, 4, 4]);
    expect(last.origins.map((o) => [4, 1, 4, 0][o])).toEqual(last.array);
    expect(sorted(last.origins.slice())).toEqual([0, 1, 2, 3]);
    // Equal neighbours are not swapped, so the two 4s keep their order.
    expect(last.origins.slice(2)).toEqual([0, 2]);
  });

  it('lights only lines that hold the statement run', () => {
    // The texts are the stages'; here each line's statement is named once per program.
    for (const program of ['plain', 'flag'] as const) {
      const kinds = Object.keys(statementLines[program]) as StepKind[];
      expect(kinds.sort()).toEqual((Object.keys(statementTexts[program]) as StepKind[]).sort());
    }
  });
});

describe('flagSavingText', () => {
  it.each([
    [[3, 6, 7, 5, 8], '不用 flag：比较 10 次；用 flag：比较 9 次'],
    [[1, 2, 3, 4, 5], '不用 flag：比较 10 次；用 flag：比较 4 次'],
    [[5, 4, 3, 2, 1], '不用 flag：比较 10 次；用 flag：比较 10 次'],
    [[2, 1, 3, 4, 5, 6, 7, 8], '不用 flag：比较 28 次；用 flag：比较 13 次'],
  ])('on %j', (array, text) => {
    expect(flagSavingText(array)).toBe(text);
  });
});
