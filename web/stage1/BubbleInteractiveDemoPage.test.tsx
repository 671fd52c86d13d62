import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { cueLog, fakeAudioForEachTest } from '../testing/fakeAudioContext';
import { expectCrossedByKeys, heardIn, liveItems } from '../testing/keyboard';
import { BUBBLE_INTERACTIVE_CONFIG_KEY } from './content';
import { BubbleInteractiveDemoPage } from './BubbleInteractiveDemoPage';

const audio = fakeAudioForEachTest();

function renderPage() {
  const onBack = vi.fn();
  const onNext = vi.fn();
  const view = render(
    <StrictMode>
      <BubbleInteractiveDemoPage onBack={onBack} onNext={onNext} />
    </StrictMode>,
  );
  return { ...view, onBack, onNext };
}

const button = (name: string) => screen.getByRole('button', { name });
// A pointer click counts one press; a zero count is how keyboard activation reports itself.
const mouseClick = (el: Element) => fireEvent.click(el, { detail: 1 });
const click = (name: string) => mouseClick(button(name));
const bubble = (value: number | string) => button(`数字 ${value}`);
const pick = (...values: number[]) => values.forEach((v) => mouseClick(bubble(v)));
const wait = (ms: number) =>
  act(() => {
    vi.advanceTimersByTime(ms);
  });
const toggle = (label: string) => mouseClick(screen.getByRole('switch', { name: label }));
const openSettings = () => click('⚙ 设置');
const heading = () => screen.getByRole('heading', { level: 1 }).textContent;

/** The right picks of every level and phase, in play order: eight steps, level 6 having two. */
const rightPicks = [[8], [5, 2], [2, 5], [5, 8], [5, 8], [1, 8], [4, 8], [4]];
const solutions = rightPicks.map((values) => () => pick(...values));

function solveThrough(count: number) {
  for (let i = 0; i < count; i++) {
    solutions[i]();
    click('下一关');
  }
}

describe('frame', () => {
  it('shows the kicker, title, mission and closed settings of level 1', () => {
    renderPage();
    expect(screen.getByText('冒泡排序 · 互动体验版 · 第 1 / 7 关')).toBeInTheDocument();
    expect(heading()).toBe('第 1 关：第一轮排查');
    expect(screen.getByText('本阶段任务').nextSibling?.textContent).toMatch(/^看懂第 1 轮冒泡/);
    expect(button('⚙ 设置')).toHaveAttribute('aria-expanded', 'false');
    const actions = document.querySelector('.interactive-header-actions')!;
    expect([...actions.children].map((c) => c.className)).toEqual(['interactive-settings', 'interactive-mini-button']);
    expect(button('上一关')).toBeDisabled();
    expect(screen.queryByRole('button', { name: '重新操作' })).toBeNull();
  });

  it('goes home by "返回冒泡模块" at any time', () => {
    const { onBack } = renderPage();
    click('返回冒泡模块');
    expect(onBack).toHaveBeenCalledTimes(1);
  });

  it('reads the popover defaults 开, 关, 关 and keeps them across levels', () => {
    renderPage();
    openSettings();
    expect(screen.getAllByRole('switch').map((s) => s.textContent)).toEqual(['开', '关', '关']);
    toggle('自动下一关');
    pick(8);
    click('立即下一关');
    expect(heading()).toBe('第 2 关：第一次排查');
    expect(screen.getAllByRole('switch').map((s) => s.textContent)).toEqual(['开', '关', '开']);
  });
});

