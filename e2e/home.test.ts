import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { lessonInBrowser, openLesson } from './harness';

const shared = lessonInBrowser();

const gridColumns = (page: Page) => page.$eval('.trial-stage-grid', (grid) => getComputedStyle(grid).gridTemplateColumns.split(' ').length);

describe('home page in Chromium through the launcher', () => {
  it('is what the lesson address shows, in the dark theme', async () => {
    const page = await openLesson(shared.browser, shared.lesson.url);
    expect(await page.title()).toBe('Mossbeam · 冒泡排序试用版');
    await expect.poll(() => page.locator('h1').textContent()).toBe('冒泡排序互动闯关');
    const look = await page.evaluate(() => {
      const body = getComputedStyle(document.body);
      return { background: body.backgroundColor, colour: body.color, size: body.fontSize };
    });
    expect(look).toEqual({ background: 'rgb(10, 15, 31)', colour: 'rgb(224, 230, 237)', size: '14px' });
    const image = await page.$eval('.trial-survey-qr-box img', (img) => ({
      loaded: (img as HTMLImageElement).complete && (img as HTMLImageElement).naturalWidth,
      height: (img as HTMLImageElement).naturalHeight,
    }));
    expect(image).toEqual({ loaded: 164, height: 145 });
    await page.context().close();
  });

  it.each([
    [901, 3],
    [900, 1],
  ])('lays the stage cards in the grid at %i px as %i column(s)', async (width, columns) => {
    const page = await openLesson(shared.browser, shared.lesson.url, { width, height: 900 });
    await page.waitForSelector('.trial-stage-grid');
    expect(await gridColumns(page)).toBe(columns);
    await page.context().close();
  });

  it.each([['第一阶段：看懂冒泡过程'], ['第二阶段：代码互动拼装'], ['第三阶段：冒泡升级']])(
    'opens %s from its card, and a reload returns home',
    async (heading) => {
      const page = await openLesson(shared.browser, shared.lesson.url);
      await page.getByRole('button', { name: new RegExp(heading) }).click();
      await page.waitForSelector('.interactive-page');
      expect(await page.locator('.trial-stage-grid').count()).toBe(0);
      expect(new URL(page.url()).pathname).toBe('/');
      await page.reload();
      await page.waitForSelector('.trial-stage-grid');
      expect(await page.locator('.interactive-page').count()).toBe(0);
      await page.context().close();
    },
  );

  it.each([
    ['第一阶段：看懂冒泡过程', '返回冒泡模块'],
    ['第二阶段：代码互动拼装', '返回冒泡模块'],
    ['第三阶段：冒泡升级', '返回体验首页'],
  ])('back home from %s, focus is on its card, and Enter opens it again', async (heading, back) => {
    const page = await openLesson(shared.browser, shared.lesson.url);
    const card = page.getByRole('button', { name: new RegExp(heading) });
    await card.click();
    await page.waitForSelector('.interactive-page');
    await page.getByRole('banner').getByRole('button', { name: back }).click();
    await page.waitForSelector('.trial-stage-grid');
    await expect.poll(() => card.evaluate((c) => c === document.activeElement)).toBe(true);
    await page.keyboard.press('Enter');
    await page.waitForSelector('.interactive-page');
    expect(await page.locator('.trial-stage-grid').count()).toBe(0);
    await page.context().close();
  });

  it('disables the survey button in a build without a survey address', async () => {
    const page = await openLesson(shared.browser, shared.lesson.url);
    const button = page.getByRole('button', { name: '填写调查问卷' });
    const style = await button.evaluate((b) => {
      const s = getComputedStyle(b);
      return { opacity: s.opacity, cursor: s.cursor, weight: s.fontWeight };
    });
    if (process.env.MOSSBEAM_SURVEY_URL) {
      expect(await button.isEnabled()).toBe(true);
    } else {
      expect(await button.isDisabled()).toBe(true);
      expect(style).toEqual({ opacity: '0.52', cursor: 'not-allowed', weight: '900' });
    }
    await page.context().close();
  });
});
