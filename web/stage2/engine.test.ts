import { builtInCodeStageConfig, resolveScene, resolveStep, type CodeScene } from './config';
import {
  cuesFor,
  feedbackFor,
  initialAssemblyState,
  initialCodeStage,
  initialMatchState,
  isMatchComplete,
  isVerticalScenePanel,
  meaningOrder,
  reduceAssembly,
  reduceCodeStage,
  reduceMatch,
  sceneBubbles,
  stageCuesFor,
  type CodeAssemblyAction,
  type CodeAssemblyState,
  type CodeStageAction,
  type MatchPanelState,
} from './engine';

const levels = builtInCodeStageConfig.steps.map(resolveStep);
const levelNo = (n: number) => levels[n - 1];

function pickAll(n: number, tokens: string[], from: CodeAssemblyState = initialAssemblyState) {
  const level = levelNo(n);
  return tokens.reduce((state, token) => reduceAssembly(state, { type: 'pick', token, level }), from);
}

function step(state: CodeAssemblyState, action: CodeAssemblyAction) {
  const after = reduceAssembly(state, action);
  return { after, cues: cuesFor(state, action, after) };
}

describe('judging the built-in code levels', () => {
  it.each([
    [1, ['a[j]', '>', 'a[j+1]']],
    [2, ['tmp = a[j];', 'a[j] = a[j+1];', 'a[j+1] = tmp;']],
    [3, ['n-i-1']],
    [4, ['n - 1']],
    [6, ['swap', '(', 'a[j]', ',', 'a[j+1]', ')', ';']],
  ])('level %i accepts %j', (n, tokens) => {
    expect(pickAll(n, tokens).codeState).toBe('correct');
  });

  it.each([
    [1, ['a[j+1]', '>', 'a[j]']],
    [1, ['a[j]', '==', 'a[j+1]']],
    [1, ['==', 'a[j]', '>']],
    [2, ['a[j] = a[j+1];', 'tmp = a[j];', 'a[j+1] = tmp;']],
    [2, ['tmp = a[j];', 'a[j+1] = tmp;', 'a[j] = a[j+1];']],
    [2, ['a[j+1] = tmp;', 'a[j] = a[j+1];', 'tmp = a[j];']],
    [2, ['a[j+1] = tmp;', 'tmp = a[j];', 'a[j] = a[j+1];']],
    [2, ['a[j] = a[j+1];', 'a[j+1] = tmp;', 'tmp = a[j];']],
    [2, ['swap(a[j], a[j+1]);', 'a[j] = a[j+1];', 'a[j+1] = tmp;']],
    [2, ['tmp = a[j];', 'a[j] = a[j+1];', 'swap(a[j], a[j+1]);']],
    [3, ['n-i']],
    [3, ['n-1']],
    [3, ['i']],
    [4, ['n']],
    [4, ['n - i']],
    [4, ['n - i - 1']],
    [6, ['tmp', '(', 'a[j]', ',', 'a[j+1]', ')', ';']],
    [6, ['swap', '(', 'a[i]', ',', 'a[j+1]', ')', ';']],
    [6, ['swap', '(', 'a[j]', ',', 'a[j-1]', ')', ';']],
    [6, ['swap', '(', 'a[j]', '=', 'a[j+1]', ')', ';']],
    [6, ['swap', '(', 'a[j]', '>', 'a[j+1]', ')', ';']],
    [6, ['swap', '(', 'a[j+1]', ',', 'a[j]', ')', ';']],
  ])('level %i rejects %j', (n, tokens) => {
    expect(pickAll(n, tokens).codeState).toBe('wrong');
  });

  it('compares tokens by key, so spacing and case of the expected line do not matter', () => {
    const level = { slotCount: 2, correctTokens: ['N - 1', 'TMP=a[j];'] };
    const state = ['n-1', 'tmp = a[j];'].reduce((s, token) => reduceAssembly(s, { type: 'pick', token, level }), initialAssemblyState);
    expect(state.codeState).toBe('correct');
  });

  it('never accepts a slot the expected line does not have', () => {
    const level = { slotCount: 2, correctTokens: ['a'] };
    const state = ['a', 'b'].reduce((s, token) => reduceAssembly(s, { type: 'pick', token, level }), initialAssemblyState);
    expect(state.codeState).toBe('wrong');
  });

  it('can never assemble an expected line that needs one token twice', () => {
    const level = { slotCount: 2, correctTokens: ['a', 'A'] };
    const state = ['a', 'a'].reduce((s, token) => reduceAssembly(s, { type: 'pick', token, level }), initialAssemblyState);
    expect(state).toMatchObject({ codeState: 'duplicate', selectedTokens: ['a'] });
  });
});

