// Stage 2 end to end: the real launcher serves the built lesson to Chromium,
// with a content override already in local storage when the page loads.
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lessonInBrowser } from './harness';
import { clicksIn, matchAll, matchPair, pickTokens, stage2Lines, wrongPair } from './solutions';

const storageKey = 'mossbeam.bubbleCodeInteractiveConfig.v7';
const override = {
  steps: [
    { title: '第 1 关：代码暗语（教师版）' },
    null,
    null,
    // Level 4 with a smaller pool, written with other spacing than the built-in answer.
    { candidateTokens: ['n - i', 'N-1', 'n'], correctTokens: ['n - 1'] },
    null,
    { referenceCodeNote: '老师补充：一句代码就能完成交换。' },
  ],
};

/** Set MOSSBEAM_SHOTS to a folder to keep screenshots of the walk for a look. */
const shotsDir = process.env.MOSSBEAM_SHOTS;
async function shot(page: Page, name: string) {
  if (shotsDir) await page.screenshot({ path: join(shotsDir, `stage2-${name}.png`), fullPage: true });
}

/** The lesson's lines, but level 4 as the override's pool offers it: "N-1", drawn in lower case. */
const codeLevels: Record<number, string[]> = {
  1: stage2Lines[1].right,
  2: stage2Lines[2].right,
  3: stage2Lines[3].right,
  4: ['n-1'],
  6: stage2Lines[6].right,
};

const titles = [
  '第 1 关：代码暗语（教师版）',
  '第 2 关：交换译码',
  '第 3 关：边界暗号（5轮示例）',
  '第 4 关：排几轮',
  '第 5 关：内外暗号',
  '第 6 关：大海捞针',
];

const shared = lessonInBrowser();

async function openWithOverride(viewport = { width: 1280, height: 900 }): Promise<Page> {
  const context = await shared.browser.newContext({ viewport });
  await context.addInitScript(({ key, value }) => window.localStorage.setItem(key, value), {
    key: storageKey,
    value: JSON.stringify(override),
  });
  const page = await context.newPage();
  await page.goto(shared.lesson.url);
  return page;
}

async function expectTitle(page: Page, title: string) {
  await page.locator('h1', { hasText: title }).waitFor();
  expect(await page.locator('h1').textContent()).toBe(title);
}

const token = (page: Page, text: string) => page.getByRole('button', { name: text, exact: true }).and(page.locator('.code-token'));

const pickAll = (page: Page, tokens: string[]) => pickTokens(clicksIn(page), tokens);

async function enterStage2(page: Page) {
  await page.getByRole('button', { name: /第二阶段：代码互动拼装/ }).click();
  await expectTitle(page, titles[0]);
}

/** Plays all six levels with "下一关" and lands on the completion page. */
async function walkToCompletion(page: Page, look = false) {
  for (let n = 1; n <= 6; n++) {
    await expectTitle(page, titles[n - 1]);
    if (n === 5) {
      await matchAll(clicksIn(page));
      await page.locator('.code-match-feedback.done').waitFor();
    } else {
      await pickAll(page, codeLevels[n]);
      await page.locator('.interactive-status-line.correct').waitFor();
    }
    if (look) await shot(page, `level${n}-solved`);
    await page.getByRole('button', { name: '下一关', exact: true }).click();
  }
  await expectTitle(page, '阶段结算：代码拼装完成');
}

