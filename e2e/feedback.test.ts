// Feedback in view: on a laptop and a phone, every verdict lands inside the
// screen without the student scrolling for it, the way on (once shown) too, and
// each new level opens at its header.
import { describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { lessonInBrowser } from './harness';
import { clicksIn, matchPair, matchPairs, pickTokens, press as pressButtons, stage1, stage2Lines, stage3, wrongPair } from './solutions';

const shared = lessonInBrowser();

type Viewport = { width: number; height: number };
const laptop = { width: 1366, height: 768 };
const phone = { width: 390, height: 844 };

async function open(viewport: Viewport, stage: RegExp, reducedMotion: 'reduce' | 'no-preference' = 'no-preference'): Promise<Page> {
  const context = await shared.browser.newContext({ viewport, reducedMotion });
  const page = await context.newPage();
  await page.goto(shared.lesson.url);
  await page.getByRole('button', { name: stage }).click();
  await page.locator('.interactive-header').waitFor();
  return page;
}

const inView = (locator: Locator) =>
  locator.evaluate((e) => {
    const r = e.getBoundingClientRect();
    return r.height > 0 && r.top >= 0 && r.bottom <= document.documentElement.clientHeight;
  });
const scrollY = (page: Page) => page.evaluate(() => window.scrollY);
const toBottom = (page: Page) => page.evaluate(() => window.scrollTo({ top: document.documentElement.scrollHeight, behavior: 'instant' }));
const press = (page: Page, ...names: string[]) => pressButtons(clicksIn(page), ...names);
const nextButton = (page: Page) => page.locator('[data-next-button]');

/** The verdict (and the way on, when given) end up wholly on screen; a glide may take a moment. */
async function expectShown(...targets: Locator[]) {
  for (const target of targets) await expect.poll(() => inView(target), { timeout: 3_000 }).toBe(true);
}

/** From the bottom of a level, the way on opens the next level at its header. */
async function expectNextOpensAtHeader(page: Page, title: string) {
  await toBottom(page);
  await nextButton(page).click();
  await expect.poll(() => page.locator('h1').textContent()).toBe(title);
  expect(await inView(page.locator('.interactive-header'))).toBe(true);
}

describe.each([
  ['laptop', laptop],
  ['phone', phone],
])('feedback in view on a %s screen', (_, viewport) => {
  it('stage 1: a wrong and a right pick, then the next level at its header', async () => {
    const page = await open(viewport, /第一阶段/);
    const verdict = page.locator('.interactive-status-line');
    const [[level1], [level2], [level3]] = stage1;
    await press(page, ...level1.wrong);
    await expectShown(verdict);
    await press(page, ...level1.right);
    await expectShown(verdict, nextButton(page));
    await expectNextOpensAtHeader(page, '第 2 关：第一次排查');

    // A fill level (level 3): a wrong pair, then the right one.
    await press(page, ...level2.right, '下一关');
    await press(page, ...level3.wrong);
    await expectShown(verdict);
    await press(page, '重新操作', ...level3.right);
    await expectShown(verdict, nextButton(page));
    await page.context().close();
  });

  it('stage 2: a wrong and a right line, the matching level, each next level at its header', async () => {
    const page = await open(viewport, /第二阶段/);
    const verdict = page.locator('.interactive-status-line');
    const tokens = (level: keyof typeof stage2Lines, answer: 'wrong' | 'right' = 'right') =>
      pickTokens(clicksIn(page), stage2Lines[level][answer]);
    await tokens(1, 'wrong');
    await expectShown(verdict);
    await press(page, '重新拼装');
    await tokens(1);
    await expectShown(verdict, nextButton(page));
    await expectNextOpensAtHeader(page, '第 2 关：交换译码');

    await tokens(2);
    await expectNextOpensAtHeader(page, '第 3 关：边界暗号（5轮示例）');
    await tokens(3);
    await expectNextOpensAtHeader(page, '第 4 关：排几轮');
    await tokens(4);
    await expectNextOpensAtHeader(page, '第 5 关：内外暗号');

    // The matching level: a wrong pair, then every pair.
    const matchVerdict = page.locator('.code-match-feedback');
    await matchPair(clicksIn(page), wrongPair);
    await expect.poll(() => matchVerdict.getAttribute('class')).toContain('wrong');
    await expectShown(matchVerdict);
    for (const pair of matchPairs) await matchPair(clicksIn(page), pair);
    await expectShown(matchVerdict, nextButton(page));
    await expectNextOpensAtHeader(page, '第 6 关：大海捞针');
    await page.context().close();
  });
});

describe.each([
  ['laptop', laptop],
  ['phone', phone],
  ['desktop', { width: 1280, height: 900 }],
])('stage 3 feedback in view on a %s screen', (_, viewport) => {
  it('a wrong and a right round, the early end, then level 2 at its header and its check', async () => {
    const page = await open(viewport, /第三阶段/);
    const verdict = page.locator('.upgrade-feedback');
    const title = page.locator('.upgrade-feedback .feedback-title');
    await press(page, ...stage3.wrongRound3);
    await expect.poll(() => title.textContent()).toBe('第 3 轮结果不对');
    await expectShown(verdict);
    await press(page, ...stage3.fixRound3);
    await expect.poll(() => title.textContent()).toBe('第 3 轮填写正确');
    await expectShown(verdict);
    await press(page, stage3.endSort);
    await expectShown(verdict, nextButton(page));
    await expectNextOpensAtHeader(page, '第 2 关：监视器监视交换变化');

    await press(page, '检查监视器');
    await expect.poll(() => title.textContent()).toBe('还有空位没有填写');
    await expectShown(verdict);
    await page.context().close();
  });
});

describe('how the page moves', () => {
  it('on a phone the first verdict of stage 1 needs a scroll, and one already in view needs none', async () => {
    const page = await open(phone, /第一阶段/);
    expect(await scrollY(page)).toBe(0);
    await press(page, '数字 5');
    await expectShown(page.locator('.interactive-status-line'));
    const revealed = await scrollY(page);
    expect(revealed).toBeGreaterThan(0);
    // Another wrong pick, its number and verdict well inside the screen: the page stays put.
    await page.locator('.interactive-status-line').evaluate((line) => line.scrollIntoView({ block: 'center' }));
    const settled = await scrollY(page);
    await press(page, '数字 2');
    await page.waitForTimeout(500);
    expect(await scrollY(page)).toBe(settled);
    await page.context().close();
  });

  it('jumps at once when the student asks for reduced motion', async () => {
    const page = await open(phone, /第一阶段/, 'reduce');
    await press(page, '数字 5');
    // No waiting: the layout effect that follows the click has already scrolled.
    expect(await inView(page.locator('.interactive-status-line'))).toBe(true);
    expect(await scrollY(page)).toBeGreaterThan(0);
    await page.context().close();
  });

  it('opens each stage at its header even when the last page was left scrolled down', async () => {
    const page = await open(phone, /第一阶段/);
    await toBottom(page);
    expect(await scrollY(page)).toBeGreaterThan(0);
    await press(page, '返回冒泡模块');
    await toBottom(page);
    await page.getByRole('button', { name: /第二阶段/ }).click();
    await page.locator('.interactive-header').waitFor();
    expect(await inView(page.locator('.interactive-header'))).toBe(true);
    await page.context().close();
  });
});
