// The guard in `make lint`: the built script and stylesheet use nothing that
// the oldest browsers of package.json's browserslist lack, unless it is listed
// below as harmless or as carrying its own fallback.
// Usage: node tools/check-browser-floor.mjs [SCRIPT.js STYLESHEET.css] (the built lesson by default)
import DoIUse from 'doiuse/lib/DoIUse.js';
import { runChecks } from 'es-check';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import postcss from 'postcss';
import { floorQuery } from './browser-floor.mjs';
import { lessonFiles } from './lesson-files.mjs';

/**
 * Stylesheet features above the floor that the lesson may use, by their caniuse
 * name. `null`: an engine without it still gets a usable page. A pattern: the
 * feature has a fallback, which the stylesheet must hold too.
 */
const allowedCss = {
  // Sizes the cells of the one-line rows; older engines keep the given sizes.
  'css-container-query-units': /@supports not \(width:\s*1cqi\)/,
  // Firefox before 103 draws the settings panel without blurring what lies
  // behind it; the panel's own background is nearly opaque.
  'css-backdrop-filter': null,
  // Firefox before 85 and Safari before 15.4 drop the rule and draw their own
  // focus ring.
  'css-focus-visible': null,
  // iOS shows no pointer, so it has no cursor to change.
  'css3-cursors': null,
  // `overflow: clip` on stage 3's page: older engines keep the page's
  // `overflow: hidden`, and the flag dock then stays under its board instead
  // of holding to the window's bottom edge.
  'css-overflow': null,
  // Marked partial for uses the lesson does not make (Chrome before 91: sticky
  // table parts; gradients: syntax beyond plain colour stops; appearance and
  // fit-content: values other than `none`, heights), or met by the prefixed
  // forms the build adds.
  'css-sticky': null,
  'css-gradients': null,
  'css-appearance': null,
  'intrinsic-width': null,
};

/** Problems with a built script, one line each; none when it suits the floor. */
export async function checkScript(path, query = floorQuery()) {
  const config = {
    ecmaVersion: 'checkBrowser',
    files: [path],
    module: true,
    checkFeatures: true,
    checkBrowser: true,
    browserslistQuery: query,
  };
  const { errors } = await runChecks([config], { logger: null });
  return errors.map(({ err, file }) => {
    const details = Object.entries(err.browserDetails ?? {}).map(
      ([feature, browsers]) => `${feature} (${browsers.map((b) => `${b.name} ${b.version} needs ${b.requiredVersion}`).join(', ')})`,
    );
    return `${file}: ${details.length > 0 ? details.join('; ') : err.message}`;
  });
}

/** Problems with a built stylesheet, one line each; none when it suits the floor. */
export async function checkStylesheet(css, query = floorQuery()) {
  const problems = [];
  const report = (line, text) => problems.push(`line ${line}: ${text}`);
  const doiuse = new DoIUse({
    browsers: query.split(', '),
    onFeatureUsage: ({ feature, message, usage }) => {
      const allowance = allowedCss[feature];
      if (allowance === null) return;
      if (allowance instanceof RegExp && allowance.test(css)) return;
      const why = allowance ? ` (allowed only beside a fallback matching ${allowance})` : '';
      report(usage.source?.start?.line ?? '?', `${message.replace(/^[^:]*:\d+:\d+: /, '')}${why}`);
    },
  });
  const root = (await postcss([doiuse]).process(css, { from: undefined })).root;
  // Range syntax in media queries, `(width <= 900px)`: Chrome 104, Safari 16.4,
  // Firefox 63. An engine without it never matches the query: no narrow layout.
  root.walkAtRules('media', (rule) => {
    if (/[<>=]/.test(rule.params)) report(rule.source?.start?.line ?? '?', `media query in range syntax: @media ${rule.params}`);
  });
  return problems;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dist = fileURLToPath(new URL('../dist', import.meta.url));
  const [script = join(dist, lessonFiles.script), stylesheet = join(dist, lessonFiles.stylesheet)] = process.argv.slice(2);
  const query = floorQuery();
  const problems = [...(await checkScript(script, query)), ...(await checkStylesheet(readFileSync(stylesheet, 'utf8'), query))];
  if (problems.length > 0) {
    console.error(`check-browser-floor: above ${query}:\n  ${problems.join('\n  ')}`);
    process.exit(1);
  }
}
