// @vitest-environment node
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { checkScript, checkStylesheet } from './check-browser-floor.mjs';

const dir = mkdtempSync(join(tmpdir(), 'browser-floor-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

// es-check remembers what it read by path: each fixture gets its own file.
let fixtures = 0;
function scriptFile(code: string): string {
  const path = join(dir, `fixture-${++fixtures}.js`);
  writeFileSync(path, code);
  return path;
}

describe('the built script', () => {
  it.each([
    ['a built-in from Chrome 93', 'export const own = (o, k) => Object.hasOwn(o, k);', 'ObjectHasOwn (chrome 86 needs 93'],
    ['syntax from Firefox 79', 'export let n;\nn ??= 1;', 'LogicalAssignment (firefox 78 needs 79)'],
    ['a method from Chrome 92', 'export const last = (list) => list.at(-1);', 'ArrayPrototypeAt'],
  ])('is refused for %s', async (_, code, expected) => {
    const problems = await checkScript(scriptFile(code));
    expect(problems.join('\n')).toContain(expected);
  });

  it('passes what the floor has: optional chaining, nullish values, a fallback spelled the old way', async () => {
    const code =
      'export const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k) ?? o?.[k] !== undefined;\nexport const list = [[1], [2]].flat();';
    expect(await checkScript(scriptFile(code))).toEqual([]);
  });
});

describe('the built stylesheet', () => {
  it.each([
    ['a media query in range syntax', '@media (width<=900px){.a{padding:0}}', 'media query in range syntax: @media (width<=900px)'],
    ['a reversed range', '@media (640px<width){.a{padding:0}}', 'media query in range syntax'],
    ['a selector from Chrome 105', '.a:has(.b){color:red}', '(css-has)'],
    ['container query units with no fallback', '.a{width:min(52px,100cqi)}', 'allowed only beside a fallback'],
  ])('is refused for %s', async (_, css, expected) => {
    const problems = await checkStylesheet(css);
    expect(problems.join('\n')).toContain(expected);
  });

  it('passes max-width queries, container query units beside their fallback, and what degrades harmlessly', async () => {
    const css = [
      '@media (max-width:900px){.a{padding:0}}',
      '.row .cell{--cell:min(52px,100cqi)}',
      '@supports not (width:1cqi){.row .cell{--cell:52px}}',
      '.panel{-webkit-backdrop-filter:blur(10px);backdrop-filter:blur(10px)}',
    ].join('');
    expect(await checkStylesheet(css)).toEqual([]);
  });
});
