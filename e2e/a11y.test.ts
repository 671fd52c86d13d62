// The accessibility audit runs inside the lesson walk (layout.test.ts) at
// every state, at a desktop and a phone width. This makes sure an empty list
// there means a clean page, not a silent audit.
import { describe, expect, it } from 'vitest';
import { audit } from './axeAudit';
import { lessonInBrowser } from './harness';

const shared = lessonInBrowser();

describe('the audit itself', () => {
  it('reports a serious violation when there is one', async () => {
    const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 }, reducedMotion: 'reduce' });
    const page = await context.newPage();
    await page.goto(shared.lesson.url);
    await page.locator('h1', { hasText: '冒泡排序互动闯关' }).waitFor();
    expect(await audit(page)).toEqual([]);
    await page.evaluate(() => {
      const p = document.createElement('p');
      p.textContent = '看不清的字';
      p.style.cssText = 'color: #777; background: #888';
      document.querySelector('main')?.append(p);
    });
    expect((await audit(page)).map((f) => f.rule)).toContain('color-contrast');
    await context.close();
  });
});