describe('stage 2 in Chromium through the launcher', () => {
  it('walks all six levels with the override applied and reaches the completion page', async () => {
    const page = await openWithOverride();
    await enterStage2(page);

    // A wrong line first: red slots, the verdict, its hint and the reset.
    await pickAll(page, stage2Lines[1].wrong);
    await page.locator('.interactive-status-line.wrong').waitFor();
    expect(await page.locator('.code-slot.is-wrong').count()).toBe(3);
    await page.getByRole('button', { name: '查看提示' }).click();
    await shot(page, 'level1-wrong');
    await page.getByRole('button', { name: '重新拼装' }).click();
    expect(await page.locator('.code-slot.is-filled').count()).toBe(0);

    // The override shows where it was given and nowhere else.
    await pickAll(page, codeLevels[1]);
    await page.getByRole('button', { name: '下一关', exact: true }).click();
    for (const n of [2, 3]) {
      await expectTitle(page, titles[n - 1]);
      await pickAll(page, codeLevels[n]);
      await page.getByRole('button', { name: '下一关', exact: true }).click();
    }
    await expectTitle(page, titles[3]);
    expect(await page.locator('.code-token').allTextContents()).toEqual(['n - i', 'n-1', 'n']);
    await page.getByRole('button', { name: '上一页' }).click();
    await expectTitle(page, titles[2]);
    expect(await page.locator('.code-scene-card').count()).toBe(5);
    await shot(page, 'level3');
    await page.getByRole('button', { name: '上一页' }).click();
    await expectTitle(page, titles[1]);
    await page.getByRole('button', { name: '上一页' }).click();
    await expectTitle(page, titles[0]);

    await walkToCompletion(page, true);
    const program = await page.locator('.code-final-panel pre').textContent();
    expect(program!.split('\n')).toHaveLength(26);
    expect(program!.split('\n').at(-1)).toBe('}');
    await shot(page, 'completion');
    await page.context().close();
  });

  it('shows the override note on level 6 and a wrong match on level 5', async () => {
    const page = await openWithOverride();
    await enterStage2(page);
    for (const n of [1, 2, 3, 4]) {
      await pickAll(page, codeLevels[n]);
      await page.getByRole('button', { name: '下一关', exact: true }).click();
    }
    await expectTitle(page, titles[4]);
    await matchPair(clicksIn(page), wrongPair);
    await page.locator('.code-match-feedback.wrong').waitFor();
    await shot(page, 'level5-wrong');
    await matchAll(clicksIn(page));
    await page.getByRole('button', { name: '下一关', exact: true }).click();
    await expectTitle(page, titles[5]);
    expect(await page.locator('.code-reference-panel p').textContent()).toBe('老师补充：一句代码就能完成交换。');
    await page.getByRole('button', { name: '⚙ 设置' }).click();
    await shot(page, 'level6-settings');
    await page.context().close();
  });

  // Each way off the completion page needs its own walk there; the restart
  // comes last on the page walked for the layouts, and opens the level-1 layout.
  describe('one walk to the completion page at 900 px', () => {
    let page: Page;
    beforeAll(async () => {
      page = await openWithOverride({ width: 900, height: 900 });
      await enterStage2(page);
      await walkToCompletion(page);
    });
    afterAll(() => page.context().close());

    it.each([900, 740])('lays out at %ipx: completion', async (width) => {
      await page.setViewportSize({ width, height: 900 });
      // The program never wraps: it scrolls sideways inside its block instead.
      const block = page.locator('.code-final-panel pre');
      const lineHeight = await block.evaluate((el) => parseFloat(getComputedStyle(el).lineHeight));
      const box = await block.evaluate((el) => ({ height: el.clientHeight, padding: parseFloat(getComputedStyle(el).paddingTop) * 2 }));
      expect(Math.round((box.height - box.padding) / lineHeight)).toBe(26);
      // At 920px and below the explanations stand under the program.
      const [program, explain] = await Promise.all(['.code-final-panel', '.code-explain-panel'].map((s) => page.locator(s).boundingBox()));
      expect(explain!.y).toBeGreaterThan(program!.y + program!.height - 1);
      await shot(page, `completion-${width}`);
    });

    it('completion button 重新挑战本阶段 restarts stage 2 at level 1 with empty slots', async () => {
      await page.locator('.code-completion-actions').getByRole('button', { name: '重新挑战本阶段' }).click();
      await expectTitle(page, titles[0]);
      expect(await page.locator('.code-slot').allTextContents()).toEqual(['', '', '']);
      expect(await page.locator('.interactive-status-line').count()).toBe(0);
    });

    it('lays out at 740px: level1', async () => {
      await page.setViewportSize({ width: 740, height: 900 });
      // The header stacks with its actions under the title; slots and cards shrink.
      const [heading, actions] = await Promise.all(
        ['.interactive-header h1', '.interactive-header-actions'].map((s) => page.locator(s).boundingBox()),
      );
      expect(actions!.y).toBeGreaterThan(heading!.y + heading!.height - 1);
      expect(await token(page, 'a[j]').evaluate((el) => getComputedStyle(el).fontSize)).toBe('19px');
      await pickAll(page, ['a[j]', '>']);
      expect(await page.locator('.code-slot.is-filled').allTextContents()).toEqual(['a[j]', '>']);
      await shot(page, 'level1-740');
    });
  });

  it.each([
    ['进入第三阶段', 'opens stage 3'],
    ['返回体验首页', 'goes home from the action row'],
  ])('completion button %s %s', async (button) => {
    const page = await openWithOverride();
    await enterStage2(page);
    await walkToCompletion(page);
    await page.locator('.code-completion-actions').getByRole('button', { name: button }).click();
    if (button === '进入第三阶段') {
      await page.locator('.interactive-header', { hasText: '第三阶段' }).waitFor();
      expect(await page.locator('.code-completion-page').count()).toBe(0);
    } else {
      await expectTitle(page, '冒泡排序互动闯关');
    }
    await page.context().close();
  });

  it('the header button of the completion page goes home too', async () => {
    const page = await openWithOverride();
    await enterStage2(page);
    await walkToCompletion(page);
    await page.locator('.code-completion-header').getByRole('button', { name: '返回体验首页' }).click();
    await expectTitle(page, '冒泡排序互动闯关');
    await page.context().close();
  });
});
