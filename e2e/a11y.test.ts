// Accessibility checks with axe-core on every page, level and answered state of
// the built lesson, at a desktop and a phone width: nothing "serious" or
// "critical" (contrast, names, landmarks, keyboard reach of scrolling blocks).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { lessonInBrowser } from './harness';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const shared = lessonInBrowser();

interface Finding {
  where: string;
  rule: string;
  impact: string;
  targets: string[];
  summary: string;
}

declare global {
  interface Window {
    axe: {
      run: (
        context: Document,
        options: object,
      ) => Promise<{
        violations: Array<{ id: string; impact: string | null; nodes: Array<{ target: unknown[]; failureSummary?: string }> }>;
      }>;
    };
  }
}

/** The serious and critical violations axe finds on the page as it stands. */
async function audit(page: Page, where: string): Promise<Finding[]> {
  // Evaluated rather than added as a script tag, so the page's own rules never block it.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  // Let entry animations and colour transitions settle before colours are measured.
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getTiming().iterations !== Infinity)
        .map((a) => a.finished.catch(() => undefined)),
    ),
  );
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      rule: v.id,
      impact: v.impact ?? '',
      targets: v.nodes.map((n) => String(n.target)),
      summary: v.nodes[0]?.failureSummary ?? '',
    }));
  });
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical').map((v) => ({ where, ...v }));
}

const press = (page: Page, name: string) => page.getByRole('button', { name, exact: true }).click();
const title = (page: Page) => page.locator('h1').textContent();

async function waitForTitle(page: Page, text: string) {
  await expect.poll(() => title(page)).toBe(text);
}

async function open(width: number): Promise<Page> {
  const context = await shared.browser.newContext({ viewport: { width, height: 900 }, reducedMotion: 'reduce' });
  const page = await context.newPage();
  await page.goto(shared.lesson.url);
  await waitForTitle(page, '冒泡排序互动闯关');
  return page;
}

/** Stage 1, each level (both phases of level 6) before and after its answer, one wrong state and the open settings. */
async function walkStage1(page: Page, found: Finding[]) {
  await page.getByRole('button', { name: /第一阶段/ }).click();
  await page.getByText('本阶段任务').waitFor();
  const answers = [
    ['数字 8'],
    ['数字 5', '数字 2'],
    ['数字 2', '数字 5'],
    ['数字 5', '数字 8'],
    ['数字 5', '数字 8'],
    ['数字 1', '数字 8'],
    ['数字 4', '数字 8'],
    ['数字 4'],
  ];
  for (const [i, answer] of answers.entries()) {
    const where = `stage 1 step ${i + 1}`;
    found.push(...(await audit(page, `${where} start`)));
    if (i === 0) {
      await press(page, '数字 5');
      found.push(...(await audit(page, `${where} wrong`)));
      await page.locator('.interactive-settings-button').click();
      found.push(...(await audit(page, `${where} settings open`)));
      await page.locator('.interactive-settings-button').click();
    }
    for (const name of answer) await press(page, name);
    await page.locator('.interactive-status-line.correct').waitFor();
    found.push(...(await audit(page, `${where} solved`)));
    if (i < answers.length - 1) await page.locator('[data-next-button]').click();
  }
}

const stage2Lines: Record<number, string[]> = {
  1: ['a[j]', '>', 'a[j+1]'],
  2: ['tmp = a[j];', 'a[j] = a[j+1];', 'a[j+1] = tmp;'],
  3: ['n-i-1'],
  4: ['n - 1'],
  6: ['swap', '(', 'a[j]', ',', 'a[j+1]', ')', ';'],
};
const stage2Pairs = [
  ['for(int i = 1', '控制第几轮巡查'],
  ['for(int j = 0', '控制这一轮从左到右查几次'],
  ['if(a[j] > a[j+1])', '判断相邻两个数是否需要交换'],
  ['交换两个数字', '把较大的数往右送'],
] as const;

/** Stage 2, each level before and after its answer, one wrong line, and the completion page. */
async function walkStage2(page: Page, found: Finding[]) {
  await page.getByRole('button', { name: /第二阶段/ }).click();
  await page.locator('.code-token').first().waitFor();
  const token = (text: string) => page.getByRole('button', { name: text, exact: true }).and(page.locator('.code-token'));
  for (let level = 1; level <= 6; level++) {
    const where = `stage 2 level ${level}`;
    found.push(...(await audit(page, `${where} start`)));
    if (level === 5) {
      for (const [code, meaning] of stage2Pairs) {
        await page.locator('.code-match-card.code-side', { hasText: code }).click();
        await page.locator('.code-match-card.meaning-side', { hasText: meaning }).click();
      }
      await page.locator('.code-match-feedback.done').waitFor();
    } else {
      if (level === 1) {
        for (const t of ['a[j+1]', '>', 'a[j]']) await token(t).click();
        await page.locator('.interactive-status-line.wrong').waitFor();
        found.push(...(await audit(page, `${where} wrong`)));
        await press(page, '重新拼装');
      }
      for (const t of stage2Lines[level]) await token(t).click();
      await page.locator('.interactive-status-line.correct').waitFor();
    }
    found.push(...(await audit(page, `${where} solved`)));
    await page.locator('[data-next-button]').click();
  }
  await waitForTitle(page, '阶段结算：代码拼装完成');
  found.push(...(await audit(page, 'stage 2 completion')));
}

