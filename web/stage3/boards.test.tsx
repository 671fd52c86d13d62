import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { type CheckpointId, type FlagValue, checkpointIds, checkpointLabel, expectedFlag } from './lessonData';
import { type UpgradeAction, type UpgradeState, initialState, reduce } from './engine';
import { PlacementBoard, PositionBoard } from './CodeBoards';
import { MonitorBoard, checkpointsName } from './MonitorBoard';
import { RoundBoard } from './RoundBoard';

const play = (state: UpgradeState, ...actions: UpgradeAction[]): UpgradeState => actions.reduce(reduce, state);

const digits = (...ns: number[]): UpgradeAction[] => ns.map((choice) => ({ type: 'chooseDigit', choice }));

/** Draws a board for a state and collects what its controls ask for. */
function draw(Board: typeof RoundBoard, state: UpgradeState) {
  const dispatch = vi.fn<(a: UpgradeAction) => void>();
  const view = render(<Board state={state} dispatch={dispatch} />);
  return { dispatch, view };
}

const position = (round: number, k: number) => screen.getByRole('button', { name: new RegExp(`^第${round}轮第${k}个位置(：|$)`) });
const roundPanel = (round: number) => screen.getByLabelText(`第${round}轮结果`).closest('.upgrade-fill-round')!;

describe('round board', () => {
  it('before round 3 is done, round 4 waits, dimmed and closed, and the end choice is locked with its tooltip', () => {
    draw(RoundBoard, play(initialState(), ...digits(3, 5)));
    expect(roundPanel(4)).toHaveClass('upgrade-fill-round', 'is-locked');
    expect(within(roundPanel(4) as HTMLElement).getByText('等待第 3 轮')).toBeInTheDocument();
    for (let k = 1; k <= 5; k++) expect(position(4, k)).toBeDisabled();
    expect(within(roundPanel(4) as HTMLElement).getByRole('button', { name: '重填本轮' })).toBeDisabled();
    const end = screen.getByRole('button', { name: '结束排序' });
    expect(end).toBeDisabled();
    expect(end).toHaveAttribute('title', '先完整排查第 3 轮以后再结束排序');
    expect(position(3, 3)).toHaveClass('is-active');
    expect(position(3, 3)).toHaveTextContent('□');
    expect(position(3, 1)).toHaveClass('is-filled');
    expect(position(3, 1)).toHaveTextContent('3');
    expect(screen.getByText('当前填写：', { exact: false })).toHaveTextContent('当前填写：第 3 轮 · 第 3 个位置');
  });

  it('sends the position and the number the student clicks', async () => {
    const { dispatch } = draw(RoundBoard, initialState());
    await userEvent.click(position(3, 4));
    await userEvent.click(screen.getByRole('button', { name: '7' }));
    expect(dispatch.mock.calls.map(([a]) => a)).toEqual([
      { type: 'selectRoundSlot', round: 3, index: 3 },
      { type: 'chooseDigit', choice: 7 },
    ]);
  });

  it('after ending early both rounds are green, round 4 is kept automatically and nothing is active', () => {
    draw(RoundBoard, play(initialState(), ...digits(3, 5, 6, 7, 8), { type: 'chooseDigit', choice: '结束排序' }));
    for (const round of [3, 4]) expect(roundPanel(round)).toHaveClass('is-done', 'is-skipped');
    expect(within(roundPanel(3) as HTMLElement).getByText('已完成')).toBeInTheDocument();
    expect(within(roundPanel(4) as HTMLElement).getByText('自动保持')).toBeInTheDocument();
    expect(screen.getByLabelText('第4轮结果')).toHaveTextContent('35678');
    expect(document.querySelector('.upgrade-slot.is-active')).toBeNull();
    expect(screen.getByText('当前填写：', { exact: false })).toHaveTextContent('当前填写：第 4 轮 · 第 5 个位置');
    for (const b of screen.getAllByRole('button', { name: '重填本轮' })) expect(b).toBeDisabled();
    for (const choice of ['6', '3', '8', '5', '7', '结束排序']) expect(screen.getByRole('button', { name: choice })).toBeDisabled();
  });

  it('offers "重填本轮" only while a round is open', () => {
    draw(RoundBoard, play(initialState(), ...digits(3, 5, 6, 7, 8, 3)));
    const [refill3, refill4] = screen.getAllByRole('button', { name: '重填本轮' });
    expect(refill3).toBeDisabled();
    expect(refill4).toBeEnabled();
    expect(screen.getByRole('button', { name: '结束排序' })).toBeEnabled();
    expect(roundPanel(4)).not.toHaveClass('is-locked');
    expect(within(roundPanel(4) as HTMLElement).getByText('正在填写')).toBeInTheDocument();
  });
});

