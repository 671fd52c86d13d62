import { describe, expect, it } from 'vitest';
import { type BlockId, type CheckpointId, type FlagValue, type Placements, checkpointIds, expectedFlag } from './lessonData';
import {
  type Position,
  type UpgradeAction,
  type UpgradeState,
  codeAccepted,
  codeSlotMark,
  flagsAllCorrect,
  initialState,
  level1Solved,
  positionMark,
  reduce,
} from './engine';

const play = (state: UpgradeState, ...actions: UpgradeAction[]): UpgradeState => actions.reduce(reduce, state);

const digits = (...ns: number[]): UpgradeAction[] => ns.map((choice) => ({ type: 'chooseDigit', choice }));
const endSort: UpgradeAction = { type: 'chooseDigit', choice: '结束排序' };
const slot = (round: 3 | 4, index: number): UpgradeAction => ({ type: 'selectRoundSlot', round, index });

const round3Correct = () => play(initialState(), ...digits(3, 5, 6, 7, 8));
const level1EndedEarly = () => play(round3Correct(), endSort);

const recordAll = (s: UpgradeState, values: (id: CheckpointId) => FlagValue) =>
  checkpointIds.reduce((acc, id) => play(acc, { type: 'selectCheckpoint', id }, { type: 'recordFlag', value: values(id) }), s);

const atLevel2 = () => play(level1EndedEarly(), { type: 'enterLevel2' });
const level2Passed = () => play(recordAll(atLevel2(), expectedFlag), { type: 'checkMonitor' });
const atLevel3 = () => play(level2Passed(), { type: 'enterLevel3' });
const atLevel4 = () => play(atLevel3(), { type: 'choosePosition', position: 1 }, { type: 'checkPosition' }, { type: 'enterLevel4' });

const place = (block: BlockId, target: keyof Placements): UpgradeAction[] => [
  { type: 'selectBlock', id: block },
  { type: 'clickCodeSlot', slot: target },
];
const level4Solved = () =>
  play(atLevel4(), ...place('swap', 'slot1'), ...place('flagTrue', 'slot2'), ...place('breakIf', 'slot3'), { type: 'checkCode' });

