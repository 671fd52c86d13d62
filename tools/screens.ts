// Writes a picture of every page, level and state of the lesson, served by the
// real launcher, so anyone can look it over: build/screens/<nn>-<state>-<w>x<h>.png.
// MOSSBEAM_SCREENS_DIR and MOSSBEAM_SCREEN_SIZES ("1366x768,390x844") change where and at what sizes.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'vitest';
import { playwrightDriver } from '../e2e/drivers';
import { lessonInBrowser, repoRoot } from '../e2e/harness';
import { holdStill, lessonStates, settle } from '../e2e/lessonWalk';

const outDir = process.env.MOSSBEAM_SCREENS_DIR ?? join(repoRoot, 'build/screens');
const sizes = (process.env.MOSSBEAM_SCREEN_SIZES ?? '1366x768,390x844').split(',').map((s) => {
  const [width, height] = s.split('x').map(Number);
  return { width: width, height: height };
});

const shared = lessonInBrowser();

it('photographs every state of the lesson', async () => {
  mkdirSync(outDir, { recursive: true });
  const context = await shared.browser.newContext({ viewport: sizes[0] });
  const page = await context.newPage();
  const driver = playwrightDriver(page);
  await driver.goto(shared.lesson.url);
  await holdStill(driver);
  let n = 0;
  for (const state of lessonStates) {
    await state.reach(driver);
    // The pointer rests off the lesson, so no picture shows a hover look.
    await page.mouse.move(0, 0);
    n += 1;
    for (const size of sizes) {
      await page.setViewportSize(size);
      await settle(driver);
      await page.evaluate(() => window.scrollTo(0, 0));
      const file = `${String(n).padStart(2, '0')}-${state.name}-${size.width}x${size.height}.png`;
      await page.screenshot({ path: join(outDir, file), fullPage: true });
    }
  }
  await context.close();
});
