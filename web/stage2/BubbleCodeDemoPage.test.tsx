import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { cueLog, fakeAudioForEachTest } from '../testing/fakeAudioContext';
import { expectCrossedByKeys, heardIn } from '../testing/keyboard';
import { BubbleCodeDemoPage } from './BubbleCodeDemoPage';
import { builtInCodeStageConfig, codeStageStorageKey } from './config';

// Several cases play through five levels of real renders; on a busy two-core
// machine that can outlast the default five seconds without anything being wrong.
vi.setConfig({ testTimeout: 20_000 });

const audio = fakeAudioForEachTest();

function renderPage(override?: unknown) {
  if (override !== undefined) localStorage.setItem(codeStageStorageKey, JSON.stringify(override));
  const onBack = vi.fn();
  const onNext = vi.fn();
  const view = render(<BubbleCodeDemoPage onBack={onBack} onNext={onNext} />);
  return { onBack, onNext, ...view };
}

const title = () => screen.getByRole('heading', { level: 1 }).textContent;
const pool = () => screen.getByRole('region', { name: '代码线索卡片' });
const editor = () => screen.getByRole('region', { name: '代码拼装区' });
const slots = () => within(editor()).getAllByRole('button');
const cues = () => cueLog(audio.contexts).map((c) => c.cue);
/** A click, and the zero timer on which the cue it asked for opens its context. */
function press(button: HTMLElement) {
  fireEvent.click(button);
  act(() => {
    vi.advanceTimersByTime(0);
  });
}
const click = (name: string) => press(screen.getByRole('button', { name }));

function pick(...tokens: string[]) {
  for (const token of tokens) press(within(pool()).getByRole('button', { name: token }));
}

/** Plays the current code level with its expected line from the built-in table. */
function solveCodeLevel(n: number) {
  pick(...builtInCodeStageConfig.steps[n - 1].correctTokens);
}

function solveMatchLevel() {
  const panel = screen.getByRole('region', { name: '代码与功能配对' });
  for (const pair of builtInCodeStageConfig.steps[4].matchPairs!) {
    fireEvent.click(within(panel).getByRole('button', { name: pair.code }));
    fireEvent.click(within(panel).getByRole('button', { name: pair.meaning }));
  }
}

/** Walks forward with "下一关" to level n. */
function goToLevel(n: number) {
  for (let level = 1; level < n; level++) {
    if (level === 5) solveMatchLevel();
    else solveCodeLevel(level);
    click('下一关');
  }
  expect(title()).toBe(builtInCodeStageConfig.steps[n - 1].title);
}

function openSettings() {
  click('⚙ 设置');
}

function switchNamed(label: string) {
  return screen.getByRole('switch', { name: label });
}