describe('level bodies', () => {
  it('level 1 moves the 8 from the row into the lock zone', () => {
    renderPage();
    const row = screen.getByRole('toolbar', { name: '数组数字' });
    expect(within(row).getByText('数字现场')).toBeInTheDocument();
    expect(
      within(row)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['5', '2', '8', '1', '4']);
    const cage = screen.getByRole('group', { name: '锁定区' });
    expect(cage.textContent).toBe('🔒等待线索');

    pick(5);
    expect(bubble(5)).toHaveClass('is-wrong');
    expect(screen.getByText('错误')).toBeInTheDocument();
    pick(8);
    expect(row).toHaveClass('is-reflowed');
    expect(within(row).getByText('剩余排查区')).toBeInTheDocument();
    expect(
      within(row)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['5', '2', '1', '4']);
    expect(
      within(row)
        .getAllByRole('button')
        .every((b) => (b as HTMLButtonElement).disabled),
    ).toBe(true);
    expect(cage.textContent).toBe('8已锁定');
    expect(document.querySelector('.lock-zone')).toHaveClass('is-active');
  });

  it('level 4 puts the hand over the 5 and keeps it once the 5 is picked', () => {
    renderPage();
    solveThrough(3);
    const five = bubble(5);
    expect(five).toHaveClass('is-pointer-target');
    expect(five.querySelector('.pointer-hand')).toHaveAttribute('aria-hidden', 'true');
    expect(document.querySelectorAll('.pointer-hand')).toHaveLength(1);
    pick(5);
    expect(five).toHaveClass('is-selected', 'is-pointer-target');
    expect(five.querySelector('.pointer-hand')).not.toBeNull();
    const box = screen.getByRole('toolbar', { name: '选择框' });
    expect(within(box).getByText('排查顺序')).toBeInTheDocument();
    const slots = box.querySelectorAll('.sequence-slot');
    expect([...slots].map((s) => [s.textContent, s.getAttribute('title'), (s as HTMLButtonElement).disabled])).toEqual([
      ['5', '点击撤回这个数字', false],
      ['', '等待选择', true],
    ]);
    pick(8);
    expect(box).toHaveClass('is-active');
    expect(bubble(8)).toHaveClass('is-selected', 'is-correct');
  });

  it('level 6 shows each phase with its own array, board and pill', () => {
    renderPage();
    solveThrough(5);
    const scene = () => screen.getByRole('region', { name: '完整数组现场' });
    const boxes = () =>
      [...scene().querySelectorAll('.swap-fixed-number')].map((b) => [b.textContent, b.classList.contains('is-active-source')]);
    const board = () => [...document.querySelector('.swap-result-row')!.children].map((c) => c.textContent || '[ ]');
    expect(screen.getByText('第 1 / 2 步')).toBeInTheDocument();
    expect(boxes()).toEqual([
      ['2', false],
      ['5', false],
      ['8', true],
      ['1', true],
      ['4', false],
    ]);
    expect(board()).toEqual(['2', '5', '[ ]', '[ ]', '4']);

    pick(1, 8);
    expect(button('下一关')).toBeInTheDocument();
    click('下一关');
    expect(heading()).toBe('第 6 关：8 继续向右');
    expect(screen.getByText('第 2 / 2 步')).toBeInTheDocument();
    expect(boxes()).toEqual([
      ['2', false],
      ['5', false],
      ['1', false],
      ['8', true],
      ['4', true],
    ]);
    expect(board()).toEqual(['2', '5', '1', '[ ]', '[ ]']);
    expect(screen.getByText('继续排查 8 和右边相邻的 4。')).toBeInTheDocument();

    click('上一关');
    expect(screen.getByText('第 1 / 2 步')).toBeInTheDocument();
    expect(board()).toEqual(['2', '5', '[ ]', '[ ]', '4']);
    click('上一关');
    expect(heading()).toBe('第 5 关：没有交换痕迹');
  });

  it('a wrong pair shakes both slots; a duplicate marks only the placed candidates', () => {
    renderPage();
    solveThrough(2);
    const slots = () => [...document.querySelectorAll('.swap-slot')];
    pick(5, 2);
    expect(slots().every((s) => s.classList.contains('is-wrong'))).toBe(true);
    expect(bubble(5)).toHaveClass('is-wrong');
    click('重新操作');
    pick(5);
    pick(5);
    expect(screen.getByText('错误')).toBeInTheDocument();
    expect(slots().some((s) => s.classList.contains('is-wrong'))).toBe(false);
    expect(bubble(5)).toHaveClass('is-selected', 'is-wrong');
    expect(bubble(2)).not.toHaveClass('is-wrong');
    // Withdrawing from the filled slot empties it again.
    mouseClick(slots()[0]);
    expect(slots().map((s) => s.textContent)).toEqual(['', '']);
    expect(screen.queryByText('错误')).toBeNull();
  });

  it('level 7 marks the locked 8 and draws the divider after the 4 once solved', () => {
    renderPage();
    solveThrough(7);
    const panel = screen.getByRole('region', { name: '选择下一轮终点' });
    expect(within(panel).getByText('选择下一轮排查终点')).toHaveClass('number-row-label');
    const eight = button('数字 8 锁定');
    expect(eight).toHaveClass('is-locked');
    expect(eight.textContent).toBe('8锁定');
    mouseClick(eight);
    expect(eight).toHaveClass('is-selected', 'is-wrong');
    expect(document.querySelector('.boundary-divider')).toBeNull();
    click('数字 4');
    const row = panel.querySelector('.boundary-number-row')!;
    expect([...row.children].map((c) => c.textContent || c.className)).toEqual(['2', '5', '1', '👇4', 'boundary-divider', '8锁定']);
    expect(button('完成体验')).toBeInTheDocument();
  });

  it('the hand of level 7 follows the mouse and the keyboard focus', () => {
    renderPage();
    solveThrough(7);
    const two = button('数字 2');
    fireEvent.mouseEnter(two);
    expect(two).toHaveClass('is-hover');
    expect(two.querySelector('.boundary-pointer')).not.toBeNull();
    fireEvent.mouseLeave(two);
    expect(two).not.toHaveClass('is-hover');
    expect(two.querySelector('.boundary-pointer')).toBeNull();
    act(() => button('数字 5').focus());
    expect(button('数字 5')).toHaveClass('is-hover');
  });

  it('the status toggle reads 查看提示 / 查看线索 and 收起 while open; each new answer closes it', () => {
    renderPage();
    pick(5);
    const toggleButton = () => screen.getByRole('button', { name: /查看提示|查看线索|收起/ });
    expect(toggleButton().textContent).toBe('查看提示');
    mouseClick(toggleButton());
    expect(toggleButton().textContent).toBe('收起');
    expect(screen.getByText('第 1 轮要锁定的是当前最大的数字。先找这一组数字里最大的那个。')).toHaveClass('clue-detail', 'inline-detail');
    pick(8);
    expect(toggleButton().textContent).toBe('查看线索');
    expect(document.querySelector('.clue-detail')).toBeNull();
    const line = document.querySelector('.interactive-status-line')!;
    expect(line).toHaveClass('correct');
  });
});