describe('picking, removing and resetting', () => {
  const level1 = levelNo(1);

  it('stores the drawn form of a picked token', () => {
    const level = { slotCount: 2, correctTokens: [] };
    expect(reduceAssembly(initialAssemblyState, { type: 'pick', token: '  N\t-  1 ', level }).selectedTokens).toEqual(['n - 1']);
  });

  it.each([
    ['a pick short of the last slot', [], 'a[j]', ['a[j]'], 'idle', ['tap']],
    ['a pick filling the last slot rightly', ['a[j]', '>'], 'a[j+1]', ['a[j]', '>', 'a[j+1]'], 'correct', ['tap', 'correct']],
    ['a pick filling the last slot wrongly', ['a[j+1]', '>'], 'a[j]', ['a[j+1]', '>', 'a[j]'], 'wrong', ['tap', 'wrong']],
    ['a token already placed', ['a[j]'], 'a[j]', ['a[j]'], 'duplicate', ['tap', 'wrong']],
    ['a token placed under another spelling', ['a[j]'], ' A[J] ', ['a[j]'], 'duplicate', ['tap', 'wrong']],
  ])('%s', (_what, placed, token, selected, verdict, cues) => {
    const before = pickAll(1, placed);
    const result = step(before, { type: 'pick', token, level: level1 });
    expect(result.after.selectedTokens).toEqual(selected);
    expect(result.after.codeState).toBe(verdict);
    expect(result.cues).toEqual(cues);
  });

  it('a new pick after a duplicate goes back to idle while slots are left', () => {
    const duplicate = pickAll(1, ['a[j]', 'a[j]']);
    expect(duplicate.codeState).toBe('duplicate');
    expect(pickAll(1, ['>'], duplicate)).toMatchObject({ codeState: 'idle', selectedTokens: ['a[j]', '>'] });
  });

  it('refuses a new token once every slot is filled, with the wrong cue and nothing appended', () => {
    const wrong = pickAll(1, ['a[j+1]', '>', 'a[j]']);
    const opened = reduceAssembly(wrong, { type: 'toggle-detail' });
    const result = step(opened, { type: 'pick', token: '==', level: level1 });
    expect(result.after).toEqual({ selectedTokens: ['a[j+1]', '>', 'a[j]'], codeState: 'wrong', showDetail: false });
    expect(result.cues).toEqual(['tap', 'wrong']);
  });

  it('a full line that showed a duplicate is judged wrong again when a new token is refused', () => {
    const duplicate = pickAll(1, ['a[j+1]', '>', 'a[j]', '>']);
    expect(duplicate.codeState).toBe('duplicate');
    expect(pickAll(1, ['=='], duplicate).codeState).toBe('wrong');
  });

  it('removing the middle of three tokens closes the gap and hides the verdict', () => {
    const wrong = reduceAssembly(pickAll(1, ['a[j+1]', '>', 'a[j]']), { type: 'toggle-detail' });
    const result = step(wrong, { type: 'remove', position: 1 });
    expect(result.after).toEqual({ selectedTokens: ['a[j+1]', 'a[j]'], codeState: 'idle', showDetail: false });
    expect(result.cues).toEqual(['tap']);
  });

  it('ignores a removal of an empty slot', () => {
    const state = pickAll(1, ['a[j]']);
    expect(step(state, { type: 'remove', position: 2 })).toEqual({ after: state, cues: [] });
  });

  it('keeps a correct line final: picks and removals change nothing and sound nothing', () => {
    const correct = pickAll(4, ['n - 1']);
    expect(step(correct, { type: 'pick', token: 'n', level: levelNo(4) })).toEqual({ after: correct, cues: [] });
    expect(step(correct, { type: 'remove', position: 0 })).toEqual({ after: correct, cues: [] });
  });

  it('the detail still opens and closes after a correct line', () => {
    const open = reduceAssembly(pickAll(4, ['n - 1']), { type: 'toggle-detail' });
    expect(open.showDetail).toBe(true);
    expect(reduceAssembly(open, { type: 'toggle-detail' }).showDetail).toBe(false);
  });

  it('reset empties the line silently', () => {
    const wrong = pickAll(1, ['a[j+1]', '>', 'a[j]']);
    expect(step(wrong, { type: 'reset' })).toEqual({ after: initialAssemblyState, cues: [] });
  });
});

