import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BUBBLE_INTERACTIVE_CONFIG_KEY } from './content';
import { BubbleInteractiveDemoPage } from './BubbleInteractiveDemoPage';
import { REPLAY_STEP_MS } from './PassReplay';

type User = ReturnType<typeof userEvent.setup>;
const button = (name: string) => screen.getByRole('button', { name });

/** Plays stage 1 to its solved last level; plain clicks, since only the end is looked at here. */
function solveStage(max = 8) {
  const click = (name: string) => fireEvent.click(button(name), { detail: 1 });
  const answers = [[max], [5, 2], [2, 5], [5, 8], [5, 8], [1, 8], [4, 8]];
  for (const answer of answers) {
    for (const v of answer) click(`数字 ${v}`);
    click('下一关');
  }
  click('数字 4');
}

function renderStage() {
  return render(
    <StrictMode>
      <BubbleInteractiveDemoPage onBack={vi.fn()} onNext={vi.fn()} />
    </StrictMode>,
  );
}

const player = () => screen.getByRole('dialog', { name: '第一轮回放' });
const shown = () => ({
  counter: within(player()).getByText(/^第 \d+ \/ \d+ 步$/).textContent,
  caption: player().querySelector('[aria-live="polite"]')?.textContent,
  row: [...player().querySelectorAll('.pass-replay-cell')].map((c) => c.textContent).join(' '),
  compared: [...player().querySelectorAll('.is-compared')].map((c) => c.textContent).join(' '),
  locked: player().querySelector('.is-locked')?.textContent,
});

const wholePass = [
  { caption: '第一轮开始：5 2 8 1 4', row: '5 2 8 1 4', compared: '' },
  { caption: '比较 5 和 2：前面更大，交换', row: '2 5 8 1 4', compared: '2 5' },
  { caption: '比较 5 和 8：前面不大，不交换', row: '2 5 8 1 4', compared: '5 8' },
  { caption: '比较 8 和 1：前面更大，交换', row: '2 5 1 8 4', compared: '1 8' },
  { caption: '比较 8 和 4：前面更大，交换', row: '2 5 1 4 8', compared: '4 8' },
  { caption: '第一轮结束：8 到达最右边，锁定', row: '2 5 1 4 8', compared: '' },
].map((step, i) => ({ ...step, counter: `第 ${i + 1} / 6 步` }));

afterEach(() => vi.useRealTimers());

describe('the replay of the first pass', () => {
  it('is offered beside the way on only once the last level is solved', () => {
    renderStage();
    expect(screen.queryByRole('button', { name: '回放第一轮' })).toBeNull();
    solveStage();
    const actions = button('完成体验').parentElement!;
    expect(within(actions).getByRole('button', { name: '回放第一轮' })).toBeInTheDocument();
  });

  const ways: Array<{ name: string; next: (user: User) => Promise<void> }> = [
    { name: 'by mouse', next: (user) => user.click(button('下一步')) },
    {
      name: 'by keyboard',
      next: async (user) => {
        if (document.activeElement !== button('下一步')) await user.tab();
        expect(document.activeElement).toBe(button('下一步'));
        await user.keyboard('{Enter}');
      },
    },
  ];
  it.each(ways)('steps through the whole pass $name and closes back onto the level unchanged', async ({ name, next }) => {
    const user = userEvent.setup();
    renderStage();
    solveStage();
    const level = document.querySelector('main')!.innerHTML;
    const opener = button('回放第一轮');
    if (name === 'by keyboard') {
      // The solved level hands focus to the way on; the replay stands just before it.
      await waitFor(() => expect(document.activeElement).toBe(button('完成体验')));
      await user.tab({ shift: true });
      expect(document.activeElement).toBe(opener);
      await user.keyboard('{Enter}');
    } else {
      await user.click(opener);
    }
    expect(document.activeElement).toBe(button('播放'));
    const seen = [shown()];
    for (let i = 1; i < wholePass.length; i++) {
      await next(user);
      seen.push(shown());
    }
    expect(seen).toEqual(wholePass.map((s, i) => ({ ...s, locked: i === wholePass.length - 1 ? '8' : undefined })));
    // Past the end nothing changes, and focus stays in the player.
    await next(user);
    expect(shown().counter).toBe('第 6 / 6 步');
    expect(player()).toContainElement(document.activeElement as HTMLElement);
    if (name === 'by keyboard') await user.keyboard('{Escape}');
    else await user.click(button('关闭'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(button('回放第一轮'));
    expect(document.querySelector('main')!.innerHTML).toBe(level);
  });

  it('goes back with "上一步", and keeps Tab inside the player', async () => {
    const user = userEvent.setup();
    renderStage();
    solveStage();
    await user.click(button('回放第一轮'));
    await user.click(button('下一步'));
    await user.click(button('下一步'));
    await user.click(button('上一步'));
    expect(shown().caption).toBe('比较 5 和 2：前面更大，交换');
    button('关闭').focus();
    await user.tab();
    expect(document.activeElement).toBe(button('上一步'));
    await user.tab({ shift: true });
    expect(document.activeElement).toBe(button('关闭'));
  });

  it('plays step by step, pauses, ends by itself, and its timer stops with the player', () => {
    const view = renderStage();
    solveStage();
    // The player's timer alone is counted from here.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    // A plain click: the testing library's own waits would run on the stopped clock.
    const tick = () =>
      act(() => {
        vi.advanceTimersByTime(REPLAY_STEP_MS);
      });
    const press = (name: string) => {
      fireEvent.click(button(name));
    };
    press('回放第一轮');
    const idle = vi.getTimerCount();
    press('播放');
    expect(vi.getTimerCount()).toBe(idle + 1);
    expect(button('暂停')).toBeInTheDocument();
    tick();
    expect(shown().counter).toBe('第 2 / 6 步');
    press('暂停');
    for (let i = 0; i < 3; i++) tick();
    expect(shown().counter).toBe('第 2 / 6 步');
    press('播放');
    for (let i = 0; i < 10; i++) tick();
    expect(shown()).toMatchObject({ counter: '第 6 / 6 步', locked: '8' });
    expect(button('播放')).toBeInTheDocument();
    // Playing from the end starts again; closing calls the timer off.
    press('播放');
    expect(shown().counter).toBe('第 1 / 6 步');
    press('关闭');
    expect(vi.getTimerCount()).toBe(idle);
    view.unmount();
  });

  it('plays an override’s array', async () => {
    localStorage.setItem(BUBBLE_INTERACTIVE_CONFIG_KEY, JSON.stringify({ steps: [{ arrayState: [3, 9, 1], targetValue: 9 }] }));
    const user = userEvent.setup();
    renderStage();
    solveStage(9);
    await user.click(button('回放第一轮'));
    const captions = [shown().caption];
    for (let i = 0; i < 3; i++) {
      await user.click(button('下一步'));
      captions.push(shown().caption);
    }
    expect(captions).toEqual([
      '第一轮开始：3 9 1',
      '比较 3 和 9：前面不大，不交换',
      '比较 9 和 1：前面更大，交换',
      '第一轮结束：9 到达最右边，锁定',
    ]);
    expect(shown().row).toBe('3 1 9');
  });
});
