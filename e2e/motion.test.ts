// The lesson's movements in Chromium through the real launcher: the element
// that changes place runs an animation of the stated length right after the
// click, none under reduced motion, and it comes to rest where it would have
// stood without one. Then the replay of the first pass, played by keyboard.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { lessonInBrowser } from './harness';

const shared = lessonInBrowser();

async function open(reducedMotion: 'reduce' | 'no-preference', stage: RegExp): Promise<Page> {
  const context = await shared.browser.newContext({ viewport: { width: 1280, height: 900 }, reducedMotion });
  const page = await context.newPage();
  // The page's animations run at a tenth of their speed, so that a loaded machine still finds them under way.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Animation.enable');
  await cdp.send('Animation.setPlaybackRate', { playbackRate: 0.1 });
  // Each scripted slide as it starts, with its element: a loaded machine may answer the
  // click only after a slide has ended.
  await page.addInitScript(() => {
    const slides: Array<{ target: Element; animation: Animation; state: string }> = [];
    Object.assign(window, { __slides: slides });
    const animate = Reflect.get<Element, 'animate'>(Element.prototype, 'animate');
    Element.prototype.animate = function (this: Element, ...args: Parameters<Element['animate']>) {
      const animation = animate.apply(this, args);
      slides.push({ target: this, animation, state: animation.playState });
      return animation;
    };
  });
  await page.goto(shared.lesson.url);
  await page.getByRole('button', { name: stage }).click();
  return page;
}

const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const press = async (page: Page, ...names: string[]) => {
  for (const name of names) await button(page, name).click();
};

/** The animations on the element one frame after the click: their kind, length and state. */
function animationsOf(page: Page, selector: string) {
  return page.evaluate(
    (sel) =>
      new Promise<Array<{ kind: string; duration: unknown; delay: unknown; state: string }>>((done) =>
        requestAnimationFrame(() => {
          const el = document.querySelector(sel);
          const timing = (a: Animation) => ({ duration: a.effect?.getTiming().duration, delay: a.effect?.getTiming().delay });
          const slides = (window as unknown as { __slides: Array<{ target: Element; animation: Animation; state: string }> }).__slides;
          const running = (el?.getAnimations() ?? []).map((a) => ({ kind: a.constructor.name, ...timing(a), state: a.playState }));
          const started = slides.filter((s) => s.target === el).map((s) => ({ kind: 'Animation', ...timing(s.animation), state: s.state }));
          done([...running.filter((a) => a.kind !== 'Animation'), ...started]);
        }),
      ),
    selector,
  );
}

/** Where the element rests once every animation on the page has ended. */
function restingBox(page: Page, selector: string) {
  return page.evaluate(async (sel) => {
    // The pointing hand bounces without end; everything else comes to rest.
    const ending = document.getAnimations().filter((a) => a.effect?.getComputedTiming().iterations !== Infinity);
    await Promise.all(ending.map((a) => a.finished.catch(() => undefined)));
    const r = document.querySelector(sel)!.getBoundingClientRect();
    return { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height) };
  }, selector);
}

interface Movement {
  name: string;
  stage: RegExp;
  setup: (page: Page) => Promise<void>;
  change: (page: Page) => Promise<void>;
  selector: string;
  /** The animation that must be running: a scripted slide ("Animation") or the stylesheet's ("CSSAnimation"). */
  want: { kind: string; duration: number; delay?: number };
}

const stage1Answers = [['8'], ['5', '2'], ['2', '5'], ['5', '8'], ['5', '8'], ['1', '8'], ['4', '8']];
async function reachLevel7(page: Page) {
  for (const answer of stage1Answers) await press(page, ...answer.map((v) => `数字 ${v}`), '下一关');
}

const stage1 = /第一阶段：看懂冒泡过程/;
const stage2 = /第二阶段：代码互动拼装/;
const stage3 = /第三阶段：冒泡升级/;

