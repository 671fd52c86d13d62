// How long a student waits for each click on a slow school PC: headless
// Chromium with its CPU slowed 4×, the time from a click to the next frame as
// the Event Timing API reports it (an interaction's longest entry, as INP counts
// it), for a fixed walk through the lesson, side by side with a bare React page
// (one counter button) in the same run. Each run is a fresh browser context,
// lesson and bare page taking turns; every figure is the median over the runs.
//
// The lesson is served by the real launcher, with a stand-in opener first on
// PATH: the launcher carries its own copy of the lesson, and that copy is what a
// student's browser gets. The bare page comes from the benchmarks' in-memory
// server. Neither server is busy once a page has loaded, so the clicks do not
// depend on them; the first paint does only by a loopback round trip. Given a
// folder instead of the launcher, the lesson is served from it by the in-memory
// server: a way to try a change to the built files without a launcher build.
//
// Usage: node tools/bench-clicks.mjs LAUNCHER|LESSON_DIST BARE_DIST
//   BENCH_CLICKS_RUNS runs per page (5), BENCH_CLICKS_RATE CPU slowdown (4),
//   BENCH_CLICKS_READ_MS how long the student reads the home page before
//   choosing a stage (4000; the very first click comes at once);
//   BENCH_CLICKS_JSON=FILE keeps every run's figures, to pool runs taken apart;
//   BENCH_CLICKS_TRACE=DIR then walks the lesson once more with a Chromium trace
//   of every click written to DIR, and prints where each click's time went.
/* global window, document, Node, MutationObserver, getComputedStyle, requestAnimationFrame -- functions that run in the page */
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { runnerImport } from 'vite';
import { serveSites } from './bench-serve.mjs';
import { summariseTrace } from './bench-trace.mjs';
import { launchChromium } from './debian-chromium.mjs';
import { makeOpenerStandIn } from './opener-stand-in.mjs';

const [launcher, bareDist] = process.argv.slice(2);
if (!launcher || !bareDist) {
  console.error('usage: node tools/bench-clicks.mjs LAUNCHER|LESSON_DIST BARE_DIST');
  process.exit(2);
}
const runs = Number(process.env.BENCH_CLICKS_RUNS ?? 5);
const rate = Number(process.env.BENCH_CLICKS_RATE ?? 4);
const traceDir = process.env.BENCH_CLICKS_TRACE;
const readMs = Number(process.env.BENCH_CLICKS_READ_MS ?? 4000);

// ---- The walk. Its steps are kept here rather than shared with the end-to-end
// walk so that the figures stay comparable while the tests change; its answers
// come from the one table of the lesson's solutions. Each step clicks the
// button of that accessible name and waits for what the click brings.
// `inLevel` marks the clicks a student makes inside a level, as against the
// page switches. A page switch also names what marks the new page in `drawn`:
// the time from the press until the first frame that shows it has been drawn
// on the main thread is reported beside the click's Event Timing, which a
// transition could shorten without the new page coming any sooner.
// The home page is entered twice: once to click at once, as the first click of
// a page that has just painted, and then read for a while, as a student does,
// before each stage is chosen.

const { module: answers } = await runnerImport(new URL('../e2e/solutions.ts', import.meta.url).pathname, {
  configFile: false,
  logLevel: 'error',
});
const [stage1Level1] = answers.stage1[0];
const stage2Level1 = answers.stage2Lines[1];
const { stage3 } = answers;

const button = (name) => (page) => page.getByRole('button', { name, exact: typeof name === 'string' });
const shown = (selector, hasText) => (page) =>
  page
    .locator(selector, hasText ? { hasText } : {})
    .first()
    .waitFor();
const gone = (selector) => (page) => page.locator(selector).first().waitFor({ state: 'detached' });

const step = (label, target, until, inLevel = true) => ({ label, target: button(target), until, inLevel });
const pageSwitch = (label, target, [selector, text]) => ({
  ...step(label, target, shown(selector, text), false),
  drawn: [selector, text],
});
const pick = (label, names, until) =>
  names.map((name, i) => step(i === names.length - 1 ? label : `${label}: ${name}`, name, i === names.length - 1 ? until : undefined));

