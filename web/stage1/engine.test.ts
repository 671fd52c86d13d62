import {
  builtInBubbleInteractiveConfig,
  mergeBubbleInteractiveConfig,
  resolveBubbleInteractiveConfig,
  type BubbleInteractiveConfig,
} from './content';
import {
  canGoPrevious,
  canReset,
  clickOutcome,
  cueSchedule,
  initialState,
  isSolved,
  judgeSequence,
  judgeSlots,
  levelFeedback,
  nextButtonLabel,
  nextMove,
  phaseLevel,
  reduce,
  sameNumbers,
  type StageAction,
  type StageState,
} from './engine';

const defaults = { soundEffectsEnabled: true, backgroundMusicEnabled: false, autoNextEnabled: false };

function start(config: BubbleInteractiveConfig = builtInBubbleInteractiveConfig, settings = defaults): StageState {
  return initialState(resolveBubbleInteractiveConfig(config), settings);
}

function run(state: StageState, ...actions: StageAction[]): StageState {
  return actions.reduce(reduce, state);
}

/** A state on level n (0-based), phase p, with nothing answered. */
function at(levelIndex: number, phase = 0, settings = defaults): StageState {
  let s = reduce(start(builtInBubbleInteractiveConfig, settings), { type: 'goToLevel', index: levelIndex });
  for (let i = 0; i < phase; i++) s = { ...s, phaseIndex: s.phaseIndex + 1 };
  return s;
}

const seq = (...values: number[]): StageAction[] => values.map((value) => ({ type: 'pickSequenceNumber', value }));
const place = (...values: number[]): StageAction[] => values.map((value) => ({ type: 'placeCandidate', value }));

describe('sameNumbers', () => {
  it.each<[unknown[] | undefined | null, unknown[] | undefined | null, boolean]>([
    [[5, 2], [5, 2], true],
    [[], [], true],
    [[5, 2], [2, 5], false],
    [[5], [5, 2], false],
    [[5, 2, 8], [5, 2], false],
    [['5', 2], [5, 2], false],
    [undefined, [5, 2], false],
    [[5, 2], null, false],
  ])('%j against %j is %s', (a, b, expected) => {
    expect(sameNumbers(a, b)).toBe(expected);
  });
});

describe('judging a pair', () => {
  it.each<[number[], string]>([
    [[5], 'idle'],
    [[5, 2], 'correct'],
    [[2, 5], 'wrong-order'],
    [[5, 8], 'wrong'],
    [[5, 8, 2], 'wrong'],
    [[2, 5, 8], 'wrong-order'],
  ])('a selection %j against 5, 2 is "%s"', (selection, expected) => {
    expect(judgeSequence(selection, [5, 2])).toBe(expected);
  });

  it('has no "wrong-order" for slots, and an absent answer is never met', () => {
    expect(judgeSlots([5, 2], [2, 5])).toBe('wrong');
    expect(judgeSlots([2, 5], [2, 5])).toBe('correct');
    expect(judgeSequence([5, 2], [])).toBe('wrong');
  });
});

describe('level 1, pick-max', () => {
  it('judges each click afresh without a reset', () => {
    const wrong = run(at(0), { type: 'pickMaxNumber', value: 5 });
    expect([wrong.status, wrong.pickedValue]).toEqual(['wrong', 5]);
    expect(levelFeedback(wrong)?.detail).toBe('第 1 轮要锁定的是当前最大的数字。先找这一组数字里最大的那个。');
    const right = reduce(wrong, { type: 'pickMaxNumber', value: 8 });
    expect(right.status).toBe('correct');
    expect(isSolved(right)).toBe(true);
  });

  it('ignores clicks once solved', () => {
    const solved = run(at(0), { type: 'pickMaxNumber', value: 8 });
    expect(reduce(solved, { type: 'pickMaxNumber', value: 5 })).toBe(solved);
  });

  it('cannot be solved when an override gives targetValue as a text', () => {
    const config = mergeBubbleInteractiveConfig({ steps: [{ targetValue: '8' }] });
    const s = run(start(config), { type: 'pickMaxNumber', value: 8 });
    expect(s.status).toBe('wrong');
  });
});