const movements: Movement[] = [
  {
    name: 'the picked maximum travels into the lock zone',
    stage: stage1,
    setup: () => Promise.resolve(),
    change: (page) => press(page, '数字 8'),
    selector: '.locked-number strong',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: 'a candidate travels into its slot',
    stage: stage1,
    setup: (page) => press(page, '数字 8', '下一关', '数字 5', '数字 2', '下一关'),
    change: (page) => press(page, '数字 2'),
    selector: '.swap-slot.is-filled',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: 'the compared pair swaps places in the full array',
    stage: stage1,
    setup: (page) => press(page, '数字 8', '下一关', '数字 5', '数字 2', '下一关', '数字 2'),
    change: (page) => press(page, '数字 5'),
    selector: '.swap-original-row .swap-fixed-number',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: 'the lock zone divider draws in',
    stage: stage1,
    setup: (page) => reachLevel7(page),
    change: (page) => press(page, '数字 4'),
    selector: '.boundary-divider',
    want: { kind: 'CSSAnimation', duration: 400 },
  },
  {
    name: 'a token travels from the pool to its slot',
    stage: stage2,
    setup: () => Promise.resolve(),
    change: (page) => page.locator('button.code-token', { hasText: 'a[j+1]' }).click(),
    selector: '.code-slot.is-filled',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: '"结束排序" fills round 4 as a cascade (its last entry starts last)',
    stage: stage3,
    setup: async (page) => {
      await press(page, '3', '5', '6', '7', '8');
      await page.getByText('第 3 轮填写正确').waitFor();
    },
    change: (page) => press(page, '结束排序'),
    selector: '[aria-label="第4轮结果"] .upgrade-slot:last-child',
    want: { kind: 'Animation', duration: 350, delay: 280 },
  },
];

describe('movements in Chromium', { timeout: 300_000 }, () => {
  it.each(movements)('$name', async ({ stage, setup, change, selector, want }) => {
    const boxes = [];
    for (const motion of ['no-preference', 'reduce'] as const) {
      const page = await open(motion, stage);
      await setup(page);
      await change(page);
      const running = await animationsOf(page, selector);
      // Reduced motion keeps the stylesheet's own small effects as they were; the slides are gone.
      if (motion === 'reduce') expect(running.filter((a) => a.kind === want.kind)).toEqual([]);
      else expect(running).toContainEqual({ kind: want.kind, duration: want.duration, delay: want.delay ?? 0, state: 'running' });
      boxes.push(await restingBox(page, selector));
      await page.context().close();
    }
    expect(boxes[0]).toEqual(boxes[1]);
  });
});

describe('the replay of the first pass', { timeout: 300_000 }, () => {
  it('plays the whole pass by keyboard, announced politely, and closes back onto its button', async () => {
    const page = await open('no-preference', stage1);
    await reachLevel7(page);
    await press(page, '数字 4');
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe('完成体验');
    await page.keyboard.press('Shift+Tab');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('回放第一轮');
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: '第一轮回放' });
    await dialog.waitFor();
    const caption = dialog.locator('[aria-live="polite"]');
    const row = () => dialog.locator('.pass-replay-cell').allTextContents();
    const seen = [{ caption: await caption.textContent(), row: (await row()).join(' ') }];
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('下一步');
    for (let i = 0; i < 5; i++) {
      await page.keyboard.press('Enter');
      if (i === 0) {
        // The swap slides: the 2 travels left while the 5 travels right.
        const slides = await animationsOf(page, '.pass-replay-cell');
        expect(slides).toContainEqual({ kind: 'Animation', duration: 350, delay: 0, state: 'running' });
      }
      seen.push({ caption: await caption.textContent(), row: (await row()).join(' ') });
    }
    expect(seen).toEqual([
      { caption: '第一轮开始：5 2 8 1 4', row: '5 2 8 1 4' },
      { caption: '比较 5 和 2：前面更大，交换', row: '2 5 8 1 4' },
      { caption: '比较 5 和 8：前面不大，不交换', row: '2 5 8 1 4' },
      { caption: '比较 8 和 1：前面更大，交换', row: '2 5 1 8 4' },
      { caption: '比较 8 和 4：前面更大，交换', row: '2 5 1 4 8' },
      { caption: '第一轮结束：8 到达最右边，锁定', row: '2 5 1 4 8' },
    ]);
    expect(await dialog.locator('.is-locked').textContent()).toBe('8');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('回放第一轮');
    expect(await page.locator('.interactive-status-text').textContent()).toBe('正确');
    await page.context().close();
  });
});
