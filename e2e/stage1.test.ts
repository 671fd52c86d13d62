import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { lessonInBrowser, openLesson } from './harness';
import { stage1 } from './solutions';

const shared = lessonInBrowser();

async function openStage1(viewport = { width: 1280, height: 900 }): Promise<Page> {
  const page = await openLesson(shared.browser, shared.lesson.url, viewport);
  await page.getByRole('button', { name: /第一阶段：看懂冒泡过程/ }).click();
  await page.getByText('本阶段任务').waitFor();
  return page;
}

const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const press = (page: Page, ...names: string[]) => names.reduce((p, name) => p.then(() => button(page, name).click()), Promise.resolve());
const heading = (page: Page) => page.locator('h1').textContent();
const statusText = (page: Page) => page.locator('.interactive-status-text').textContent();
const kicker = (page: Page) => page.locator('.interactive-kicker').textContent();
/** The answers of level n (1-based), phase p. */
const answers = (n: number, p = 0) => stage1[n - 1][p];

describe('stage 1 in Chromium through the launcher', () => {
  it('walks all seven levels, with a wrong answer and both phases of level 6, into stage 2', async () => {
    const page = await openStage1();
    const errors: string[] = [];
    page.on('pageerror', (e) => errors.push(e.message));

    // Level 1: a wrong pick is judged, the right one follows without a reset.
    expect(await kicker(page)).toBe('冒泡排序 · 互动体验版 · 第 1 / 7 关');
    expect(await heading(page)).toBe('第 1 关：第一轮排查');
    await press(page, ...answers(1).wrong);
    expect(await statusText(page)).toBe('错误');
    await press(page, ...answers(1).right);
    expect(await statusText(page)).toBe('正确');
    expect(await page.getByRole('group', { name: '锁定区' }).textContent()).toBe('8已锁定');
    await press(page, '下一关');

    // Level 2.
    expect(await heading(page)).toBe('第 2 关：第一次排查');
    await press(page, ...answers(2).right, '下一关');

    // Level 3: the wrong pair first; both slots turn orange.
    expect(await heading(page)).toBe('第 3 关：交换现场');
    await press(page, ...answers(3).wrong);
    expect(await statusText(page)).toBe('错误');
    await press(page, '查看提示');
    await expect.poll(() => page.locator('.clue-detail').textContent()).toBe('5 比 2 大。比较后，大的数字应该放到右边。');
    // The slots ease into their state colours, so wait for the transition to end.
    const slotBorders = () => page.$$eval('.swap-slot', (slots) => slots.map((s) => getComputedStyle(s).borderTopColor));
    await expect.poll(slotBorders).toEqual(['rgb(255, 152, 0)', 'rgb(255, 152, 0)']);
    expect(await page.locator('.interactive-status-text').evaluate((e) => getComputedStyle(e).color)).toBe('rgb(255, 152, 0)');
    await press(page, '重新操作', ...answers(3).right);
    expect(await statusText(page)).toBe('正确');
    await press(page, '下一关');

    // Level 4: the hand points at the 5.
    expect(await heading(page)).toBe('第 4 关：继续排查');
    expect(await button(page, '数字 5').locator('.pointer-hand').count()).toBe(1);
    await press(page, ...answers(4).right, '下一关');

    // Level 5: no swap needed.
    expect(await heading(page)).toBe('第 5 关：没有交换痕迹');
    await press(page, ...answers(5).right, '下一关');

    // Level 6, phase 1 then phase 2.
    expect(await heading(page)).toBe('第 6 关：8 继续向右');
    expect(await page.locator('.mini-progress-pill').textContent()).toBe('第 1 / 2 步');
    await press(page, ...answers(6, 0).right, '下一关');
    expect(await page.locator('.mini-progress-pill').textContent()).toBe('第 2 / 2 步');
    expect(await page.$$eval('.swap-result-row > *', (cells) => cells.map((c) => c.textContent))).toEqual(['2', '5', '1', '', '']);
    await press(page, ...answers(6, 1).right, '下一关');

    // Level 7: the locked 8 is wrong, the 4 draws the divider.
    expect(await heading(page)).toBe('第 7 关：划出锁定区');
    await press(page, ...answers(7).wrong);
    expect(await statusText(page)).toBe('错误');
    await press(page, ...answers(7).right);
    expect(await page.locator('.boundary-divider').count()).toBe(1);
    await page.screenshot({ path: '/tmp/stage1-e2e-level7.png', fullPage: true });
    await press(page, '完成体验');

    // Stage 2 is shown in place of stage 1.
    await expect.poll(async () => `${await kicker(page)} ${await heading(page)}`).toMatch(/第二阶段/);
    expect(await page.getByText('本阶段任务').count()).toBe(0);
    expect(errors).toEqual([]);
    await page.context().close();
  });

  it('can be played from the keyboard, with a visible focus ring', async () => {
    const page = await openStage1();
    // The header's buttons are one Tab stop and the row of numbers the next,
    // entered at its first number; arrows move along the row.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    const focused = page.locator(':focus');
    expect(await focused.getAttribute('aria-label')).toBe('数字 5');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(await focused.getAttribute('aria-label')).toBe('数字 8');
    expect(await focused.evaluate((e) => getComputedStyle(e).outlineStyle)).toBe('solid');
    await page.keyboard.press('Enter');
    expect(await statusText(page)).toBe('正确');
    expect(await page.locator(':focus').textContent()).toBe('下一关');
    await page.keyboard.press('Enter');
    expect(await heading(page)).toBe('第 2 关：第一次排查');
    await page.context().close();
  });

  it.each<[number, 'left' | 'right']>([
    [861, 'right'],
    [860, 'left'],
  ])('hangs the settings panel at %i px from the %s edge of its button', async (width, edge) => {
    const page = await openStage1({ width, height: 900 });
    await press(page, '⚙ 设置');
    const { panel, wrapper } = await page.evaluate(() => {
      const box = (selector: string) => {
        const { left, right, top, bottom, width } = document.querySelector(selector)!.getBoundingClientRect();
        return { left, right, top, bottom, width };
      };
      return { panel: box('.interactive-settings-panel'), wrapper: box('.interactive-settings') };
    });
    expect(Math.round(panel[edge])).toBe(Math.round(wrapper[edge]));
    expect(Math.round(panel.top - wrapper.bottom)).toBe(10);
    expect(Math.round(panel.width)).toBe(230);
    await page.context().close();
  });

  it('sounds through real Web Audio: the tone follows its switch and stops on leaving', async () => {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 } });
    // Count the contexts the page opens and closes, leaving them fully working.
    await context.addInitScript(() => {
      const Native = window.AudioContext;
      const log: Array<{ state: () => string }> = [];
      (window as unknown as { audioLog: typeof log }).audioLog = log;
      window.AudioContext = class extends Native {
        constructor() {
          super();
          log.push({ state: () => this.state });
        }
      };
    });
    const page = await context.newPage();
    await page.goto(shared.lesson.url);
    await page.getByRole('button', { name: /第一阶段/ }).click();
    const states = () =>
      page.evaluate(() => (window as unknown as { audioLog: Array<{ state: () => string }> }).audioLog.map((c) => c.state()));

    expect(await states()).toEqual([]);
    await press(page, '⚙ 设置');
    await page.getByRole('switch', { name: '背景音乐' }).click();
    expect(await states()).toHaveLength(1);
    expect((await states())[0]).not.toBe('closed');
    // A tap opens its own context and closes it again shortly after.
    await press(page, '数字 5');
    await expect.poll(states).toHaveLength(3);
    await expect.poll(async () => (await states()).slice(1).every((s) => s === 'closed'), { timeout: 3000 }).toBe(true);
    expect((await states())[0]).not.toBe('closed');

    await press(page, '返回冒泡模块');
    await expect.poll(async () => (await states())[0]).toBe('closed');
    await context.close();
  });
});