describe('level 1: filling rounds 3 and 4', () => {
  it('shows the placement and moves the cursor on at once, so a quick second number fills the next gap', () => {
    const placed = reduce(initialState(), { type: 'chooseDigit', choice: 6 });
    expect(placed.roundRows[3]).toEqual(['6', '', '', '', '']);
    expect(placed.fillFeedback).toEqual({
      state: 'idle',
      title: '正在填写第 3 轮',
      text: '已把 6 放入第 1 个位置。继续用数字组件填写下一格。',
    });
    expect(placed.activeIndex).toBe(1);
    expect(reduce(placed, { type: 'chooseDigit', choice: 3 }).roundRows[3]).toEqual(['6', '3', '', '', '']);
  });

  it('solves by a correct round 3 and then ending the sort early', () => {
    const s3 = round3Correct();
    expect(s3).toMatchObject({ round3Done: true, round4Done: false, activeRound: 4, activeIndex: 0 });
    expect(s3.fillFeedback).toEqual({
      state: 'correct',
      title: '第 3 轮填写正确',
      text: '第 3 轮已经完整排查，数组仍然是 3 5 6 7 8。现在可以选择“结束排序”，让第 4 轮自动跳过。',
    });
    expect(level1Solved(s3)).toBe(false);

    const ended = play(s3, endSort);
    expect(ended).toMatchObject({ round4Done: true, endedEarly: true, activeRound: 4, activeIndex: 4 });
    expect(ended.roundRows[4]).toEqual(['3', '5', '6', '7', '8']);
    expect(ended.fillFeedback).toEqual({
      state: 'correct',
      title: '第 3 轮排查结束，可以停止',
      text: '第 3 轮完整排查后数组没有变化，说明这一轮没有交换。第 4 轮不用再排查，自动保持 3 5 6 7 8。',
    });
    expect(level1Solved(ended)).toBe(true);
  });

  it('solves by filling round 4 too, after which the dock no longer acts', () => {
    const solved = play(round3Correct(), ...digits(3, 5, 6, 7, 8));
    expect(solved).toMatchObject({ round4Done: true, endedEarly: false });
    expect(solved.fillFeedback).toEqual({
      state: 'correct',
      title: '发现无效轮次',
      text: '第 3 轮、第 4 轮都没有让数组变化。下一关就要判断：每一轮的 flag 应该是什么状态。',
    });
    expect(level1Solved(solved)).toBe(true);
    expect(play(solved, endSort)).toBe(solved);
    expect(play(solved, ...digits(6))).toBe(solved);
    expect(play(solved, slot(3, 1))).toBe(solved);
  });

  it('jumps the cursor back to the first gap, not on to the next position', () => {
    const s = play(initialState(), slot(3, 2), ...digits(6));
    expect(s.roundRows[3]).toEqual(['', '', '6', '', '']);
    expect(s).toMatchObject({ activeRound: 3, activeIndex: 0 });
    expect(s.fillFeedback.title).toBe('正在填写第 3 轮');
    expect(s.fillFeedback.text).toBe('已把 6 放入第 3 个位置。继续用数字组件填写下一格。');
  });

  it('judges a complete wrong row, keeps it, and overwrites the position written last', () => {
    const wrong = play(initialState(), ...digits(3, 5, 6, 8, 7));
    expect(wrong.fillFeedback).toEqual({
      state: 'wrong',
      title: '第 3 轮结果不对',
      text: '从 3 5 6 7 8 开始，相邻两个数都已经从小到大。再重新选择这一轮的结果。',
    });
    expect(wrong.roundRows[3]).toEqual(['3', '5', '6', '8', '7']);
    expect(wrong).toMatchObject({ round3Done: false, activeRound: 3, activeIndex: 4 });

    const again = play(wrong, ...digits(8));
    expect(again.roundRows[3]).toEqual(['3', '5', '6', '8', '8']);
    expect(again.fillFeedback.title).toBe('第 3 轮结果不对');

    const fixed = play(again, slot(3, 3), ...digits(7));
    expect(fixed.round3Done).toBe(true);
    expect(fixed.fillFeedback.title).toBe('第 3 轮填写正确');
  });

  it('names round 4 when its complete row is wrong', () => {
    const s = play(round3Correct(), ...digits(3, 5, 6, 7, 7));
    expect(s.fillFeedback.title).toBe('第 4 轮结果不对');
    expect(level1Solved(s)).toBe(false);
  });

  it.each([
    [
      'ending before round 3 is done',
      endSort,
      '还不能结束',
      '要先完整排查第 3 轮。只有第 3 轮走完后仍然没有变化，程序才能判断后面的轮次不用做。',
    ],
    [
      'a round-4 position before round 3 is done',
      slot(4, 2),
      '先完成第 3 轮',
      '第 4 轮要建立在第 3 轮结果之上。先填写第 3 轮，或者选择“结束排序”。',
    ],
  ])('refuses %s and changes nothing else', (_, action, title, text) => {
    const before = play(initialState(), ...digits(3, 5));
    const after = play(before, action);
    expect(after.fillFeedback).toEqual({ state: 'wrong', title, text });
    // The refusal is a verdict, so it is counted; the answer itself stands.
    expect({ ...after, fillFeedback: before.fillFeedback, answersJudged: before.answersJudged, messagesSaid: before.messagesSaid }).toEqual(
      before,
    );
  });

  it('moves the cursor to a chosen position', () => {
    const s = play(round3Correct(), slot(4, 3));
    expect(s).toMatchObject({ activeRound: 4, activeIndex: 3 });
    expect(s.fillFeedback).toEqual({
      state: 'idle',
      title: '准备填写第 4 轮',
      text: '现在正在填写第 4 个位置，请在数字组件中选择一个数字。',
    });
  });

  it('refilling round 3 empties both rows; refilling round 4 only its own', () => {
    const filled4 = play(round3Correct(), ...digits(3, 5));
    const r3 = play(filled4, { type: 'refillRound', round: 3 });
    expect(r3.roundRows).toEqual({ 3: ['', '', '', '', ''], 4: ['', '', '', '', ''] });
    expect(r3).toMatchObject({ round3Done: false, round4Done: false, activeRound: 3, activeIndex: 0 });
    expect(r3.fillFeedback).toEqual({ state: 'idle', title: '重新填写第 3 轮', text: '用下面的数字组件重新填入这一轮结束后的数组结果。' });

    const r4 = play(filled4, { type: 'refillRound', round: 4 });
    expect(r4.roundRows[3]).toEqual(['3', '5', '6', '7', '8']);
    expect(r4.roundRows[4]).toEqual(['', '', '', '', '']);
    expect(r4).toMatchObject({ round3Done: true, activeRound: 4, activeIndex: 0 });
    expect(r4.fillFeedback.title).toBe('重新填写第 4 轮');
  });

  it('refilling does nothing after ending early', () => {
    const ended = level1EndedEarly();
    expect(play(ended, { type: 'refillRound', round: 3 })).toBe(ended);
    expect(play(ended, { type: 'refillRound', round: 4 })).toBe(ended);
  });

  it('"重新填写" returns a solved level to the start and leaves level 2 alone', () => {
    const backFrom2 = play(
      atLevel2(),
      { type: 'selectCheckpoint', id: '2-end' },
      { type: 'recordFlag', value: 'true' },
      { type: 'goBack' },
    );
    const s = play(backFrom2, { type: 'restartLevel1' });
    expect(s).toMatchObject({ currentLevel: 1, activeRound: 3, activeIndex: 0, round3Done: false, round4Done: false, endedEarly: false });
    expect(s.roundRows).toEqual(initialState().roundRows);
    expect(s.fillFeedback).toEqual({
      state: 'idle',
      title: '重新观察',
      text: '前两轮已经把数组排成 3 5 6 7 8。现在先完整填写第 3 轮结果，再判断是否结束排序。',
    });
    expect(level1Solved(s)).toBe(false);
    expect(s.flagRecords['2-end']).toBe('true');
    expect(play(s, { type: 'enterLevel2' })).toBe(s);
  });
});

