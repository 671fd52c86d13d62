// The oldest browsers the lesson runs in are named once, by the browserslist
// entry of package.json; the build, its checks and the guard in `make lint`
// read them from there through this module.
import browserslist from 'browserslist';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));

// browserslist's names for the engines, as the bundler and Vite's CSS
// minifier spell them in a build target.
const targetNames = { chrome: 'chrome', edge: 'edge', firefox: 'firefox', safari: 'safari', ios_saf: 'ios' };

/** The entry itself, as one browserslist query ("chrome >= 86, edge >= 86, ..."). */
export function floorQuery() {
  return browserslist.loadConfig({ path: root }).join(', ');
}

/** Every browser version the entry names, in browserslist's spelling ("ios_saf 14.5-14.8"). */
export function floorBrowsers() {
  return browserslist(undefined, { path: root });
}

const versionParts = (version) => version.split('.').map(Number);
const older = (a, b) => {
  const [x, y] = [versionParts(a), versionParts(b)];
  for (let i = 0; i < Math.max(x.length, y.length); i++) {
    if ((x[i] ?? 0) !== (y[i] ?? 0)) return (x[i] ?? 0) < (y[i] ?? 0);
  }
  return false;
};

/**
 * The oldest version of each browser as a build target (["chrome86",
 * "firefox78", "ios14.5", ...]); a version range counts from its first release.
 */
export function buildTargets(browsers = floorBrowsers()) {
  const oldest = new Map();
  for (const entry of browsers) {
    const [name, versions] = entry.split(' ');
    const target = targetNames[name];
    if (!target) throw new Error(`no build target is known for ${entry}; name only ${Object.keys(targetNames).join(', ')}`);
    const version = versions.split('-')[0];
    if (!oldest.has(target) || older(version, oldest.get(target))) oldest.set(target, version);
  }
  return [...oldest].map(([name, version]) => `${name}${version}`);
}