describe('the page: levels, the automatic advance and the settings', () => {
  /** The built-in table, its first level setting the auto-next switch. */
  const table = (enableAutoNext: boolean) => levels.map((level, k) => (k === 0 ? { ...level, enableAutoNext } : level));
  const solveLevel1 = (autoNext: boolean) =>
    ['a[j]', '>', 'a[j+1]'].reduce(
      (state, token) => reduceCodeStage(state, { type: 'pick', token, level: levelNo(1) }),
      initialCodeStage(table(autoNext)),
    );

  it.each([
    [true, true],
    [false, false],
  ])('a right line with auto-next %s leaves an advance pending: %s', (autoNext, pending) => {
    const solved = solveLevel1(autoNext);
    expect(solved.assembly.codeState).toBe('correct');
    expect(solved.advancePending).toBe(pending);
  });

  it('keeps the pending advance when the switch goes off after the answer, and drops it on any move to a level', () => {
    const solved = solveLevel1(true);
    const switchedOff = reduceCodeStage(solved, { type: 'toggleSetting', key: 'autoNextEnabled' });
    expect(switchedOff.advancePending).toBe(true);
    const moved = reduceCodeStage(switchedOff, { type: 'go-to-level', index: 0 });
    expect(moved).toMatchObject({ stepIndex: 0, assembly: initialAssemblyState, advancePending: false });
    expect(moved.settings.autoNextEnabled).toBe(false);
  });

  it('takes its switches from the first level and starts each level, a matching one too, afresh', () => {
    const start = initialCodeStage(table(true));
    expect(start.settings).toEqual({ soundEffectsEnabled: true, backgroundMusicEnabled: false, autoNextEnabled: true });
    const atMatch = reduceCodeStage(start, { type: 'go-to-level', index: 4 });
    const picked = reduceCodeStage(atMatch, { type: 'pick-code', id: 'outer' });
    expect(picked.match.selectedPairId).toBe('outer');
    for (const index of [4, 3]) {
      expect(reduceCodeStage(picked, { type: 'go-to-level', index }).match).toEqual(initialMatchState(levelNo(index + 1)));
    }
  });

  it('counts every judged answer, the same verdict again included, and nothing else', () => {
    const level = levelNo(1);
    const level5 = levelNo(5);
    const actions: Array<[CodeStageAction, number]> = [
      [{ type: 'pick', token: 'a[j]', level }, 0],
      [{ type: 'pick', token: 'a[j]', level }, 1],
      [{ type: 'pick', token: 'a[j]', level }, 2],
      [{ type: 'toggle-detail' }, 2],
      [{ type: 'remove', position: 0 }, 2],
      [{ type: 'toggleSettingsOpen' }, 2],
      [{ type: 'go-to-level', index: 4 }, 2],
      [{ type: 'pick-meaning', id: 'outer', level: level5 }, 2],
      [{ type: 'pick-code', id: 'outer' }, 2],
      [{ type: 'pick-meaning', id: 'swap', level: level5 }, 3],
      [{ type: 'pick-meaning', id: 'swap', level: level5 }, 4],
      [{ type: 'pick-meaning', id: 'outer', level: level5 }, 5],
      [{ type: 'restart', level: level5 }, 5],
    ];
    let state = initialCodeStage(levels);
    for (const [action, judged] of actions) {
      state = reduceCodeStage(state, action);
      expect(state.answersJudged, JSON.stringify(action)).toBe(judged);
    }
  });

  it('counts each message the matching panel puts in, the same words again included, and nothing else', () => {
    const level5 = levelNo(5);
    const actions: Array<[CodeStageAction, number]> = [
      [{ type: 'go-to-level', index: 4 }, 0],
      // No code card chosen: the meaning is refused and the message stays.
      [{ type: 'pick-meaning', id: 'outer', level: level5 }, 0],
      [{ type: 'pick-code', id: 'outer' }, 1],
      [{ type: 'pick-code', id: 'outer' }, 2],
      [{ type: 'pick-meaning', id: 'swap', level: level5 }, 3],
      [{ type: 'pick-meaning', id: 'swap', level: level5 }, 4],
      [{ type: 'pick-meaning', id: 'outer', level: level5 }, 5],
      [{ type: 'pick-meaning', id: 'outer', level: level5 }, 5],
      [{ type: 'toggleSettingsOpen' }, 5],
      [{ type: 'restart', level: level5 }, 6],
    ];
    let state = initialCodeStage(levels);
    for (const [action, said] of actions) {
      state = reduceCodeStage(state, action);
      expect(state.matchMessagesSaid, JSON.stringify(action)).toBe(said);
    }
  });

  it('sounds only the actions of the line, and nothing for a pick the solved line refuses', () => {
    const start = initialCodeStage(table(false));
    const pick = { type: 'pick', token: 'a[j]', level: levelNo(1) } as const;
    expect(stageCuesFor(start, pick, reduceCodeStage(start, pick))).toEqual(['tap']);
    const open = { type: 'toggleSettingsOpen' } as const;
    expect(stageCuesFor(start, open, reduceCodeStage(start, open))).toEqual([]);
    const solved = solveLevel1(false);
    expect(reduceCodeStage(solved, pick)).toBe(solved);
  });
});