describe('level 2: the flag monitor', () => {
  it('enters with its own feedback and an untouched record', () => {
    const s = atLevel2();
    expect(s.currentLevel).toBe(2);
    expect(s.monitorFeedback).toEqual({
      state: 'idle',
      title: '监视器准备安装',
      text: '每一轮开始，flag 都先回到 false；一旦本轮发生交换，排查结束时 flag 才会变成 true。',
    });
    expect(s.activeCheckpoint).toBe('1-start');
  });

  it('filling from the bottom up sends the cursor back to 1-start each time', () => {
    let s = atLevel2();
    for (const id of [...checkpointIds].reverse()) {
      s = play(s, { type: 'selectCheckpoint', id }, { type: 'recordFlag', value: 'false' });
      expect(s.activeCheckpoint).toBe('1-start');
    }
    s = play(s, { type: 'selectCheckpoint', id: '3-end' }, { type: 'recordFlag', value: 'true' });
    expect(s.activeCheckpoint).toBe('3-end');
    expect(s.flagRecords['3-end']).toBe('true');
    expect(s.monitorFeedback).toEqual({
      state: 'idle',
      title: '已记录 flag 状态',
      text: '第 3 轮排查结束 填入了 flag = true。继续填写下一个空位。',
    });
  });

  it('the cursor goes to the first gap; after the last gap is filled it stays there', () => {
    let s = atLevel2();
    for (const id of checkpointIds.filter((c) => c !== '2-end').reverse()) {
      s = play(s, { type: 'selectCheckpoint', id }, { type: 'recordFlag', value: 'false' });
    }
    expect(s.activeCheckpoint).toBe('2-end');
    s = play(s, { type: 'recordFlag', value: 'true' });
    expect(s.activeCheckpoint).toBe('2-end');
  });

  it('cancelling empties a checkpoint and makes it active', () => {
    const s = play(recordAll(atLevel2(), expectedFlag), { type: 'cancelCheckpoint', id: '2-start' });
    expect(s.flagRecords['2-start']).toBeNull();
    expect(s.activeCheckpoint).toBe('2-start');
    expect(s.monitorFeedback).toEqual({
      state: 'idle',
      title: '已取消这个空位',
      text: '第 2 轮排查开始 已清空。请用下面的 flag 组件重新填写。',
    });
  });

  it.each([
    ['every checkpoint empty', [] as CheckpointId[], '1-start', '请先填写 第 1 轮排查开始。'],
    ['only 3-end empty', ['3-end'] as CheckpointId[], '3-end', '请先填写 第 3 轮排查结束。'],
    ['4-start and 2-end empty', ['4-start', '2-end'] as CheckpointId[], '2-end', '请先填写 第 2 轮排查结束。'],
  ])('a check with %s names the first gap and makes it active', (_, gaps, first, text) => {
    const filled =
      gaps.length === 0
        ? atLevel2()
        : checkpointIds
            .filter((id) => !gaps.includes(id))
            .reduce((acc, id) => play(acc, { type: 'selectCheckpoint', id }, { type: 'recordFlag', value: expectedFlag(id) }), atLevel2());
    const s = play(filled, { type: 'selectCheckpoint', id: '4-end' }, { type: 'checkMonitor' });
    expect(s.monitorFeedback).toEqual({ state: 'wrong', title: '还有空位没有填写', text });
    expect(s.activeCheckpoint).toBe(first);
    expect(s.monitorChecked).toBe(false);
  });

  it('accepts the expected record', () => {
    const s = level2Passed();
    expect(s.monitorChecked).toBe(true);
    expect(s.monitorFeedback).toEqual({
      state: 'correct',
      title: '监视器记录正确',
      text: '每一轮开始都先设为 false；第 1、2 轮发生交换，结束时变成 true；第 3 轮结束仍是 false，说明后面可以不做。',
    });
  });

  it.each<[string, CheckpointId]>([
    ['a start set to true', '2-start'],
    ['the end of round 3 set to true', '3-end'],
    ['the end of round 1 left false', '1-end'],
  ])('rejects %s, and the next button stays away', (_, flipped) => {
    const flip = (id: CheckpointId): FlagValue => (id === flipped ? (expectedFlag(id) === 'true' ? 'false' : 'true') : expectedFlag(id));
    const s = play(recordAll(atLevel2(), flip), { type: 'checkMonitor' });
    expect(s.monitorChecked).toBe(true);
    expect(flagsAllCorrect(s)).toBe(false);
    expect(s.monitorFeedback).toEqual({
      state: 'wrong',
      title: '监视器记录还不对',
      text: '重新看每一轮：开始时先清零为 false；如果这一轮发生过交换，结束时才是 true。',
    });
    expect(play(s, { type: 'enterLevel3' })).toBe(s);
  });

  it('any new flag clears the check; selecting a checkpoint does not', () => {
    const passed = level2Passed();
    expect(play(passed, { type: 'selectCheckpoint', id: '3-start' }).monitorChecked).toBe(true);
    expect(play(passed, { type: 'recordFlag', value: 'false' }).monitorChecked).toBe(false);
  });

  it('"重新填写" clears the record and the check', () => {
    const s = play(level2Passed(), { type: 'resetMonitor' });
    expect(Object.values(s.flagRecords).every((v) => v === null)).toBe(true);
    expect(s).toMatchObject({ activeCheckpoint: '1-start', monitorChecked: false });
    expect(s.monitorFeedback).toEqual({
      state: 'idle',
      title: '重新记录 flag',
      text: '先选择空位，再用同一个 flag 组件填入 true 或 false。全部填完后统一检查。',
    });
  });

  it('going back to level 1 and forward again keeps the record and the pass', () => {
    const passed = level2Passed();
    const s = play(passed, { type: 'goBack' }, { type: 'enterLevel2' });
    expect(s.flagRecords).toEqual(passed.flagRecords);
    expect(s.monitorChecked).toBe(true);
    expect(s.monitorFeedback.title).toBe('监视器准备安装');
    expect(play(s, { type: 'enterLevel3' }).currentLevel).toBe(3);
  });
});