describe('level 2, pick-sequence', () => {
  it.each<[string, number[], string, number[]]>([
    ['2 then 5', [2, 5], 'wrong-order', [2, 5]],
    ['5 then 8', [5, 8], 'wrong', [5, 8]],
    ['5 then 5', [5, 5], 'duplicate', [5]],
    ['5 then 2', [5, 2], 'correct', [5, 2]],
    ['5, 8, then 2', [5, 8, 2], 'wrong', [5, 8, 2]],
    ['2, 5, then 8', [2, 5, 8], 'wrong-order', [2, 5, 8]],
    ['only 5', [5], 'idle', [5]],
  ])('%s gives "%s"', (_, clicks, status, selection) => {
    const s = run(at(1), ...seq(...clicks));
    expect(s.status).toBe(status);
    expect(s.selection).toEqual(selection);
  });

  it('withdrawing slot 1 of two moves the second up, goes idle and closes the detail without judging', () => {
    const wrong = run(at(1), ...seq(5, 8), { type: 'toggleDetail' });
    expect(wrong.detailOpen).toBe(true);
    const s = reduce(wrong, { type: 'withdraw', slot: 0 });
    expect(s).toMatchObject({ selection: [8], status: 'idle', detailOpen: false });
    // Two numbers again after a withdrawal are judged only by the next click.
    const refilled = run(at(1), ...seq(5, 8, 2), { type: 'withdraw', slot: 1 });
    expect(refilled).toMatchObject({ selection: [5, 2], status: 'idle' });
  });

  it('ignores a withdrawal from an empty slot', () => {
    const s = run(at(1), ...seq(5));
    expect(reduce(s, { type: 'withdraw', slot: 1 })).toBe(s);
  });
});

describe('fill levels', () => {
  it('level 3: a wrong pair, then any further candidate is a duplicate', () => {
    const wrong = run(at(2), ...place(5, 2));
    expect(wrong.status).toBe('wrong');
    const dup = reduce(wrong, { type: 'placeCandidate', value: 2 });
    expect(dup).toMatchObject({ status: 'duplicate', selection: [5, 2] });
    expect(levelFeedback(dup)?.detail).toBe('每个数字只能放一次。请重新摆放 5 和 2。');
    expect(run(at(2), ...place(2, 5)).status).toBe('correct');
  });

  it.each<[number[], string]>([
    [[5, 8], 'correct'],
    [[8, 5], 'wrong'],
  ])('level 5: %j is "%s" (no swap needed)', (clicks, status) => {
    expect(run(at(4), ...place(...clicks)).status).toBe(status);
  });

  it('level 6 judges each phase against its own answer and reads its texts', () => {
    expect(run(at(5), ...place(1, 8)).status).toBe('correct');
    expect(run(at(5), ...place(4, 8)).status).toBe('wrong');
    const p2 = at(5, 1);
    expect(phaseLevel(p2)).toMatchObject({
      arrayState: [2, 5, 1, 8, 4],
      leadingNumbers: [2, 5, 1],
      remainingNumbers: [],
      title: '第 6 关：8 继续向右',
    });
    expect(run(p2, ...place(4, 8)).status).toBe('correct');
    expect(levelFeedback(run(p2, ...place(8, 4)))?.detail).toBe('8 比 4 大。大的 8 应该继续向右走。');
  });
});

describe('level 7, pick-boundary', () => {
  it('judges by position: the locked 8 is wrong, the 4 solves it', () => {
    const wrong = run(at(6), { type: 'pickBoundary', index: 4 });
    expect([wrong.status, wrong.boundaryIndex]).toEqual(['wrong', 4]);
    expect(reduce(wrong, { type: 'pickBoundary', index: 3 }).status).toBe('correct');
  });

  it('plays a level of an unknown kind by its rules, without a status line', () => {
    const config = mergeBubbleInteractiveConfig({ steps: [{ kind: 'mystery', boundaryTargetIndex: 2 }] });
    const s = run(start(config), { type: 'pickMaxNumber', value: 8 }, { type: 'pickBoundary', index: 1 });
    expect([s.status, s.pickedValue]).toEqual(['wrong', null]);
    expect(levelFeedback(s)).toBeNull();
    expect(isSolved(reduce(s, { type: 'pickBoundary', index: 2 }))).toBe(true);
  });
});

