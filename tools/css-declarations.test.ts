// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { browserslistToTargets, transform } from 'lightningcss';
import { floorBrowsers } from './browser-floor.mjs';
import { missingDeclarations, styleRules } from './css-declarations.mjs';

// The browsers the build minifies for.
const buildTargets = browserslistToTargets(floorBrowsers());

const minify = (css: string) =>
  transform({ filename: 'fixture.css', code: Buffer.from(css), minify: true, targets: buildTargets }).code.toString();

const panel = `
.panel {
  background: #0f1629f2;
  backdrop-filter: blur(10px);
  -webkit-backdrop-filter: blur(10px);
}
`;

// The same panel as the lesson's stylesheet writes it.
const panelPrefixedFirst = `
.panel {
  background: #0f1629f2;
  -webkit-backdrop-filter: blur(10px);
  backdrop-filter: blur(10px);
}
`;

// Written the way the lesson's stylesheet is: values the minifier respells,
// longhands it merges, selectors it joins, a shorthand refined further down,
// and what it lowers for older browsers.
const lessonLike = `
/* a comment with { braces } and ; */
:root { --font-list: "Microsoft YaHei", Arial, sans-serif; }
.card { margin-top: 12px; margin-right: 0px; margin-bottom: 12px; margin-left: 0px; color: #FFFFFFDB; transition: all 0.20s; }
.a > p { color: transparent; }
.b > p { color: transparent; }
.layer {
  position: fixed;
  inset: 0;
  width: clamp(64px, 10vw, 92px);
  background:
    linear-gradient(90deg, #ffffff06 1px, transparent 1px),
    linear-gradient(0deg, #ffffff05 1px, transparent 1px);
  background-size: 82px 82px;
}
.quote::before { content: "a;b{c}"; }
@media (max-width: 860px) {
  .card { padding: 12px 12px 12px 12px; }
}
@keyframes pop {
  from { opacity: 0; transform: scale(0.7); }
  to { opacity: 1; }
}
`;

describe('missingDeclarations', () => {
  it('finds the standard declaration the minifier folded into its prefixed twin', () => {
    const built = minify(panel);
    expect(built).not.toContain(';backdrop-filter');
    expect(missingDeclarations(panel, built, buildTargets)).toEqual(['.panel: backdrop-filter: blur(10px)']);
  });

  it('misses nothing when the pair is written prefixed-first', () => {
    const built = minify(panelPrefixedFirst);
    expect(built).toContain('-webkit-backdrop-filter:blur(10px);backdrop-filter:blur(10px)');
    expect(missingDeclarations(panelPrefixedFirst, built, buildTargets)).toEqual([]);
  });

  it('accepts what the minifier respells, merges and joins', () => {
    expect(missingDeclarations(lessonLike, minify(lessonLike), buildTargets)).toEqual([]);
  });

  it.each([
    ['a dropped declaration', (css: string) => css.replace('transition:all .2s', 'z-index:0'), '.card: transition: all 0.20s'],
    [
      'a changed value',
      (css: string) => css.replace('--font-list:"Microsoft YaHei"', '--font-list:"PingFang SC"'),
      ':root: --font-list: "Microsoft YaHei", Arial, sans-serif',
    ],
    [
      'a declaration moved to another selector',
      (css: string) => css.replace(/\.a>p,\.b>p\{color:#0000\}/, '.a>p{color:#0000}.c>p{color:#0000}'),
      '.b > p: color: transparent',
    ],
    [
      'a narrow-screen rule that left its media query',
      (css: string) => css.replace(/@media[^{]*\{\.card\{padding:12px\}\}/, '.card{padding:12px}'),
      '@media (max-width: 860px) .card: padding: 12px 12px 12px 12px',
    ],
    ['a keyframe that lost a step', (css: string) => css.replace('opacity:0;', ''), '@keyframes pop from: opacity: 0'],
    ['a side of a lowered shorthand lost', (css: string) => css.replace('bottom:0;', ''), '.layer: inset: 0'],
    [
      'a refinement of a shorthand lost',
      (css: string) => css.replace('background-size:82px 82px', 'background-size:auto'),
      '.layer: background-size: 82px 82px',
    ],
  ])('reports %s', (_, damage, expected) => {
    const built = minify(lessonLike);
    const damaged = damage(built);
    expect(damaged).not.toBe(built);
    expect(missingDeclarations(lessonLike, damaged, buildTargets)).toContain(expected);
  });
});

describe('styleRules', () => {
  it('reads rules inside at-rules with their context, past comments and strings', () => {
    const rules = styleRules(lessonLike);
    expect(rules.find((r) => r.selector === '.quote::before')?.declarations).toEqual(['content: "a;b{c}"']);
    expect(rules.find((r) => r.selector === 'from')?.context).toEqual(['@keyframes pop']);
    expect(rules.filter((r) => r.selector === '.card').map((r) => r.context)).toEqual([[], ['@media (max-width: 860px)']]);
  });
});
