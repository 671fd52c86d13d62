// The built stylesheet as Chromium reads it: what the minifier once dropped shows.
import { describe, expect, it } from 'vitest';
import { lessonInBrowser, openLesson } from './harness';

const shared = lessonInBrowser();

describe('the built stylesheet in Chromium', () => {
  it('blurs what lies behind the open settings panel', async () => {
    const page = await openLesson(shared.browser, shared.lesson.url);
    await page.getByRole('button', { name: /第一阶段/ }).click();
    await page.locator('.interactive-settings-button').click();
    const panel = page.locator('.interactive-settings-panel');
    expect(await panel.evaluate((e) => getComputedStyle(e).backdropFilter)).toBe('blur(10px)');
    await page.context().close();
  });
});
