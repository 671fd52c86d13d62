// The trace player through the real launcher in Chromium: opened from stage 2's
// completion page and stage 3's summary, stepped by mouse and by keyboard to the
// end, fed the student's own numbers, closed back onto its button, sliding a swap
// only when motion is welcome; and stage 1's replay holding off the automatic advance.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { audit, describeFinding } from './axeAudit';
import { lessonInBrowser } from './harness';
import { layoutProblems } from './walkChecks';
import { clicksIn, press as pressAll, solutions } from './solutions';

const shared = lessonInBrowser();

/** Set MOSSBEAM_SHOTS to a folder to keep pictures of the player for a look. */
const shotsDir = process.env.MOSSBEAM_SHOTS;
async function shot(page: Page, name: string) {
  if (!shotsDir) return;
  mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: join(shotsDir, `trace-${name}.png`) });
}

type Size = { width: number; height: number };

async function openHome(size: Size = { width: 1366, height: 768 }, reducedMotion: 'reduce' | 'no-preference' = 'no-preference') {
  const context = await shared.browser.newContext({ viewport: size, reducedMotion });
  // Every scripted slide of a number in the player, as it starts.
  await context.addInitScript(() => {
    const slides: string[] = [];
    Object.assign(window, { __traceSlides: slides });
    const animate = Reflect.get<Element, 'animate'>(Element.prototype, 'animate');
    Element.prototype.animate = function (this: Element, ...args: Parameters<Element['animate']>) {
      if (this.classList.contains('trace-cell')) slides.push(this.textContent ?? '');
      return animate.apply(this, args);
    };
  });
  const page = await context.newPage();
  await page.goto(shared.lesson.url);
  await page.locator('h1', { hasText: '冒泡排序互动闯关' }).waitFor();
  return page;
}

const wayOn = (page: Page) => page.locator('[data-next-button]');

/** Plays a stage through and lands on its close: stage 2's completion page or stage 3's summary. */
async function toClose(page: Page, stage: 2 | 3) {
  await page.getByRole('button', { name: stage === 2 ? /第二阶段/ : /第三阶段/ }).click();
  for (const level of solutions[stage - 1][1]) {
    await level.solve(clicksIn(page));
    await page.locator(level.verdict).waitFor();
    await wayOn(page).click();
  }
  await page.locator('h1', { hasText: stage === 2 ? '阶段结算：代码拼装完成' : '冒泡升级完成：监视器已经装好' }).waitFor();
}

const opener = (page: Page) => page.getByRole('button', { name: '看代码运行', exact: true });
const dialog = (page: Page) => page.getByRole('dialog', { name: '看代码运行' });
const inDialog = (page: Page, name: string) => dialog(page).getByRole('button', { name, exact: true });

async function shown(page: Page) {
  const d = dialog(page);
  return {
    counter: (await d.locator('.trace-counter').textContent())?.trim(),
    lit: (await d.locator('[aria-current="step"]').textContent())?.trim(),
    row: (await d.locator('.trace-cell').allTextContents()).join(' '),
    counts: await d.locator('.trace-counts').textContent(),
    caption: await d.locator('[aria-live="polite"] p').first().textContent(),
    saving: (await d.locator('.trace-saving').count()) > 0 ? await d.locator('.trace-saving').textContent() : null,
  };
}

/** What spills or breaks in the page as it stands, from a wide monitor to a small phone. */
async function spillsAtEverySize(page: Page): Promise<string[]> {
  const spills: string[] = [];
  for (const [width, height] of [
    [1920, 1080],
    [1366, 768],
    [1024, 768],
    [768, 1024],
    [390, 844],
    [320, 568],
  ]) {
    await page.setViewportSize({ width, height });
    for (const p of await page.evaluate(layoutProblems, width)) spills.push(`${width}×${height}: ${p}`);
  }
  return spills;
}

const focusedText = (page: Page) => page.evaluate(() => document.activeElement?.textContent ?? null);
const focusInDialog = (page: Page) => page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]'));