describe('an override of the wrong type or with many fields', () => {
  it.each([
    ['the numbers as one text', { arrayState: '5,2,8,1,4' }],
    ['the kind as a number', { kind: 5 }],
    ['the target as a record', { targetValue: { v: 8 } }],
  ])('leaves level 1 shown and solvable with %s', (_, entry) => {
    const state = start(mergeBubbleInteractiveConfig({ steps: [entry] }));
    expect(phaseLevel(state)).toMatchObject({ kind: 'pick-max', arrayState: [5, 2, 8, 1, 4], targetValue: 8 });
    const solved = reduce(state, { type: 'pickMaxNumber', value: 8 });
    expect(solved.status).toBe('correct');
    expect(levelFeedback(solved)?.state).toBe('correct');
  });

  it('plays a two-phase level without ever copying or listing its record', () => {
    let listed = 0;
    const twoPhase = new Proxy(
      { ...builtInBubbleInteractiveConfig.steps[5] },
      {
        ownKeys: (target) => {
          listed += 1;
          return Reflect.ownKeys(target);
        },
      },
    );
    const content = {
      ...builtInBubbleInteractiveConfig,
      steps: builtInBubbleInteractiveConfig.steps.map((s, n) => (n === 5 ? twoPhase : s)),
    };
    const solved = run(
      { ...start(content), levelIndex: 5 },
      ...place(8, 1),
      { type: 'resetAnswer' },
      ...place(1, 8),
      {
        type: 'goNext',
      },
      ...place(4, 8),
    );
    expect([solved.phaseIndex, solved.status]).toEqual([1, 'correct']);
    expect(listed).toBe(0);
  });
});

describe('feedback', () => {
  it.each<[string, StageState, [string, string, string, string] | null]>([
    ['idle', at(0), null],
    [
      'pick-max correct',
      run(at(0), { type: 'pickMaxNumber', value: 8 }),
      ['correct', '正确', '查看线索', '8 是当前最大值。第 1 轮冒泡会把它一步步推到最右边。'],
    ],
    ['sequence wrong-order', run(at(1), ...seq(2, 5)), ['wrong', '错误', '查看提示', '排查顺序不对。这里要先点 5，再点 2。']],
    [
      'sequence duplicate',
      run(at(1), ...seq(5, 5)),
      ['wrong', '错误', '查看提示', '一次排查需要选择两个相邻数字，不能重复选择同一个数字。'],
    ],
    ['sequence wrong', run(at(1), ...seq(5, 8)), ['wrong', '错误', '查看提示', '第一次排查从最左边开始，只检查最左边相邻的两个数字。']],
    [
      'fill correct',
      run(at(4), ...place(5, 8)),
      ['correct', '正确', '查看线索', '5 比 8 小，顺序已经对了，所以不用交换。把它们按 5、8 放回去就可以。'],
    ],
    ['phase 1 wrong', run(at(5), ...place(8, 1)), ['wrong', '错误', '查看提示', '8 比 1 大。大的数字应该放到右边。']],
    [
      'boundary wrong',
      run(at(6), { type: 'pickBoundary', index: 4 }),
      ['wrong', '错误', '查看提示', '下一轮不能再排查 8。第一轮只锁定了最右边的 8，左边的数字还要继续排查。'],
    ],
  ])('%s', (_, state, expected) => {
    const f = levelFeedback(state);
    expect(f && [f.state, f.shortText, f.buttonText, f.detail]).toEqual(expected);
  });

  it('falls back to the default detail texts when the level has none', () => {
    const config = mergeBubbleInteractiveConfig({
      steps: [null, { wrongOrderDetail: null, duplicateDetail: null }, { duplicateDetail: null }],
    });
    const level2 = reduce(start(config), { type: 'goToLevel', index: 1 });
    expect(levelFeedback(run(level2, ...seq(2, 5)))?.detail).toBe('顺序不对，再观察排查方向。');
    expect(levelFeedback(run(level2, ...seq(5, 5)))?.detail).toBe('一次排查需要选择两个不同的数字。');
    const level3 = reduce(start(config), { type: 'goToLevel', index: 2 });
    expect(levelFeedback(run(level3, ...place(5, 2, 5)))?.detail).toBe('每个数字只能放一次。');
  });
});