describe('level 3: where the flag is cleared', () => {
  it('enters with no position chosen', () => {
    const s = atLevel3();
    expect(s).toMatchObject({ currentLevel: 3, chosenPosition: null, positionChecked: false });
    expect(s.positionFeedback).toEqual({
      state: 'idle',
      title: '选择监视器位置',
      text: '第 2 关已经知道 flag 每轮开始都要回到 false。现在判断它应该放在代码里的哪个位置。',
    });
  });

  it.each([
    [null, 'wrong', '还没有选择位置', '请先选择 1、2、3 中的一个位置。', false],
    [1, 'correct', '位置正确', 'flag = false 放在位置 1：外层 for 每一轮刚开始时，先把监视器清零。', true],
    [2, 'wrong', '位置还不对', 'flag = false 不是放在内层比较中，也不是放在一轮结束后；它要在每一轮开始前先重置。', false],
    [3, 'wrong', '位置还不对', 'flag = false 不是放在内层比较中，也不是放在一轮结束后；它要在每一轮开始前先重置。', false],
  ] as const)('checking position %s: %s "%s"', (position, state, title, text, opensNext) => {
    const chosen = position === null ? atLevel3() : play(atLevel3(), { type: 'choosePosition', position });
    const s = play(chosen, { type: 'checkPosition' });
    expect(s.positionChecked).toBe(true);
    expect(s.positionFeedback).toEqual({ state, title, text });
    expect(play(s, { type: 'enterLevel4' }).currentLevel).toBe(opensNext ? 4 : 3);
  });

  it('moving the line clears the check; "重新选择" clears the choice', () => {
    const checked = play(atLevel3(), { type: 'choosePosition', position: 1 }, { type: 'checkPosition' });
    const moved = play(checked, { type: 'choosePosition', position: 2 });
    expect(moved).toMatchObject({ chosenPosition: 2, positionChecked: false });
    expect(moved.positionFeedback).toEqual({
      state: 'idle',
      title: '已放入位置 2',
      text: '代码已经放进骨架里。现在看它是不是“每一轮刚开始”的位置。',
    });
    const reset = play(checked, { type: 'resetPosition' });
    expect(reset).toMatchObject({ chosenPosition: null, positionChecked: false });
    expect(reset.positionFeedback).toEqual({ state: 'idle', title: '重新选择位置', text: '想一想：每一轮开始，flag 都应该先变回 false。' });
  });

  it('going back keeps the answer; coming forward again clears it', () => {
    const checked = play(atLevel3(), { type: 'choosePosition', position: 1 }, { type: 'checkPosition' });
    const back = play(checked, { type: 'goBack' });
    expect(back).toMatchObject({ currentLevel: 2, chosenPosition: 1, positionChecked: true });
    expect(play(back, { type: 'enterLevel3' })).toMatchObject({ currentLevel: 3, chosenPosition: null, positionChecked: false });
  });
});

