import { describe, expect, it } from 'vitest';
import { parseNumbers } from './numbers';

describe('parseNumbers', () => {
  it.each<[string, number[]]>([
    ['5 2 8 1 4', [5, 2, 8, 1, 4]],
    ['3,6,7,5,8', [3, 6, 7, 5, 8]],
    ['3，6，7', [3, 6, 7]],
    ['3、6、7', [3, 6, 7]],
    ['  9 , 0 ，12  ', [9, 0, 12]],
    ['1\t2\n3', [1, 2, 3]],
    ['０ ９９９', [0, 999]],
    ['007 1', [7, 1]],
    ['1 2 3 4 5 6 7 8', [1, 2, 3, 4, 5, 6, 7, 8]],
    ['4 4', [4, 4]],
  ])('takes %j', (text, values) => {
    expect(parseNumbers(text)).toEqual({ ok: true, values });
  });

  it.each<[string, string, string]>([
    ['an empty field', '', '请先输入数字，例如：5 2 8 1 4'],
    ['only separators', ' ，, ', '请先输入数字，例如：5 2 8 1 4'],
    ['a letter', '5 a 3', '“a”不是数字：只能输入整数，用空格或逗号隔开'],
    ['a number glued to a letter', '5 2x 3', '“2x”不是数字：只能输入整数，用空格或逗号隔开'],
    ['a decimal', '5 2.5 3', '“2.5”是小数：只能输入整数'],
    ['a trailing point', '5 2. 3', '“2.”是小数：只能输入整数'],
    ['a negative number', '5 -3 1', '“-3”是负数：每个数都要在 0 到 999 之间'],
    ['a number over 999', '5 1000 1', '“1000”太大了：每个数都要在 0 到 999 之间'],
    ['a ninth number', '1 2 3 4 5 6 7 8 9', '最多 8 个数，现在有 9 个'],
    ['a single number', '42', '至少要 2 个数，现在只有 1 个'],
    ['a long paste, cut in the message', 'abcdefghijklmnopqrstuvwxyz', '“abcdefghijk…”不是数字：只能输入整数，用空格或逗号隔开'],
  ])('refuses %s', (_, text, message) => {
    expect(parseNumbers(text)).toEqual({ ok: false, message });
  });
});
