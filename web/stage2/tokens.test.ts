import { tokenKey, tokenText } from './tokens';

describe('tokenKey and tokenText', () => {
  it.each([
    ['plain', 'a[j]', 'a[j]', 'a[j]'],
    ['spaced expression', 'n - 1', 'n-1', 'n - 1'],
    ['upper case', 'N - I - 1', 'n-i-1', 'n - i - 1'],
    ['outer blanks', '  swap  ', 'swap', 'swap'],
    ['runs of spaces', 'tmp  =   a[j];', 'tmp=a[j];', 'tmp = a[j];'],
    ['tab and line breaks', 'tmp\t=\r\na[j];', 'tmp=a[j];', 'tmp = a[j];'],
    ['vertical tab and form feed', 'a\u000b\u000cb', 'ab', 'a b'],
    ['no-break space', 'n\u00a0-\u00a01', 'n-1', 'n - 1'],
    ['ideographic space', '\u3000n\u3000-\u30001\u3000', 'n-1', 'n - 1'],
    ['byte-order mark', '\ufeffswap\ufeff(', 'swap(', 'swap ('],
    ['other space separators', 'a\u2003=\u202fb\u205fc', 'a=bc', 'a = b c'],
    ['line and paragraph separators', 'a\u2028b\u2029c', 'abc', 'a b c'],
    ['only blanks', ' \t\u3000 ', '', ''],
    ['Turkish capital I lowers without locale rules', 'I', 'i', 'i'],
    ['non-Latin text is kept', '代码：交换 两个数字', '代码：交换两个数字', '代码：交换 两个数字'],
  ])('%s', (_what, input, key, text) => {
    expect(tokenKey(input)).toBe(key);
    expect(tokenText(input)).toBe(text);
  });

  it('makes the level-4 and level-3 spellings of n - 1 one token', () => {
    expect(tokenKey('n - 1')).toBe(tokenKey('n-1'));
  });
});