describe('sound cues', () => {
  it.each([
    ['a tap', () => pick(5), [['tap', 0]]],
    [
      'a wrong pair',
      () => pick(5, 8),
      [
        ['tap', 0],
        ['tap', 0],
        ['wrong', 80],
      ],
    ],
    [
      'a correct pair',
      () => pick(5, 2),
      [
        ['tap', 0],
        ['tap', 0],
        ['correct', 80],
        ['lock', 240],
        ['victory', 420],
      ],
    ],
  ] as Array<[string, () => void, Array<[string, number]>]>)('%s plays its cues at their offsets', (_, act_, expected) => {
    renderPage();
    solveThrough(1);
    wait(1000);
    const earlier = audio.contexts.length;
    const t0 = Date.now();
    act_();
    wait(1500);
    // A cue opens its context on a zero timer after it is asked for; fake timers
    // run a zero timer set inside another timer a millisecond on, so the cues
    // the page times itself show up one millisecond after their offset.
    const opened = expected.map(([cue, at]) => [cue, at === 0 ? 0 : at + 1]);
    expect(cueLog(audio.contexts.slice(earlier), t0).map(({ cue, at }) => [cue, at])).toEqual(opened);
    // Every cue released its context again.
    expect(audio.contexts.every((c) => c.closed)).toBe(true);
  });

  it('creates no audio context at all with sound effects off', () => {
    renderPage();
    openSettings();
    toggle('操作音效');
    pick(5);
    pick(8);
    click('下一关');
    pick(5, 5);
    wait(3000);
    expect(audio.contexts).toHaveLength(0);
  });

  it('plays the cues of a correct answer even when sound is switched off right after', () => {
    renderPage();
    openSettings();
    const t0 = Date.now();
    pick(8);
    toggle('操作音效');
    wait(1000);
    expect(cueLog(audio.contexts, t0).map((c) => c.cue)).toEqual(['tap', 'correct', 'lock', 'victory']);
  });

  it('navigation, reset and the toggles make no sound', () => {
    renderPage();
    pick(5);
    wait(500);
    const before = audio.contexts.length;
    click('查看提示');
    click('重新操作');
    openSettings();
    toggle('自动下一关');
    pick(8);
    wait(500);
    const afterAnswer = audio.contexts.length;
    click('立即下一关');
    click('上一关');
    wait(3000);
    expect(before).toBe(2);
    expect(audio.contexts.length).toBe(afterAnswer);
  });
});