describe('navigation', () => {
  it('walks level 6 phase by phase, forward and back', () => {
    const p1 = at(5);
    expect(nextMove(p1)).toBe('phase');
    const p2 = run(p1, ...place(1, 8), { type: 'goNext' });
    expect([p2.levelIndex, p2.phaseIndex, p2.selection, p2.status]).toEqual([5, 1, [], 'idle']);
    expect(nextMove(p2)).toBe('level');
    expect(run(p2, { type: 'goNext' })).toMatchObject({ levelIndex: 6, phaseIndex: 0 });
    const back = run(p2, ...place(4, 8), { type: 'goPrevious' });
    expect(back).toMatchObject({ levelIndex: 5, phaseIndex: 0, selection: [], status: 'idle' });
    expect(run(back, { type: 'goPrevious' })).toMatchObject({ levelIndex: 4, phaseIndex: 0 });
    // From level 7, back lands on the first phase of level 6.
    expect(run(at(6), { type: 'goPrevious' })).toMatchObject({ levelIndex: 5, phaseIndex: 0 });
  });

  it('finishes only from the last level, which the reducer leaves to the page', () => {
    const last = run(at(6), { type: 'pickBoundary', index: 3 });
    expect(nextMove(last)).toBe('finish');
    expect(reduce(last, { type: 'goNext' })).toBe(last);
  });

  it('clamps goToLevel and keeps the settings across a change of level', () => {
    const s = run(start(), { type: 'toggleSetting', key: 'autoNextEnabled' }, { type: 'toggleSettingsOpen' });
    expect(run(s, { type: 'goToLevel', index: 99 })).toMatchObject({
      levelIndex: 6,
      settingsOpen: true,
      settings: { autoNextEnabled: true },
    });
    expect(run(s, { type: 'goToLevel', index: -3 }).levelIndex).toBe(0);
  });

  it('starts a revisited level unsolved', () => {
    const s = run(at(0), { type: 'pickMaxNumber', value: 8 }, { type: 'goNext' }, { type: 'goPrevious' });
    expect([s.levelIndex, isSolved(s), s.pickedValue]).toEqual([0, false, null]);
  });

  it('offers "上一关" everywhere but the first phase of level 1', () => {
    const first = at(0);
    expect(canGoPrevious(first)).toBe(false);
    expect(reduce(first, { type: 'goPrevious' })).toBe(first);
    expect([1, 2, 3, 4, 5, 6].every((n) => canGoPrevious(at(n)))).toBe(true);
    expect(canGoPrevious(at(5, 1))).toBe(true);
  });

  it.each<[string, StageState, boolean]>([
    ['idle', at(1), false],
    ['pick-max wrong', run(at(0), { type: 'pickMaxNumber', value: 5 }), true],
    ['wrong-order', run(at(1), ...seq(2, 5)), true],
    ['duplicate', run(at(2), ...place(5, 5)), true],
    ['one number placed', run(at(2), ...place(5)), false],
    ['solved', run(at(6), { type: 'pickBoundary', index: 3 }), false],
  ])('offers "重新操作" when %s: %s', (_, state, expected) => {
    expect(canReset(state)).toBe(expected);
  });

  it('resetAnswer clears the answer but keeps the level, phase and hover', () => {
    const s = run(at(5, 1), ...place(8, 4), { type: 'toggleDetail' }, { type: 'hover', index: 2 }, { type: 'resetAnswer' });
    expect(s).toMatchObject({ levelIndex: 5, phaseIndex: 1, selection: [], status: 'idle', detailOpen: false, hoverIndex: 2 });
    const b = run(at(6), { type: 'hover', index: 4 }, { type: 'pickBoundary', index: 4 }, { type: 'resetAnswer' });
    expect(b).toMatchObject({ boundaryIndex: null, status: 'idle', hoverIndex: 4 });
  });
});

