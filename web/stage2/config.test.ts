import {
  builtInCodeStageConfig as builtIn,
  codeStageStorageKey,
  loadCodeStageConfig,
  mergeCodeStageConfig,
  overrideLimits as limits,
  resolveStep,
  type CodeStageConfig,
} from './config';

function storageWith(text: string | null) {
  return () => ({ getItem: (key: string) => (key === codeStageStorageKey ? text : null) });
}

const level = (config: CodeStageConfig, n: number) => config.steps[n - 1];

describe('the built-in table', () => {
  it('has the six levels in order, five assemblies around one matching', () => {
    expect(builtIn.steps.map((s) => [s.id, s.kind])).toEqual([
      ['code-interactive-1', 'code-assemble'],
      ['code-interactive-2', 'code-assemble'],
      ['code-interactive-3', 'code-assemble'],
      ['code-interactive-4', 'code-assemble'],
      ['code-interactive-5', 'match-pairs'],
      ['code-interactive-6', 'code-assemble'],
    ]);
  });

  it.each(builtIn.steps.filter((s) => s.kind === 'code-assemble').map((s) => [s.id, s] as const))(
    '%s expects as many tokens as it has slots, all of them among its candidates',
    (_id, step) => {
      expect(step.correctTokens).toHaveLength(step.slotCount);
      for (const token of step.correctTokens) expect(step.candidateTokens).toContain(token);
    },
  );

  it('starts every level with settings shown, sound on, music and auto-next off', () => {
    for (const step of builtIn.steps.map(resolveStep)) {
      expect([step.showSettings, step.enableSound, step.enableBackgroundMusic, step.enableAutoNext]).toEqual([true, true, false, false]);
    }
  });
});

describe('loadCodeStageConfig', () => {
  it.each([
    ['no stored text', null],
    ['the empty text', ''],
    ['text that is not JSON', '{"steps": ['],
    ['the JSON literal null', 'null'],
  ])('falls back to the built-in table for %s', (_what, text) => {
    expect(loadCodeStageConfig(storageWith(text))).toEqual(builtIn);
  });

  it('falls back to the built-in table when storage refuses access', () => {
    const refusing = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    expect(loadCodeStageConfig(refusing)).toEqual(builtIn);
  });

  it('reads the override from the browser storage by default', () => {
    localStorage.setItem(codeStageStorageKey, JSON.stringify({ steps: [{ title: '改过的标题' }] }));
    expect(level(loadCodeStageConfig(), 1).title).toBe('改过的标题');
  });
});