describe('level 4: wiring the monitor into the code', () => {
  it('places the block in hand and takes a placed block back into hand', () => {
    const placed = play(atLevel4(), ...place('swap', 'slot2'));
    expect(placed.placements).toEqual({ slot1: null, slot2: 'swap', slot3: null });
    expect(placed.selectedBlock).toBeNull();
    expect(placed.codeFeedback).toEqual({ state: 'idle', title: '已放入位置 2', text: '继续选择下一段代码，放进代码骨架里的空位。' });

    const taken = play(placed, { type: 'clickCodeSlot', slot: 'slot2' });
    expect(taken.placements.slot2).toBeNull();
    expect(taken.selectedBlock).toBe('swap');
    expect(taken.codeFeedback).toEqual({ state: 'idle', title: '已取回代码块', text: '位置 2 已清空。你可以把这段代码重新放到其他位置。' });
  });

  it('placing into a filled slot makes the earlier block available again, not selected', () => {
    const s = play(atLevel4(), ...place('swap', 'slot1'), ...place('breakIf', 'slot1'));
    expect(s.placements).toEqual({ slot1: 'breakIf', slot2: null, slot3: null });
    expect(s.selectedBlock).toBeNull();
  });

  it('an empty slot with nothing in hand does nothing; a placed block cannot be picked', () => {
    const s = play(atLevel4(), ...place('swap', 'slot1'));
    expect(play(s, { type: 'clickCodeSlot', slot: 'slot3' })).toBe(s);
    expect(play(s, { type: 'selectBlock', id: 'swap' })).toBe(s);
    expect(play(s, { type: 'selectBlock', id: 'flagTrue' }, { type: 'selectBlock', id: 'breakIf' }).selectedBlock).toBe('breakIf');
  });

  const wrongPlacement = 'swap 和 flag = true 都要放在 if 内部；结束判断要放在内层 for 结束之后。';
  it.each([
    [
      'slot 3 empty',
      [...place('swap', 'slot1'), ...place('flagTrue', 'slot2')],
      'wrong',
      '还有空位没有放代码',
      '请把右侧三段代码都放进左侧代码骨架。',
    ],
    [
      'the reference order',
      [...place('swap', 'slot1'), ...place('flagTrue', 'slot2'), ...place('breakIf', 'slot3')],
      'correct',
      '监视器安装完成',
      'swap 和 flag = true 都在 if 里面即可；一轮结束后，如果 flag 还是 false，就 break 停止。',
    ],
    [
      'flag = true before the swap',
      [...place('flagTrue', 'slot1'), ...place('swap', 'slot2'), ...place('breakIf', 'slot3')],
      'correct',
      '监视器安装完成',
      'swap 和 flag = true 都在 if 里面即可；一轮结束后，如果 flag 还是 false，就 break 停止。',
    ],
    [
      'the break inside the if',
      [...place('breakIf', 'slot1'), ...place('swap', 'slot2'), ...place('flagTrue', 'slot3')],
      'wrong',
      '位置还需要调整',
      wrongPlacement,
    ],
    [
      'swap after the loop',
      [...place('breakIf', 'slot1'), ...place('flagTrue', 'slot2'), ...place('swap', 'slot3')],
      'wrong',
      '位置还需要调整',
      wrongPlacement,
    ],
  ] as const)('checking with %s: %s "%s"', (_, actions, state, title, text) => {
    const s = play(atLevel4(), ...actions, { type: 'checkCode' });
    expect(s.codeChecked).toBe(true);
    expect(s.codeFeedback).toEqual({ state, title, text });
    expect(play(s, { type: 'showSummary' }).currentLevel).toBe(state === 'correct' ? 5 : 4);
  });

  it('taking a block back clears the check; picking a block does not', () => {
    const solved = level4Solved();
    expect(codeAccepted(solved)).toBe(true);
    expect(play(solved, { type: 'clickCodeSlot', slot: 'slot3' }).codeChecked).toBe(false);
    const unchecked = play(atLevel4(), ...place('swap', 'slot1'), { type: 'checkCode' }, { type: 'selectBlock', id: 'breakIf' });
    expect(unchecked.codeChecked).toBe(true);
  });

  it('"重新放置" empties every slot and the hand', () => {
    const s = play(level4Solved(), { type: 'selectBlock', id: 'swap' }, { type: 'resetPlacements' });
    expect(s).toMatchObject({ selectedBlock: null, codeChecked: false, placements: { slot1: null, slot2: null, slot3: null } });
    expect(s.codeFeedback).toEqual({ state: 'idle', title: '重新安装监视器', text: '先选择代码块，再点击左侧空位。' });
  });
});