const lessonWalk = [
  { home: true },
  pageSwitch('home → stage 1, at once (first click)', /第一阶段：看懂冒泡过程/, ['.interactive-kicker', '第 1 / 7 关']),
  { home: true, read: true },
  pageSwitch('home → stage 1', /第一阶段：看懂冒泡过程/, ['.interactive-kicker', '第 1 / 7 关']),
  step('stage 1: open "⚙ 设置"', '⚙ 设置', shown('.interactive-settings-panel')),
  step('stage 1: close "⚙ 设置"', '⚙ 设置', gone('.interactive-settings-panel')),
  ...pick('stage 1: a wrong number', stage1Level1.wrong, shown('.interactive-status-line.wrong')),
  step('stage 1: "重新操作"', '重新操作', gone('.interactive-status-line')),
  ...pick('stage 1: the right number', stage1Level1.right, shown('.interactive-status-line.correct')),
  pageSwitch('stage 1: "下一关"', '下一关', ['.interactive-kicker', '第 2 / 7 关']),
  { home: true, read: true },
  pageSwitch('home → stage 2', /第二阶段：代码互动拼装/, ['h1', '第 1 关：代码暗语']),
  ...pick('stage 2: a wrong line', stage2Level1.wrong, shown('.interactive-status-line.wrong')),
  step('stage 2: "重新拼装"', '重新拼装', gone('.interactive-status-line')),
  ...pick('stage 2: the right line', stage2Level1.right, shown('.interactive-status-line.correct')),
  pageSwitch('stage 2: "下一关"', '下一关', ['h1', '第 2 关：交换译码']),
  { home: true, read: true },
  pageSwitch('home → stage 3', /第三阶段：冒泡升级/, ['h1', '第 1 关：第 3 轮以后还会变吗？']),
  ...pick('stage 3: a wrong row', stage3.wrongRound3, shown('.upgrade-feedback.wrong')),
  ...pick('stage 3: the right fix', stage3.fixRound3, shown('.upgrade-feedback.correct')),
  step(`stage 3: "${stage3.endSort}"`, stage3.endSort, shown('[data-next-button]')),
  pageSwitch('stage 3: "下一关"', '下一关', ['h1', '第 2 关：监视器监视交换变化']),
];

const bareWalk = [
  { home: true },
  ...[1, 2, 3].map((n) => ({
    label: `bare: counter click ${n}`,
    target: button(/^计数/),
    until: shown('button', `计数 ${n}`),
    bare: true,
  })),
];

// ---- The page side: every interaction's entries, as the browser reports them.
function watchInteractions() {
  window.__interactions = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) {
      if (e.interactionId) window.__interactions.push({ id: e.interactionId, start: e.startTime, duration: e.duration });
    }
  }).observe({ type: 'event', durationThreshold: 16, buffered: true });
}

