// The whole lesson, state by state, at the sizes students' screens have: a
// school laptop, half of it, tablets both ways, phones and a wide monitor.
// One page walks the lesson in Debian's Chromium; each state is measured at
// every size in turn, audited for accessibility at a desktop and a phone
// width, and checked with reduced motion asked for (the other engines walk
// without it, so both settings are met).
import { describe, expect, it } from 'vitest';
import { audit, describeFinding } from './axeAudit';
import { playwrightDriver } from './drivers';
import { lessonInBrowser } from './harness';
import { holdStill, settle } from './lessonWalk';
import { layoutProblems, walkProblems } from './walkChecks';

const sizes = [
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
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    const driver = playwrightDriver(page);
    await driver.goto(shared.lesson.url);
    await driver.click({ text: '第一阶段：看懂冒泡过程' });
    await page.getByText('本阶段任务').waitFor();
    await holdStill(driver);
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
});
