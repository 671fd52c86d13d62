import {
  BUBBLE_INTERACTIVE_CONFIG_KEY,
  builtInBubbleInteractiveConfig as builtIn,
  loadBubbleInteractiveConfig,
  mergeBubbleInteractiveConfig,
  mergeBubbleInteractiveStep,
  overrideLimits as limits,
  applyPhase,
  resolveBubbleInteractiveConfig,
  type BubbleInteractiveStep,
} from './content';

const level = (n: number) => builtIn.steps[n];
/** A level as the stage plays it, resolved as on entering the stage. */
const play = (step: BubbleInteractiveStep) => resolveBubbleInteractiveConfig({ steps: [step] }).steps[0];

describe('built-in content', () => {
  it('has seven levels of the five kinds in play order', () => {
    expect(builtIn.steps.map((s) => [s.id, s.kind])).toEqual([
      ['interactive-1', 'pick-max'],
      ['interactive-2', 'pick-sequence'],
      ['interactive-3', 'fill-two-slots'],
      ['interactive-4', 'pick-sequence'],
      ['interactive-5', 'fill-two-slots'],
      ['interactive-6', 'double-fill-two-slots'],
      ['interactive-7', 'pick-boundary'],
    ]);
    expect(level(5).phases).toHaveLength(2);
  });

  it('cannot be changed by accident through a merged record', () => {
    const merged = mergeBubbleInteractiveConfig({});
    expect(() => (merged.steps[0].arrayState as number[]).push(9)).toThrow();
    expect(Object.isFrozen(builtIn.steps[5].phases![1])).toBe(true);
  });
});

describe('loadBubbleInteractiveConfig: what is stored decides', () => {
  it.each<[string, string | null]>([
    ['the key absent', null],
    ['the empty text', ''],
    ['text that is not JSON', '{"steps": ['],
    ['JSON null', 'null'],
    ['a JSON number', '42'],
    ['a JSON boolean', 'true'],
    ['a JSON text', '"missionText"'],
    ['a JSON list', '[{"title": "X"}]'],
  ])('%s gives the built-in content', (_, stored) => {
    if (stored !== null) localStorage.setItem(BUBBLE_INTERACTIVE_CONFIG_KEY, stored);
    expect(loadBubbleInteractiveConfig()).toEqual(builtIn);
  });

  it('gives the built-in content when reading the storage fails', () => {
    const spy = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    try {
      expect(loadBubbleInteractiveConfig()).toBe(builtIn);
    } finally {
      spy.mockRestore();
    }
  });

  it('lays a stored override over the built-in content and never writes', () => {
    localStorage.setItem(BUBBLE_INTERACTIVE_CONFIG_KEY, JSON.stringify({ missionText: 'M', steps: [{ title: 'T' }] }));
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    const config = loadBubbleInteractiveConfig();
    expect(config.missionText).toBe('M');
    expect(config.steps[0].title).toBe('T');
    expect(setItem).not.toHaveBeenCalled();
    setItem.mockRestore();
  });
});

