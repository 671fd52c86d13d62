// The whole lesson, state by state, at the sizes students' screens have: a
// school laptop, half of it, tablets both ways, phones down to the narrowest
// and a wide monitor.
// One page walks the lesson in Debian's Chromium; each state is measured at
// every size in turn, audited for accessibility at a desktop and a phone
// width, and checked with reduced motion asked for (the other engines walk
// without it, so both settings are met).
import { describe, expect, it } from 'vitest';
import { audit, describeFinding } from './axeAudit';
import { playwrightDriver } from './drivers';
import { lessonInBrowser } from './harness';
import { holdStill, settle } from './lessonWalk';
import { studentProblems } from './studentChecks';
import { contrastProblems, labelProblems } from './visualChecks';
import { layoutProblems, walkProblems } from './walkChecks';

const sizes = [
  [320, 640],
  [360, 740],
  [390, 844],
  [683, 768],
  [768, 1024],
  [1024, 768],
  [1366, 768],
  [1280, 900],
  [1920, 1080],
] as const;

/** The widths the accessibility audit runs at, one state after another. */
const auditedWidths = new Set([1280, 390]);

const shared = lessonInBrowser();

/** Stage 1's first level at a laptop's size, held still: where the measures prove they see a forced fault. */
async function stage1Held() {
  const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  const driver = playwrightDriver(page);
  await driver.goto(shared.lesson.url);
  await driver.click({ text: '第一阶段：看懂冒泡过程' });
  await page.getByText('本阶段任务').waitFor();
  await holdStill(driver);
  return { context, page, driver };
}

describe('the lesson at every screen size', () => {
  it(
    'walks every page, level and state without spills, broken rows, controls out of reach, accessibility faults or errors',
    { timeout: 900_000 },
    async () => {
      const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 }, reducedMotion: 'reduce' });
      const page = await context.newPage();
      const driver = playwrightDriver(page);
      const problems = await walkProblems(driver, shared.lesson.url, {
        sizes,
        reducedMotion: true,
        extra: async (_, width) => (auditedWidths.has(width) ? (await audit(page)).map(describeFinding) : []),
      });
      expect(problems).toEqual([]);
      await context.close();
    },
  );

  it('the measure itself sees a spilled row, a split array and a covered number', async () => {
    const { context, page, driver } = await stage1Held();
    expect(await page.evaluate(layoutProblems, 1280)).toEqual([]);
    // Force the faults the walk guards against and make sure each is reported.
    await page.addStyleTag({
      content: `.number-row { flex-wrap: wrap !important; width: 300px; padding: 0 !important; place-content: start !important; align-items: start !important; }
        .interactive-brief strong { white-space: nowrap; font-size: 90px; }
        .detective-badge { width: 20px; }`,
    });
    await settle(driver);
    const found = (await page.evaluate(layoutProblems, 1280)).join('\n');
    expect(found).toMatch(/number-row.* breaks over more than one line/);
    expect(found).toMatch(/number-row-label.* covers/);
    expect(found).toMatch(/#text in strong.* spills out of/);
    expect(found).toMatch(/detective-badge.* breaks into one-character lines/);
    await context.close();
  });

  it(
    'on a touch screen every enabled control takes a fingertip and no text is under 12 px, on tablets held either way',
    { timeout: 900_000 },
    async () => {
      const context = await shared.browser.newContext({ viewport: { width: 768, height: 1024 }, hasTouch: true });
      const page = await context.newPage();
      const driver = playwrightDriver(page);
      await driver.goto(shared.lesson.url);
      // The touch rules apply only where the browser reports a coarse pointer.
      expect(await page.evaluate(() => matchMedia('(pointer: coarse)').matches)).toBe(true);
      const problems = await walkProblems(driver, shared.lesson.url, {
        sizes: [
          [768, 1024],
          [1024, 768],
        ],
        extra: () => driver.evaluate(studentProblems, { phone: true, reducedMotion: false, focus: false }),
      });
      expect(problems).toEqual([]);
      await context.close();
    },
  );

  it('the label and contrast measures see a broken pill, a covered number, a dimmed answer and 4.48:1', async () => {
    const { context, page, driver } = await stage1Held();
    expect(await page.evaluate(labelProblems)).toEqual([]);
    expect(await contrastProblems(driver)).toEqual([]);

    // A pill squeezed to a column of characters; a marker over its number
    // and into its neighbour's marker; grey text a shade under 4.5:1 on white
    // beside one a shade over; a whole row of numbers dimmed.
    await page.addStyleTag({ content: '.number-row-label { width: 30px; } .number-row .number-bubble { opacity: 0.3; }' });
    await page.evaluate(() => {
      const fixture = document.createElement('div');
      fixture.innerHTML = `
        <span class="swap-fixed-number" style="all: initial; display: inline-block; margin: 12px; font: 900 40px sans-serif; color: #777777; background: #ffffff; padding: 12px">4</span>
        <span class="swap-fixed-number" style="all: initial; display: inline-block; margin: 12px; font: 900 40px sans-serif; color: #767676; background: #ffffff; padding: 12px">5</span>
        <div class="number-bubble code-number-bubble" style="display: flex; width: 72px; height: 72px">
          <span class="code-marker-label" style="top: 20px">a[j]</span><span class="number-bubble-value">7</span>
        </div>
        <div class="number-bubble code-number-bubble" style="display: flex; align-items: flex-end; width: 72px; height: 72px; margin-top: -40px">
          <span class="code-marker-label" style="top: -16px">a[j+1]</span><span class="number-bubble-value">3</span>
        </div>`;
      document.querySelector('.interactive-stage-card')!.prepend(fixture);
    });
    await settle(driver);
    const labels = (await page.evaluate(labelProblems)).join('\n');
    expect(labels).toMatch(/number-row-label "数字现场" breaks over \d lines/);
    expect(labels).toMatch(/code-marker-label "a\[j\]" covers the number/);
    expect(labels).toMatch(/code-marker-label "a\[j\+1\]" overlaps the box it marks/);
    expect(labels).toMatch(/code-marker-label "a\[j\]" runs into span.code-marker-label "a\[j\+1\]"/);
    const contrast = (await contrastProblems(driver)).join('\n');
    expect(contrast).toMatch(/span.swap-fixed-number "4" reads at 4\.4\d:1/);
    expect(contrast).not.toMatch(/swap-fixed-number "5" reads/);
    expect(contrast).toMatch(/number-bubble-value "8" reads at [0-3]\.\d+:1/);
    await context.close();
  });
});
