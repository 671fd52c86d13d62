// Overrides a careless teacher or an attacker could leave in local storage, each
// far past what a stage can draw: the real launcher serves the built lesson to
// Chromium, and each stage must still open at once, answer a click at once,
// throw nothing and lead back home.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { lessonInBrowser } from './harness';
import { layoutProblems } from './walkChecks';

const stage1Key = 'mossbeam.bubbleInteractiveConfig.v1';
const stage2Key = 'mossbeam.bubbleCodeInteractiveConfig.v7';

interface Helpers {
  count: (n: number) => number[];
  /** JSON text nested `n` lists deep, too deep for JSON.stringify. */
  deep: (n: number) => string;
  /** JSON text of `value` with every "@deep" replaced by `raw`. */
  withDeep: (value: unknown, raw: string) => string;
  /** The inside of a JSON record of `n` fields that no stage reads. */
  fields: (n: number) => string;
}

// Sent to the page as source: the stored texts run to megabytes, which the test
// driver's channel to the browser takes seconds to carry but the page builds at once.
const helpers = (): Helpers => ({
  count: (n) => Array.from({ length: n }, (_, k) => k),
  deep: (n) => `${'['.repeat(n)}"x"${']'.repeat(n)}`,
  withDeep: (value, raw) => JSON.stringify(value).replaceAll('"@deep"', raw),
  fields: (n) => Array.from({ length: n }, (_, k) => `"k${k}":0`).join(','),
});

interface HostileCase {
  stage: 1 | 2;
  /** Builds the stored text, as a teacher's tool or an attacker would leave it; runs in the page. */
  stored: (h: Helpers) => string;
  /** The heading the stage must show: what fitted of the override, else the built-in one. */
  title: string;
  /** An answer to click, and what it draws at once. */
  answer?: [target: string, shown: string];
}