describe('mergeBubbleInteractiveConfig', () => {
  it('with only a missionText changes the mission line and nothing else', () => {
    const merged = mergeBubbleInteractiveConfig({ missionText: '新任务' });
    expect(merged).toEqual({ ...builtIn, missionText: '新任务' });
  });

  it('with an object without steps keeps the built-in levels', () => {
    expect(mergeBubbleInteractiveConfig({ other: 1 }).steps).toEqual(builtIn.steps);
  });

  it('with one steps entry changes only that level, only in its own fields', () => {
    const merged = mergeBubbleInteractiveConfig({ steps: [{ title: '新标题' }] });
    expect(merged.steps[0]).toEqual({ ...level(0), title: '新标题' });
    expect(merged.steps.slice(1)).toEqual(builtIn.steps.slice(1));
  });

  it.each([
    ['missing (a hole)', Object.assign(new Array<unknown>(2), { 1: { title: 'second' } })],
    ['null', [null, { title: 'second' }]],
    ['false', [false, { title: 'second' }]],
    ['0', [0, { title: 'second' }]],
    ['the empty text', ['', { title: 'second' }]],
  ])('leaves a level as built in when its entry is %s', (_, steps) => {
    const merged = mergeBubbleInteractiveConfig({ steps });
    expect(merged.steps[0]).toBe(level(0));
    expect(merged.steps[1].title).toBe('second');
  });

  it('always yields the built-in seven levels', () => {
    const steps = Array.from({ length: 9 }, (_, i) => ({ title: `L${i}` }));
    const merged = mergeBubbleInteractiveConfig({ steps });
    expect(merged.steps).toHaveLength(7);
    expect(merged.steps.map((s) => s.title)).toEqual(['L0', 'L1', 'L2', 'L3', 'L4', 'L5', 'L6']);
  });

  it('treats a steps field that is not a list as missing', () => {
    expect(mergeBubbleInteractiveConfig({ steps: { 0: { title: 'x' } }, missionText: 'M' }).steps).toEqual(builtIn.steps);
  });
});

describe('mergeBubbleInteractiveStep', () => {
  it('replaces a list whole: correctSlots 5, 2 on level 3 becomes the only answer', () => {
    const merged = mergeBubbleInteractiveConfig({ steps: [null, null, { correctSlots: [5, 2] }] });
    expect(merged.steps[2].correctSlots).toEqual([5, 2]);
  });

  it('replaces a shorter list whole rather than element by element', () => {
    expect(mergeBubbleInteractiveStep(level(0), { arrayState: [9] }).arrayState).toEqual([9]);
  });

  it('lets null stand for an absent field, so the default applies', () => {
    const merged = mergeBubbleInteractiveStep(level(3), { sequenceLabel: null, pointerIndex: null });
    expect(merged.sequenceLabel).toBeNull();
    expect(play(merged).sequenceLabel).toBe('排查顺序');
    expect(play(merged).pointerIndex).toBeUndefined();
  });

  it('adds fields the level lacks and may change its kind', () => {
    const merged = mergeBubbleInteractiveStep(level(0), { kind: 'pick-boundary', boundaryTargetIndex: 2 });
    expect(merged).toMatchObject({ kind: 'pick-boundary', boundaryTargetIndex: 2, targetValue: 8 });
  });

  it('merges phases by position and keeps the built-in phase count', () => {
    const merged = mergeBubbleInteractiveStep(level(5), {
      phases: [{ candidates: [1, 8] }, null, { briefStrong: 'third' }],
    });
    expect(merged.phases).toHaveLength(2);
    expect(merged.phases![0]).toEqual({ ...level(5).phases![0], candidates: [1, 8] });
    expect(merged.phases![1]).toBe(level(5).phases![1]);
  });

  it.each([
    ['null', null],
    ['a text', 'phases'],
    ['an empty list', []],
  ])('keeps the built-in phases when the override phases are %s', (_, phases) => {
    expect(mergeBubbleInteractiveStep(level(5), { phases }).phases).toEqual(level(5).phases);
  });

  it('takes override phases as they stand where the level has none', () => {
    const phases = [{ candidates: [1, 2] }, null, { candidates: [3, 4] }];
    expect(mergeBubbleInteractiveStep(level(2), { kind: 'double-fill-two-slots', phases }).phases).toEqual(phases);
  });
});