describe('the frame of a level', () => {
  it('shows level 1 with its kicker, hint, two scene cards side by side and empty slots', () => {
    renderPage();
    expect(screen.getByText('冒泡排序 · 第二阶段代码互动')).toHaveClass('interactive-kicker');
    expect(title()).toBe('第 1 关：代码暗语');
    expect(screen.getByText('只有前面的数更大，才交换。').tagName).toBe('STRONG');
    const scenes = screen.getByRole('region', { name: '排查现场' });
    expect(scenes).toHaveClass('code-dual-scene-panel');
    expect(scenes).not.toHaveClass('is-vertical-scene-panel');
    expect(
      within(scenes)
        .getAllByText(/^(a|b)$/)
        .map((m) => m.textContent),
    ).toEqual(['a', 'b', 'a', 'b']);
    expect(slots().map((s) => s.textContent)).toEqual(['', '', '']);
    expect(slots().map((s) => s.getAttribute('aria-label'))).toEqual(['代码空位 1', '代码空位 2', '代码空位 3']);
    expect(editor().querySelector('.code-if-row')!.textContent).toBe('if(){交换两个数字；}');
    expect(screen.queryByRole('region', { name: '旧交换代码' })).toBeNull();
  });

  it('level 3 stacks five cards; its first card lights 2 5 1 4 and locks the 8', () => {
    renderPage();
    goToLevel(3);
    const scenes = screen.getByRole('region', { name: '排查现场' });
    expect(scenes).toHaveClass('is-vertical-scene-panel');
    expect(scenes.querySelectorAll('.code-scene-card')).toHaveLength(5);
    const firstRow = within(scenes).getByLabelText('第一轮', { selector: '.code-scene-array-row' });
    const bubbles = Array.from(firstRow.children) as HTMLElement[];
    expect(bubbles.map((b) => b.classList.contains('is-code-active'))).toEqual([true, true, true, true, false]);
    expect(bubbles[4].style.opacity).toBe('0.58');
    expect(within(bubbles[4]).getByRole('img', { name: '已锁定' })).toHaveTextContent('🔒');
    expect(editor()).toHaveClass('is-line-layout');
  });

  it('level 6 shows the old swap code between the scenes and the editor, without a closing brace', () => {
    renderPage();
    goToLevel(6);
    const reference = screen.getByRole('region', { name: '旧交换代码' });
    expect(within(reference).getByText('旧写法：三行代码完成交换')).toBeInTheDocument();
    expect(reference.querySelector('pre')!.textContent).toBe('int tmp = a[j];\na[j] = a[j+1];\na[j+1] = tmp;');
    expect(reference.compareDocumentPosition(editor()) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(editor().querySelectorAll('.code-shell-text')).toHaveLength(1);
    expect(editor().querySelector('.code-shell-text')!.textContent).toBe('');
  });
});

describe('assembling a line', () => {
  it('a wrong line turns every slot red, says 错误 and sounds tap with wrong', () => {
    renderPage();
    pick('a[j+1]', '>');
    expect(cues()).toEqual(['tap', 'tap']);
    pick('a[j]');
    expect(cues()).toEqual(['tap', 'tap', 'tap', 'wrong']);
    const [, , , last] = cueLog(audio.contexts);
    expect(last.at).toBe(cueLog(audio.contexts)[2].at);
    for (const slot of slots()) expect(slot).toHaveClass('code-slot', 'is-filled', 'is-wrong');
    expect(screen.getByText('错误')).toHaveClass('interactive-status-text');
    click('查看提示');
    expect(screen.getByText(builtInCodeStageConfig.steps[0].wrongDetail)).toHaveClass('clue-detail', 'inline-detail');
    expect(screen.getByRole('button', { name: '重新拼装' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: '下一关' })).toBeNull();
  });

  it('a token picked twice is a duplicate: slots keep their tokens and no colour', () => {
    renderPage();
    pick('a[j]', 'a[j]');
    expect(cues()).toEqual(['tap', 'tap', 'wrong']);
    expect(slots().map((s) => s.textContent)).toEqual(['a[j]', '', '']);
    for (const slot of slots()) expect(slot).not.toHaveClass('is-wrong');
    click('查看提示');
    expect(screen.getByText('这个代码线索已经放过了，可以先点击已放入的线索撤回。')).toBeInTheDocument();
    expect(within(pool()).getByRole('button', { name: 'a[j]' })).toHaveClass('is-selected');
  });

  it('tapping the middle of three filled slots closes the gap and hides the verdict', () => {
    renderPage();
    pick('a[j+1]', '>', 'a[j]');
    press(slots()[1]);
    expect(slots().map((s) => s.textContent)).toEqual(['a[j+1]', 'a[j]', '']);
    expect(screen.queryByText('错误')).toBeNull();
    expect(slots()[0]).not.toHaveClass('is-wrong');
    expect(cues().at(-1)).toBe('tap');
  });

  it('after a wrong full line a new token is refused with the wrong cue and appended nowhere', () => {
    renderPage();
    pick('a[j+1]', '>', 'a[j]');
    const before = audio.contexts.length;
    pick('==');
    expect(cueLog(audio.contexts.slice(before)).map((c) => c.cue)).toEqual(['tap', 'wrong']);
    expect(slots().map((s) => s.textContent)).toEqual(['a[j+1]', '>', 'a[j]']);
    expect(within(pool()).getByRole('button', { name: '==' })).not.toHaveClass('is-selected');
    expect(screen.getByText('错误')).toBeInTheDocument();
  });

  it('"重新拼装" empties the line without a cue', () => {
    renderPage();
    pick('a[j+1]', '>', 'a[j]');
    const before = audio.contexts.length;
    click('重新拼装');
    expect(audio.contexts.length).toBe(before);
    expect(slots().map((s) => s.textContent)).toEqual(['', '', '']);
    expect(screen.queryByRole('button', { name: '重新拼装' })).toBeNull();
  });

  it('a correct line locks the level: cards disabled, slots silent, clue still toggles', () => {
    renderPage();
    goToLevel(4);
    const before = audio.contexts.length;
    pick('n - 1');
    expect(cueLog(audio.contexts.slice(before)).map((c) => c.cue)).toEqual(['tap', 'correct']);
    expect(slots()[0]).toHaveTextContent('n - 1');
    expect(slots()[0]).toHaveClass('is-correct');
    for (const card of within(pool()).getAllByRole('button')) expect(card).toBeDisabled();
    const after = audio.contexts.length;
    press(slots()[0]);
    expect(audio.contexts.length).toBe(after);
    expect(slots()[0]).toHaveTextContent('n - 1');
    click('查看线索');
    expect(screen.getByRole('button', { name: '收起' })).toBeInTheDocument();
    click('收起');
    expect(screen.getByRole('button', { name: '查看线索' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: '重新拼装' })).toBeNull();
    expect(screen.getByRole('button', { name: '下一关' })).toBeInTheDocument();
  });

  it('plays no cue at all with the sound switch off, and still judges', () => {
    renderPage();
    openSettings();
    fireEvent.click(switchNamed('操作音效'));
    expect(switchNamed('操作音效')).toHaveTextContent('关');
    pick('a[j+1]', 'a[j+1]', '>', 'a[j]');
    press(slots()[0]);
    expect(audio.contexts).toHaveLength(0);
    expect(slots().map((s) => s.textContent)).toEqual(['>', 'a[j]', '']);
  });

  it('takes a level override of the expected line and shell', () => {
    renderPage({
      steps: [{ candidateTokens: ['X', 'y'], correctTokens: ['y'], slotCount: 1, codeShellPrefix: null, bodyPseudoCode: '  ' }],
    });
    expect(editor().querySelector('.code-if-row')!.textContent).toBe('if(){}');
    pick('x');
    expect(screen.getByText('错误')).toBeInTheDocument();
    press(slots()[0]);
    pick('y');
    expect(screen.getByText('正确')).toBeInTheDocument();
  });

  it('shows level 1 from its built-in values where an override gives fields of the wrong type', () => {
    renderPage({ steps: [{ briefLines: '一行', candidateTokens: 'a[j]', slotCount: '3', scenes: [{ label: 'x' }], title: null }] });
    expect(title()).toBe('第 1 关：代码暗语');
    expect(screen.getByText('先看两次排查现场。')).toBeInTheDocument();
    expect(within(pool()).getAllByRole('button')).toHaveLength(4);
    expect(document.querySelectorAll('.code-scene-card')).toHaveLength(2);
    solveCodeLevel(1);
    expect(screen.getByText('正确')).toBeInTheDocument();
  });

  it('plays a level of any kind but match-pairs as an assembly', () => {
    renderPage({ steps: [{ kind: 'puzzle' }] });
    expect(screen.getByRole('region', { name: '代码拼装区' })).toBeInTheDocument();
  });
});

describe('automatic advance', () => {
  function renderWithAutoNext() {
    const page = renderPage();
    openSettings();
    fireEvent.click(switchNamed('自动下一关'));
    return page;
  }

  it('moves on 900 ms after a correct line when the switch is on', () => {
    renderWithAutoNext();
    solveCodeLevel(1);
    act(() => {
      vi.advanceTimersByTime(899);
    });
    expect(title()).toBe('第 1 关：代码暗语');
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(title()).toBe('第 2 关：交换译码');
    expect(slots().map((s) => s.textContent)).toEqual(['', '', '']);
    expect(screen.queryByText('正确')).toBeNull();
  });

  it('stays put with the switch off until "下一关"', () => {
    renderPage();
    solveCodeLevel(1);
    act(() => {
      vi.advanceTimersByTime(5000);
    });
    expect(title()).toBe('第 1 关：代码暗语');
  });

  it('leaves level 6 for the completion page', () => {
    const { onNext } = renderWithAutoNext();
    fireEvent.click(switchNamed('自动下一关'));
    goToLevel(6);
    fireEvent.click(switchNamed('自动下一关'));
    solveCodeLevel(6);
    act(() => {
      vi.advanceTimersByTime(900);
    });
    expect(onNext).toHaveBeenCalledTimes(1);
  });

  it('is called off when the student changes level by hand first', () => {
    renderWithAutoNext();
    solveCodeLevel(1);
    click('下一关');
    pick('tmp = a[j];');
    act(() => {
      vi.advanceTimersByTime(2000);
    });
    expect(title()).toBe('第 2 关：交换译码');
    expect(slots()[0]).toHaveTextContent('tmp = a[j];');
  });

  it('is called off by "上一页", which would otherwise bounce the student forward', () => {
    renderWithAutoNext();
    solveCodeLevel(1);
    click('下一关');
    solveCodeLevel(2);
    click('上一页');
    act(() => {
      vi.advanceTimersByTime(2000);
    });
    expect(title()).toBe('第 1 关：代码暗语');
  });

  it('is called off when the page is left', () => {
    const { onBack, onNext, unmount } = renderWithAutoNext();
    fireEvent.click(switchNamed('自动下一关'));
    goToLevel(6);
    fireEvent.click(switchNamed('自动下一关'));
    solveCodeLevel(6);
    click('返回冒泡模块');
    expect(onBack).toHaveBeenCalledTimes(1);
    unmount();
    act(() => {
      vi.advanceTimersByTime(2000);
    });
    expect(onNext).not.toHaveBeenCalled();
  });

  it('never advances the match level by itself', () => {
    renderWithAutoNext();
    fireEvent.click(switchNamed('自动下一关'));
    goToLevel(5);
    fireEvent.click(switchNamed('自动下一关'));
    expect(switchNamed('自动下一关')).toHaveTextContent('开');
    solveMatchLevel();
    act(() => {
      vi.advanceTimersByTime(5000);
    });
    expect(title()).toBe('第 5 关：内外暗号');
  });
});

describe('the match level in the page', () => {
  it('plays no cue even with sound on', () => {
    renderPage();
    goToLevel(5);
    const before = audio.contexts.length;
    const panel = screen.getByRole('region', { name: '代码与功能配对' });
    fireEvent.click(within(panel).getByRole('button', { name: 'for(int i = 1; i <= n - 1; i++)' }));
    fireEvent.click(within(panel).getByRole('button', { name: '把较大的数往右送' }));
    solveMatchLevel();
    expect(audio.contexts.length).toBe(before);
  });

  it('has no "上一页"; level 6 goes back to a fresh match panel', () => {
    renderPage();
    goToLevel(6);
    click('上一页');
    expect(title()).toBe('第 5 关：内外暗号');
    expect(screen.queryByRole('button', { name: '上一页' })).toBeNull();
    expect(screen.getByText('先点左边代码片段，再点右边对应功能。')).toHaveClass('code-match-feedback', 'idle');
    expect(screen.queryByRole('button', { name: '下一关' })).toBeNull();
  });

  it('shows the columns in their orders and walks the wrong and right pairs', () => {
    renderPage();
    goToLevel(5);
    const panel = screen.getByRole('region', { name: '代码与功能配对' });
    const [codes, meanings] = Array.from(panel.querySelectorAll('.code-match-column'));
    expect(
      within(codes as HTMLElement)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(builtInCodeStageConfig.steps[4].matchPairs!.map((p) => p.code));
    expect(
      within(meanings as HTMLElement)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['把较大的数往右送', '控制第几轮巡查', '控制这一轮从左到右查几次', '判断相邻两个数是否需要交换']);
    const outer = within(panel).getByRole('button', { name: 'for(int i = 1; i <= n - 1; i++)' });
    fireEvent.click(within(panel).getByRole('button', { name: '控制第几轮巡查' }));
    expect(panel.querySelector('.code-match-feedback')).toHaveClass('idle');
    fireEvent.click(outer);
    expect(outer).toHaveClass('is-selected');
    fireEvent.click(within(panel).getByRole('button', { name: '把较大的数往右送' }));
    expect(panel.querySelector('.code-match-feedback')).toHaveClass('wrong');
    expect(outer).toHaveClass('is-selected');
    const meaning = within(panel).getByRole('button', { name: '控制第几轮巡查' });
    fireEvent.click(meaning);
    expect(outer).toHaveClass('is-matched');
    expect(outer).toBeDisabled();
    expect(meaning).toHaveClass('is-matched');
    expect(meaning).toBeDisabled();
    expect(panel.querySelector('.code-match-feedback')).toHaveTextContent('配对正确，继续找下一组。');
  });

  it('"重新配对" undoes the pairs made; after the last pair it is off and "下一关" shows the closing text', () => {
    renderPage();
    goToLevel(5);
    const [first] = builtInCodeStageConfig.steps[4].matchPairs!;
    fireEvent.click(screen.getByRole('button', { name: first.code }));
    fireEvent.click(screen.getByRole('button', { name: first.meaning }));
    expect(document.querySelectorAll('.code-match-card.is-matched')).toHaveLength(2);
    click('重新配对');
    expect(document.querySelectorAll('.code-match-card.is-matched')).toHaveLength(0);
    solveMatchLevel();
    const feedback = document.querySelector('.code-match-feedback')!;
    expect(feedback).toHaveClass('done');
    expect(feedback).toHaveTextContent(builtInCodeStageConfig.steps[4].correctDetail);
    expect(screen.getByRole('button', { name: '重新配对' })).toBeDisabled();
    click('下一关');
    expect(title()).toBe('第 6 关：大海捞针');
  });

  it('gives each of two match levels in a row its own fresh panel', () => {
    const level4 = { kind: 'match-pairs', matchPairs: [{ id: 'only', code: '代码甲', meaning: '含义甲' }] };
    renderPage({ steps: [null, null, null, level4] });
    goToLevel(4);
    click('代码甲');
    click('含义甲');
    click('下一关');
    expect(title()).toBe('第 5 关：内外暗号');
    expect(document.querySelector('.code-match-feedback')).toHaveClass('idle');
    expect(document.querySelectorAll('.code-match-card.is-matched')).toHaveLength(0);
  });

  it('a match level without pairs never completes', () => {
    renderPage({ steps: [null, null, null, null, { matchPairs: [] }] });
    goToLevel(5);
    expect(screen.queryByRole('button', { name: '下一关' })).toBeNull();
  });
});

describe('navigation and settings', () => {
  it('"上一页" on level 1 and "返回冒泡模块" lead home', () => {
    const { onBack } = renderPage();
    click('上一页');
    expect(onBack).toHaveBeenCalledTimes(1);
    click('返回冒泡模块');
    expect(onBack).toHaveBeenCalledTimes(2);
  });

  it('reads 开 关 关 with the built-in table and keeps the popover open across levels', () => {
    renderPage();
    expect(screen.getByRole('button', { name: '⚙ 设置' })).toHaveAttribute('aria-expanded', 'false');
    openSettings();
    expect(screen.getByRole('button', { name: '⚙ 设置' })).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getAllByRole('switch').map((s) => s.textContent)).toEqual(['开', '关', '关']);
    expect(document.querySelector('.interactive-settings-panel')).toHaveClass('code-settings-panel');
    expect(screen.getByText('第二阶段暂不接入音乐循环，只保留统一设置入口。')).toBeInTheDocument();
    fireEvent.click(switchNamed('背景音乐'));
    solveCodeLevel(1);
    click('下一关');
    expect(screen.getAllByRole('switch').map((s) => s.textContent)).toEqual(['开', '开', '关']);
    expect(audio.contexts.every((c) => !c.frequencies.includes(196))).toBe(true);
  });

  it.each([
    ['sound off on level 1', [{ enableSound: false }], ['关', '关', '关']],
    ['auto-next on level 1', [{ enableAutoNext: true }], ['开', '关', '开']],
    ['auto-next on level 2 only', [null, { enableAutoNext: true }], ['开', '关', '关']],
    ['music on level 1', [{ enableBackgroundMusic: true }], ['开', '开', '关']],
  ])('takes the switches from the first level only: %s', (_what, steps, expected) => {
    renderPage({ steps });
    openSettings();
    expect(screen.getAllByRole('switch').map((s) => s.textContent)).toEqual(expected);
  });

  it('a level with showSettings false hides the button; the switches keep their values and state', () => {
    renderPage({ steps: [null, { showSettings: false }] });
    openSettings();
    fireEvent.click(switchNamed('操作音效'));
    solveCodeLevel(1);
    click('下一关');
    expect(screen.queryByRole('button', { name: '⚙ 设置' })).toBeNull();
    const before = audio.contexts.length;
    solveCodeLevel(2);
    expect(audio.contexts.length).toBe(before);
    click('下一关');
    expect(screen.getByRole('button', { name: '⚙ 设置' })).toHaveAttribute('aria-expanded', 'true');
    expect(switchNamed('操作音效')).toHaveTextContent('关');
  });

  it('starts afresh at level 1 with the table flags on the next visit', () => {
    const first = renderPage();
    openSettings();
    fireEvent.click(switchNamed('自动下一关'));
    solveCodeLevel(1);
    click('下一关');
    first.unmount();
    renderPage();
    expect(title()).toBe('第 1 关：代码暗语');
    openSettings();
    expect(switchNamed('自动下一关')).toHaveTextContent('关');
  });

  it('reads a changed override on the next visit only', () => {
    const first = renderPage({ steps: [{ title: '第一版' }] });
    localStorage.setItem(codeStageStorageKey, JSON.stringify({ steps: [{ title: '第二版' }] }));
    solveCodeLevel(1);
    expect(title()).toBe('第一版');
    first.unmount();
    renderPage();
    expect(title()).toBe('第二版');
  });
});

describe('keyboard', () => {
  const setup = () => {
    vi.useRealTimers();
    return userEvent.setup();
  };
  const h1 = () => screen.getByRole('heading', { level: 1 });
  const toolbar = (name: string) => screen.getByRole('toolbar', { name });

  it('crosses the header, the slots, the pool and the match columns with arrows, Home and End', async () => {
    const user = setup();
    renderPage();
    const crossed: string[] = [];
    for (let level = 1; level <= 6; level++) {
      for (const group of screen.getAllByRole('toolbar')) {
        crossed.push(`${level} ${group.getAttribute('aria-label')} ${group.getAttribute('aria-orientation') ?? ''}`.trim());
        await expectCrossedByKeys(user, group);
      }
      if (level === 5) solveMatchLevel();
      else
        for (const token of builtInCodeStageConfig.steps[level - 1].correctTokens)
          fireEvent.click(within(pool()).getByRole('button', { name: token }));
      fireEvent.click(screen.getByRole('button', { name: '下一关' }));
    }
    // Levels 3 and 4 have one slot: a lone control, no toolbar.
    expect(crossed.filter((c) => !c.includes('页面操作'))).toEqual([
      '1 代码空位',
      '1 代码卡片',
      '2 代码空位 vertical',
      '2 代码卡片',
      '3 代码卡片',
      '4 代码卡片',
      '5 代码片段 vertical',
      '5 功能含义 vertical',
      '6 代码空位',
      '6 代码卡片',
    ]);
  });

  it('fills a line from the pool by Tab, arrows and Enter, and starts the next level on its heading', async () => {
    const user = setup();
    renderPage();
    expect(h1()).toHaveFocus();
    // The header's buttons, the slots, then the pool.
    await user.tab();
    await user.tab();
    expect(within(toolbar('代码空位')).getAllByRole('button')[0]).toHaveFocus();
    await user.tab();
    const cards = within(toolbar('代码卡片')).getAllByRole('button');
    expect(cards[0]).toHaveFocus();
    for (const token of builtInCodeStageConfig.steps[0].correctTokens) {
      const card = within(toolbar('代码卡片')).getByRole('button', { name: token });
      await user.keyboard('{Home}');
      for (let i = 0; i < cards.indexOf(card); i++) await user.keyboard('{ArrowRight}');
      expect(card).toHaveFocus();
      await user.keyboard('{Enter}');
    }
    expect(screen.getByText('正确')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '下一关' })).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(h1()).toHaveTextContent('第 2 关');
    expect(h1()).toHaveFocus();
  });

  it('tells a repeated wrong pick again in the live region, and a repeated wrong pair in the match panel', () => {
    renderPage();
    const { heard, stop } = heardIn(document.querySelector('[aria-live="polite"]:not(.visually-hidden)')!);
    pick('a[j]', 'a[j]', 'a[j]');
    stop();
    expect(heard.filter((text) => text.startsWith('错误'))).toHaveLength(2);

    for (let level = 1; level <= 4; level++) {
      solveCodeLevel(level);
      click('下一关');
    }
    const match = heardIn(document.querySelector('.code-match-feedback[aria-live="polite"]')!);
    for (let i = 0; i < 2; i++) {
      fireEvent.click(screen.getByRole('button', { name: builtInCodeStageConfig.steps[4].matchPairs![0].code }));
      fireEvent.click(screen.getByRole('button', { name: '把较大的数往右送' }));
    }
    match.stop();
    expect(match.heard.filter((text) => text.startsWith('这组不对应'))).toHaveLength(2);
  });
});
