// Every change of place in the three stages, played in the page as a student
// plays it: the thing that moved slides (an animation of the stated length),
// nothing slides under reduced motion, and either way the page ends the same.
import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { CASCADE_STEP_MS, MOTION_MS } from '../kit/motion';
import { installMotion, type MotionStub } from '../testing/motion';
import { BubbleInteractiveDemoPage } from '../stage1/BubbleInteractiveDemoPage';
import { BubbleCodeDemoPage } from '../stage2/BubbleCodeDemoPage';
import { builtInCodeStageConfig, codeStageStorageKey } from '../stage2/config';
import { BubbleUpgradeDemoPage } from '../stage3/BubbleUpgradeDemoPage';

type User = ReturnType<typeof userEvent.setup>;
const noop = () => undefined;
const stage1 = () => <BubbleInteractiveDemoPage onBack={noop} onNext={noop} />;
const stage2 = () => <BubbleCodeDemoPage onBack={noop} onNext={noop} />;
const stage3 = () => <BubbleUpgradeDemoPage onBack={noop} />;

const button = (name: string) => screen.getByRole('button', { name });
const $ = (selector: string) => document.querySelector(selector)!;
const $$ = (selector: string) => [...document.querySelectorAll(selector)];
const press = async (user: User, ...names: string[]) => {
  for (const name of names) await user.click(button(name));
};
const pickNumbers = (user: User, ...values: number[]) => press(user, ...values.map((v) => `数字 ${v}`));
const pool = () => screen.getByRole('region', { name: '代码线索卡片' });
const pickTokens = async (user: User, ...tokens: string[]) => {
  for (const token of tokens) await user.click(within(pool()).getByRole('button', { name: token }));
};
/** The first levels of stage 1, each with its answer and the way on. */
const stage1Levels = [[8], [5, 2], [2, 5]];
const reachStage1Level = async (user: User, level: number) => {
  for (const answer of stage1Levels.slice(0, level - 1)) {
    await pickNumbers(user, ...answer);
    await press(user, '下一关');
  }
};
const solveRound3 = async (user: User) => {
  await press(user, '3', '5', '6', '7', '8');
  await screen.findByText('第 3 轮填写正确');
};
const reachStage3Level = async (user: User, level: 3 | 4) => {
  await solveRound3(user);
  await press(user, '结束排序', '下一关');
  for (const flag of ['false', 'true', 'false', 'true', 'false', 'false', 'false', 'false']) await press(user, `flag = ${flag}`);
  await press(user, '检查监视器', '下一关');
  if (level === 4) await press(user, '位置 1', '检查位置', '下一关');
};
const card = (n: number) => $$('.code-fragment-button')[n];

interface Movement {
  name: string;
  page: () => ReactElement;
  /** Brings the page to the moment before the change (no movement is looked at here). */
  setup?: (user: User) => Promise<void>;
  /** The change itself. */
  change: (user: User) => Promise<void>;
  /** The elements that must slide, as drawn after the change, with the delay of each. */
  moved: () => Array<[Element, number]>;
}

