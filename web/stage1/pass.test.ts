import { describe, expect, it } from 'vitest';
import {
  builtInBubbleInteractiveConfig,
  mergeBubbleInteractiveConfig,
  resolveBubbleInteractiveConfig,
  type ContentNumber,
} from './content';
import { firstPassSteps, replayArray, sourceRow } from './pass';

describe('firstPassSteps', () => {
  const cases: Array<{ name: string; array: ContentNumber[]; captions: string[]; rows: string[]; pairs: Array<[number, number] | null> }> =
    [
      {
        name: 'the lesson’s array: 8 bubbles to the end',
        array: [5, 2, 8, 1, 4],
        captions: [
          '第一轮开始：5 2 8 1 4',
          '比较 5 和 2：前面更大，交换',
          '比较 5 和 8：前面不大，不交换',
          '比较 8 和 1：前面更大，交换',
          '比较 8 和 4：前面更大，交换',
          '第一轮结束：8 到达最右边，锁定',
        ],
        rows: ['5 2 8 1 4', '2 5 8 1 4', '2 5 8 1 4', '2 5 1 8 4', '2 5 1 4 8', '2 5 1 4 8'],
        pairs: [null, [0, 1], [1, 2], [2, 3], [3, 4], null],
      },
      {
        name: 'a sorted array: no swaps',
        array: [1, 2, 3],
        captions: ['第一轮开始：1 2 3', '比较 1 和 2：前面不大，不交换', '比较 2 和 3：前面不大，不交换', '第一轮结束：3 到达最右边，锁定'],
        rows: ['1 2 3', '1 2 3', '1 2 3', '1 2 3'],
        pairs: [null, [0, 1], [1, 2], null],
      },
      {
        name: 'equal neighbours stay: only a larger front number swaps',
        array: [4, 4, 1],
        captions: ['第一轮开始：4 4 1', '比较 4 和 4：前面不大，不交换', '比较 4 和 1：前面更大，交换', '第一轮结束：4 到达最右边，锁定'],
        rows: ['4 4 1', '4 4 1', '4 1 4', '4 1 4'],
        pairs: [null, [0, 1], [1, 2], null],
      },
      {
        name: 'numbers an override writes as texts compare as numbers, not letter by letter',
        array: ['10', 9],
        captions: ['第一轮开始：10 9', '比较 10 和 9：前面更大，交换', '第一轮结束：10 到达最右边，锁定'],
        rows: ['10 9', '9 10', '9 10'],
        pairs: [null, [0, 1], null],
      },
      {
        name: 'a single number is locked at once',
        array: [7],
        captions: ['第一轮开始：7', '第一轮结束：7 到达最右边，锁定'],
        rows: ['7', '7'],
        pairs: [null, null],
      },
    ];
  it.each(cases)('$name', ({ array, captions, rows, pairs }) => {
    const steps = firstPassSteps(array);
    expect(steps.map((s) => s.caption)).toEqual(captions);
    expect(steps.map((s) => s.row.map((e) => String(e.value)).join(' '))).toEqual(rows);
    expect(steps.map((s) => s.pair)).toEqual(pairs);
    expect(steps.map((s) => s.locked)).toEqual(steps.map((_, i) => (i === steps.length - 1 ? array.length - 1 : null)));
  });

  it('follows each number from its starting place, so a swap is two numbers trading places', () => {
    const steps = firstPassSteps([5, 2, 8, 1, 4]);
    expect(steps[1].row.map((e) => e.origin)).toEqual([1, 0, 2, 3, 4]);
    expect(steps.at(-1)!.row.map((e) => e.origin)).toEqual([1, 0, 3, 4, 2]);
  });

  it('ends on level 7’s array', () => {
    const played = resolveBubbleInteractiveConfig(builtInBubbleInteractiveConfig);
    const level7 = played.steps[6];
    const steps = firstPassSteps(replayArray(played)!);
    expect(steps.at(-1)!.row.map((e) => e.value)).toEqual(level7.arrayState);
  });
});

describe('replayArray', () => {
  it.each([
    { name: 'built in', override: null, want: [5, 2, 8, 1, 4] },
    { name: 'an override of the first level’s array', override: { steps: [{ arrayState: [9, 3, 6] }] }, want: [9, 3, 6] },
    { name: 'too few numbers to compare: no replay', override: { steps: [{ arrayState: [9] }] }, want: null },
  ])('$name', ({ override, want }) => {
    expect(replayArray(resolveBubbleInteractiveConfig(mergeBubbleInteractiveConfig(override)))).toEqual(want);
  });
});

describe('sourceRow', () => {
  const level = { arrayState: [5, 2, 8, 1, 4], activeIndexes: [0, 1] };
  const shown = (row: ReturnType<typeof sourceRow>) => row.map((e) => `${e.value}@${e.origin}`).join(' ');
  it.each([
    { name: 'before the pair is put back: the level’s array', level, selection: [2, 5], solved: false, want: '5@0 2@1 8@2 1@3 4@4' },
    { name: 'a correct swap: the pair trades places', level, selection: [2, 5], solved: true, want: '2@1 5@0 8@2 1@3 4@4' },
    {
      name: 'a pair left in order: nothing moves',
      level: { arrayState: [2, 5, 8, 1, 4], activeIndexes: [1, 2] },
      selection: [5, 8],
      solved: true,
      want: '2@0 5@1 8@2 1@3 4@4',
    },
    {
      name: 'a pair further right (level 6, phase 2)',
      level: { arrayState: [2, 5, 1, 8, 4], activeIndexes: [3, 4] },
      selection: [4, 8],
      solved: true,
      want: '2@0 5@1 1@2 4@4 8@3',
    },
    {
      name: 'an answer that is not the pair’s numbers leaves the row as it is',
      level,
      selection: [8, 1],
      solved: true,
      want: '5@0 2@1 8@2 1@3 4@4',
    },
    {
      name: 'places outside the array leave it as it is',
      level: { arrayState: [5, 2], activeIndexes: [1, 2] },
      selection: [2, 5],
      solved: true,
      want: '5@0 2@1',
    },
  ])('$name', ({ level: l, selection, solved, want }) => {
    expect(shown(sourceRow(l, selection, solved))).toBe(want);
  });
});
