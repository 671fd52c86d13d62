// First contentful paint of the lesson's home page against a bare React page
// built by the same toolchain, side by side in headless Chromium: each page is
// loaded in fresh browser contexts, the pages taking turns, and the median of
// each is printed with the ratio lesson/bare. Both are served from memory by
// one static server in its own process, so neither pays for the other's server.
// Usage: node tools/bench-paint.mjs LESSON_DIST BARE_DIST
//   BENCH_PAINT_RUNS contexts per page (9); BENCH_PAINT_VARIANTS=1 adds the
//   lesson with an empty stylesheet and a static page, to see where time goes.
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { serveSites } from './bench-serve.mjs';
import { launchChromium } from './debian-chromium.mjs';

const [lessonDist, bareDist] = process.argv.slice(2);
if (!lessonDist || !bareDist) {
  console.error('usage: node tools/bench-paint.mjs LESSON_DIST BARE_DIST');
  process.exit(2);
}
const runs = Number(process.env.BENCH_PAINT_RUNS ?? 9);
const variants = process.env.BENCH_PAINT_VARIANTS === '1';
const sites = { lesson: { root: lessonDist }, 'bare React': { root: bareDist } };
if (variants) {
  const css = readdirSync(join(lessonDist, 'assets')).find((n) => n.endsWith('.css'));
  sites['lesson, empty stylesheet'] = { root: lessonDist, replace: { [`/assets/${css}`]: '' } };
  sites['static heading'] = {
    root: bareDist,
    replace: {
      '/index.html':
        '<!doctype html><html lang="zh-CN"><head><meta charset="UTF-8" /><title>x</title></head><body><h1>冒泡排序互动闯关</h1></body></html>',
    },
  };
}

const { ports, stop } = await serveSites(sites);
const browser = await launchChromium();

async function firstPaint(url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  try {
    const page = await context.newPage();
    await page.goto(url, { waitUntil: 'load' });
    return await page.evaluate(
      () =>
        new Promise((done) => {
          const found = () => performance.getEntriesByName('first-contentful-paint')[0];
          if (found()) return done(found().startTime);
          new PerformanceObserver(() => found() && done(found().startTime)).observe({ type: 'paint', buffered: true });
        }),
    );
  } finally {
    await context.close();
  }
}

const names = Object.keys(sites);
const times = Object.fromEntries(names.map((n) => [n, []]));
try {
  for (const name of names) await firstPaint(`http://127.0.0.1:${ports[name]}/`); // warm-up
  for (let i = 0; i < runs; i++) {
    // Rotate the order so that no page always goes first after a pause.
    for (let k = 0; k < names.length; k++) {
      const name = names[(i + k) % names.length];
      times[name].push(await firstPaint(`http://127.0.0.1:${ports[name]}/`));
    }
  }
} finally {
  await browser.close();
  stop();
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const bare = median(times['bare React']);
console.log(`first contentful paint of "/" in headless Chromium, median of ${runs} fresh contexts per page, taking turns`);
console.log(`${'page'.padEnd(28)} ${'median ms'.padStart(10)} ${'min-max ms'.padStart(14)} ${'vs bare'.padStart(8)}`);
for (const name of names) {
  const xs = times[name];
  const m = median(xs);
  const range = `${Math.min(...xs).toFixed(0)}-${Math.max(...xs).toFixed(0)}`;
  console.log(`${name.padEnd(28)} ${m.toFixed(1).padStart(10)} ${range.padStart(14)} ${(m / bare).toFixed(2).padStart(8)}`);
}
