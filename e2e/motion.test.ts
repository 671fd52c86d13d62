// The lesson's movements in Chromium through the real launcher: the element
// that changes place runs an animation of the stated length right after the
// click, none under reduced motion, and it comes to rest where it would have
// stood without one. Then the replay of the first pass, played by keyboard.
// The movements ride along one walk of the whole lesson with motion and one
// with reduced motion (the walk's own states, each movement at the state whose
// last click sets it off), walked side by side.
import { beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { playwrightDriver, type LessonDriver } from './drivers';
import { lessonInBrowser } from './harness';
import { lessonStates } from './lessonWalk';

const shared = lessonInBrowser();

type Motion = 'no-preference' | 'reduce';

interface Slide {
  kind: string;
  duration: unknown;
  delay: unknown;
  state: string;
}

interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

interface Movement {
  name: string;
  /** The walk's state whose last click sets the movement off. */
  state: string;
  selector: string;
  /** The animation that must be running: a scripted slide ("Animation") or the stylesheet's ("CSSAnimation"). */
  want: { kind: string; duration: number; delay?: number };
}

const movements: Movement[] = [
  {
    name: 'the picked maximum travels into the lock zone',
    state: 's1-l1-solved',
    selector: '.locked-number strong',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: 'a candidate travels into its slot',
    state: 's1-l3-wrong',
    selector: '.swap-slot.is-filled',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: 'the compared pair swaps places in the full array',
    state: 's1-l3-solved',
    selector: '.swap-original-row .swap-fixed-number',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: 'the lock zone divider draws in',
    state: 's1-l7-solved',
    selector: '.boundary-divider',
    want: { kind: 'CSSAnimation', duration: 400 },
  },
  {
    name: 'a token travels from the pool to its slot',
    state: 's2-l1-wrong',
    selector: '.code-slot.is-filled',
    want: { kind: 'Animation', duration: 350 },
  },
  {
    name: '"结束排序" fills round 4 as a cascade (its last entry starts last)',
    state: 's3-l1-solved',
    selector: '[aria-label="第4轮结果"] .upgrade-slot:last-child',
    want: { kind: 'Animation', duration: 350, delay: 280 },
  },
];

const replayState = 's1-l7-solved';

/** What one walk saw of each movement: the animations one frame after its state was reached, and where the element rested. */
type Seen = Map<string, { running: Slide[]; rest: Box }>;

interface ReplaySeen {
  focusAfterAnswer: string | null | undefined;
  focusBeforeOpening: string | null | undefined;
  focusInDialog: string | null | undefined;
  steps: Array<{ caption: string | null; row: string }>;
  firstStepSlides: Slide[];
  locked: string | null;
  focusAfterClose: string | null | undefined;
  verdictAfterClose: string | null;
}

async function open(reducedMotion: Motion): Promise<Page> {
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
  return page;
}

/** Forgets the slides seen so far, so that a movement is judged only by what its own state's clicks set off. */
const forgetSlides = (page: Page) => page.evaluate(() => void ((window as unknown as { __slides: unknown[] }).__slides.length = 0));

/** The animations on the element one frame after the click: their kind, length and state. */
function animationsOf(page: Page, selector: string) {
  return page.evaluate(
    (sel) =>
      new Promise<Slide[]>((done) =>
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

/**
 * Brings every animation that ends to its end at once, as waiting would (the
 * pointing hand bounces without end and is left alone), so the walk goes on
 * at full speed; returns where the element then rests, if one is named.
 */
function finishAnimations(page: Page, selector?: string) {
  return page.evaluate((sel) => {
    for (const a of document.getAnimations()) if (a.effect?.getComputedTiming().iterations !== Infinity) a.finish();
    if (!sel) return undefined;
    const r = document.querySelector(sel)!.getBoundingClientRect();
    // On the page, not the screen: each walk may have scrolled its own way to get here.
    return { x: Math.round(r.x + scrollX), y: Math.round(r.y + scrollY), width: Math.round(r.width), height: Math.round(r.height) };
  }, selector);
}

const focused = (page: Page) => page.evaluate(() => document.activeElement?.textContent);

/** Right after level 7 is solved: the replay of the first pass, by keyboard, back onto its button. */
async function playReplay(page: Page): Promise<ReplaySeen> {
  const focusAfterAnswer = await focused(page);
  await page.keyboard.press('Shift+Tab');
  const focusBeforeOpening = await focused(page);
  await page.keyboard.press('Enter');
  const dialog = page.getByRole('dialog', { name: '第一轮回放' });
  await dialog.waitFor();
  const caption = dialog.locator('[aria-live="polite"]');
  const row = () => dialog.locator('.pass-replay-cell').allTextContents();
  const steps = [{ caption: await caption.textContent(), row: (await row()).join(' ') }];
  await page.keyboard.press('Tab');
  const focusInDialog = await focused(page);
  let firstStepSlides: Slide[] = [];
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('Enter');
    // The swap slides: the 2 travels left while the 5 travels right.
    if (i === 0) firstStepSlides = await animationsOf(page, '.pass-replay-cell');
    steps.push({ caption: await caption.textContent(), row: (await row()).join(' ') });
  }
  const locked = await dialog.locator('.is-locked').textContent();
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  return {
    focusAfterAnswer,
    focusBeforeOpening,
    focusInDialog,
    steps,
    firstStepSlides,
    locked,
    focusAfterClose: await focused(page),
    verdictAfterClose: await page.locator('.interactive-status-text').textContent(),
  };
}

/** One walk of the whole lesson, recording each movement as its state is reached. */
async function walk(motion: Motion) {
  const page = await open(motion);
  const moving = playwrightDriver(page);
  // A student lets a slide end before the next click; a click aimed at a
  // number still on its way lands on whatever it is passing over.
  const driver: LessonDriver = {
    ...moving,
    click: async (target) => {
      await finishAnimations(page);
      await moving.click(target);
    },
  };
  const seen: Seen = new Map();
  let replay: ReplaySeen | undefined;
  for (const state of lessonStates) {
    const movement = movements.find((m) => m.state === state.name);
    if (movement) await forgetSlides(page);
    try {
      await state.reach(driver);
    } catch (e) {
      throw new Error(`the walk with motion "${motion}" did not reach ${state.name}: ${String(e)}`, { cause: e });
    }
    if (movement) {
      const running = await animationsOf(page, movement.selector);
      seen.set(movement.name, { running, rest: (await finishAnimations(page, movement.selector))! });
    } else {
      await finishAnimations(page);
    }
    if (motion === 'no-preference' && state.name === replayState) replay = await playReplay(page);
  }
  const errors = await driver.errors();
  await page.context().close();
  return { seen, replay, errors };
}

let walks: Record<Motion, Awaited<ReturnType<typeof walk>>>;
beforeAll(async () => {
  const [moving, still] = await Promise.all([walk('no-preference'), walk('reduce')]);
  walks = { 'no-preference': moving, reduce: still };
}, 300_000);

describe('movements in Chromium', () => {
  it('both walks meet every movement without an error', () => {
    for (const motion of ['no-preference', 'reduce'] as const) {
      expect(walks[motion].errors).toEqual([]);
      expect([...walks[motion].seen.keys()]).toEqual(movements.map((m) => m.name));
    }
  });

  it.each(movements)('$name', ({ name, want }) => {
    const moving = walks['no-preference'].seen.get(name)!;
    const still = walks.reduce.seen.get(name)!;
    expect(moving.running).toContainEqual({ kind: want.kind, duration: want.duration, delay: want.delay ?? 0, state: 'running' });
    // Reduced motion keeps the stylesheet's own small effects as they were; the slides are gone.
    expect(still.running.filter((a) => a.kind === want.kind)).toEqual([]);
    expect(moving.rest).toEqual(still.rest);
  });
});

describe('the replay of the first pass', () => {
  it('plays the whole pass by keyboard, announced politely, and closes back onto its button', () => {
    const replay = walks['no-preference'].replay!;
    expect(replay.focusAfterAnswer).toBe('完成体验');
    expect(replay.focusBeforeOpening).toBe('回放第一轮');
    expect(replay.focusInDialog).toBe('下一步');
    expect(replay.firstStepSlides).toContainEqual({ kind: 'Animation', duration: 350, delay: 0, state: 'running' });
    expect(replay.steps).toEqual([
      { caption: '第一轮开始：5 2 8 1 4', row: '5 2 8 1 4' },
      { caption: '比较 5 和 2：前面更大，交换', row: '2 5 8 1 4' },
      { caption: '比较 5 和 8：前面不大，不交换', row: '2 5 8 1 4' },
      { caption: '比较 8 和 1：前面更大，交换', row: '2 5 1 8 4' },
      { caption: '比较 8 和 4：前面更大，交换', row: '2 5 1 4 8' },
      { caption: '第一轮结束：8 到达最右边，锁定', row: '2 5 1 4 8' },
    ]);
    expect(replay.locked).toBe('8');
    expect(replay.focusAfterClose).toBe('回放第一轮');
    expect(replay.verdictAfterClose).toBe('正确');
  });
});