const cases: Array<[string, HostileCase]> = [
  [
    'stage 1: 200,000 numbers in the first row',
    {
      stage: 1,
      stored: (h) => JSON.stringify({ steps: [{ arrayState: h.count(200_000), targetValue: 8 }] }),
      title: '第 1 关：第一轮排查',
      answer: ['.number-bubble', '.interactive-status-line'],
    },
  ],
  [
    'stage 1: 125,000-entry lists on a fill level',
    {
      stage: 1,
      stored: (h) =>
        JSON.stringify({
          steps: [
            {
              kind: 'fill-two-slots',
              title: '填空',
              activeIndexes: h.count(125_000),
              leadingNumbers: h.count(125_000),
              candidates: h.count(125_000),
              remainingNumbers: h.count(125_000),
            },
          ],
        }),
      title: '填空',
    },
  ],
  [
    'stage 1: 125,000 locked numbers on a boundary level',
    {
      stage: 1,
      stored: (h) =>
        JSON.stringify({ steps: [{ kind: 'pick-boundary', lockedNumbers: h.count(125_000), correctSequence: h.count(125_000) }] }),
      title: '第 1 关：第一轮排查',
    },
  ],
  [
    'stage 1: a title and a mission of 2 million characters',
    {
      stage: 1,
      stored: () => JSON.stringify({ missionText: '任'.repeat(2_000_000), steps: [{ title: 'W'.repeat(2_000_000) }] }),
      title: '第 1 关：第一轮排查',
    },
  ],
  [
    'stage 1: numbers of 400,000 digits',
    {
      stage: 1,
      stored: () => JSON.stringify({ steps: [{ arrayState: ['8'.repeat(400_000), 2, 8, 1, 4], targetValue: '8'.repeat(400_000) }] }),
      title: '第 1 关：第一轮排查',
    },
  ],
  [
    'stage 1: 100,000-deep nesting',
    {
      stage: 1,
      stored: (h) =>
        h.withDeep(
          {
            extra: '@deep',
            steps: [{ title: '@deep', briefLines: '@deep', arrayState: '@deep' }, null, null, null, null, { phases: '@deep' }],
          },
          h.deep(100_000),
        ),
      title: '第 1 关：第一轮排查',
    },
  ],
  [
    'stage 1: huge counts and indexes',
    {
      stage: 1,
      stored: (h) =>
        JSON.stringify({
          steps: [
            { kind: 'double-fill-two-slots', phases: h.count(125_000).map(() => ({ candidates: [1, 2] })), pointerIndex: 1e308 },
            ...h.count(5).map(() => null),
            { boundaryTargetIndex: Number.MAX_SAFE_INTEGER, splitAfterIndex: 1e308 },
            ...h.count(125_000).map(() => null),
          ],
        }),
      title: '第 1 关：第一轮排查',
    },
  ],
  [
    'stage 1: 300,000 fields that no level reads, on a two-phase level',
    {
      stage: 1,
      stored: (h) => {
        const inside = (record: object) => JSON.stringify(record).slice(1, -1);
        const phase = inside({
          arrayState: [2, 5, 8, 1, 4],
          activeIndexes: [2, 3],
          leadingNumbers: [2, 5],
          candidates: [8, 1],
          correctSlots: [1, 8],
        });
        const level = inside({ kind: 'double-fill-two-slots', title: '两步' });
        return `{${h.fields(100_000)},"steps":[{${h.fields(100_000)},${level},"phases":[{${h.fields(100_000)},${phase}},null]}]}`;
      },
      title: '两步',
      answer: ['.swap-candidate-row .number-bubble', '.swap-candidate-row .is-selected'],
    },
  ],
  [
    'stage 2: a scene with 125,000 active positions',
    {
      stage: 2,
      stored: (h) =>
        JSON.stringify({
          steps: [{ scenes: [{ label: '现场', arrayState: [5, 2, 8], activeIndexes: h.count(125_000), conclusion: '看' }] }],
        }),
      title: '第 1 关：代码暗语',
      answer: ['.code-token', '.code-slot.is-filled'],
    },
  ],
  [
    'stage 2: 125,000 match pairs',
    {
      stage: 2,
      stored: (h) =>
        JSON.stringify({
          steps: [{ kind: 'match-pairs', title: '配对', matchPairs: h.count(125_000).map((k) => ({ id: `${k}`, code: '', meaning: '' })) }],
        }),
      title: '配对',
    },
  ],
  [
    'stage 2: 300,000 tokens',
    {
      stage: 2,
      stored: (h) => JSON.stringify({ steps: [{ candidateTokens: h.count(300_000).map(String) }] }),
      title: '第 1 关：代码暗语',
      answer: ['.code-token', '.code-slot.is-filled'],
    },
  ],
  [
    'stage 2: a title of 2 million characters',
    {
      stage: 2,
      stored: () => JSON.stringify({ steps: [{ title: '题'.repeat(2_000_000), briefStrong: 'W'.repeat(2_000_000) }] }),
      title: '第 1 关：代码暗语',
    },
  ],
  [
    'stage 2: 100,000-deep nesting',
    {
      stage: 2,
      stored: (h) =>
        h.withDeep(
          { extra: '@deep', steps: [{ title: '@deep', briefLines: '@deep', scenes: '@deep', matchPairs: '@deep' }] },
          h.deep(100_000),
        ),
      title: '第 1 关：代码暗语',
    },
  ],
  [
    'stage 2: huge counts',
    {
      stage: 2,
      stored: (h) =>
        JSON.stringify({
          steps: [
            { slotCount: 1e9, scenes: h.count(50_000).map(() => ({ label: 'x', arrayState: [1], conclusion: 'c' })) },
            { slotCount: Number.MAX_SAFE_INTEGER },
            ...h.count(125_000).map(() => null),
          ],
        }),
      title: '第 1 关：代码暗语',
    },
  ],
];

const shared = lessonInBrowser();

