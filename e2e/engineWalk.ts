// The lesson walk in one of the other engines a student's default browser may
// have: every level is solved by clicks; at a laptop and a phone size nothing
// spills or breaks and nothing reports an error. Each engine walks in its own
// file, so the engines walk side by side with the other browser suites.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { LessonDriver } from './drivers';
import { startLesson, type RunningLesson } from './harness';
import { contrastProblems, labelProblems } from './visualChecks';
import { layoutProblems, walkProblems } from './walkChecks';

const sizes = [
  [1366, 768],
  [390, 844],
] as const;

/** Opens the trace player on the summary, steps it to the end by its buttons, checks what it shows at each size, and closes it. */
async function traceProblems(driver: LessonDriver, focus: boolean): Promise<string[]> {
  const problems: string[] = [];
  await driver.click({ name: '看代码运行' });
  await driver.waitFor('[role="dialog"] .trace-counter', { text: '第 1 / 33 步' });
  if (focus && (await driver.evaluate(() => document.activeElement?.textContent)) !== '播放')
    problems.push('focus did not move into the player');
  for (let k = 1; k < 33; k++) await driver.click({ name: '下一步' });
  await driver.waitFor('.trace-counter', { text: '第 33 / 33 步' });
  // One line, so no engine's order of an object's keys matters.
  const end = await driver.evaluate(() =>
    [
      document.querySelector('[aria-current="step"]')?.textContent?.trim(),
      [...document.querySelectorAll('.trace-cell')].map((c) => c.textContent).join(' '),
      document.querySelector('.trace-counts')?.textContent,
      document.querySelector('.trace-saving')?.textContent,
    ].join(' | '),
  );
  const want = '} | 3 5 6 7 8 | 比较 9 次 · 交换 2 次 | 不用 flag：比较 10 次；用 flag：比较 9 次';
  if (end !== want) problems.push(`the player ends on ${end}`);
  for (const [width, height] of sizes) {
    await driver.setViewport(width, height);
    for (const p of await driver.evaluate(layoutProblems, width)) problems.push(`the player at ${width}×${height}: ${p}`);
  }
  await driver.click({ name: '关闭' });
  await driver.waitFor('[role="dialog"]', { gone: true });
  if (focus && (await driver.evaluate(() => document.activeElement?.textContent)) !== '看代码运行')
    problems.push('focus did not return to "看代码运行"');
  return problems;
}

export interface EngineWalk {
  /** Starts the engine with a page of its own. */
  launch: () => Promise<LessonDriver>;
  /** Where keyboard focus goes can be seen in this engine. */
  focus: boolean;
  /** The engine's pictures can be trusted for contrast. */
  contrast: boolean;
}

/** The walk, and proof that its measures see in this engine, as the tests of one file. */
export function walkInEngine(engine: string, { launch, focus, contrast }: EngineWalk) {
  let lesson: RunningLesson;
  beforeAll(async () => {
    lesson = await startLesson();
  });
  afterAll(async () => {
    if (lesson) expect(await lesson.stop()).toBe(0);
  });

  describe(`the lesson in ${engine}`, { timeout: 900_000 }, () => {
    it('walks every page, level and state at a laptop and a phone size without a fault or an error', async () => {
      const started = Date.now();
      const driver = await launch();
      try {
        const problems = await walkProblems(driver, lesson.url, { sizes, focus, contrast });
        console.info(`${driver.engine}: the walk took ${Math.round((Date.now() - started) / 1000)} s`);
        expect(problems).toEqual([]);

        // The walk ends on stage 3's summary: its program runs in the trace player, to the end.
        expect(await traceProblems(driver, focus)).toEqual([]);

        // The walk's silence must mean no error, not an engine whose errors go unheard.
        await driver.evaluate(() => {
          console.error('a console error');
          setTimeout(() => {
            throw new Error('an uncaught error');
          });
        });
        await new Promise((r) => setTimeout(r, 200));
        const heard = (await driver.errors()).join('\n');
        expect(heard).toContain('a console error');
        expect(heard).toContain('an uncaught error');

        // Nor a measure that cannot see in this engine: a line forced out of its card is reported.
        await driver.evaluate(() => {
          const card = document.createElement('div');
          card.style.cssText = 'border: 1px solid; width: 120px';
          card.innerHTML = '<span style="white-space: nowrap">冒泡排序冒泡排序冒泡排序冒泡排序</span>';
          document.body.append(card);
        });
        expect((await driver.evaluate(layoutProblems, sizes[1][0])).join('\n')).toMatch(/#text in span "冒泡排序.*" spills out of div/);

        // Nor label and contrast measures that cannot see here: a pill squeezed
        // to a column, and grey on white a shade under 4.5:1 beside one a shade over.
        await driver.evaluate(() => {
          const fixture = document.createElement('div');
          fixture.innerHTML = `
            <span class="mini-progress-pill" style="width: 30px">第 1 / 2 步</span>
            <span class="swap-fixed-number" style="all: initial; display: inline-block; margin: 12px; font: 900 40px sans-serif; color: #777777; background: #ffffff; padding: 12px">4</span>
            <span class="swap-fixed-number" style="all: initial; display: inline-block; margin: 12px; font: 900 40px sans-serif; color: #767676; background: #ffffff; padding: 12px">5</span>`;
          // Inside the shell, which stands above the page's tinted background layer.
          (document.querySelector('.interactive-shell') ?? document.body).prepend(fixture);
        });
        expect((await driver.evaluate(labelProblems)).join('\n')).toMatch(/mini-progress-pill "第 1 \/ 2 步" breaks over \d lines/);
        if (contrast) {
          const measured = (await contrastProblems(driver)).join('\n');
          expect(measured).toMatch(/span.swap-fixed-number "4" reads at 4\.4\d:1/);
          expect(measured).not.toMatch(/swap-fixed-number "5" reads/);
        }
      } finally {
        await driver.close();
      }
    });
  });
}