describe('marks on the skeleton after a check', () => {
  it.each<[Position, string]>([
    [1, 'is-right'],
    [2, 'is-wrong'],
    [3, 'is-wrong'],
  ])('position %s, once checked, is %s; the other places stay unmarked', (p, mark) => {
    const chosen = play(atLevel3(), { type: 'choosePosition', position: p });
    expect(positionMark(chosen, p)).toBeNull();
    const checked = play(chosen, { type: 'checkPosition' });
    expect(([1, 2, 3] as Position[]).map((q) => positionMark(checked, q))).toEqual([1, 2, 3].map((q) => (q === p ? mark : null)));
  });

  it.each([
    ['swap', 'breakIf', 'flagTrue', ['is-right', 'is-wrong', 'is-wrong']],
    ['flagTrue', 'swap', 'breakIf', ['is-right', 'is-right', 'is-right']],
    ['breakIf', 'flagTrue', 'swap', ['is-wrong', 'is-right', 'is-wrong']],
  ] as const)('slots %s / %s / %s are marked %j', (b1, b2, b3, marks) => {
    const s = play(atLevel4(), ...place(b1, 'slot1'), ...place(b2, 'slot2'), ...place(b3, 'slot3'), { type: 'checkCode' });
    expect((['slot1', 'slot2', 'slot3'] as const).map((id) => codeSlotMark(s, id))).toEqual(marks);
    expect(codeSlotMark(play(s, { type: 'clickCodeSlot', slot: 'slot1' }), 'slot2')).toBeNull();
  });

  it('a code check that only finds gaps marks nothing', () => {
    const s = play(atLevel4(), ...place('swap', 'slot1'), { type: 'checkCode' });
    expect(codeSlotMark(s, 'slot1')).toBeNull();
  });
});