const recordAll = (s: UpgradeState, value: (id: CheckpointId) => FlagValue) =>
  checkpointIds.reduce((acc, id) => play(acc, { type: 'selectCheckpoint', id }, { type: 'recordFlag', value: value(id) }), s);
const atLevel2 = () => play(initialState(), ...digits(3, 5, 6, 7, 8), { type: 'chooseDigit', choice: '结束排序' }, { type: 'enterLevel2' });
const checkpoint = (label: string) => screen.getByRole('button', { name: new RegExp(`^${label}：`) });

describe('monitor board', () => {
  it('shows empty checkpoints as [] and the cursor on the first', () => {
    draw(MonitorBoard, atLevel2());
    expect(checkpoint('第 1 轮排查开始')).toHaveTextContent('[]');
    expect(checkpoint('第 1 轮排查开始')).toHaveClass('is-active');
    expect(document.querySelectorAll('.monitor-slot')).toHaveLength(8);
    expect(screen.queryByRole('button', { name: /^取消/ })).toBeNull();
    expect(document.querySelector('.flag-choice-target')).toHaveTextContent('当前填写：第 1 轮排查开始');
  });

  it('offers "取消" beside each filled checkpoint and sends the cursor moves and flags', async () => {
    const s = play(
      atLevel2(),
      { type: 'recordFlag', value: 'false' },
      { type: 'selectCheckpoint', id: '3-end' },
      { type: 'recordFlag', value: 'true' },
    );
    const { dispatch } = draw(MonitorBoard, s);
    expect(checkpoint('第 3 轮排查结束')).toHaveTextContent('flag = true');
    expect(checkpoint('第 3 轮排查结束')).toHaveClass('is-filled');
    expect(checkpoint('第 1 轮排查结束')).toHaveClass('is-active');
    // Each "取消" is named by the place of its checkpoint among the eight, in reading order.
    expect(screen.getAllByRole('button', { name: /^取消/ }).map((b) => b.getAttribute('aria-label'))).toEqual([
      '取消第 1 个检查点',
      '取消第 6 个检查点',
    ]);

    const cancel = within(checkpoint('第 3 轮排查结束').parentElement!).getByRole('button', { name: /^取消/ });
    expect(cancel).toHaveTextContent('取消');
    await userEvent.click(cancel);
    await userEvent.click(checkpoint('第 4 轮排查开始'));
    await userEvent.click(screen.getByRole('button', { name: 'flag = false' }));
    expect(dispatch.mock.calls.map(([a]) => a)).toEqual([
      { type: 'cancelCheckpoint', id: '3-end' },
      { type: 'selectCheckpoint', id: '4-start' },
      { type: 'recordFlag', value: 'false' },
    ]);
  });

  it('after a failing check marks each row and slot by its values and drops the cancel buttons', () => {
    const wrong = recordAll(atLevel2(), (id) => (id === '3-end' ? 'true' : expectedFlag(id)));
    draw(MonitorBoard, play(wrong, { type: 'checkMonitor' }));
    const rows = document.querySelectorAll('.monitor-row:not(.monitor-row-initial)');
    expect([...rows].map((r) => (r.classList.contains('is-right') ? 'right' : r.classList.contains('is-wrong') ? 'wrong' : '-'))).toEqual([
      'right',
      'right',
      'wrong',
      'right',
    ]);
    expect(checkpoint('第 3 轮排查结束')).toHaveClass('is-wrong');
    expect(checkpoint('第 3 轮排查开始')).toHaveClass('is-right');
    expect(document.querySelectorAll('.monitor-slot.is-right')).toHaveLength(7);
    expect(screen.queryByRole('button', { name: /^取消/ })).toBeNull();
  });

  it('a new flag removes every mark', () => {
    const checked = play(
      recordAll(atLevel2(), () => 'false'),
      { type: 'checkMonitor' },
    );
    draw(MonitorBoard, play(checked, { type: 'recordFlag', value: 'true' }));
    expect(document.querySelector('.is-right, .is-wrong')).toBeNull();
  });
});

const atLevel3 = () => play(recordAll(atLevel2(), expectedFlag), { type: 'checkMonitor' }, { type: 'enterLevel3' });
const atLevel4 = () => play(atLevel3(), { type: 'choosePosition', position: 1 }, { type: 'checkPosition' }, { type: 'enterLevel4' });