describe('size limits of an override', () => {
  const numbers = (n: number) => Array.from({ length: n }, (_, i) => i % 10);
  const chars = (n: number) => 'W'.repeat(n);
  const lines = (n: number) => Array.from({ length: n }, () => '一行');

  // [what, level position, field, a value at the limit, the same one step past it]
  it.each<[string, number, keyof BubbleInteractiveStep, unknown, unknown]>([
    ['arrayState entries', 0, 'arrayState', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['candidates entries', 2, 'candidates', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['leadingNumbers entries', 4, 'leadingNumbers', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['remainingNumbers entries', 2, 'remainingNumbers', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['correctSlots entries', 2, 'correctSlots', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['correctSequence entries', 1, 'correctSequence', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['lockedNumbers entries', 6, 'lockedNumbers', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['activeIndexes entries', 2, 'activeIndexes', numbers(limits.numbers), numbers(limits.numbers + 1)],
    ['an activeIndexes position', 2, 'activeIndexes', [0, limits.numbers - 1], [0, limits.numbers]],
    ['a number written as a number', 0, 'arrayState', [5, 100, -12], [5, 1000, -12]],
    ['a number written as a text', 0, 'arrayState', [5, '-12'], [5, '-123']],
    ['a number too long to show', 0, 'arrayState', [5, 0.5], [5, 0.25]],
    ['targetValue', 0, 'targetValue', 100, 1000],
    ['pointerIndex', 3, 'pointerIndex', limits.numbers - 1, limits.numbers],
    ['a huge boundaryTargetIndex', 6, 'boundaryTargetIndex', 0, Number.MAX_SAFE_INTEGER],
    ['a negative splitAfterIndex', 6, 'splitAfterIndex', 0, -1],
    ['title', 0, 'title', chars(limits.titleChars), chars(limits.titleChars + 1)],
    ['badge', 0, 'badge', chars(limits.labelChars), chars(limits.labelChars + 1)],
    ['sourceLabel', 2, 'sourceLabel', chars(limits.labelChars), chars(limits.labelChars + 1)],
    ['boundaryLabel', 6, 'boundaryLabel', chars(limits.labelChars), chars(limits.labelChars + 1)],
    ['id', 0, 'id', chars(limits.nameChars), chars(limits.nameChars + 1)],
    ['kind', 0, 'kind', chars(limits.nameChars), chars(limits.nameChars + 1)],
    ['briefLines count', 0, 'briefLines', lines(limits.briefLines), lines(limits.briefLines + 1)],
    ['one brief line', 0, 'briefLines', ['一行', chars(limits.lineChars)], ['一行', chars(limits.lineChars + 1)]],
    ['briefLines given as one text', 0, 'briefLines', chars(limits.lineChars), chars(limits.lineChars + 1)],
    ['briefStrong', 0, 'briefStrong', chars(limits.lineChars), chars(limits.lineChars + 1)],
    ['boundaryHintText', 6, 'boundaryHintText', chars(limits.lineChars), chars(limits.lineChars + 1)],
    ['correctDetail', 0, 'correctDetail', chars(limits.detailChars), chars(limits.detailChars + 1)],
    ['wrongOrderDetail', 1, 'wrongOrderDetail', chars(limits.detailChars), chars(limits.detailChars + 1)],
    ['nesting inside phases', 2, 'phases', [{ candidates: [1, 8] }], [{ candidates: [[1], 8] }]],
  ])('%s: at the limit it is taken, past it the field keeps its built-in value', (_, n, field, atLimit, pastLimit) => {
    const entry = (value: unknown) => ({ [field]: value, candidateLabel: '换过' });
    expect(mergeBubbleInteractiveStep(level(n), entry(atLimit))[field]).toEqual(atLimit);
    const past = mergeBubbleInteractiveStep(level(n), entry(pastLimit));
    expect(past).toEqual({ ...level(n), candidateLabel: '换过' });
    expect(Object.hasOwn(past, field)).toBe(Object.hasOwn(level(n), field));
  });

  it('lets the whole built-in content through as its own override', () => {
    expect(mergeBubbleInteractiveConfig(JSON.parse(JSON.stringify(builtIn)))).toEqual(builtIn);
  });

  it('keeps the built-in mission past its limit, and other top-level fields still apply', () => {
    expect(mergeBubbleInteractiveConfig({ missionText: chars(limits.lineChars) }).missionText).toBe(chars(limits.lineChars));
    const past = mergeBubbleInteractiveConfig({ missionText: chars(limits.lineChars + 1), steps: [{ title: 'T' }] });
    expect(past.missionText).toBe(builtIn.missionText);
    expect(past.steps[0].title).toBe('T');
  });

  it('merges the phases of a two-phase level up to the limit and keeps the built-in ones past it', () => {
    const phases = (n: number) => Array.from({ length: n }, () => ({ candidates: [1, 8] }));
    expect(mergeBubbleInteractiveStep(level(5), { phases: phases(limits.phases) }).phases![0]!.candidates).toEqual([1, 8]);
    expect(mergeBubbleInteractiveStep(level(5), { phases: phases(limits.phases + 1) }).phases).toEqual(level(5).phases);
  });

  it('takes new phases up to the limit and none past it', () => {
    const phases = (n: number) => Array.from({ length: n }, () => ({ candidates: [1, 2] }));
    expect(mergeBubbleInteractiveStep(level(2), { kind: 'double-fill-two-slots', phases: phases(limits.phases) }).phases).toHaveLength(
      limits.phases,
    );
    expect(
      mergeBubbleInteractiveStep(level(2), { kind: 'double-fill-two-slots', phases: phases(limits.phases + 1) }).phases,
    ).toBeUndefined();
  });

  it('limits the fields of a phase one by one, like those of a level', () => {
    const phase = { candidates: numbers(limits.numbers + 1), briefStrong: '新的一步' };
    const merged = mergeBubbleInteractiveStep(level(5), { phases: [phase] });
    expect(merged.phases![0]).toEqual({ ...level(5).phases![0], briefStrong: '新的一步' });
    const fresh = mergeBubbleInteractiveStep(level(2), { kind: 'double-fill-two-slots', phases: [phase, null] });
    expect(fresh.phases).toEqual([{ briefStrong: '新的一步' }, null]);
  });

  it('keeps only what fits of a hostile override', () => {
    const huge = Array.from({ length: 10_000 }, (_, i) => i);
    const deep = `${'['.repeat(100_000)}1${']'.repeat(100_000)}`;
    const fields = { arrayState: huge, title: 'T'.repeat(100_000), activeIndexes: huge, pointerIndex: 1e308 };
    const level1 = JSON.stringify(fields).replace(/}$/, `,"briefLines":${deep},"extra":${deep},"badge":"换过"}`);
    const stored = `{"missionText":"${'M'.repeat(100_000)}","steps":[${level1}],"more":${deep}}`;
    const config = mergeBubbleInteractiveConfig(JSON.parse(stored));
    expect(config.missionText).toBe(builtIn.missionText);
    expect(config.steps[0]).toEqual({ ...level(0), badge: '换过' });
    expect(Object.keys(config)).toEqual(['missionText', 'steps']);
  });
});

describe('a field of the wrong type keeps its built-in value', () => {
  // [what, level position, the override entry]
  it.each<[string, number, Record<string, unknown>]>([
    ['the numbers as one text', 0, { arrayState: '5,2,8,1,4' }],
    ['the kind as a number', 0, { kind: 5 }],
    ['the target as a record', 0, { targetValue: { v: 8 } }],
    ['the target as a truth value', 0, { targetValue: true }],
    ['a title as a number', 0, { title: 12 }],
    ['briefLines as a record', 0, { briefLines: { a: 1 } }],
    ['briefStrong as a list', 0, { briefStrong: ['先判断'] }],
    ['a detail as a truth value', 0, { correctDetail: true }],
    ['the id as a list', 0, { id: ['interactive-1'] }],
    ['correctSequence as a text', 1, { correctSequence: '5,2' }],
    ['wrongOrderDetail as a number', 1, { wrongOrderDetail: 3 }],
    ['candidates as a record', 2, { candidates: { 0: 5, 1: 2 } }],
    ['correctSlots as a number', 2, { correctSlots: 25 }],
    ['activeIndexes as a number', 2, { activeIndexes: 3 }],
    ['a label as a number', 2, { slotLabel: 7 }],
    ['pointerIndex as a text', 3, { pointerIndex: '1' }],
    ['a phase field of the wrong type', 5, { phases: [{ arrayState: '2,5,8,1,4' }] }],
    ['a fractional boundaryTargetIndex', 6, { boundaryTargetIndex: 1.5 }],
    ['lockedNumbers as a number', 6, { lockedNumbers: 8 }],
    ['boundaryHintText as a record', 6, { boundaryHintText: { zh: '提示' } }],
    // One entry of another type refuses the whole list, so no row or answer is played one entry short.
    ['brief lines holding a number and a record', 0, { briefLines: ['一行', 3, { b: 1 }] }],
    ['brief lines holding lists', 0, { briefLines: [[['x']]] }],
    ['a number list holding a record and null', 0, { arrayState: [5, { v: 2 }, null, '8'] }],
    ['positions holding a fraction and a text', 2, { activeIndexes: [1.5, 2, '3'] }],
    ['locked numbers holding a list', 6, { lockedNumbers: [[8], 4] }],
    ['phases holding an entry that is neither a phase nor null', 5, { phases: [{ candidates: [1, 8] }, 'phase'] }],
  ])('%s', (_, n, entry) => {
    const merged = mergeBubbleInteractiveStep(level(n), { ...entry, candidateLabel: '换过' });
    expect(merged).toEqual({ ...level(n), candidateLabel: '换过' });
  });

  it('keeps the built-in mission when the override gives another type', () => {
    expect(mergeBubbleInteractiveConfig({ missionText: 42 }).missionText).toBe(builtIn.missionText);
  });

  it('drops the wrong fields of phases the level did not have, and keeps the rest', () => {
    const phases = [{ candidates: '1,2', briefStrong: '新的一步' }, null];
    const merged = mergeBubbleInteractiveStep(level(2), { kind: 'double-fill-two-slots', phases });
    expect(merged.phases).toEqual([{ briefStrong: '新的一步' }, null]);
  });
});

describe('an override with many fields the stage does not know', () => {
  /** JSON text of `n` fields no stage reads, written out directly: building them as an object is slow. */
  const unknownFields = (n: number) => Array.from({ length: n }, (_, k) => `"field${k}":${k}`).join(',');

  it('reads only the fields it knows, so none of the others is carried into the levels or copied on a lookup', () => {
    const many = unknownFields(20_000);
    const stored = `{${many},"steps":[{${many},"title":"新标题"},null,null,null,null,{${many},"badge":"换过","phases":[{${many},"briefStrong":"先放"}]}]}`;
    const config = mergeBubbleInteractiveConfig(JSON.parse(stored));
    expect(Object.keys(config)).toEqual(['missionText', 'steps']);
    expect(config.steps[0]).toEqual({ ...level(0), title: '新标题' });
    expect(config.steps[5]).toEqual({
      ...level(5),
      badge: '换过',
      phases: [{ ...level(5).phases![0], briefStrong: '先放' }, level(5).phases![1]],
    });
    expect(Object.keys(config.steps[5])).toHaveLength(Object.keys(level(5)).length);
  });

  it('keeps no unknown field of a phase the level did not have', () => {
    const phase = { ...(JSON.parse(`{${unknownFields(1_000)}}`) as object), candidates: [1, 2] };
    const merged = mergeBubbleInteractiveStep(level(2), { kind: 'double-fill-two-slots', phases: [phase] });
    expect(merged.phases).toEqual([{ candidates: [1, 2] }]);
  });
});

describe('a two-phase level in play', () => {
  const twoPhase = level(5);
  const phase0 = twoPhase.phases![0]!;

  it.each<[string, BubbleInteractiveStep, number]>([
    ['a level of another kind', { ...level(2), phases: twoPhase.phases }, 0],
    ['a missing phase', twoPhase, 2],
    ['a null phase', { ...twoPhase, phases: [null, phase0] }, 0],
    ['a phase that is no record', { ...twoPhase, phases: [['x'] as never, phase0] }, 0],
  ])('plays the level as it stands for %s', (_, step, n) => {
    const played = play(step);
    expect(applyPhase(played, played.phases[n])).toBe(played);
  });

  it('takes exactly the eleven phase fields and keeps the level own fields', () => {
    const withLabels = { ...twoPhase, slotLabel: 'S', briefStrong: 'level strong' };
    const played = play(withLabels);
    const result = applyPhase(played, played.phases[0]);
    const { phases, ...own } = played;
    expect(phases).toHaveLength(2);
    expect(result).toEqual({ ...own, ...phase0 });
    expect(result).toMatchObject({
      id: 'interactive-6',
      title: '第 6 关：8 继续向右',
      badge: '🚶 最大值右移',
      slotLabel: 'S',
      phaseCount: 2,
    });
  });

  it('reads a field the phase lacks as its default instead of the level value', () => {
    const step = {
      ...twoPhase,
      briefStrong: 'level strong',
      duplicateDetail: 'level dup',
      candidates: [7, 9],
      phases: [{ briefLines: ['only lines'] }],
    };
    const played = play(step);
    const result = applyPhase(played, played.phases[0]);
    expect(result.briefLines).toEqual(['only lines']);
    expect([result.briefStrong, result.candidates, result.arrayState, result.activeIndexes, result.duplicateDetail]).toEqual([
      '',
      [],
      [],
      [0, 1],
      '每个数字只能放一次。',
    ]);
  });
});

describe('a level in play, resolved once on entering the stage', () => {
  it('applies the defaults of absent fields', () => {
    const played = play({ kind: 'pick-sequence' });
    expect(played).toMatchObject({
      id: '',
      title: '',
      briefLines: [],
      arrayState: [],
      correctSequence: [],
      sequenceLabel: '排查顺序',
      activeIndexes: [0, 1],
      sourceLabel: '完整数组',
      slotLabel: '放回位置',
      candidateLabel: '待放数字',
      boundaryLabel: '点击下一轮排查终点',
      boundaryHintText: '鼠标指向数字会出现小手。点击你认为的终点后，系统会划出锁定区。',
      wrongOrderDetail: '顺序不对，再观察排查方向。',
      duplicateDetail: '一次排查需要选择两个不同的数字。',
      phaseCount: 0,
      phases: [],
    });
    expect([played.targetValue, played.pointerIndex, played.lockedNumbers, played.boundaryTargetIndex]).toEqual([
      undefined,
      undefined,
      undefined,
      undefined,
    ]);
    expect(play({ kind: 'fill-two-slots' }).duplicateDetail).toBe('每个数字只能放一次。');
  });

  // [what, level position, override entry, what the level plays]
  it.each<[string, number, Record<string, unknown>, Record<string, unknown>]>([
    ['briefLines as one text', 0, { briefLines: 'one line' }, { briefLines: ['one line'] }],
    ['a number list holding a number written as text', 0, { arrayState: [5, '8'] }, { arrayState: [5, '8'] }],
    [
      'fields cleared by null',
      2,
      { briefStrong: null, activeIndexes: null, slotLabel: null, duplicateDetail: null, candidates: null },
      { briefStrong: '', activeIndexes: [0, 1], slotLabel: '放回位置', duplicateDetail: '每个数字只能放一次。', candidates: [] },
    ],
    ['a number written as text, which never equals the number', 0, { targetValue: '8' }, { targetValue: '8' }],
  ])('plays %s as it can be shown', (_, n, entry, expected) => {
    expect(play(mergeBubbleInteractiveStep(level(n), entry))).toMatchObject(expected);
  });

  it('clears a locked list and the mission to nothing', () => {
    expect(play(mergeBubbleInteractiveStep(level(6), { lockedNumbers: null })).lockedNumbers).toBeUndefined();
    expect(resolveBubbleInteractiveConfig(mergeBubbleInteractiveConfig({ missionText: null })).missionText).toBe('');
  });

  it('keeps no field the table does not name', () => {
    const played = play({ ...level(0), extra: 'x' } as BubbleInteractiveStep);
    expect(Object.keys(played)).not.toContain('extra');
  });
});