// Counts React commits and the components they rendered, through the hook the
// React developer tools use; only for the traced walk, since walking the tree
// costs time inside each commit.
function countCommits() {
  window.__commits = { commits: 0, rendered: 0, hostUpdated: 0, total: 0 };
  const visit = (fiber) => {
    const c = window.__commits;
    for (let f = fiber; f; f = f.sibling) {
      const component = f.tag === 0 || f.tag === 1 || f.tag === 11 || f.tag === 14 || f.tag === 15;
      if (component) {
        c.total++;
        if (!f.alternate || (f.flags & 1) !== 0) c.rendered++;
      }
      if (f.tag === 5 && (!f.alternate || f.alternate.memoizedProps !== f.memoizedProps)) c.hostUpdated++;
      if (f.child) visit(f.child);
    }
  };
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    renderers: new Map(),
    inject: () => 1,
    onCommitFiberRoot: (_id, root) => {
      window.__commits.commits++;
      visit(root.current);
    },
    onCommitFiberUnmount() {},
    onPostCommitFiberRoot() {},
    checkDCE() {},
  };
  window.__mutations = { records: 0, added: 0, removed: 0, attributes: 0, text: 0 };
  new MutationObserver((records) => {
    const m = window.__mutations;
    for (const r of records) {
      m.records++;
      m.added += r.addedNodes.length;
      m.removed += r.removedNodes.length;
      if (r.type === 'attributes') m.attributes++;
      if (r.type === 'characterData') m.text++;
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
}

// ---- The launcher, with a stand-in opener that records the lesson address.
async function startLauncher() {
  const opener = makeOpenerStandIn();
  const child = spawn(launcher, [], { env: { ...process.env, PATH: opener.pathFirst() }, stdio: 'inherit' });
  const exited = new Promise((done) => child.on('exit', done));
  const url = await opener.address().catch((error) => {
    child.kill();
    throw error;
  });
  return {
    url,
    stop: async () => {
      await fetch(`${url}/shutdown`).catch(() => undefined);
      const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
      await exited;
      clearTimeout(timer);
      opener.dispose();
    },
  };
}

// ---- One walk in a fresh context: the first paint, then each click's time.
async function walk(browser, url, steps, { traced = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.addInitScript(watchInteractions);
  if (traced) await page.addInitScript(countCommits);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const times = {};
  const traces = {};
  try {
    for (const s of steps) {
      if (s.home) {
        await page.goto(url, { waitUntil: 'load' });
        const paint = await page.evaluate(
          () =>
            new Promise((done) => {
              const found = () => performance.getEntriesByName('first-contentful-paint')[0];
              if (found()) return done(found().startTime);
              new PerformanceObserver(() => found() && done(found().startTime)).observe({ type: 'paint', buffered: true });
            }),
        );
        times['first paint of "/"'] ??= paint;
        if (s.read) await page.waitForTimeout(readMs);
        await settle(page);
        continue;
      }
      const target = s.target(page);
      await target.scrollIntoViewIfNeeded();
      await settle(page);
      const before = await page.evaluate(() => {
        const counts = { commits: { ...window.__commits }, mutations: { ...window.__mutations } };
        // The home page's unseen warm-up box, still there: the student came before it was done.
        return { now: performance.now(), counts, warming: document.querySelector('[inert]') !== null };
      });
      if (before.warming) times[`${s.label} (warming)`] = 1;
      if (s.drawn) await page.evaluate(watchDrawn, s.drawn);
      if (traced) await browser.startTracing(page, { categories: traceCategories });
      // A plain press at the button's centre: a locator's click would also run
      // Playwright's hit-target check inside the page's event handlers, and
      // that forced layout would be counted as the page's own.
      const box = await target.boundingBox();
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      if (s.until) await s.until(page);
      const { duration, start } = (await interactionAfter(page, before.now)) ?? {};
      if (s.drawn && start !== undefined) {
        const drawnAt = await page.evaluate(() => window.__drawn);
        times[`${s.label} (drawn)`] = drawnAt - start;
      }
      if (traced) {
        await settle(page);
        const trace = JSON.parse((await browser.stopTracing()).toString());
        const after = await page.evaluate(() => {
          const elements = document.body.getElementsByTagName('*');
          const sizes = new Set();
          for (const e of elements) {
            if ([...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== ''))
              sizes.add(getComputedStyle(e).fontSize);
          }
          return { commits: window.__commits, mutations: window.__mutations, elements: elements.length, fontSizes: sizes.size };
        });
        traces[s.label] = { trace, before: before.counts, after, duration };
      }
      times[s.label] = duration;
      await settle(page);
    }
  } finally {
    await context.close();
  }
  return { times, traces };
}

const traceCategories = [
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.stack',
  'blink',
  'blink.user_timing',
  'v8',
  'v8.execute',
  'loading',
];

// When the first frame that shows an element matching `selector` with `text`
// has been drawn: a message posted from that frame's animation callback is
// taken after the frame's style, layout and paint on the main thread.
function watchDrawn([selector, text]) {
  window.__drawn = new Promise((done) => {
    const isShown = () =>
      [...document.querySelectorAll(selector)].some((e) => e.textContent.includes(text) && e.getClientRects().length > 0);
    const observer = new MutationObserver(() => {
      if (!isShown()) return;
      observer.disconnect();
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done(performance.now());
        channel.port2.postMessage(null);
      });
    });
    observer.observe(document, { subtree: true, childList: true, characterData: true });
  });
}

// Two frames, so that what a click started has been drawn before the next one.
const settle = (page) => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));

// The longest entry of the first interaction that began after `since`, and
// when it began (the press), or undefined when none came: one answered within
// 16 ms reports nothing, and on a busy machine a report may come late.
async function interactionAfter(page, since) {
  const found = await page
    .waitForFunction((t) => window.__interactions.some((e) => e.start >= t), since, { timeout: 10000, polling: 50 })
    .then(() => true)
    .catch(() => false);
  if (!found) return undefined;
  // The entries of one interaction (pointerdown, pointerup, click) may be reported in two batches.
  await settle(page);
  return page.evaluate((t) => {
    const mine = window.__interactions.filter((e) => e.start >= t);
    const entries = mine.filter((e) => e.id === mine[0].id);
    return { duration: Math.max(...entries.map((e) => e.duration)), start: Math.min(...entries.map((e) => e.start)) };
  }, since);
}

// Runs without a figure for a click are left out of its median, and counted.
const median = (xs) => {
  const got = xs.filter((x) => x !== undefined).sort((a, b) => a - b);
  return got.length === 0 ? NaN : got[Math.floor(got.length / 2)];
};
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

const fromFolder = statSync(launcher).isDirectory();
const { ports, stop: stopServer } = await serveSites({ bare: { root: bareDist }, ...(fromFolder ? { lesson: { root: launcher } } : {}) });
const bareUrl = `http://127.0.0.1:${ports.bare}/`;
const lesson = fromFolder ? { url: `http://127.0.0.1:${ports.lesson}`, stop: async () => {} } : await startLauncher();
const browser = await launchChromium();