describe('mergeCodeStageConfig', () => {
  it.each([
    ['a number', 7],
    ['a text', '"steps"'],
    ['a list', [{ title: 'x' }]],
    ['true', true],
    ['false', false],
    ['an empty object', {}],
  ])('keeps the six built-in levels for %s', (_what, override) => {
    expect(mergeCodeStageConfig(override).steps).toEqual(builtIn.steps);
  });

  it('changes only the one field an entry gives', () => {
    const merged = mergeCodeStageConfig({ steps: [{ slotCount: 4 }] });
    expect(level(merged, 1)).toEqual({ ...level(builtIn, 1), slotCount: 4 });
    expect(merged.steps.slice(1)).toEqual(builtIn.steps.slice(1));
  });

  it('uses entries by position, skips null entries and ignores entries past the sixth', () => {
    const entries = Array.from({ length: 8 }, (_, p) => (p === 1 ? null : { title: `关 ${p + 1}` }));
    const merged = mergeCodeStageConfig({ steps: entries });
    expect(merged.steps.map((s) => s.title)).toEqual(['关 1', builtIn.steps[1].title, '关 3', '关 4', '关 5', '关 6']);
  });

  it('replaces a list whole: one scene given leaves one scene', () => {
    const scene = { label: '只有一张', arrayState: [3, 1], conclusion: '一张卡片' };
    const merged = mergeCodeStageConfig({ steps: [{ scenes: [scene] }] });
    expect(level(merged, 1).scenes).toEqual([scene]);
  });

  it('treats a steps field that is not a list as missing', () => {
    expect(mergeCodeStageConfig({ version: 3, steps: 'not a list' }).steps).toEqual(builtIn.steps);
  });

  it('keeps nothing of the top level but steps, however many other fields an override holds', () => {
    const many = Array.from({ length: 20_000 }, (_, k) => `"field${k}":${k}`).join(',');
    const merged = mergeCodeStageConfig(JSON.parse(`{${many},"version":3,"steps":[{"title":"新标题"}]}`));
    expect(Object.keys(merged)).toEqual(['steps']);
    expect(level(merged, 1)).toEqual({ ...level(builtIn, 1), title: '新标题' });
  });

  it('can change the kind of a level', () => {
    expect(level(mergeCodeStageConfig({ steps: [{ kind: 'match-pairs' }] }), 1).kind).toBe('match-pairs');
  });

  describe('a null clears a field to its default, not to the built-in value', () => {
    it.each([
      ['codeShellPrefix', 6, 'if('],
      ['codeShellSuffix', 2, '){'],
      ['duplicateDetail', 1, '这个代码线索已经使用过。'],
      ['matchIntro', 5, '先选左边代码，再选右边含义。'],
      ['showClosingBrace', 6, true],
      ['referenceCodeTitle', 6, '旧写法'],
      ['scenes', 1, []],
      ['matchPairs', 5, []],
      ['enableSound', 1, true],
    ] as const)('%s of level %i', (field, n, expected) => {
      const entries: unknown[] = [];
      entries[n - 1] = { [field]: null };
      const step = resolveStep(level(mergeCodeStageConfig({ steps: entries }), n));
      expect(step[field]).toEqual(expected);
    });

    it('a null range inside a scene falls back to the active positions', () => {
      const scene = { label: 'x', arrayState: [1, 2, 3], activeIndexes: [1], highlightIndexes: null, conclusion: 'c' };
      const step = resolveStep(level(mergeCodeStageConfig({ steps: [{ scenes: [scene] }] }), 1));
      expect(step.scenes[0].range).toEqual([1]);
    });
  });

  describe('a value of the wrong shape keeps the built-in value of that field', () => {
    it.each([
      ['briefLines as a text', { briefLines: '一行' }],
      ['briefLines holding a number', { briefLines: ['一行', 2] }],
      ['candidateTokens as an object', { candidateTokens: { a: 1 } }],
      ['correctTokens as a text', { correctTokens: 'a[j]' }],
      ['slotCount as a text', { slotCount: '3' }],
      ['a fractional slotCount', { slotCount: 1.5 }],
      ['a negative slotCount', { slotCount: -1 }],
      ['a slotCount too large to draw', { slotCount: 1_000_000 }],
      ['title as a number', { title: 12 }],
      ['title as null (it has no default)', { title: null }],
      ['briefLines as null (it has no default)', { briefLines: null }],
      ['showSettings as a text', { showSettings: 'false' }],
      ['enableSound as a number', { enableSound: 0 }],
      ['scenes as a text', { scenes: '现场' }],
      ['a scene without arrayState', { scenes: [{ label: 'x', conclusion: 'c' }] }],
      ['a scene whose arrayState holds text', { scenes: [{ label: 'x', arrayState: ['1'], conclusion: 'c' }] }],
      ['a scene with a negative position', { scenes: [{ label: 'x', arrayState: [1], activeIndexes: [-1], conclusion: 'c' }] }],
      ['a scene that is not a record', { scenes: [[1, 2, 3]] }],
    ])('%s', (_what, entry) => {
      const merged = mergeCodeStageConfig({ steps: [entry] });
      expect(level(merged, 1)).toEqual(level(builtIn, 1));
    });

    it.each([
      ['a pair without meaning', [{ id: 'a', code: 'x' }]],
      [
        'two pairs with one id',
        [
          { id: 'a', code: 'x', meaning: 'y' },
          { id: 'a', code: 'z', meaning: 'w' },
        ],
      ],
      ['pairs as a record', { outer: 'x' }],
    ])('match pairs: %s', (_what, matchPairs) => {
      const merged = mergeCodeStageConfig({ steps: [null, null, null, null, { matchPairs }] });
      expect(level(merged, 5).matchPairs).toEqual(level(builtIn, 5).matchPairs);
    });

    it('keeps the well-formed fields of the same entry', () => {
      const merged = mergeCodeStageConfig({ steps: [{ slotCount: 'x', title: '新标题' }] });
      expect(level(merged, 1)).toEqual({ ...level(builtIn, 1), title: '新标题' });
    });
  });

  it('does not change the built-in table', () => {
    const before = JSON.stringify(builtIn);
    mergeCodeStageConfig({ steps: [{ scenes: null, title: 'x', codeShellPrefix: null }] });
    expect(JSON.stringify(builtIn)).toBe(before);
  });
});