describe('the trace player in Chromium through the launcher', () => {
  it('stage 2: opens by mouse on the lesson’s array, steps by mouse and keys to the end, and Escape returns focus', async () => {
    const page = await openHome();
    await toClose(page, 2);
    await opener(page).click();
    await dialog(page).waitFor();
    expect(await focusedText(page)).toBe('播放');
    // The page behind is out of reach while the player is open.
    expect(await page.locator('#root').getAttribute('aria-hidden')).toBe('true');
    expect(await shown(page)).toMatchObject({ counter: '第 1 / 31 步', lit: 'for(int i = 1; i <= n - 1; i++){', row: '5 2 8 1 4' });
    for (let k = 0; k < 7; k++) await inDialog(page, '下一步').click();
    expect(await shown(page)).toEqual({
      counter: '第 8 / 31 步',
      lit: 'if(a[j] > a[j+1]){',
      row: '2 5 8 1 4',
      counts: '比较 3 次 · 交换 1 次',
      caption: '比较 a[2]=8 和 a[3]=1：前面更大，交换',
      saving: null,
    });
    await inDialog(page, '下一步').click();
    expect(await shown(page)).toMatchObject({ lit: 'swap(a[j], a[j+1]);', row: '2 5 1 8 4', counts: '比较 3 次 · 交换 2 次' });
    await shot(page, 'stage2-mid-1366');
    for (let k = 8; k < 30; k++) await page.keyboard.press('ArrowRight');
    expect(await shown(page)).toEqual({
      counter: '第 31 / 31 步',
      lit: '}',
      row: '1 2 4 5 8',
      counts: '比较 10 次 · 交换 6 次',
      caption: '排序结束：4 轮全部排完',
      saving: null,
    });
    expect(await dialog(page).locator('.trace-cell.is-locked').count()).toBe(5);
    await page.keyboard.press('Home');
    expect((await shown(page)).counter).toBe('第 1 / 31 步');
    await page.keyboard.press('Escape');
    await dialog(page).waitFor({ state: 'detached' });
    expect(await focusedText(page)).toBe('看代码运行');
    expect(await page.locator('#root').getAttribute('aria-hidden')).toBeNull();
    await page.context().close();
  });

  it('stage 3: opens by keyboard, walks to the break, shows the saving, takes and refuses own numbers, keeps Tab inside', async () => {
    const page = await openHome();
    await toClose(page, 3);
    await opener(page).focus();
    await page.keyboard.press('Enter');
    await dialog(page).waitFor();
    const seen: Record<number, Awaited<ReturnType<typeof shown>>> = {};
    for (let k = 1; k < 33; k++) {
      await page.keyboard.press('ArrowRight');
      if (k === 9 || k === 31) seen[k + 1] = await shown(page);
    }
    expect(seen[10]).toMatchObject({
      counter: '第 10 / 33 步',
      lit: 'flag = true;',
      row: '3 6 5 7 8',
      caption: '这一轮发生了交换：flag = true',
    });
    expect(seen[32]).toMatchObject({
      lit: 'break;',
      caption: '这一轮没有交换，flag 仍是 false，提前结束',
      counts: '比较 9 次 · 交换 2 次',
    });
    expect(await shown(page)).toMatchObject({
      counter: '第 33 / 33 步',
      row: '3 5 6 7 8',
      saving: '不用 flag：比较 10 次；用 flag：比较 9 次',
    });
    // Focus goes round inside the player, never to the page behind.
    for (let k = 0; k < 16; k++) {
      await page.keyboard.press('Tab');
      expect(await focusInDialog(page)).toBe(true);
    }
    const field = dialog(page).getByLabel('自己的数字');
    for (const [typed, message] of [
      ['1 2 3 4 5 6 7 8 9', '最多 8 个数，现在有 9 个'],
      ['5 2.5 1', '“2.5”是小数：只能输入整数'],
      ['3 1000', '“1000”太大了：每个数都要在 0 到 999 之间'],
    ]) {
      await field.fill(typed);
      await inDialog(page, '换成这组数字').click();
      expect(await dialog(page).locator('.trace-own-message').textContent()).toBe(message);
      expect(await field.getAttribute('aria-invalid')).toBe('true');
      expect(await shown(page)).toMatchObject({ counter: '第 33 / 33 步', row: '3 5 6 7 8' });
      expect(await focusedText(page)).toBe('');
    }
    await field.fill('1，2，3，4，5');
    await field.press('Enter');
    expect(await shown(page)).toMatchObject({ counter: '第 1 / 13 步', row: '1 2 3 4 5' });
    expect(await field.getAttribute('aria-invalid')).toBe('false');
    await inDialog(page, '下一步').focus();
    await page.keyboard.press('End');
    expect(await shown(page)).toMatchObject({ counter: '第 13 / 13 步', saving: '不用 flag：比较 10 次；用 flag：比较 4 次' });
    // Nothing spills or breaks, from a wide monitor to a small phone, with the saving line shown.
    expect(await spillsAtEverySize(page)).toEqual([]);
    await inDialog(page, '关闭').click();
    await dialog(page).waitFor({ state: 'detached' });
    expect(await focusedText(page)).toBe('看代码运行');
    await page.context().close();
  });

  it.each([
    ['no-preference', true],
    ['reduce', false],
  ] as const)('a swap slides only when motion is welcome (%s)', async (motion, slides) => {
    const page = await openHome({ width: 1366, height: 768 }, motion);
    await toClose(page, 3);
    await opener(page).click();
    await dialog(page).waitFor();
    // Steps 8 and 9: the compare of 7 and 5, then their swap.
    for (let k = 0; k < 8; k++) await inDialog(page, '下一步').click();
    expect((await shown(page)).row).toBe('3 6 5 7 8');
    const started = await page.evaluate(
      () =>
        new Promise<string[]>((done) =>
          requestAnimationFrame(() => requestAnimationFrame(() => done((window as unknown as { __traceSlides: string[] }).__traceSlides))),
        ),
    );
    if (slides) expect(started.sort()).toEqual(['5', '7']);
    else expect(started).toEqual([]);
    await page.context().close();
  });

  it('the open player fits every size mid-run, and passes the accessibility audit mid-run, with a refused entry, on a laptop and a phone', async () => {
    const page = await openHome({ width: 1366, height: 768 }, 'reduce');
    await toClose(page, 3);
    await opener(page).click();
    await dialog(page).waitFor();
    for (let k = 0; k < 7; k++) await inDialog(page, '下一步').click();
    // Mid-run every variable holds a value, the flag its longest.
    expect(await dialog(page).locator('.trace-vars').textContent()).toBe('n5i1j2flagfalse');
    expect(await spillsAtEverySize(page)).toEqual([]);
    await page.setViewportSize({ width: 1366, height: 768 });
    const findings: string[] = [];
    findings.push(...(await audit(page)).map(describeFinding));
    await dialog(page).getByLabel('自己的数字').fill('1 2 x');
    await inDialog(page, '换成这组数字').click();
    findings.push(...(await audit(page)).map(describeFinding));
    await page.setViewportSize({ width: 390, height: 844 });
    findings.push(...(await audit(page)).map(describeFinding));
    expect(findings).toEqual([]);
    await page.context().close();
  });

  it('stage 1: with "自动下一关" on, opening the replay after level 7 keeps the stage open', async () => {
    const page = await openHome({ width: 1280, height: 900 });
    await page.getByRole('button', { name: /第一阶段/ }).click();
    const levels = solutions[0][1];
    for (const level of levels.slice(0, -1)) {
      await level.solve(clicksIn(page));
      await wayOn(page).click();
    }
    await page.getByRole('button', { name: /设置/ }).click();
    await page.getByRole('switch', { name: /自动下一关/ }).click();
    await levels[levels.length - 1].solve(clicksIn(page));
    await pressAll(clicksIn(page), '回放第一轮');
    await page.getByRole('dialog', { name: '第一轮回放' }).waitFor();
    await page.waitForTimeout(3000);
    expect(await page.locator('h1').first().textContent()).toContain('第 7 关');
    await page.context().close();
  });
});

describe('pictures of the player', () => {
  it.runIf(shotsDir)('mid-trace and at the end of the upgraded program, on a laptop and a phone', async () => {
    for (const [size, label] of [
      [{ width: 1366, height: 768 }, '1366'],
      [{ width: 390, height: 844 }, '390'],
    ] as const) {
      const page = await openHome(size, 'reduce');
      await toClose(page, 3);
      await opener(page).click();
      await dialog(page).waitFor();
      for (let k = 0; k < 8; k++) await inDialog(page, '下一步').click();
      await shot(page, `stage3-mid-${label}`);
      await page.keyboard.press('End');
      await shot(page, `stage3-end-${label}`);
      await page.keyboard.press('Escape');
      await shot(page, `stage3-summary-${label}`);
      await page.context().close();
    }
  });
});
