// Compares a source stylesheet with its minified build, declaration by
// declaration. The minifier may rewrite a value (#ffffffdb to #fffd, 0.2s to
// .2s), merge longhands into a shorthand or selectors into a list; it must not
// drop what the source says (it once folded `backdrop-filter` into its prefixed
// twin, which only one browser reads). Both sides are read for the browsers the
// build targets, which may rewrite a declaration for them (`inset` into its
// four sides, `clamp()` into `max()` and `min()`).
import { transform } from 'lightningcss';

/** The text with comments blanked out, strings and nesting left as they are. */
function stripComments(css) {
  let out = '';
  for (let i = 0; i < css.length; i++) {
    const c = css[i];
    if (c === '"' || c === "'") {
      const end = skipString(css, i);
      out += css.slice(i, end);
      i = end - 1;
    } else if (c === '/' && css[i + 1] === '*') {
      const end = css.indexOf('*/', i + 2);
      i = end < 0 ? css.length : end + 1;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

function skipString(css, start) {
  const quote = css[start];
  let i = start + 1;
  while (i < css.length && css[i] !== quote) i += css[i] === '\\' ? 2 : 1;
  return i + 1;
}

/** Splits on `separator` where it stands outside strings, brackets and parentheses. */
function splitTopLevel(text, separator) {
  const parts = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '"' || c === "'") i = skipString(text, i) - 1;
    else if (c === '(' || c === '[') depth++;
    else if (c === ')' || c === ']') depth--;
    else if (c === separator && depth === 0) {
      parts.push(text.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(text.slice(start));
  return parts.map((p) => p.trim()).filter((p) => p !== '');
}

/** The index just past the `}` that closes the block opened at `open`. */
function blockEnd(css, open) {
  let depth = 0;
  for (let i = open; i < css.length; i++) {
    const c = css[i];
    if (c === '"' || c === "'") i = skipString(css, i) - 1;
    else if (c === '{') depth++;
    else if (c === '}' && --depth === 0) return i + 1;
  }
  throw new Error('unclosed block in stylesheet');
}

/**
 * Every style rule as { context, selector, declarations }: the context is the
 * chain of enclosing at-rule preludes, declarations are "property: value" texts.
 */
export function styleRules(css) {
  const rules = [];
  const walk = (text, context) => {
    let i = 0;
    while (i < text.length) {
      const open = text.indexOf('{', i);
      const semicolon = text.indexOf(';', i);
      if (open < 0) break;
      // A statement at-rule (@import, @charset) ends before any block opens.
      if (semicolon >= 0 && semicolon < open && text.slice(i, semicolon).trim().startsWith('@')) {
        i = semicolon + 1;
        continue;
      }
      const prelude = text.slice(i, open).trim();
      const end = blockEnd(text, open);
      const body = text.slice(open + 1, end - 1);
      // Grouping at-rules hold rules (or keyframe offsets); any other block holds declarations.
      if (/^@(media|supports|container|layer|keyframes|-webkit-keyframes)\b/i.test(prelude)) walk(body, [...context, prelude]);
      else rules.push({ context, selector: prelude, declarations: splitTopLevel(body, ';') });
      i = end;
    }
  };
  walk(stripComments(css), []);
  return rules;
}

let targets;
function minify(code) {
  return transform({ filename: 'check.css', code: Buffer.from(code), minify: true, targets })
    .code.toString()
    .trim();
}

const cache = new Map();
function memo(key, compute) {
  if (!cache.has(key)) cache.set(key, compute());
  return cache.get(key);
}

/** One selector (or keyframe offset) inside its context, in the minifier's own spelling. */
function selectorKey(context, selector) {
  return memo(`s\0${context.join('\0')}\0${selector}`, () => {
    const inner = `${selector}{--k:0}`;
    const wrapped = context.reduceRight((acc, prelude) => `${prelude}{${acc}}`, inner);
    return minify(wrapped);
  });
}

/** A lone declaration in the minifier's spelling; alone, it has nothing to fold into. */
function declarationKey(declaration) {
  return memo(`d\0${declaration}`, () => {
    const out = minify(`x{${declaration}}`);
    return out.slice(2, -1);
  });
}

/**
 * What a block of declarations amounts to once the minifier has read it: the
 * last value of each property. Lowering for old browsers may spell a property
 * twice (`inset` added to its own four sides repeats them).
 */
function blockMeaning(declarations) {
  return memo(`b\0${declarations.join(';')}`, () => {
    const body = minify(`x{${declarations.join(';')}}`).slice(2, -1);
    const last = new Map(splitTopLevel(body, ';').map((declaration) => [propertyName(declaration), declaration]));
    return [...last.values()].sort().join(';');
  });
}

function propertyName(declaration) {
  return declaration.slice(0, declaration.indexOf(':')).trim().toLowerCase();
}

function declarationsBySelector(css) {
  const map = new Map();
  for (const rule of styleRules(css)) {
    const selectors = rule.selector.startsWith('@') ? [rule.selector] : splitTopLevel(rule.selector, ',');
    for (const selector of selectors) {
      const key = selectorKey(rule.context, selector);
      const entry = map.get(key) ?? { where: [...rule.context, selector].join(' '), declarations: [] };
      entry.declarations.push(...rule.declarations);
      map.set(key, entry);
    }
  }
  return map;
}

/**
 * The source's declarations that the build does not hold for the same selector
 * in the same context, as "where: property: value" lines. A declaration counts
 * as held when the build spells it the same way once normalised, or when adding
 * it to the built rule would change nothing (a shorthand already says it).
 */
export function missingDeclarations(sourceCss, builtCss, buildTargets) {
  if (buildTargets !== targets) cache.clear();
  targets = buildTargets;
  const built = declarationsBySelector(builtCss);
  const missing = [];
  for (const [key, { where, declarations }] of declarationsBySelector(sourceCss)) {
    const target = built.get(key)?.declarations ?? [];
    const spelled = new Set(target.map(declarationKey));
    declarations.forEach((declaration, i) => {
      if (spelled.has(declarationKey(declaration))) return;
      // A shorthand the source refines further down (background, then background-size)
      // is built as one shorthand: compare it together with its refinements.
      const name = propertyName(declaration);
      const refinements = declarations.slice(i + 1).filter((later) => propertyName(later).startsWith(`${name}-`));
      if (target.length > 0 && blockMeaning([...target, declaration, ...refinements]) === blockMeaning(target)) return;
      missing.push(`${where}: ${declaration.replace(/\s+/g, ' ')}`);
    });
  }
  return missing;
}
