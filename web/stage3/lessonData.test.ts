import { describe, expect, it } from 'vitest';
import {
  blockCode,
  checkpointIds,
  checkpointLabel,
  digitChoices,
  emptyFlagRecords,
  emptyPlacements,
  emptyRoundRow,
  expectedFlag,
  finalArray,
  firstEmptyIndex,
  ifBodyComplete,
  isFinalRow,
  type Placements,
  upgradedCode,
} from './lessonData';

describe('isFinalRow', () => {
  it.each([
    [['3', '5', '6', '7', '8'], true],
    [[' 3', '5', '6', '7', '8 '], true],
    [['3', '5', '6', '7'], false],
    [['3', '5', '6', '7', '8', '8'], false],
    [['3', '5', '6', '8', '7'], false],
    [['03', '5', '6', '7', '8'], false],
    [['3', '5', '', '7', '8'], false],
  ])('%j → %s', (row, expected) => {
    expect(isFinalRow(row)).toBe(expected);
  });
});

describe('firstEmptyIndex', () => {
  it.each([
    [['3', '5', '6', '7', '8'], 0],
    [['3', ' ', '', '', ''], 1],
    [['', '', '', '', ''], 0],
    [['3', '5', '6', '7', ''], 4],
  ])('%j → %i', (row, expected) => {
    expect(firstEmptyIndex(row)).toBe(expected);
  });
});

describe('checkpoints', () => {
  it('reads the board start before end, round by round', () => {
    expect(checkpointIds).toEqual(['1-start', '1-end', '2-start', '2-end', '3-start', '3-end', '4-start', '4-end']);
  });

  it.each([
    ['1-start', 'false'],
    ['2-start', 'false'],
    ['3-start', 'false'],
    ['4-start', 'false'],
    ['1-end', 'true'],
    ['2-end', 'true'],
    ['3-end', 'false'],
    ['4-end', 'false'],
    ['9-end', 'false'],
    ['9-start', 'false'],
  ])('expectedFlag(%s) is %s', (id, expected) => {
    expect(expectedFlag(id)).toBe(expected);
  });

  it.each([
    ['1-start', '第 1 轮排查开始'],
    ['4-end', '第 4 轮排查结束'],
    ['3-end', '第 3 轮排查结束'],
  ])('checkpointLabel(%s) is %s', (id, expected) => {
    expect(checkpointLabel(id)).toBe(expected);
  });
});

describe('code blocks', () => {
  it.each([
    ['breakIf', 'if(flag == false){ break; }'],
    ['swap', 'swap(a[j], a[j+1]);'],
    [null, ''],
    [undefined, ''],
  ] as const)('blockCode(%s) is %j', (id, expected) => {
    expect(blockCode(id)).toBe(expected);
  });

  const body = (slot1: Placements['slot1'], slot2: Placements['slot2']): Placements => ({ slot1, slot2, slot3: null });
  it.each<[Placements, boolean]>([
    [body('swap', 'flagTrue'), true],
    [body('flagTrue', 'swap'), true],
    [body('swap', null), false],
    [body('breakIf', 'swap'), false],
    [{ slot1: 'swap', slot2: 'breakIf', slot3: 'flagTrue' }, false],
  ])('ifBodyComplete(%j) is %s', (placements, expected) => {
    expect(ifBodyComplete(placements)).toBe(expected);
  });
});

describe('fresh records', () => {
  it('are new objects each time, so one visit cannot leak into the next', () => {
    const row = emptyRoundRow();
    row[0] = '3';
    expect(emptyRoundRow()).toEqual(['', '', '', '', '']);
    const flags = emptyFlagRecords();
    flags['1-start'] = 'true';
    expect(Object.values(emptyFlagRecords())).toEqual(Array(8).fill(null));
    const placements = emptyPlacements();
    placements.slot1 = 'swap';
    expect(emptyPlacements()).toEqual({ slot1: null, slot2: null, slot3: null });
  });

  it('the dock offers exactly the values of the final array, then the end choice', () => {
    const numbers = digitChoices.filter((c) => typeof c === 'number');
    expect([...numbers].sort()).toEqual([...finalArray]);
    expect(digitChoices.at(-1)).toBe('结束排序');
  });
});

describe('upgraded code', () => {
  it('has 14 lines indented by four spaces, no tab, empty lines 3 and 10, no trailing line break', () => {
    const lines = upgradedCode.split('\n');
    expect(lines).toHaveLength(14);
    expect(upgradedCode).not.toMatch(/\t/);
    expect(upgradedCode.endsWith('}')).toBe(true);
    expect([lines[2], lines[9]]).toEqual(['', '']);
    expect(lines[5]).toBe('            swap(a[j], a[j+1]);');
    for (const line of lines) expect(line.match(/^ */)![0].length % 4).toBe(0);
  });
});
