import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BubbleUpgradeDemoPage } from './BubbleUpgradeDemoPage';
import { checkpointIds, checkpointLabel, expectedFlag } from './lessonData';
import { expectCrossedByKeys, heardIn, liveItems } from '../testing/keyboard';

const button = (name: string) => screen.getByRole('button', { name });
const heading = () => screen.getByRole('heading', { level: 1 }).textContent;
const feedbackTitle = () => document.querySelector('.feedback-title')?.textContent;
const actionLabels = () => [...document.querySelectorAll('.interactive-actions button')].map((b) => b.textContent);

async function solveLevel1(user: ReturnType<typeof userEvent.setup>) {
  for (const n of ['3', '5', '6', '7', '8']) await user.click(button(n));
  await screen.findByText('第 3 轮填写正确');
  await user.click(button('结束排序'));
}

async function solveLevel2(user: ReturnType<typeof userEvent.setup>) {
  for (const id of checkpointIds) await user.click(button(expectedFlag(id) === 'true' ? 'flag = true' : 'flag = false'));
  await user.click(button('检查监视器'));
}

async function solveLevel3(user: ReturnType<typeof userEvent.setup>) {
  await user.click(button('位置 1'));
  await user.click(button('检查位置'));
}

async function solveLevel4(user: ReturnType<typeof userEvent.setup>) {
  const cards = () => [...document.querySelectorAll<HTMLButtonElement>('.code-fragment-button')];
  for (const [i, slot] of ['位置 1', '位置 2', '位置 3'].entries()) {
    await user.click(cards()[i]);
    await user.click(button(slot));
  }
  await user.click(button('检查代码'));
}

/** Solves the levels from `from` up to before `to` and goes on; level 5 is the summary. */
async function reachLevel(user: ReturnType<typeof userEvent.setup>, to: 2 | 3 | 4 | 5, from = 1) {
  const solvers = [solveLevel1, solveLevel2, solveLevel3, solveLevel4];
  for (let l = from; l < to; l++) {
    await solvers[l - 1](user);
    await user.click(button(l === 4 ? '查看阶段总结' : '下一关'));
  }
}