async function openWithStored(key: string, build: HostileCase['stored']) {
  const viewport = { width: 1280, height: 800 };
  const context = await shared.browser.newContext({ viewport });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(`uncaught: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  await page.goto(shared.lesson.url);
  // A stage reads its override each time it is entered, so it may be stored after the page loads.
  const [built, stored] = await page.evaluate<[number, number | undefined]>(`(() => {
    const stored = (${build.toString()})((${helpers.toString()})());
    window.localStorage.setItem(${JSON.stringify(key)}, stored);
    return [stored.length, window.localStorage.getItem(${JSON.stringify(key)})?.length];
  })()`);
  // A text past the storage quota would leave nothing stored, and nothing to test.
  expect(stored).toBe(built);
  expect(built).toBeGreaterThan(100_000);
  return { page, context, errors, viewport };
}

/**
 * Clicks in the page itself and waits there until `shown` is drawn and laid out,
 * so the time is the page's own work and not the test driver's round trips,
 * which on a busy machine take longer than the work itself.
 */
function timedClick(page: Page, target: string, nth: number, shown: string): Promise<number> {
  return page.evaluate(
    async ({ target, nth, shown }) => {
      const start = performance.now();
      (document.querySelectorAll(target)[nth] as HTMLElement).click();
      while (!document.querySelector(shown)) await new Promise((r) => setTimeout(r, 0));
      document.body.getBoundingClientRect();
      return performance.now() - start;
    },
    { target, nth, shown },
  );
}

describe('hostile overrides in Chromium through the launcher', () => {
  it.each(cases)('%s', async (_, { stage, stored, title, answer }) => {
    const { page, context, errors, viewport } = await openWithStored(stage === 1 ? stage1Key : stage2Key, stored);
    try {
      expect(await timedClick(page, '.trial-stage-card', stage - 1, '.interactive-stage-card')).toBeLessThan(3_000);
      expect(await page.locator('h1').textContent()).toBe(title);

      // The settings button redraws the whole stage, hostile content included.
      expect(await timedClick(page, '.interactive-settings-button', 0, '[role="switch"]')).toBeLessThan(1_000);
      if (answer) expect(await timedClick(page, answer[0], 0, answer[1])).toBeLessThan(1_000);

      const back = page.getByRole('button', { name: '返回冒泡模块', exact: true });
      const box = await back.boundingBox();
      expect(box).not.toBeNull();
      expect(box!.x + box!.width).toBeLessThanOrEqual(viewport.width);
      await back.click();
      await page.locator('.trial-stage-card').first().waitFor();
      expect(await page.locator('.trial-stage-card').count()).toBe(3);
      expect(errors).toEqual([]);
    } finally {
      await context.close();
    }
  });
});

// Texts at their full allowed length that a teacher may write in any script:
// one unbroken run of Latin, Chinese without a break opportunity other than
// between its characters, and code, an address and Chinese run together.
const scripts: Array<[script: string, line: (chars: number) => string]> = [
  ['an unbroken Latin run', (n) => 'W'.repeat(n)],
  ['Chinese', (n) => '冒泡排序把较大的数往右送'.repeat(12).slice(0, n)],
  [
    'code, an address and Chinese run together',
    (n) => 'for(int j=0;j<=n-i-1;j++)交换a[j]与a[j+1]，https://example.org/bubble/sort?round=1&step=2'.repeat(3).slice(0, n),
  ],
];

const textWidths = [320, 390, 683, 1280];

describe("a teacher's long texts in any script wrap inside their cards", () => {
  it.each(scripts.flatMap(([script, line]) => [1, 2].map((stage) => [`stage ${stage}: ${script}`, stage, line] as const)))(
    '%s',
    async (_, stage, line) => {
      const stored =
        stage === 1
          ? {
              missionText: line(120),
              steps: [{ title: line(24), badge: line(20), briefLines: [line(120), line(60)], briefStrong: line(120) }],
            }
          : { steps: [{ title: line(24), briefLines: [line(120), line(60)], briefStrong: line(120) }] };
      const context = await shared.browser.newContext({ viewport: { width: 1280, height: 800 } });
      try {
        const page = await context.newPage();
        await page.goto(shared.lesson.url);
        await page.evaluate(
          ([key, text]) => window.localStorage.setItem(key, text),
          [stage === 1 ? stage1Key : stage2Key, JSON.stringify(stored)],
        );
        await page
          .locator('.trial-stage-card')
          .nth(stage - 1)
          .click();
        expect(await page.locator('h1').textContent()).toBe(line(24));
        if (stage === 1) expect(await page.locator('.interactive-stage-mission strong').textContent()).toBe(line(120));
        const problems: string[] = [];
        for (const width of textWidths) {
          await page.setViewportSize({ width, height: 800 });
          for (const p of await page.evaluate(layoutProblems, width)) problems.push(`at ${width} px: ${p}`);
        }
        expect(problems).toEqual([]);
      } finally {
        await context.close();
      }
    },
  );
});
