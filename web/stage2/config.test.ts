import {
  builtInCodeStageConfig as builtIn,
  codeStageStorageKey,
  loadCodeStageConfig,
  mergeCodeStageConfig,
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
      expect([step.showSettings, step.enableSound, step.enableBackgroundMusic, step.enableAutoNext]).toEqual([
        true,
        true,
        false,
        false,
      ]);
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
  it.each([['a number', 7], ['a text', '"steps"'], ['a list', [{ title: 'x' }]], ['true', true], ['false', false], ['an empty object', {}]])(
    'keeps the six built-in levels for %s',
    (_what, override) => {
      expect(mergeCodeStageConfig(override).steps).toEqual(builtIn.steps);
    },
  );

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

  it('carries top-level fields and keeps steps from the merge', () => {
    const merged = mergeCodeStageConfig({ version: 3, steps: 'not a list' });
    expect(merged.version).toBe(3);
    expect(merged.steps).toEqual(builtIn.steps);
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
      ['two pairs with one id', [{ id: 'a', code: 'x', meaning: 'y' }, { id: 'a', code: 'z', meaning: 'w' }]],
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