describe('the upgrade stage page', () => {
  let audioContexts: number;
  beforeEach(() => {
    audioContexts = 0;
    const counting = vi.fn(function AudioContextStandIn() {
      audioContexts += 1;
    });
    vi.stubGlobal('AudioContext', counting);
    vi.stubGlobal('webkitAudioContext', counting);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it('walks all four levels to the summary, silently and without storage', async () => {
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const getItem = vi.spyOn(Storage.prototype, 'getItem');
    const user = userEvent.setup();
    render(<BubbleUpgradeDemoPage onBack={() => {}} survey={<aside data-testid="survey" />} />);

    expect(heading()).toBe('第 1 关：第 3 轮以后还会变吗？');
    expect(feedbackTitle()).toBe('任务开始');
    expect(actionLabels()).toEqual(['返回模块', '重新填写']);
    await solveLevel1(user);
    expect(feedbackTitle()).toBe('第 3 轮排查结束，可以停止');
    expect(document.querySelector('.upgrade-feedback')).toHaveClass('correct');
    expect(document.querySelector('.upgrade-summary-card')).toHaveTextContent('本关发现：数组已经排好以后，后面的轮次不会再改变结果。');
    await user.click(button('下一关'));

    expect(heading()).toBe('第 2 关：监视器监视交换变化');
    expect(feedbackTitle()).toBe('监视器准备安装');
    await solveLevel2(user);
    expect(feedbackTitle()).toBe('监视器记录正确');
    await user.click(button('下一关'));

    expect(heading()).toBe('第 3 关：监视器放在哪里？');
    await solveLevel3(user);
    expect(feedbackTitle()).toBe('位置正确');
    await user.click(button('下一关'));

    expect(heading()).toBe('第 4 关：把监视器接进代码');
    await solveLevel4(user);
    expect(feedbackTitle()).toBe('监视器安装完成');
    for (const card of document.querySelectorAll('.code-fragment-button')) expect(card).toBeDisabled();
    await user.click(button('查看阶段总结'));

    expect(heading()).toBe('冒泡升级完成：监视器已经装好');
    expect(screen.getByText('STAGE CLEAR')).toHaveClass('code-completion-badge');
    const code = document.querySelector('.code-final-panel pre')!.textContent;
    expect(code.split('\n')).toHaveLength(14);
    expect(document.querySelector('.code-completion-note + [data-testid="survey"] + .code-completion-actions')).not.toBeNull();

    expect(audioContexts).toBe(0);
    expect(setItem).not.toHaveBeenCalled();
    expect(getItem).not.toHaveBeenCalled();
  });

  it('numbers clicked in quick succession fill the row in order, and the last brings its verdict', () => {
    render(<BubbleUpgradeDemoPage onBack={() => {}} />);
    // No pause between the clicks: nothing may wait for a timer to move the cursor on.
    for (const n of ['3', '5', '6', '7']) act(() => button(n).click());
    expect(feedbackTitle()).toBe('正在填写第 3 轮');
    expect(screen.getByText('已把 7 放入第 4 个位置。继续用数字组件填写下一格。')).toBeInTheDocument();
    act(() => button('8').click());
    expect(feedbackTitle()).toBe('第 3 轮填写正确');
    expect(button('结束排序')).toBeEnabled();
  });

  it('every way home calls onBack, on each level and on the summary', async () => {
    const user = userEvent.setup();
    const onBack = vi.fn();
    render(<BubbleUpgradeDemoPage onBack={onBack} />);
    await user.click(button('返回模块'));
    await user.click(button('返回体验首页'));
    await reachLevel(user, 2);
    await user.click(button('返回体验首页'));
    await reachLevel(user, 5, 2);
    for (const b of screen.getAllByRole('button', { name: '返回体验首页' })) await user.click(b);
    expect(onBack).toHaveBeenCalledTimes(5);
  });

  it('steps back through the levels, each shown as it was left, and forward again', async () => {
    const user = userEvent.setup();
    render(<BubbleUpgradeDemoPage onBack={() => {}} />);
    await reachLevel(user, 3);
    await user.click(button('位置 3'));

    await user.click(button('返回第 2 关'));
    expect(heading()).toBe('第 2 关：监视器监视交换变化');
    expect(feedbackTitle()).toBe('监视器记录正确');
    expect(document.querySelectorAll('.monitor-slot.is-right')).toHaveLength(8);

    await user.click(button('上一关'));
    expect(heading()).toBe('第 1 关：第 3 轮以后还会变吗？');
    expect(feedbackTitle()).toBe('第 3 轮排查结束，可以停止');
    expect(actionLabels()).toEqual(['返回模块', '重新填写', '下一关']);

    await user.click(button('下一关'));
    expect(feedbackTitle()).toBe('监视器准备安装');
    expect(actionLabels()).toContain('下一关');
    await user.click(button('下一关'));
    // Entering level 3 again clears its answer.
    expect(screen.getByRole('button', { name: '位置 3' })).not.toHaveClass('is-inserted');
    expect(document.querySelector('.is-inserted')).toBeNull();
  });

  it('a failing monitor check shows the danger card, never together with the findings card', async () => {
    const user = userEvent.setup();
    render(<BubbleUpgradeDemoPage onBack={() => {}} />);
    await reachLevel(user, 2);
    for (let i = 0; i < checkpointIds.length; i++) await user.click(button('flag = false'));
    await user.click(button('检查监视器'));
    expect(feedbackTitle()).toBe('监视器记录还不对');
    expect(document.querySelector('.upgrade-feedback')).toHaveClass('wrong');
    expect(document.querySelectorAll('.upgrade-summary-card')).toHaveLength(1);
    expect(document.querySelector('.upgrade-summary-card')).toHaveClass('danger-card');
    expect(screen.getByText('还有判断不对：')).toBeInTheDocument();
    expect(actionLabels()).not.toContain('下一关');

    await user.click(button('flag = true'));
    expect(document.querySelector('.upgrade-summary-card')).toBeNull();
    expect(document.querySelector('.monitor-row.is-wrong, .monitor-slot.is-wrong')).toBeNull();
    expect(screen.getByText(`${checkpointLabel('4-end')} 填入了 flag = true。继续填写下一个空位。`)).toBeInTheDocument();
  });

  it('"重新挑战第三阶段" starts level 1 over with empty rows, and the later levels empty too', async () => {
    const user = userEvent.setup();
    render(<BubbleUpgradeDemoPage onBack={() => {}} />);
    await reachLevel(user, 5);
    await user.click(button('重新挑战第三阶段'));

    expect(heading()).toBe('第 1 关：第 3 轮以后还会变吗？');
    expect(feedbackTitle()).toBe('重新挑战');
    expect([...document.querySelectorAll('.upgrade-slot')].map((s) => s.textContent)).toEqual(Array(10).fill('□'));
    await solveLevel1(user);
    await user.click(button('下一关'));
    expect([...document.querySelectorAll('.monitor-slot')].map((s) => s.textContent)).toEqual(Array(8).fill('[]'));
  });

  describe('by keyboard', () => {
    const h1 = () => screen.getByRole('heading', { level: 1 });
    const toolbar = (name: string) => screen.getByRole('toolbar', { name });

    it('fills level 1 by typing digits from its heading, and leaves the end choice to Enter', async () => {
      const user = userEvent.setup();
      render(<BubbleUpgradeDemoPage onBack={() => {}} />);
      expect(h1()).toHaveFocus();
      await user.keyboard('35678');
      expect(feedbackTitle()).toBe('第 3 轮填写正确');
      expect(h1()).toHaveFocus();
      expect(button('结束排序')).not.toHaveAttribute('aria-keyshortcuts');
      act(() => button('结束排序').focus());
      await user.keyboard('{Enter}');
      expect(button('下一关')).toHaveFocus();
      // A solved level takes no more digits.
      const rows = () => [...document.querySelectorAll('.upgrade-slot')].map((b) => b.textContent).join(' ');
      const solvedRows = rows();
      await user.keyboard('3');
      expect(rows()).toBe(solvedRows);
      expect(button('下一关')).toHaveFocus();
      await user.keyboard('{Enter}');
      expect(h1()).toHaveFocus();
      expect(heading()).toBe('第 2 关：监视器监视交换变化');
    });

    it('enters a row of positions at the one being filled, and crosses it and the number dock by arrows', async () => {
      const user = userEvent.setup();
      render(<BubbleUpgradeDemoPage onBack={() => {}} />);
      await user.keyboard('35');
      const round3 = toolbar('第3轮结果');
      expect(liveItems(round3).map((b) => b.tabIndex)).toEqual([-1, -1, 0, -1, -1]);
      expect(liveItems(toolbar('第4轮结果'))).toEqual([]);
      await expectCrossedByKeys(user, round3);
      await expectCrossedByKeys(user, toolbar('数字组件'));
      // The locked end choice is passed over.
      expect(liveItems(toolbar('数字组件')).map((b) => b.textContent)).toEqual(['6', '3', '8', '5', '7']);
    });

    it('makes the eight checkpoints one stop entered at the one being filled, and the flag dock another', async () => {
      const user = userEvent.setup();
      render(<BubbleUpgradeDemoPage onBack={() => {}} />);
      await reachLevel(user, 2);
      const dock = toolbar('flag 组件');
      await expectCrossedByKeys(user, dock);
      act(() => button('flag = false').focus());
      await user.keyboard('{Enter}');
      await user.keyboard('{ArrowLeft}{Enter}');
      // Two checkpoints filled from the dock; Shift+Tab goes back to the third, the one being filled.
      await user.tab({ shift: true });
      expect(document.activeElement).toHaveAccessibleName(`${checkpointLabel(checkpointIds[2])}：[]`);
      // Its "取消" buttons are items of the same group.
      await user.keyboard('{Home}');
      expect(document.activeElement).toHaveAccessibleName(`${checkpointLabel(checkpointIds[0])}：flag = false`);
      await user.keyboard('{ArrowRight}');
      expect(document.activeElement).toHaveTextContent('取消');
      await user.tab();
      expect(button('flag = true')).toHaveFocus();
    });

    it('crosses the code places and the code blocks of levels 3 and 4 with Up, Down, Home and End', async () => {
      const user = userEvent.setup();
      render(<BubbleUpgradeDemoPage onBack={() => {}} />);
      await reachLevel(user, 3);
      await expectCrossedByKeys(user, toolbar('冒泡代码骨架'));
      await solveLevel3(user);
      await user.click(button('下一关'));
      await expectCrossedByKeys(user, toolbar('升级版冒泡代码骨架'));
      await expectCrossedByKeys(user, toolbar('代码块'));
      expect(toolbar('代码块')).toHaveAttribute('aria-orientation', 'vertical');
    });

    it('tells a repeated wrong check again in the feedback panel', async () => {
      const user = userEvent.setup();
      render(<BubbleUpgradeDemoPage onBack={() => {}} />);
      await reachLevel(user, 3);
      await user.click(button('位置 3'));
      const { heard, stop } = heardIn(document.querySelector('.upgrade-feedback')!);
      await user.click(button('检查位置'));
      await user.click(button('检查位置'));
      stop();
      expect(heard.filter((text) => text === feedbackTitle())).toHaveLength(2);
      expect(document.querySelector('.upgrade-feedback')).toHaveClass('wrong');
    });
  });
});
