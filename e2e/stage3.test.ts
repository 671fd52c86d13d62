// The upgrade stage in a real browser, served by the real launcher: the whole
// walk from the home page through four levels to the summary and home again.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { lessonInBrowser } from './harness';
import { clicksIn, flagButtons, placeBlocks, press as pressButtons, stage3 } from './solutions';

declare global {
  interface Window {
    __audioContexts: number;
  }
}

// Counts every audio context the page creates, under either constructor name.
function countAudioContexts() {
  window.__audioContexts = 0;
  for (const name of ['AudioContext', 'webkitAudioContext'] as const) {
    const Original = (window as unknown as Record<string, unknown>)[name] as (new (...args: unknown[]) => object) | undefined;
    const Counting = function (this: unknown, ...args: unknown[]) {
      window.__audioContexts += 1;
      return Original ? new Original(...args) : {};
    };
    Object.defineProperty(window, name, { configurable: true, writable: true, value: Counting });
  }
}

const shared = lessonInBrowser();

const feedbackTitle = (page: Page) => page.locator('.upgrade-feedback .feedback-title');
const heading = (page: Page) => page.getByRole('heading', { level: 1 });
const press = (page: Page, ...names: string[]) => pressButtons(clicksIn(page), ...names);

async function openStage3(viewport?: { width: number; height: number }) {
  const context = await shared.browser.newContext({ viewport: viewport ?? { width: 1280, height: 900 } });
  await context.addInitScript(countAudioContexts);
  const page = await context.newPage();
  await page.goto(shared.lesson.url);
  await page.getByRole('button', { name: /第三阶段：冒泡升级/ }).click();
  await expect.poll(() => heading(page).textContent()).toBe('第 1 关：第 3 轮以后还会变吗？');
  return page;
}

describe('stage 3 in the browser', () => {
  it('walks all four levels to the summary and home again without ever creating an audio context', async () => {
    const page = await openStage3();

    // Level 1: a wrong round 3 first, then corrected, then the early end.
    await press(page, ...stage3.wrongRound3);
    await expect.poll(() => feedbackTitle(page).textContent()).toBe('第 3 轮结果不对');
    await press(page, ...stage3.fixRound3);
    await expect.poll(() => feedbackTitle(page).textContent()).toBe('第 3 轮填写正确');
    await press(page, stage3.endSort);
    expect(await feedbackTitle(page).textContent()).toBe('第 3 轮排查结束，可以停止');
    expect(await page.locator('.upgrade-current-target').textContent()).toBe('当前填写：第 4 轮 · 第 5 个位置');
    await press(page, '下一关');

    // Level 2: the eight flags in board order.
    expect(await heading(page).textContent()).toBe('第 2 关：监视器监视交换变化');
    await press(page, ...flagButtons(stage3.flags), '检查监视器');
    expect(await feedbackTitle(page).textContent()).toBe('监视器记录正确');
    expect(await page.locator('.monitor-row.is-right').count()).toBe(4);
    await press(page, '下一关');

    // Level 3: a wrong place, then the right one.
    expect(await heading(page).textContent()).toBe('第 3 关：监视器放在哪里？');
    await press(page, stage3.wrongPosition, '检查位置');
    expect(await feedbackTitle(page).textContent()).toBe('位置还不对');
    await press(page, stage3.rightPosition, '检查位置');
    expect(await feedbackTitle(page).textContent()).toBe('位置正确');
    await press(page, '下一关');

    // Level 4: flag = true before the swap is accepted too.
    expect(await heading(page).textContent()).toBe('第 4 关：把监视器接进代码');
    await placeBlocks(clicksIn(page), stage3.rightBlocks);
    await press(page, '检查代码');
    expect(await feedbackTitle(page).textContent()).toBe('监视器安装完成');
    await press(page, '查看阶段总结');

    expect(await heading(page).textContent()).toBe('冒泡升级完成：监视器已经装好');
    expect(await page.locator('.code-completion-badge').textContent()).toBe('STAGE CLEAR');
    const code = await page.locator('.code-final-panel pre').textContent();
    expect(code?.split('\n')).toHaveLength(14);
    expect(await page.locator('.code-completion-actions').getByRole('button').allTextContents()).toEqual([
      '重新挑战第三阶段',
      '返回体验首页',
    ]);

    await page.locator('.code-completion-actions').getByRole('button', { name: '返回体验首页' }).click();
    await expect.poll(() => heading(page).textContent()).toBe('冒泡排序互动闯关');

    expect(await page.evaluate(() => window.__audioContexts)).toBe(0);
    expect(await page.evaluate(() => localStorage.length)).toBe(0);
    await page.context().close();
  });

  it('the counter does see an audio context when one is made', async () => {
    // Guards the walk above: a zero there means silence, not a broken counter.
    const page = await openStage3();
    await page.evaluate(() => {
      const Ctor = (window as unknown as { AudioContext: new () => unknown }).AudioContext;
      new Ctor();
    });
    expect(await page.evaluate(() => window.__audioContexts)).toBe(1);
    await page.context().close();
  });

  it.each([
    [390, 844],
    [760, 900],
  ])('fits a %ipx-wide screen on every level without sideways scrolling', async (width, height) => {
    const page = await openStage3({ width, height });
    // The stage page scrolls itself, so a too-wide board would hide inside it.
    const overflow = () =>
      page.evaluate(() => {
        const stage = document.querySelector('.bubble-upgrade-page')!;
        return Math.max(document.documentElement.scrollWidth - window.innerWidth, stage.scrollWidth - stage.clientWidth);
      });
    expect(await overflow()).toBeLessThanOrEqual(0);
    await press(page, ...stage3.round3);
    await expect.poll(() => feedbackTitle(page).textContent()).toBe('第 3 轮填写正确');
    await press(page, stage3.endSort, '下一关');
    expect(await overflow()).toBeLessThanOrEqual(0);
    await press(page, ...flagButtons(stage3.flags), '检查监视器', '下一关');
    expect(await overflow()).toBeLessThanOrEqual(0);
    await press(page, stage3.rightPosition, '检查位置', '下一关');
    expect(await overflow()).toBeLessThanOrEqual(0);
    await page.context().close();
  });
});
