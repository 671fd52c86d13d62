import { optional, overlay, overlayLevels, readStoredOverride, required, resolve, textUpTo, type FieldRules } from './override';

const shortText = textUpTo(4);
const rules: FieldRules = {
  need: required(shortText),
  label: optional(shortText, '默认'),
  note: optional(shortText),
  lines: optional(shortText, [], (value) => [value]),
};
const base = Object.freeze({ need: 'a', label: 'b', note: 'c', lines: 'd' });

describe('overlay', () => {
  // [what, override entry, the merged record]
  it.each<[string, unknown, object]>([
    ['a value within its rule replaces the base value', { label: '新' }, { ...base, label: '新' }],
    ['a value its rule refuses keeps the base value', { label: '太长的文字', note: 5 }, base],
    ['a null clears an optional field', { label: null, note: null }, { ...base, label: null, note: null }],
    ['a null keeps the base value of a required field', { need: null }, base],
    ['a field no rule names is not read', { other: 'x', need: 'n' }, { ...base, need: 'n' }],
  ])('%s', (_, entry, merged) => {
    expect(overlay(base, entry, rules)).toEqual(merged);
  });

  it.each([null, undefined, 0, '', 'text', [{ label: '新' }]])('leaves the base itself for an entry %j that is no record', (entry) => {
    expect(overlay(base, entry, rules)).toBe(base);
  });
});

describe('resolve', () => {
  // [what, record, the record as played]
  it.each<[string, object, object]>([
    ['values stand, played where their rule says so', base, { ...base, lines: ['d'] }],
    ['an absent field reads as its default, or stays absent', { need: 'a' }, { need: 'a', label: '默认', lines: [] }],
    [
      'a cleared field reads as its default, or stays absent',
      { need: 'a', label: null, note: null, lines: null },
      { need: 'a', label: '默认', lines: [] },
    ],
    ['a field no rule names is left out', { ...base, other: 'x' }, { ...base, lines: ['d'] }],
  ])('%s', (_, record, played) => {
    expect(resolve(record, rules)).toStrictEqual(played);
  });
});

describe('overlayLevels', () => {
  const builtIn = Object.freeze({ title: '原', steps: [{ n: 1 }, { n: 2 }] });
  const titleRules: FieldRules = { title: optional(shortText) };
  const mergeStep = (step: { n: number }, entry: unknown) => (typeof entry === 'number' ? { n: entry } : step);

  it.each<[string, unknown, object]>([
    ['entries by position, past the last one ignored', { steps: [10, null, 30] }, { title: '原', steps: [{ n: 10 }, { n: 2 }] }],
    ['steps that are not a list as missing', { steps: { 0: 10 }, title: '新' }, { title: '新', steps: [{ n: 1 }, { n: 2 }] }],
    ['only the top-level fields the rules name', { other: 1, title: '新', steps: [] }, { title: '新', steps: [{ n: 1 }, { n: 2 }] }],
  ])('takes %s', (_, override, merged) => {
    expect(overlayLevels(builtIn, override, titleRules, mergeStep)).toStrictEqual(merged);
  });

  it.each([null, 7, 'steps', [[10]], true])('gives the built-in content itself for %j', (override) => {
    expect(overlayLevels(builtIn, override, titleRules, mergeStep)).toBe(builtIn);
  });
});

describe('readStoredOverride', () => {
  const builtIn = { from: 'built-in' };
  const merge = (parsed: unknown) => ({ from: JSON.stringify(parsed) });
  const stored = (text: string | null) => () => ({ getItem: () => text });

  it.each<[string, () => Pick<Storage, 'getItem'>]>([
    ['nothing stored', stored(null)],
    ['the empty text', stored('')],
    ['text that is not JSON', stored('{"steps": [')],
    [
      'storage that refuses to be read',
      () => {
        throw new DOMException('denied', 'SecurityError');
      },
    ],
  ])('gives the built-in content for %s', (_, storage) => {
    expect(readStoredOverride('key', builtIn, merge, storage)).toBe(builtIn);
  });

  it('gives the built-in content when the merge fails', () => {
    const failing = () => {
      throw new RangeError('too deep');
    };
    expect(readStoredOverride('key', builtIn, failing, stored('{}'))).toBe(builtIn);
  });

  it('merges what is stored', () => {
    expect(readStoredOverride('key', builtIn, merge, stored('[1]'))).toEqual({ from: '[1]' });
  });
});