/** Stage 3, each level before and after its answer, and the summary. */
async function walkStage3(page: Page, found: Finding[]) {
  await page.getByRole('button', { name: /第三阶段/ }).click();
  await waitForTitle(page, '第 1 关：第 3 轮以后还会变吗？');
  const feedbackTitle = page.locator('.upgrade-feedback .feedback-title');
  found.push(...(await audit(page, 'stage 3 level 1 start')));
  for (const n of ['3', '5', '6', '7', '8']) await press(page, n);
  await expect.poll(() => feedbackTitle.textContent()).toBe('第 3 轮填写正确');
  await press(page, '结束排序');
  found.push(...(await audit(page, 'stage 3 level 1 solved')));
  await press(page, '下一关');

  await waitForTitle(page, '第 2 关：监视器监视交换变化');
  found.push(...(await audit(page, 'stage 3 level 2 start')));
  for (const value of ['false', 'true', 'false', 'true', 'false', 'true', 'false', 'false']) await press(page, `flag = ${value}`);
  await press(page, '检查监视器');
  found.push(...(await audit(page, 'stage 3 level 2 wrong')));
  await press(page, '重新填写');
  for (const value of ['false', 'true', 'false', 'true', 'false', 'false', 'false', 'false']) await press(page, `flag = ${value}`);
  await press(page, '检查监视器');
  found.push(...(await audit(page, 'stage 3 level 2 solved')));
  await press(page, '下一关');

  await waitForTitle(page, '第 3 关：监视器放在哪里？');
  found.push(...(await audit(page, 'stage 3 level 3 start')));
  await press(page, '位置 1');
  await press(page, '检查位置');
  found.push(...(await audit(page, 'stage 3 level 3 solved')));
  await press(page, '下一关');

  await waitForTitle(page, '第 4 关：把监视器接进代码');
  found.push(...(await audit(page, 'stage 3 level 4 start')));
  const cards = page.locator('.code-fragment-button');
  for (const [card, slot] of [
    [0, '位置 1'],
    [1, '位置 2'],
    [2, '位置 3'],
  ] as const) {
    await cards.nth(card).click();
    await press(page, slot);
  }
  await press(page, '检查代码');
  found.push(...(await audit(page, 'stage 3 level 4 solved')));
  await press(page, '查看阶段总结');
  await waitForTitle(page, '冒泡升级完成：监视器已经装好');
  found.push(...(await audit(page, 'stage 3 summary')));
}

// Each walk audits some twenty states; a busy machine needs the time.
describe.each([1280, 390])('axe at %ipx wide', { timeout: 240_000 }, (width) => {
  it('finds nothing serious on the home page and through stage 1 into stage 2', async () => {
    const page = await open(width);
    const found = await audit(page, 'home');
    await walkStage1(page, found);
    await page.getByRole('button', { name: '完成体验', exact: true }).click();
    await page.locator('.code-token').first().waitFor();
    found.push(...(await audit(page, 'stage 2 entered from stage 1')));
    expect(found).toEqual([]);
    await page.context().close();
  });

  it('finds nothing serious through stage 2 and its completion page', async () => {
    const page = await open(width);
    const found: Finding[] = [];
    await walkStage2(page, found);
    expect(found).toEqual([]);
    await page.context().close();
  });

  it('finds nothing serious through stage 3 and its summary', async () => {
    const page = await open(width);
    const found: Finding[] = [];
    await walkStage3(page, found);
    expect(found).toEqual([]);
    await page.context().close();
  });
});

describe('the audit itself', () => {
  it('reports a serious violation when there is one', async () => {
    // Guards the walks above: an empty list there must mean a clean page, not a silent audit.
    const page = await open(1280);
    await page.evaluate(() => {
      const p = document.createElement('p');
      p.textContent = '看不清的字';
      p.style.cssText = 'color: #777; background: #888';
      document.querySelector('main')?.append(p);
    });
    const found = await audit(page, 'home with a grey line');
    expect(found.map((f) => f.rule)).toContain('color-contrast');
    await page.context().close();
  });
});