describe('automatic advance and the next button label', () => {
  const autoOn = { ...defaults, autoNextEnabled: true };

  it('is pending only when the switch was on at the correct answer', () => {
    expect(run(at(0, 0, autoOn), { type: 'pickMaxNumber', value: 8 }).autoAdvancePending).toBe(true);
    expect(run(at(0, 0, autoOn), { type: 'pickMaxNumber', value: 5 }).autoAdvancePending).toBe(false);
    const lateSwitch = run(at(0), { type: 'pickMaxNumber', value: 8 }, { type: 'toggleSetting', key: 'autoNextEnabled' });
    expect(lateSwitch.autoAdvancePending).toBe(false);
    expect(nextButtonLabel(lateSwitch)).toBe('下一关');
  });

  it('switching off afterwards keeps it pending but restores the plain label', () => {
    const s = run(at(2, 0, autoOn), ...place(2, 5));
    expect(nextButtonLabel(s)).toBe('立即下一关');
    const off = reduce(s, { type: 'toggleSetting', key: 'autoNextEnabled' });
    expect(off.autoAdvancePending).toBe(true);
    expect(nextButtonLabel(off)).toBe('下一关');
  });

  it.each<[string, StageState, string]>([
    ['level 1', run(at(0), { type: 'pickMaxNumber', value: 8 }), '下一关'],
    ['level 6 phase 1', run(at(5), ...place(1, 8)), '下一关'],
    ['level 6 phase 1, auto', run(at(5, 0, autoOn), ...place(1, 8)), '立即下一关'],
    ['level 7', run(at(6), { type: 'pickBoundary', index: 3 }), '完成体验'],
    ['level 7, auto', run(at(6, 0, autoOn), { type: 'pickBoundary', index: 3 }), '立即完成'],
  ])('reads on %s: %s', (_, state, label) => {
    expect(nextButtonLabel(state)).toBe(label);
  });

  it('is called off by holding it, and holding without one pending changes nothing', () => {
    const pending7 = run(at(6, 0, autoOn), { type: 'pickBoundary', index: 3 });
    const held = reduce(pending7, { type: 'holdAdvance' });
    expect(held).toMatchObject({ autoAdvancePending: false, status: 'correct', levelIndex: 6 });
    expect(nextButtonLabel(held)).toBe('完成体验');
    const quiet = run(at(6), { type: 'pickBoundary', index: 3 });
    expect(reduce(quiet, { type: 'holdAdvance' })).toBe(quiet);
  });

  it('is called off in state by every change of level or phase', () => {
    const pending = run(at(5, 0, autoOn), ...place(1, 8));
    expect(reduce(pending, { type: 'goNext' }).autoAdvancePending).toBe(false);
    const pending7 = run(at(6, 0, autoOn), { type: 'pickBoundary', index: 3 });
    expect(reduce(pending7, { type: 'goPrevious' }).autoAdvancePending).toBe(false);
  });
});

const clicks: Array<[string, StageState, StageAction, string | null]> = [
  ['first number of a pair', at(1), seq(5)[0], 'tap'],
  ['a wrong pair', run(at(1), ...seq(5)), seq(8)[0], 'wrong'],
  ['a duplicate', run(at(1), ...seq(5)), seq(5)[0], 'wrong'],
  ['a repeated wrong pick', run(at(0), { type: 'pickMaxNumber', value: 5 }), { type: 'pickMaxNumber', value: 5 }, 'wrong'],
  ['a withdrawal', run(at(1), ...seq(5, 8)), { type: 'withdraw', slot: 0 }, 'tap'],
  ['a correct pick', at(0), { type: 'pickMaxNumber', value: 8 }, 'correct'],
  ['a click on a solved level', run(at(0), { type: 'pickMaxNumber', value: 8 }), { type: 'pickMaxNumber', value: 5 }, null],
  ['an empty slot', at(1), { type: 'withdraw', slot: 0 }, null],
  ['navigation', at(3), { type: 'goPrevious' }, null],
  ['a reset', run(at(0), { type: 'pickMaxNumber', value: 5 }), { type: 'resetAnswer' }, null],
  ['the detail toggle', run(at(0), { type: 'pickMaxNumber', value: 5 }), { type: 'toggleDetail' }, null],
];

describe('the count of judged answers', () => {
  it.each(clicks)('%s: counted as it sounds (%s)', (_, before, action, outcome) => {
    const judged = outcome === 'wrong' || outcome === 'correct' ? 1 : 0;
    expect(reduce(before, action).answersJudged - before.answersJudged).toBe(judged);
  });

  it('keeps counting across levels: a verdict seen on one level is no news on the next', () => {
    const judged = run(at(0), { type: 'pickMaxNumber', value: 5 }, { type: 'pickMaxNumber', value: 8 }, { type: 'goNext' });
    expect(judged.answersJudged).toBe(2);
    expect(run(judged, { type: 'goPrevious' }, { type: 'resetAnswer' }).answersJudged).toBe(2);
  });
});

describe('what a click sounds like', () => {
  it.each(clicks)('%s: %s', (_, before, action, expected) => {
    expect(clickOutcome(before, action, reduce(before, action))).toBe(expected);
  });

  it.each([
    ['tap', [['tap', 0]]],
    [
      'wrong',
      [
        ['tap', 0],
        ['wrong', 80],
      ],
    ],
    [
      'correct',
      [
        ['tap', 0],
        ['correct', 80],
        ['lock', 240],
        ['victory', 420],
      ],
    ],
  ] as const)('schedules the cues of "%s"', (outcome, expected) => {
    expect(cueSchedule(outcome).map(({ cue, delayMs }) => [cue, delayMs])).toEqual(expected);
  });
});