describe('ways back and the restart', () => {
  it.each([
    [2, atLevel2],
    [3, atLevel3],
    [4, atLevel4],
  ])('from level %i one level back, with nothing else changed', (level, reach) => {
    const s = reach();
    // The level shown again puts its own message in afresh.
    expect(play(s, { type: 'goBack' })).toEqual({ ...s, currentLevel: level - 1, messagesSaid: s.messagesSaid + 1 });
  });

  it('a solved earlier level still offers its way forward after going back', () => {
    const back = play(level4Solved(), { type: 'goBack' }, { type: 'goBack' }, { type: 'goBack' });
    expect(back.currentLevel).toBe(1);
    expect(level1Solved(back)).toBe(true);
  });

  it('the summary restarts the whole stage with its own greeting', () => {
    const summary = play(level4Solved(), { type: 'showSummary' });
    expect(summary.currentLevel).toBe(5);
    const s = play(summary, { type: 'restartStage' });
    expect(s).toEqual({
      ...initialState(),
      answersJudged: summary.answersJudged,
      messagesSaid: summary.messagesSaid + 1,
      fillFeedback: { state: 'idle', title: '重新挑战', text: '从第 3 轮以后开始，重新判断数组是否还会变化。' },
    });
  });
});

describe('the count of judged answers', () => {
  const judgedBy = (state: UpgradeState, action: UpgradeAction) => reduce(state, action).answersJudged - state.answersJudged;

  it.each<[string, UpgradeState, UpgradeAction, number]>([
    ['a number that leaves the row open', initialState(), digits(3)[0], 0],
    ['the number that completes a wrong row', play(initialState(), ...digits(3, 5, 6, 8)), digits(7)[0], 1],
    ['the same number again over a wrong row', play(initialState(), ...digits(3, 5, 6, 8, 7)), digits(7)[0], 1],
    ['the number that completes the right row', play(initialState(), ...digits(3, 5, 6, 7)), digits(8)[0], 1],
    ['ending too early', initialState(), endSort, 1],
    ['ending after round 3', round3Correct(), endSort, 1],
    ['a round-4 position before round 3 is done', initialState(), slot(4, 0), 1],
    ['a round-3 position', initialState(), slot(3, 2), 0],
    ['a flag recorded', atLevel2(), { type: 'recordFlag', value: 'true' }, 0],
    ['a monitor check with gaps', atLevel2(), { type: 'checkMonitor' }, 1],
    ['the same monitor check again', level2Passed(), { type: 'checkMonitor' }, 1],
    ['a position chosen', atLevel3(), { type: 'choosePosition', position: 2 }, 0],
    ['a position check', atLevel3(), { type: 'checkPosition' }, 1],
    ['a block placed', atLevel4(), { type: 'selectBlock', id: 'swap' }, 0],
    ['a code check', atLevel4(), { type: 'checkCode' }, 1],
    ['going back from a checked level', level2Passed(), { type: 'goBack' }, 0],
    ['a click the solved level ignores', level1EndedEarly(), digits(3)[0], 0],
  ])('%s counts %i', (_, state, action, judged) => {
    expect(judgedBy(state, action)).toBe(judged);
  });
});

describe('the count of messages put in', () => {
  const saidBy = (state: UpgradeState, action: UpgradeAction) => reduce(state, action).messagesSaid - state.messagesSaid;

  it.each<[string, UpgradeState, UpgradeAction, number]>([
    ['a number placed', initialState(), digits(3)[0], 1],
    ['the same number on a wrong row again, in the same words', play(initialState(), ...digits(3, 5, 6, 8, 7)), digits(7)[0], 1],
    ['a flag recorded', atLevel2(), { type: 'recordFlag', value: 'true' }, 1],
    ['a checkpoint chosen, which says nothing new', atLevel2(), { type: 'selectCheckpoint', id: '2-end' }, 0],
    ['a block taken in hand, which says nothing new', atLevel4(), { type: 'selectBlock', id: 'swap' }, 0],
    ['going back, to the level before and its message', level2Passed(), { type: 'goBack' }, 1],
    ['a click the solved level ignores', level1EndedEarly(), digits(3)[0], 0],
  ])('%s counts %i', (_, state, action, said) => {
    expect(saidBy(state, action)).toBe(said);
  });
});