const movements: Movement[] = [
  {
    name: 'stage 1: the picked maximum travels into the lock zone',
    page: stage1,
    change: (user) => pickNumbers(user, 8),
    moved: () => [[$('.lock-cage .locked-number strong'), 0]],
  },
  {
    name: 'stage 1: a number picked for comparison travels into its slot',
    page: stage1,
    setup: (user) => reachStage1Level(user, 2),
    change: (user) => pickNumbers(user, 5),
    moved: () => [[$('.sequence-slot.is-filled'), 0]],
  },
  {
    name: 'stage 1: a candidate travels into its slot',
    page: stage1,
    setup: (user) => reachStage1Level(user, 3),
    change: (user) => pickNumbers(user, 5),
    moved: () => [[$('.swap-slot.is-filled'), 0]],
  },
  {
    name: 'stage 1: a cleared candidate travels back out of its slot',
    page: stage1,
    setup: async (user) => {
      await reachStage1Level(user, 3);
      await pickNumbers(user, 5);
    },
    change: (user) => user.click($('.swap-slot.is-filled')),
    moved: () => [[button('数字 5'), 0]],
  },
  {
    name: 'stage 1: after a correct fill the compared pair swaps places in the full array',
    page: stage1,
    setup: async (user) => {
      await reachStage1Level(user, 3);
      await pickNumbers(user, 2);
    },
    change: (user) => pickNumbers(user, 5),
    moved: () =>
      $$('.swap-original-row .swap-fixed-number')
        .slice(0, 2)
        .map((el) => [el, 0]),
  },
  {
    name: 'stage 2: a token travels from the pool to its slot',
    page: stage2,
    change: (user) => pickTokens(user, 'a[j]'),
    moved: () => [[$('.code-slot.is-filled'), 0]],
  },
  {
    name: 'stage 2: a token travels back from its slot to the pool',
    page: stage2,
    setup: (user) => pickTokens(user, 'a[j]'),
    change: (user) => user.click(button('代码空位 1：a[j]')),
    moved: () => [[within(pool()).getByRole('button', { name: 'a[j]' }), 0]],
  },
  {
    name: 'stage 2: the "交换后" scene plays its swap when its level appears',
    page: stage2,
    setup: (user) => pickTokens(user, 'a[j]', '>', 'a[j+1]'),
    change: (user) => press(user, '下一关'),
    moved: () => {
      const after = $('[aria-label="交换后"]');
      return [...after.querySelectorAll('.is-code-active')].map((el) => [el, 0]);
    },
  },
  {
    name: 'stage 3: "结束排序" fills round 4 as a cascade from round 3',
    page: stage3,
    setup: solveRound3,
    change: (user) => press(user, '结束排序'),
    moved: () => $$('[aria-label="第4轮结果"] .upgrade-slot').map((el, k) => [el, k * CASCADE_STEP_MS]),
  },
  {
    name: 'stage 3: "flag = false;" travels into the chosen place',
    page: stage3,
    setup: (user) => reachStage3Level(user, 3),
    change: (user) => press(user, '位置 2'),
    moved: () => [[button('位置 2：flag = false;'), 0]],
  },
  {
    name: 'stage 3: a placed block travels to its place',
    page: stage3,
    setup: async (user) => {
      await reachStage3Level(user, 4);
      await user.click(card(0));
    },
    change: (user) => press(user, '位置 1'),
    moved: () => [[$('.code-action-slot.is-inserted'), 0]],
  },
  {
    name: 'stage 3: a block taken out travels back to its card',
    page: stage3,
    setup: async (user) => {
      await reachStage3Level(user, 4);
      await user.click(card(0));
      await press(user, '位置 1');
    },
    change: (user) => user.click($('.code-action-slot.is-inserted')),
    moved: () => [[card(0), 0]],
  },
];

let stub: MotionStub | undefined;
afterEach(() => stub?.restore());

/** Plays a movement and returns the animations it started and the page it left. */
async function play(movement: Movement, reducedMotion: boolean) {
  stub = installMotion({ reducedMotion });
  const user = userEvent.setup();
  const view = render(movement.page());
  await movement.setup?.(user);
  await act(() => stub!.frame());
  stub.calls.length = 0;
  await movement.change(user);
  await act(() => stub!.frame());
  const result = { calls: [...stub.calls], moved: movement.moved(), html: view.container.innerHTML };
  view.unmount();
  stub.restore();
  stub = undefined;
  return result;
}

describe('every change of place moves', () => {
  it.each(movements)('$name', async (movement) => {
    const animated = await play(movement, false);
    expect(animated.moved.length).toBeGreaterThan(0);
    for (const [el, delay] of animated.moved) {
      const calls = animated.calls.filter((c) => c.element === el);
      expect(calls, el.outerHTML).toHaveLength(1);
      expect(calls[0].options).toMatchObject({ duration: MOTION_MS, delay });
      // Only transform and opacity move: nothing is laid out again per frame.
      for (const frame of calls[0].keyframes) expect(Object.keys(frame).every((p) => p === 'transform' || p === 'opacity')).toBe(true);
    }
    const still = await play(movement, true);
    expect(still.calls).toEqual([]);
    expect(still.html).toBe(animated.html);
  });
});

describe('the "交换后" scene of stage 2, level 6', () => {
  it('plays its swap once, when it appears', async () => {
    localStorage.setItem(codeStageStorageKey, JSON.stringify({ steps: [{ scenes: builtInCodeStageConfig.steps[5].scenes }] }));
    stub = installMotion();
    const user = userEvent.setup();
    render(stage2());
    await act(() => stub!.frame());
    const after = $('[aria-label="交换后"]');
    const pair = [...after.querySelectorAll('.is-code-active')];
    expect(pair.map((el) => el.querySelector('.number-bubble-value')?.textContent)).toEqual(['3', '7']);
    expect(stub.calls.map((c) => c.element)).toEqual(pair);
    // Each slides from the other's place: the 3 from the right, the 7 from the left.
    const [three, seven] = stub.calls.map((c) => String(c.keyframes[0].transform));
    expect(three).toMatch(/^translate\(\d/);
    expect(seven).toMatch(/^translate\(-\d/);
    stub.calls.length = 0;
    await pickTokens(user, 'a[j]');
    await act(() => stub!.frame());
    expect(stub.calls.filter((c) => after.contains(c.element))).toEqual([]);
  });
});