const lessonRuns = [];
const bareRuns = [];
const loads = [];
let traced;
try {
  await walk(browser, bareUrl, bareWalk); // warm-up: the browser's own first-start costs
  for (let i = 0; i < runs; i++) {
    loads.push(loadAverage());
    // Take turns, changing who goes first, so that neither always meets a quieter machine.
    const order = i % 2 === 0 ? ['lesson', 'bare'] : ['bare', 'lesson'];
    for (const which of order) {
      if (which === 'lesson') lessonRuns.push((await walk(browser, lesson.url, lessonWalk)).times);
      else bareRuns.push((await walk(browser, bareUrl, bareWalk)).times);
    }
  }
  if (traceDir) traced = await walk(browser, lesson.url, lessonWalk, { traced: true });
} finally {
  await browser.close();
  stopServer();
  await lesson.stop();
}

if (process.env.BENCH_CLICKS_JSON) writeFileSync(process.env.BENCH_CLICKS_JSON, JSON.stringify({ loads, lessonRuns, bareRuns }));

// ---- The table.
const medianOf = (all, label) => median(all.map((t) => t[label]));
const rangeOf = (all, label) => {
  const xs = all.map((t) => t[label]).filter((x) => x !== undefined);
  const missing = all.length - xs.length;
  return `${Math.min(...xs).toFixed(0)}-${Math.max(...xs).toFixed(0)}${missing ? ` (${missing} none)` : ''}`;
};
const bareClicks = bareWalk.filter((s) => !s.home).map((s) => s.label);
const bareClick = median(bareRuns.flatMap((t) => bareClicks.map((l) => t[l])));
const barePaint = medianOf(bareRuns, 'first paint of "/"');

console.log(
  `clicks in headless Chromium at ${rate}× CPU slowdown: Event Timing duration of each click (to the next frame), ` +
    `median of ${runs} fresh contexts per page, lesson and bare page taking turns`,
);
console.log(`load average at the start of each run: ${loads.join(' | ')}`);
const row = (what, ms, range, ratio) => console.log(`${what.padEnd(44)} ${ms.padStart(10)} ${range.padStart(12)} ${ratio.padStart(8)}`);
row('what', 'median ms', 'min-max ms', 'vs bare');
row(
  'lesson: first paint of "/"',
  medianOf(lessonRuns, 'first paint of "/"').toFixed(0),
  rangeOf(lessonRuns, 'first paint of "/"'),
  (medianOf(lessonRuns, 'first paint of "/"') / barePaint).toFixed(2),
);
row('bare: first paint of "/"', barePaint.toFixed(0), rangeOf(bareRuns, 'first paint of "/"'), '1.00');
for (const label of bareClicks) row(label, medianOf(bareRuns, label).toFixed(0), rangeOf(bareRuns, label), '');
row('bare: a click (median of all its clicks)', bareClick.toFixed(0), '', '1.00');
const lessonClicks = lessonWalk.filter((s) => !s.home);
for (const s of lessonClicks) {
  const m = medianOf(lessonRuns, s.label);
  row(`${s.inLevel ? '' : '* '}${s.label}`, m.toFixed(0), rangeOf(lessonRuns, s.label), (m / bareClick).toFixed(2));
  const drawn = `${s.label} (drawn)`;
  if (s.drawn) row('    new page drawn, from the press', medianOf(lessonRuns, drawn).toFixed(0), rangeOf(lessonRuns, drawn), '');
  const warming = lessonRuns.filter((t) => t[`${s.label} (warming)`]).length;
  if (warming > 0) console.log(`    (the home page's warm-up was still at work at the click in ${warming} of ${lessonRuns.length} runs)`);
}
const worst = (clicks) =>
  clicks.map((s) => ({ s, m: medianOf(lessonRuns, s.label) })).reduce((a, b) => (b.m > a.m || Number.isNaN(a.m) ? b : a));
const worstAll = worst(lessonClicks);
const worstIn = worst(lessonClicks.filter((s) => s.inLevel));
console.log('(* a page switch; the other clicks are inside a level. "drawn": until the first frame showing the new page is');
console.log(' drawn on the main thread, rasterising apart. "none": a run in which the click reported no interaction,');
console.log(' either because it was answered within 16 ms or because no report came within 10 s; such runs are left out.)');
console.log(
  `worst click:          ${worstAll.s.label}, ${worstAll.m.toFixed(0)} ms = ${(worstAll.m / bareClick).toFixed(2)}× the bare click`,
);
console.log(`worst in-level click: ${worstIn.s.label}, ${worstIn.m.toFixed(0)} ms = ${(worstIn.m / bareClick).toFixed(2)}× the bare click`);

if (traced) {
  mkdirSync(traceDir, { recursive: true });
  console.log();
  console.log(`one more walk of the lesson, traced (tracing slows it; the traces are in ${traceDir}):`);
  console.log(summariseTrace.header);
  lessonClicks.forEach((s, i) => {
    const t = traced.traces[s.label];
    writeFileSync(join(traceDir, `${String(i + 1).padStart(2, '0')}.json`), JSON.stringify(t.trace));
    console.log(summariseTrace(s.label, t));
  });
}