describe('feedbackFor', () => {
  const level1 = levelNo(1);
  it.each([
    ['correct', { state: 'correct', shortText: '正确', buttonText: '查看线索', detail: level1.correctDetail }],
    ['wrong', { state: 'wrong', shortText: '错误', buttonText: '查看提示', detail: level1.wrongDetail }],
    ['duplicate', { state: 'wrong', shortText: '错误', buttonText: '查看提示', detail: level1.duplicateDetail }],
    ['idle', null],
  ] as const)('%s', (verdict, record) => {
    expect(feedbackFor(verdict, level1)).toEqual(record);
  });
});

describe('match pairs', () => {
  const level5 = levelNo(5);
  const run = (...actions: Array<['code' | 'meaning', string]>) =>
    actions.reduce<MatchPanelState>(
      (state, [side, id]) => reduceMatch(state, side === 'code' ? { type: 'pick-code', id } : { type: 'pick-meaning', id, level: level5 }),
      initialMatchState(level5),
    );

  it('lists meanings by id descending: swap, outer, inner, condition', () => {
    expect(meaningOrder(level5.matchPairs).map((p) => p.meaning)).toEqual([
      '把较大的数往右送',
      '控制第几轮巡查',
      '控制这一轮从左到右查几次',
      '判断相邻两个数是否需要交换',
    ]);
  });

  it('orders ids by collation, not by code points', () => {
    // By code point "ä" would come first; by collation it sits between "b" and "a".
    const pairs = ['a', 'ä', 'b'].map((id) => ({ id, code: id, meaning: id }));
    expect(meaningOrder(pairs).map((p) => p.id)).toEqual(['b', 'ä', 'a']);
  });

  it.each<[string, Array<['code' | 'meaning', string]>, Partial<MatchPanelState>]>([
    ['start', [], { selectedPairId: null, matchedIds: [], matchState: 'idle', matchMessage: '先点左边代码片段，再点右边对应功能。' }],
    [
      'a meaning before any code changes nothing',
      [['meaning', 'outer']],
      { selectedPairId: null, matchState: 'idle', matchMessage: '先点左边代码片段，再点右边对应功能。' },
    ],
    [
      'choosing a code card',
      [['code', 'outer']],
      { selectedPairId: 'outer', matchState: 'idle', matchMessage: '再选右边对应的功能含义。' },
    ],
    [
      'a second code card replaces the first',
      [
        ['code', 'outer'],
        ['code', 'inner'],
      ],
      { selectedPairId: 'inner' },
    ],
    [
      'a wrong meaning keeps the card chosen',
      [
        ['code', 'outer'],
        ['meaning', 'swap'],
      ],
      {
        selectedPairId: 'outer',
        matchedIds: [],
        matchState: 'wrong',
        matchMessage: '这组不对应。外层看轮数，内层看本轮排查，if 看是否交换。',
      },
    ],
    [
      'then the right meaning matches',
      [
        ['code', 'outer'],
        ['meaning', 'swap'],
        ['meaning', 'outer'],
      ],
      { selectedPairId: null, matchedIds: ['outer'], matchState: 'correct', matchMessage: '配对正确，继续找下一组。' },
    ],
    [
      'a matched code card cannot be chosen again',
      [
        ['code', 'outer'],
        ['meaning', 'outer'],
        ['code', 'outer'],
      ],
      { selectedPairId: null, matchState: 'correct' },
    ],
    [
      'a matched meaning is not taken again',
      [
        ['code', 'outer'],
        ['meaning', 'outer'],
        ['code', 'inner'],
        ['meaning', 'outer'],
      ],
      { selectedPairId: 'inner', matchedIds: ['outer'], matchState: 'idle' },
    ],
    [
      'all four pairs',
      [
        ['code', 'swap'],
        ['meaning', 'swap'],
        ['code', 'outer'],
        ['meaning', 'outer'],
        ['code', 'inner'],
        ['meaning', 'inner'],
        ['code', 'condition'],
        ['meaning', 'condition'],
      ],
      { matchedIds: ['swap', 'outer', 'inner', 'condition'], matchState: 'done', matchMessage: level5.correctDetail },
    ],
  ])('%s', (_what, actions, expected) => {
    expect(run(...actions)).toMatchObject(expected);
  });

  it('restart returns to the start values', () => {
    const done = run(['code', 'outer'], ['meaning', 'outer'], ['code', 'inner']);
    expect(reduceMatch(done, { type: 'restart', level: level5 })).toEqual(initialMatchState(level5));
  });

  it('is complete only with every pair matched and at least one pair', () => {
    expect(isMatchComplete([], [])).toBe(false);
    expect(isMatchComplete(['outer'], level5.matchPairs)).toBe(false);
    expect(isMatchComplete(['a', 'b', 'c', 'd'], level5.matchPairs)).toBe(true);
  });
});