describe('background tone', () => {
  const tones = () => audio.contexts.filter((c) => c.frequencies.join() === '196,247');

  it('is silent at entry, follows its switch on/off/on, and stops on leaving', () => {
    const { unmount } = renderPage();
    expect(audio.contexts).toHaveLength(0);
    openSettings();
    toggle('背景音乐');
    expect(tones()).toHaveLength(1);
    expect(tones()[0].closed).toBe(false);
    toggle('背景音乐');
    expect(tones()[0].closed).toBe(true);
    toggle('背景音乐');
    expect(tones()).toHaveLength(2);
    expect(tones()[1].closed).toBe(false);
    // Changing level keeps the one tone going.
    pick(8);
    click('下一关');
    expect(tones().filter((c) => !c.closed)).toHaveLength(1);
    unmount();
    expect(tones().every((c) => c.closed && c.oscillators.every((o) => o.stopAt === null))).toBe(true);
  });

  it('starts silent again on return, with its switch back off', () => {
    const first = renderPage();
    openSettings();
    toggle('背景音乐');
    first.unmount();
    renderPage();
    openSettings();
    expect(screen.getByRole('switch', { name: '背景音乐' }).textContent).toBe('关');
    expect(tones().every((c) => c.closed)).toBe(true);
  });
});

describe('automatic advance', () => {
  function withAutoNext() {
    const page = renderPage();
    openSettings();
    toggle('自动下一关');
    return page;
  }

  it('moves on 2100 ms after a correct answer', () => {
    withAutoNext();
    pick(8);
    expect(button('立即下一关')).toBeInTheDocument();
    wait(2099);
    expect(heading()).toBe('第 1 关：第一轮排查');
    wait(1);
    expect(heading()).toBe('第 2 关：第一次排查');
    expect(screen.queryByRole('button', { name: /下一关/ })).toBeNull();
  });

  it('is called off by the next button: level 4 stays after the 2100 ms', () => {
    withAutoNext();
    pick(8);
    click('立即下一关');
    pick(5, 2);
    click('立即下一关');
    pick(2, 5);
    click('立即下一关');
    expect(heading()).toBe('第 4 关：继续排查');
    wait(5000);
    expect(heading()).toBe('第 4 关：继续排查');
  });

  it('is called off by the next button on phase 1 of level 6: phase 2 stays', () => {
    renderPage();
    solveThrough(5);
    openSettings();
    toggle('自动下一关');
    pick(1, 8);
    click('立即下一关');
    wait(5000);
    expect(screen.getByText('第 2 / 2 步')).toBeInTheDocument();
  });

  it('is called off by "上一关"', () => {
    renderPage();
    solveThrough(2);
    openSettings();
    toggle('自动下一关');
    pick(2, 5);
    click('上一关');
    wait(5000);
    expect(heading()).toBe('第 2 关：第一次排查');
    expect(screen.queryByText('正确')).toBeNull();
  });

  it('is called off by leaving the page: stage 2 never opens', () => {
    const { onNext, onBack, unmount } = renderPage();
    solveThrough(7);
    openSettings();
    toggle('自动下一关');
    click('数字 4');
    expect(button('立即完成')).toBeInTheDocument();
    click('返回冒泡模块');
    expect(onBack).toHaveBeenCalled();
    unmount();
    wait(5000);
    expect(onNext).not.toHaveBeenCalled();
  });

  it('is called off by opening the replay of the first pass: stage 2 never opens', () => {
    const { onNext } = renderPage();
    solveThrough(7);
    openSettings();
    toggle('自动下一关');
    click('数字 4');
    wait(1000);
    click('回放第一轮');
    expect(screen.getByRole('dialog', { name: '第一轮回放' })).toBeInTheDocument();
    wait(5000);
    expect(onNext).not.toHaveBeenCalled();
    click('关闭');
    wait(5000);
    expect(onNext).not.toHaveBeenCalled();
    expect(button('完成体验')).toBeInTheDocument();
  });

  it('finishes the stage from level 7 after 2100 ms', () => {
    const { onNext } = renderPage();
    solveThrough(7);
    openSettings();
    toggle('自动下一关');
    click('数字 4');
    wait(2099);
    expect(onNext).not.toHaveBeenCalled();
    wait(1);
    expect(onNext).toHaveBeenCalledTimes(1);
  });

  it('is not called off by switching it off, and not started by switching it on late', () => {
    renderPage();
    openSettings();
    pick(8);
    toggle('自动下一关');
    expect(button('下一关')).toBeInTheDocument();
    wait(3000);
    expect(heading()).toBe('第 1 关：第一轮排查');
    click('下一关');
    pick(5, 2);
    toggle('自动下一关');
    expect(button('下一关')).toBeInTheDocument();
    wait(2100);
    expect(heading()).toBe('第 3 关：交换现场');
  });
});