describe('size limits of an override', () => {
  const chars = (n: number) => '第'.repeat(n);
  const texts = (count: number, n = 1) => Array.from({ length: count }, (_, k) => `${k}`.padEnd(n, 'x'));
  const numbers = (n: number) => Array.from({ length: n }, (_, k) => k);
  const scene = (fields: Record<string, unknown>) => [{ label: 'x', arrayState: numbers(limits.sceneNumbers), conclusion: 'c', ...fields }];
  const pairs = (n: number, fields: Record<string, unknown> = {}) =>
    Array.from({ length: n }, (_, k) => ({ id: `p${k}`, code: 'c', meaning: 'm', ...fields }));

  // [what, level, field, a value at the limit, the same one step past it]
  it.each<[string, number, string, unknown, unknown]>([
    ['title', 1, 'title', chars(limits.titleChars), chars(limits.titleChars + 1)],
    ['id', 1, 'id', chars(limits.nameChars), chars(limits.nameChars + 1)],
    ['kind', 1, 'kind', chars(limits.nameChars), chars(limits.nameChars + 1)],
    ['builderLayout', 1, 'builderLayout', chars(limits.nameChars), chars(limits.nameChars + 1)],
    ['briefLines count', 1, 'briefLines', texts(limits.briefLines), texts(limits.briefLines + 1)],
    ['one brief line', 1, 'briefLines', [chars(limits.lineChars)], [chars(limits.lineChars + 1)]],
    ['briefStrong', 1, 'briefStrong', chars(limits.lineChars), chars(limits.lineChars + 1)],
    ['targetLabel', 1, 'targetLabel', chars(limits.labelChars), chars(limits.labelChars + 1)],
    ['referenceCodeTitle', 6, 'referenceCodeTitle', chars(limits.labelChars), chars(limits.labelChars + 1)],
    ['referenceCodeLines count', 6, 'referenceCodeLines', texts(limits.referenceCodeLines), texts(limits.referenceCodeLines + 1)],
    ['one reference line', 6, 'referenceCodeLines', [chars(limits.codeChars)], [chars(limits.codeChars + 1)]],
    ['referenceCodeNote', 6, 'referenceCodeNote', chars(limits.lineChars), chars(limits.lineChars + 1)],
    ['codeShellPrefix', 1, 'codeShellPrefix', chars(limits.codeChars), chars(limits.codeChars + 1)],
    ['codeShellSuffix', 1, 'codeShellSuffix', chars(limits.codeChars), chars(limits.codeChars + 1)],
    ['bodyPseudoCode', 1, 'bodyPseudoCode', chars(limits.codeChars), chars(limits.codeChars + 1)],
    ['slotCount', 1, 'slotCount', limits.slotCount, limits.slotCount + 1],
    ['a huge slotCount', 1, 'slotCount', limits.slotCount, Number.MAX_SAFE_INTEGER],
    ['candidateTokens count', 1, 'candidateTokens', texts(limits.tokens), texts(limits.tokens + 1)],
    ['one candidate token', 1, 'candidateTokens', [chars(limits.codeChars)], [chars(limits.codeChars + 1)]],
    ['correctTokens count', 1, 'correctTokens', texts(limits.slotCount), texts(limits.slotCount + 1)],
    ['one correct token', 1, 'correctTokens', [chars(limits.codeChars)], [chars(limits.codeChars + 1)]],
    ['correctDetail', 1, 'correctDetail', chars(limits.detailChars), chars(limits.detailChars + 1)],
    ['wrongDetail', 1, 'wrongDetail', chars(limits.detailChars), chars(limits.detailChars + 1)],
    ['duplicateDetail', 1, 'duplicateDetail', chars(limits.detailChars), chars(limits.detailChars + 1)],
    ['matchIntro', 5, 'matchIntro', chars(limits.lineChars), chars(limits.lineChars + 1)],
    [
      'scenes count',
      1,
      'scenes',
      Array.from({ length: limits.scenes }, () => scene({})[0]),
      Array.from({ length: limits.scenes + 1 }, () => scene({})[0]),
    ],
    ['scene numbers', 1, 'scenes', scene({}), scene({ arrayState: numbers(limits.sceneNumbers + 1) })],
    ['a scene number as drawn', 1, 'scenes', scene({ arrayState: [1, -12, 100] }), scene({ arrayState: [1, -12, 1000] })],
    ['a scene number with a long fraction', 1, 'scenes', scene({ arrayState: [0.5] }), scene({ arrayState: [0.25] })],
    [
      'activeIndexes entries',
      1,
      'scenes',
      scene({ activeIndexes: numbers(limits.sceneNumbers) }),
      scene({ activeIndexes: numbers(limits.sceneNumbers + 1) }),
    ],
    [
      'an activeIndexes position',
      1,
      'scenes',
      scene({ activeIndexes: [limits.sceneNumbers - 1] }),
      scene({ activeIndexes: [limits.sceneNumbers] }),
    ],
    [
      'highlightIndexes entries',
      1,
      'scenes',
      scene({ highlightIndexes: numbers(limits.sceneNumbers) }),
      scene({ highlightIndexes: numbers(limits.sceneNumbers + 1) }),
    ],
    ['a lockedIndexes position', 1, 'scenes', scene({ lockedIndexes: [limits.sceneNumbers - 1] }), scene({ lockedIndexes: [1e308] })],
    [
      'markerLabels entries',
      1,
      'scenes',
      scene({ markerLabels: texts(limits.sceneNumbers) }),
      scene({ markerLabels: texts(limits.sceneNumbers + 1) }),
    ],
    [
      'one marker label',
      1,
      'scenes',
      scene({ markerLabels: [chars(limits.markerChars)] }),
      scene({ markerLabels: [chars(limits.markerChars + 1)] }),
    ],
    ['a scene label', 1, 'scenes', scene({ label: chars(limits.labelChars) }), scene({ label: chars(limits.labelChars + 1) })],
    ['a scene conclusion', 1, 'scenes', scene({ conclusion: chars(limits.lineChars) }), scene({ conclusion: chars(limits.lineChars + 1) })],
    ['a scene badge', 1, 'scenes', scene({ pseudoCode: chars(limits.labelChars) }), scene({ pseudoCode: chars(limits.labelChars + 1) })],
    ['matchPairs count', 5, 'matchPairs', pairs(limits.matchPairs), pairs(limits.matchPairs + 1)],
    ['a pair code', 5, 'matchPairs', pairs(2, { code: chars(limits.codeChars) }), pairs(2, { code: chars(limits.codeChars + 1) })],
    ['a pair meaning', 5, 'matchPairs', pairs(2, { meaning: chars(limits.codeChars) }), pairs(2, { meaning: chars(limits.codeChars + 1) })],
    [
      'a pair id',
      5,
      'matchPairs',
      [{ id: chars(limits.nameChars), code: 'c', meaning: 'm' }],
      [{ id: chars(limits.nameChars + 1), code: 'c', meaning: 'm' }],
    ],
  ])('%s: at the limit it is taken, past it the field keeps its built-in value', (_what, n, field, atLimit, pastLimit) => {
    const merge = (value: unknown) => {
      const entries: unknown[] = [];
      entries[n - 1] = { [field]: value, showSettings: false };
      return level(mergeCodeStageConfig({ steps: entries }), n);
    };
    expect((merge(atLimit) as unknown as Record<string, unknown>)[field]).toEqual(atLimit);
    expect(merge(pastLimit)).toEqual({ ...level(builtIn, n), showSettings: false });
  });

  it('lets every built-in level through as its own override', () => {
    expect(mergeCodeStageConfig(JSON.parse(JSON.stringify(builtIn)))).toEqual(builtIn);
  });

  it('keeps only what fits of a hostile override', () => {
    const huge = (n: number) => Array.from({ length: n }, (_, k) => k);
    const deep = `${'['.repeat(100_000)}"x"${']'.repeat(100_000)}`;
    const level1 = { scenes: [{ label: 'x', arrayState: [1, 2, 3], activeIndexes: huge(10_000), conclusion: 'c' }], slotCount: 3 };
    const level5 = { matchPairs: huge(10_000).map((k) => ({ id: `p${k}`, code: 'c', meaning: 'm' })) };
    const level6 = { candidateTokens: huge(10_000).map(String), title: 'T'.repeat(100_000) };
    const steps = JSON.stringify([level1, null, null, null, level5, level6]).replace(/^\[\{/, `[{"briefLines":${deep},`);
    const merged = mergeCodeStageConfig(JSON.parse(`{"steps":${steps}}`));
    expect(merged.steps).toEqual(builtIn.steps);
  });
});

describe('resolveStep', () => {
  it('fills the defaults of a level that leaves them out', () => {
    const step = resolveStep({
      id: 'x',
      title: 't',
      kind: 'code-assemble',
      briefLines: [],
      briefStrong: '',
      targetLabel: '',
      slotCount: 1,
      candidateTokens: ['a'],
      correctTokens: ['a'],
      correctDetail: '',
      wrongDetail: '',
    });
    expect(step).toMatchObject({
      scenes: [],
      showReferenceCodePanel: false,
      referenceCodeTitle: '旧写法',
      referenceCodeLines: [],
      builderLayout: 'inline',
      codeShellPrefix: 'if(',
      codeShellSuffix: '){',
      bodyPseudoCode: '',
      showClosingBrace: true,
      matchPairs: [],
      showSettings: true,
      enableSound: true,
      enableBackgroundMusic: false,
      enableAutoNext: false,
    });
  });
});