describe('scene pictures', () => {
  const scene = (n: number, k: number) => levelNo(n).scenes[k];
  const classesOf = (s: ReturnType<typeof scene>) => sceneBubbles(s).map((b) => b.className);

  it('level 1, second card: 5 and 8 lit with markers a and b and bars at both ends', () => {
    const bubbles = sceneBubbles(scene(1, 1));
    expect(bubbles.map((b) => [b.value, b.marker])).toEqual([
      [2, ''],
      [5, 'a'],
      [8, 'b'],
      [1, ''],
      [4, ''],
    ]);
    expect(bubbles.map((b) => b.className)).toEqual([
      'number-bubble code-number-bubble is-code-normal',
      'number-bubble code-number-bubble is-selected is-code-active is-range-active is-range-start',
      'number-bubble code-number-bubble is-selected is-code-active is-range-active is-range-end',
      'number-bubble code-number-bubble is-code-normal',
      'number-bubble code-number-bubble is-code-normal',
    ]);
  });

  it('level 2 after the swap: markers follow the order of the active positions', () => {
    expect(sceneBubbles(scene(2, 1)).map((b) => b.marker)).toEqual(['b', 'a', '', '', '']);
  });

  it('level 3, first round: four lit with bars at 0 and 3, the 8 locked and normal', () => {
    const classes = classesOf(scene(3, 0));
    expect(classes[0]).toContain('is-range-start');
    expect(classes[3]).toContain('is-range-end');
    expect(classes[4]).toBe('number-bubble code-number-bubble is-code-normal is-locked-number');
    expect(sceneBubbles(scene(3, 0)).map((b) => b.locked)).toEqual([false, false, false, false, true]);
  });

  it('level 3, fourth round: a range of one is both start and end', () => {
    expect(classesOf(scene(3, 3))[0]).toBe(
      'number-bubble code-number-bubble is-selected is-code-active is-range-active is-range-start is-range-end',
    );
  });

  it('level 3, fifth round: nothing lit, everything locked', () => {
    for (const c of classesOf(scene(3, 4))) expect(c).toBe('number-bubble code-number-bubble is-code-normal is-locked-number');
  });

  it('level 4: every bubble lit and no marker although the list exists', () => {
    for (const s of levelNo(4).scenes) {
      for (const b of sceneBubbles(s)) {
        expect(b.className).toContain('is-code-active');
        expect(b.marker).toBe('');
      }
    }
  });

  it('draws no markers when every label is blank, and a range in any order', () => {
    const raw: CodeScene = { label: 'x', arrayState: [1, 2, 3, 4], activeIndexes: [3, 1], markerLabels: [' ', ''], conclusion: '' };
    const bubbles = sceneBubbles(resolveScene(raw));
    expect(bubbles.map((b) => b.marker)).toEqual(['', '', '', '']);
    expect(bubbles[1].className).toContain('is-range-start');
    expect(bubbles[3].className).toContain('is-range-end');
    expect(bubbles[2].className).toContain('is-code-normal');
  });

  it('draws a scene with lists far longer than any override may give, without spreading them into a call', () => {
    // 150,000 arguments overflow the call stack; a position looked up in a list per bubble would take minutes.
    const n = 150_000;
    const all = Array.from({ length: n }, (_, k) => k);
    const raw: CodeScene = {
      label: 'x',
      arrayState: all,
      activeIndexes: [...all].reverse(),
      lockedIndexes: all,
      markerLabels: ['a'],
      conclusion: '',
    };
    const bubbles = sceneBubbles(resolveScene(raw));
    expect(bubbles[0].className).toBe(
      'number-bubble code-number-bubble is-selected is-code-active is-range-active is-locked-number is-range-start',
    );
    expect(bubbles[n - 1].className).toContain('is-range-end');
    expect([bubbles[n - 1].marker, bubbles[0].marker]).toEqual(['a', '']);
  });

  it('an empty highlight list means no range even with active positions', () => {
    const raw: CodeScene = {
      label: 'x',
      arrayState: [1, 2],
      activeIndexes: [0, 1],
      highlightIndexes: [],
      markerLabels: ['p', 'q'],
      conclusion: '',
    };
    const bubbles = sceneBubbles(resolveScene(raw));
    expect(bubbles.map((b) => b.className)).toEqual([
      'number-bubble code-number-bubble is-code-normal',
      'number-bubble code-number-bubble is-code-normal',
    ]);
    expect(bubbles.map((b) => b.marker)).toEqual(['p', 'q']);
  });

  it.each([
    [1, false],
    [2, false],
    [3, true],
    [4, true],
    [5, true],
    [6, false],
  ])('level %i stacks its scene cards: %s', (n, vertical) => {
    expect(isVerticalScenePanel(levelNo(n).scenes)).toBe(vertical);
  });
});