describe('finishing and overrides', () => {
  it('walks all seven levels and finishes with "完成体验"', () => {
    const { onNext } = renderPage();
    solveThrough(7);
    expect(onNext).not.toHaveBeenCalled();
    solutions[7]();
    click('完成体验');
    expect(onNext).toHaveBeenCalledTimes(1);
  });

  it('keeps the built-in value of each override field of the wrong type, and the levels playable', () => {
    localStorage.setItem(
      BUBBLE_INTERACTIVE_CONFIG_KEY,
      JSON.stringify({
        missionText: { text: 7 },
        steps: [
          { briefLines: 'one line', arrayState: [5, { x: 1 }, '2', 8], title: { zh: 1 } },
          { correctSequence: 'x', badge: ['b'], briefLines: [1, null, 'two'] },
        ],
      }),
    );
    renderPage();
    expect(heading()).toBe('第 1 关：第一轮排查');
    expect(screen.getByText(/^看懂第 1 轮冒泡/)).toBeInTheDocument();
    expect(screen.getByText('one line')).toBeInTheDocument();
    expect(
      within(screen.getByRole('toolbar', { name: '数组数字' }))
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['5', '2', '8', '1', '4']);
    mouseClick(bubble('2'));
    expect(screen.getByText('错误')).toBeInTheDocument();
    pick(8);
    click('下一关');
    expect(heading()).toBe('第 2 关：第一次排查');
    expect([...document.querySelectorAll('.interactive-brief p')].map((p) => p.textContent)).toEqual(['第一轮排查从最左边开始。']);
    // The built-in badge: its compass drawn as a picture that keeps the emoji as its name.
    const badge = document.querySelector<HTMLElement>('.detective-badge')!;
    expect(badge).toHaveTextContent(/^第一次排查$/);
    expect(within(badge).getByRole('img', { name: '🧭' })).toBeInTheDocument();
    pick(5, 2);
    expect(screen.getByText('正确')).toBeInTheDocument();
  });

  it('plays a level by its override: level 3 accepts only 5 then 2', () => {
    localStorage.setItem(BUBBLE_INTERACTIVE_CONFIG_KEY, JSON.stringify({ steps: [null, null, { correctSlots: [5, 2] }] }));
    renderPage();
    solveThrough(2);
    pick(2, 5);
    expect(screen.getByText('错误')).toBeInTheDocument();
    click('重新操作');
    pick(5, 2);
    expect(screen.getByText('正确')).toBeInTheDocument();
  });
});