describe('position board', () => {
  const places = () => [...document.querySelectorAll('.code-position-slot')];

  it('starts with three labelled places, a bright card and the first hint', () => {
    draw(PositionBoard, atLevel3());
    expect(places().map((p) => p.textContent)).toEqual(['位置 1', '位置 2', '位置 3']);
    expect(places()[1]).toHaveClass('indent-2');
    expect(document.querySelector('.code-fragment-card')).not.toHaveClass('is-used');
    expect(screen.getByText('先点击左侧代码骨架里的一个位置。')).toHaveClass('fragment-hint');
  });

  it('shows the line where it was put, fades the card, and sends the clicked place', async () => {
    const { dispatch } = draw(PositionBoard, play(atLevel3(), { type: 'choosePosition', position: 2 }));
    expect(places().map((p) => p.textContent)).toEqual(['位置 1', 'flag = false;', '位置 3']);
    expect(places()[1]).toHaveClass('is-selected', 'is-inserted');
    expect(document.querySelector('.code-fragment-card')).toHaveClass('is-used');
    expect(screen.getByText('代码已经放入骨架。想修改时，直接点击左侧另一个位置。')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: '位置 1' }));
    expect(dispatch).toHaveBeenCalledWith({ type: 'choosePosition', position: 1 });
  });

  it.each([
    [1, 'is-right'],
    [3, 'is-wrong'],
  ] as const)('after a check, position %i is marked %s', (p, mark) => {
    draw(PositionBoard, play(atLevel3(), { type: 'choosePosition', position: p }, { type: 'checkPosition' }));
    expect(places()[p - 1]).toHaveClass(mark, 'is-inserted');
    expect(places().filter((el) => el.matches('.is-right, .is-wrong'))).toHaveLength(1);
  });
});

describe('placement board', () => {
  const slots = () => [...document.querySelectorAll('.code-action-slot')];
  const card = (code: string) =>
    within(document.querySelector('.code-fragment-list') as HTMLElement).getByRole('button', {
      name: new RegExp(`^${code.replace(/[()[\]{}+]/g, '\\$&')}`),
    });

  it('draws the skeleton with the fixed declaration and three labelled slots', () => {
    draw(PlacementBoard, atLevel4());
    // A line of code is drawn in clauses, so it is found by the text of the whole line.
    const declaration = [...document.querySelectorAll('.code-line')].find((line) => line.textContent === 'bool flag = false;');
    expect(declaration).toHaveClass('indent-1', 'fixed-code');
    expect(slots().map((s) => s.textContent)).toEqual(['位置 1', '位置 2', '位置 3']);
    expect(slots().map((s) => s.classList.contains('indent-3'))).toEqual([true, true, false]);
    expect(screen.getByText('选择一段还没有变暗的代码块。放错了也可以点击左侧代码取回。')).toBeInTheDocument();
  });

  it('a block in hand is highlighted and the hint says where to put it', () => {
    draw(PlacementBoard, play(atLevel4(), { type: 'selectBlock', id: 'flagTrue' }));
    expect(card('flag = true;')).toHaveClass('is-selected');
    expect(screen.getByText('已经选中代码块。现在点击左侧一个空位放入。')).toBeInTheDocument();
  });

  it('a placed block shows in its slot and its card is faded and disabled', async () => {
    const { dispatch } = draw(
      PlacementBoard,
      play(atLevel4(), { type: 'selectBlock', id: 'breakIf' }, { type: 'clickCodeSlot', slot: 'slot2' }),
    );
    expect(slots()[1]).toHaveTextContent('if(flag == false){ break; }');
    expect(slots()[1]).toHaveClass('is-inserted');
    expect(card('if(flag == false)')).toBeDisabled();
    expect(card('if(flag == false)')).toHaveClass('is-used');
    await userEvent.click(slots()[1]);
    await userEvent.click(card('swap'));
    expect(dispatch.mock.calls.map(([a]) => a)).toEqual([
      { type: 'clickCodeSlot', slot: 'slot2' },
      { type: 'selectBlock', id: 'swap' },
    ]);
  });

  it('taking a block back leaves the slot labelled and the block in hand', () => {
    const placed = play(atLevel4(), { type: 'selectBlock', id: 'swap' }, { type: 'clickCodeSlot', slot: 'slot1' });
    draw(PlacementBoard, play(placed, { type: 'clickCodeSlot', slot: 'slot1' }));
    expect(slots()[0]).toHaveTextContent('位置 1');
    expect(slots()[0]).not.toHaveClass('is-inserted');
    expect(card('swap')).toHaveClass('is-selected');
    expect(card('swap')).toBeEnabled();
  });

  it('replacing a block frees the earlier one, unselected', () => {
    const s = play(
      atLevel4(),
      { type: 'selectBlock', id: 'swap' },
      { type: 'clickCodeSlot', slot: 'slot3' },
      { type: 'selectBlock', id: 'breakIf' },
      { type: 'clickCodeSlot', slot: 'slot3' },
    );
    draw(PlacementBoard, s);
    expect(slots()[2]).toHaveTextContent('if(flag == false){ break; }');
    expect(card('swap')).toBeEnabled();
    expect(card('swap')).not.toHaveClass('is-selected', 'is-used');
  });

  it('after a wrong check marks each filled slot by what the check accepts there', () => {
    const s = play(
      atLevel4(),
      { type: 'selectBlock', id: 'swap' },
      { type: 'clickCodeSlot', slot: 'slot1' },
      { type: 'selectBlock', id: 'breakIf' },
      { type: 'clickCodeSlot', slot: 'slot2' },
      { type: 'selectBlock', id: 'flagTrue' },
      { type: 'clickCodeSlot', slot: 'slot3' },
      { type: 'checkCode' },
    );
    draw(PlacementBoard, s);
    expect(slots().map((el) => (el.classList.contains('is-right') ? 'right' : el.classList.contains('is-wrong') ? 'wrong' : '-'))).toEqual([
      'right',
      'wrong',
      'wrong',
    ]);
  });
});