describe('keyboard', () => {
  const setup = () => {
    vi.useRealTimers();
    return userEvent.setup();
  };
  const h1 = () => screen.getByRole('heading', { level: 1 });

  it('plays level 1 by Tab, arrows and Enter: the row is one stop, and the next level starts on its heading', async () => {
    const user = setup();
    renderPage();
    expect(h1()).toHaveFocus();
    // The header's settings and way back, then the row of numbers.
    await user.tab();
    expect(button('⚙ 设置')).toHaveFocus();
    await user.tab();
    expect(bubble(5)).toHaveFocus();
    await user.keyboard('{ArrowRight}{ArrowRight}');
    expect(bubble(8)).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(screen.getByText('正确')).toBeInTheDocument();
    // The solved bubbles are disabled; focus goes to the way on, not the page top.
    expect(button('下一关')).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(heading()).toBe('第 2 关：第一次排查');
    expect(h1()).toHaveFocus();
  });

  it('starts each level on its heading, whether the way on was pressed by Enter, Space or the mouse', async () => {
    const user = setup();
    renderPage();
    for (const [i, go] of [() => user.keyboard('{Enter}'), () => user.keyboard(' '), () => user.click(button('下一关'))].entries()) {
      solutions[i]();
      act(() => button('下一关').focus());
      await go();
      expect(h1()).toHaveFocus();
      expect(h1()).toHaveTextContent(`第 ${i + 2} 关`);
    }
  });

  it('crosses every row, box and slot pair of every level with arrows, Home and End', async () => {
    const user = setup();
    renderPage();
    const crossed = new Set<string>();
    const crossAll = async () => {
      for (const group of screen.getAllByRole('toolbar')) {
        if (liveItems(group).length === 0) continue;
        crossed.add(group.getAttribute('aria-label') ?? '');
        await expectCrossedByKeys(user, group);
      }
    };
    for (const [step, right] of rightPicks.entries()) {
      await crossAll();
      // A wrong pair fills both slots, which can then be taken back one by one.
      if (right.length === 2) {
        pick(right[1], right[0]);
        await crossAll();
        click('重新操作');
      }
      pick(...right);
      if (step < rightPicks.length - 1) click('下一关');
    }
    expect([...crossed].sort()).toEqual(['页面操作', '数组数字', '选择框', '放回位置', '待放数字', '选择下一轮排查终点'].sort());
  });

  it('tells a repeated wrong answer again in the live region', () => {
    renderPage();
    const region = document.querySelector('[aria-live="polite"]:not(.visually-hidden)')!;
    const { heard, stop } = heardIn(region);
    pick(5);
    pick(5);
    click('重新操作');
    pick(5);
    stop();
    expect(heard.filter((text) => text.startsWith('错误'))).toHaveLength(3);
  });
});