describe('filled places keep their position in their name', () => {
  it('names a filled place by its position and its code, an empty one by its position', () => {
    draw(PlacementBoard, play(atLevel4(), { type: 'selectBlock', id: 'swap' }, { type: 'clickCodeSlot', slot: 'slot3' }));
    expect(screen.getByRole('button', { name: '位置 3：swap(a[j], a[j+1]);' })).toHaveClass('is-inserted');
    expect(screen.getByRole('button', { name: '位置 1' })).not.toHaveClass('is-inserted');
  });
});

/** Every group a screen reader announces on a board: role, name, and the arrows it takes. */
function groupsShown() {
  return [...document.querySelectorAll('[role="toolbar"], [role="group"]')].map((g) =>
    [g.getAttribute('role'), g.getAttribute('aria-label'), g.getAttribute('aria-orientation') ?? ''].join(' ').trim(),
  );
}

describe('the groups of each board, as a screen reader announces them', () => {
  it.each([
    ['round board', RoundBoard, () => initialState(), ['toolbar 第3轮结果', 'toolbar 第4轮结果', 'toolbar 数字组件']],
    ['monitor board', MonitorBoard, () => atLevel2(), [`group ${checkpointsName}`, 'toolbar flag 组件']],
    ['position board', PositionBoard, () => atLevel3(), ['toolbar 冒泡代码骨架 vertical']],
    ['placement board', PlacementBoard, () => atLevel4(), ['toolbar 升级版冒泡代码骨架 vertical', 'toolbar 代码块 vertical']],
  ] as const)('%s', (_, Board, state, expected) => {
    draw(Board, state());
    expect(groupsShown()).toEqual(expected);
  });

  it('the checkpoints group holds the eight checkpoints and their "取消", and is crossed by either pair of arrows', async () => {
    const user = userEvent.setup();
    draw(MonitorBoard, play(atLevel2(), { type: 'recordFlag', value: 'false' }));
    const group = screen.getByRole('group', { name: checkpointsName });
    expect(checkpointsName).toContain('方向键');
    expect(
      within(group)
        .getAllByRole('button')
        .map((b) => b.getAttribute('aria-label')),
    ).toEqual([
      `${checkpointLabel(checkpointIds[0])}：flag = false`,
      '取消第 1 个检查点',
      ...checkpointIds.slice(1).map((id) => `${checkpointLabel(id)}：[]`),
    ]);
    checkpoint(checkpointLabel(checkpointIds[1])).focus();
    await user.keyboard('{ArrowDown}');
    expect(checkpoint(checkpointLabel(checkpointIds[2]))).toHaveFocus();
    await user.keyboard('{ArrowLeft}{ArrowUp}');
    expect(screen.getByRole('button', { name: '取消第 1 个检查点' })).toHaveFocus();
  });
});

describe('a held digit key on the round board', () => {
  it.each([
    ['held down', '{5>8/}', digits(5)],
    ['pressed twice', '55', digits(5, 5)],
    ['held, then another held', '{5>4/}{8>4/}', digits(5, 8)],
  ])('%s chooses as often as it is pressed', async (_, keys, expected) => {
    const user = userEvent.setup();
    const { dispatch } = draw(RoundBoard, initialState());
    await user.keyboard(keys);
    expect(dispatch.mock.calls.map(([a]) => a)).toEqual(expected);
  });
});
