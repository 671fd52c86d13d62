/** One picture of an array above a level's task. */
export interface CodeScene {
  label: string;
  arrayState: number[];
  activeIndexes?: number[];
  /** Absent: the active positions form the range. An empty list: no range at all. */
  highlightIndexes?: number[];
  lockedIndexes?: number[];
  markerLabels?: string[];
  conclusion: string;
  pseudoCode?: string;
}

export interface MatchPair {
  id: string;
  code: string;
  meaning: string;
}

/**
 * One level of the stage. Optional fields take their defaults where they are read
 * (see `resolveStep`), also when an override clears one with null; the rest must
 * be present in the levels that read them.
 */
export interface CodeStep {
  id: string;
  title: string;
  kind: string;
  briefLines: string[];
  briefStrong: string;
  scenes?: CodeScene[] | null;
  showReferenceCodePanel?: boolean | null;
  referenceCodeTitle?: string | null;
  referenceCodeLines?: string[] | null;
  referenceCodeNote?: string | null;
  targetLabel: string;
  builderLayout?: string | null;
  codeShellPrefix?: string | null;
  codeShellSuffix?: string | null;
  bodyPseudoCode?: string | null;
  showClosingBrace?: boolean | null;
  slotCount: number;
  candidateTokens: string[];
  correctTokens: string[];
  correctDetail: string;
  wrongDetail: string;
  duplicateDetail?: string | null;
  matchIntro?: string | null;
  matchPairs?: MatchPair[] | null;
  showSettings?: boolean | null;
  enableSound?: boolean | null;
  enableBackgroundMusic?: boolean | null;
  enableAutoNext?: boolean | null;
}

export interface CodeStageConfig {
  steps: CodeStep[];
}

/** The built-in levels; each names only the fields it sets apart from the defaults of `resolveStep`. */
export const builtInCodeStageConfig: CodeStageConfig = {
  steps: [
    {
      id: 'code-interactive-1',
      title: '第 1 关：代码暗语',
      kind: 'code-assemble',
      briefLines: ['先看两次排查现场。', '把判断补进 if 括号里。'],
      briefStrong: '只有前面的数更大，才交换。',
      scenes: [
        {
          label: '第一次排查后',
          arrayState: [2, 5, 8, 1, 4],
          activeIndexes: [0, 1],
          markerLabels: ['a', 'b'],
          conclusion: '5 和 2：前面的数更大。',
          pseudoCode: '交换两个数字',
        },
        {
          label: '第二次排查时',
          arrayState: [2, 5, 8, 1, 4],
          activeIndexes: [1, 2],
          markerLabels: ['a', 'b'],
          conclusion: '5 和 8：前面的数不大。',
          pseudoCode: '不交换',
        },
      ],
      targetLabel: '补全 if 条件',
      bodyPseudoCode: '交换两个数字；',
      slotCount: 3,
      candidateTokens: ['a[j+1]', 'a[j]', '>', '=='],
      correctTokens: ['a[j]', '>', 'a[j+1]'],
      correctDetail: 'a[j] 表示前面的数字，a[j+1] 表示右边相邻的数字。只有前面的数更大，才交换。',
      wrongDetail: '看现场：交换发生在前面的数字更大的时候，所以条件要写成 a[j] > a[j+1]。',
      duplicateDetail: '这个代码线索已经放过了，可以先点击已放入的线索撤回。',
    },
    {
      id: 'code-interactive-2',
      title: '第 2 关：交换译码',
      kind: 'code-assemble',
      briefLines: ['上一关已经找到交换条件。', '现在把“交换两个数字”翻译成三步代码。'],
      briefStrong: '先用临时变量 tmp 保存一个数字。',
      scenes: [
        {
          label: '交换前',
          arrayState: [5, 2, 8, 1, 4],
          activeIndexes: [0, 1],
          markerLabels: ['a', 'b'],
          conclusion: 'a 比 b 大，需要交换。',
          pseudoCode: '交换两个数字',
        },
        {
          label: '交换后',
          arrayState: [2, 5, 8, 1, 4],
          activeIndexes: [0, 1],
          markerLabels: ['b', 'a'],
          conclusion: '两个数字换位完成。',
          pseudoCode: '三步完成',
        },
      ],
      targetLabel: '把交换动作翻译成代码',
      builderLayout: 'lines',
      codeShellPrefix: 'if(a[j] > a[j+1]){',
      codeShellSuffix: '',
      slotCount: 3,
      candidateTokens: ['a[j+1] = tmp;', 'tmp = a[j];', 'swap(a[j], a[j+1]);', 'a[j] = a[j+1];'],
      correctTokens: ['tmp = a[j];', 'a[j] = a[j+1];', 'a[j+1] = tmp;'],
      correctDetail: '三步交换要先保存 a[j]，再把右边的值放到左边，最后把 tmp 放回右边。',
      wrongDetail: '交换前要先用 tmp 保存一个数字。否则 a[j] 被覆盖后，原来的值就找不回来了。',
      duplicateDetail: '这行代码已经放过了，可以先点击已放入的代码撤回。',
    },
    {
      id: 'code-interactive-3',
      title: '第 3 关：边界暗号（5轮示例）',
      kind: 'code-assemble',
      briefLines: ['上一轮完成后，右侧最大值已锁定。', '下一轮只比较未锁定区域。'],
      briefStrong: '每完成一轮，右侧锁定区数字增加。',
      scenes: [
        {
          label: '第一轮',
          arrayState: [2, 5, 1, 4, 8],
          activeIndexes: [0, 1, 2, 3],
          lockedIndexes: [4],
          conclusion: '右侧最大值 8 已锁定。',
          pseudoCode: '缩短比较范围',
        },
        {
          label: '第二轮',
          arrayState: [2, 1, 4, 5, 8],
          activeIndexes: [0, 1, 2],
          lockedIndexes: [3, 4],
          conclusion: '第二轮完成，锁定数字增加。',
          pseudoCode: '只巡查未锁定',
        },
        {
          label: '第三轮',
          arrayState: [1, 2, 4, 5, 8],
          activeIndexes: [0, 1],
          lockedIndexes: [2, 3, 4],
          conclusion: '第三轮完成，锁定数字增加。',
          pseudoCode: '只巡查未锁定',
        },
        {
          label: '第四轮',
          arrayState: [1, 2, 4, 5, 8],
          activeIndexes: [0],
          lockedIndexes: [1, 2, 3, 4],
          conclusion: '第四轮完成，锁定数字增加。',
          pseudoCode: '只巡查未锁定',
        },
        {
          label: '第五轮',
          arrayState: [1, 2, 4, 5, 8],
          activeIndexes: [],
          lockedIndexes: [0, 1, 2, 3, 4],
          conclusion: '全部完成，数组有序。',
          pseudoCode: '排序完成',
        },
      ],
      targetLabel: '思考每轮排查边界（下标从0开始）',
      builderLayout: 'lines',
      codeShellPrefix: 'for(int j = 0; j <=',
      codeShellSuffix: '; j++){',
      slotCount: 1,
      candidateTokens: ['n-i', 'n-1', 'n-i-1', 'i'],
      correctTokens: ['n-i-1'],
      correctDetail: '每轮确定一个最大值，右侧锁定区不再参与比较。j 从 0 开始，最后比较到 j <= n - i - 1，避免访问越界。',
      wrongDetail: '请注意：已锁定的数字不需要再次比较。',
      duplicateDetail: '这个线索已放过，可撤回重新填写。',
    },
    {
      id: 'code-interactive-4',
      title: '第 4 关：排几轮',
      kind: 'code-assemble',
      briefLines: ['先不要直接记公式。', '从具体数字开始，看每种长度要排几轮。'],
      briefStrong: '每一轮，都会把当前最大的数送到右侧锁定区。',
      scenes: [
        {
          label: '2 个数',
          arrayState: [2, 1],
          activeIndexes: [0, 1],
          conclusion: '2 1 排成 1 2，只需要 1 轮。',
          pseudoCode: '2 个数 → 1 轮',
        },
        {
          label: '3 个数',
          arrayState: [7, 4, 1],
          activeIndexes: [0, 1, 2],
          conclusion: '先锁定最大值，再剩下 2 个数继续排，所以需要 2 轮。',
          pseudoCode: '3 个数 → 2 轮',
        },
        {
          label: '4 个数',
          arrayState: [7, 5, 4, 1],
          activeIndexes: [0, 1, 2, 3],
          conclusion: '每轮锁定一个最大值，4 个数需要 3 轮。',
          pseudoCode: '4 个数 → 3 轮',
        },
        {
          label: '5 个数',
          arrayState: [9, 7, 5, 4, 1],
          activeIndexes: [0, 1, 2, 3, 4],
          conclusion: '照这个规律，5 个数需要 4 轮。',
          pseudoCode: '5 个数 → 4 轮',
        },
      ],
      targetLabel: 'n个数需要排查几轮才能有序',
      codeShellPrefix: 'for(int i = 1; i <=',
      codeShellSuffix: '; i++){',
      slotCount: 1,
      candidateTokens: ['n', 'n - 1', 'n - i', 'n - i - 1'],
      correctTokens: ['n - 1'],
      correctDetail: 'n 个数最多需要 n - 1 轮。因为每一轮能锁定一个最大值，锁定 n - 1 个数后，最后剩下的 1 个数自然有序。',
      wrongDetail: '不要只看下标，先看具体数字：2 个数 1 轮，3 个数 2 轮，4 个数 3 轮，所以 n 个数是 n - 1 轮。',
      duplicateDetail: '这个答案已经放过了，可以先点击已放入的答案撤回。',
    },
    {
      id: 'code-interactive-5',
      title: '第 5 关：内外暗号',
      kind: 'match-pairs',
      briefLines: ['不要先背整段代码。', '先把每一小段代码和它负责的事情配起来。'],
      briefStrong: '外层管第几轮，内层管这一轮排查几次。',
      scenes: [
        {
          label: '第一轮：i = 1',
          arrayState: [5, 2, 8, 1, 4],
          activeIndexes: [0, 1, 2, 3, 4],
          conclusion: '第一轮里，j 会连续检查多组相邻数字。',
          pseudoCode: '外层 1 次，内层要排查多次',
        },
        {
          label: '第二轮：i = 2',
          arrayState: [2, 5, 1, 4, 8],
          activeIndexes: [0, 1, 2, 3],
          lockedIndexes: [4],
          conclusion: '第二轮继续从左往右查，但 8 已经锁定。',
          pseudoCode: '排查范围缩小',
        },
      ],
      targetLabel: '代码和功能配对',
      codeShellPrefix: '',
      codeShellSuffix: '',
      slotCount: 0,
      candidateTokens: [],
      correctTokens: [],
      correctDetail: '配对完成：外层 i 管轮数，内层 j 管本轮排查，if 判断是否交换，交换动作把较大的数往右送。',
      wrongDetail: '',
      matchIntro: '先点左边代码片段，再点右边对应功能。',
      matchPairs: [
        { id: 'outer', code: 'for(int i = 1; i <= n - 1; i++)', meaning: '控制第几轮巡查' },
        { id: 'inner', code: 'for(int j = 0; j <= n - i - 1; j++)', meaning: '控制这一轮从左到右查几次' },
        { id: 'condition', code: 'if(a[j] > a[j+1])', meaning: '判断相邻两个数是否需要交换' },
        { id: 'swap', code: '代码：交换两个数字', meaning: '把较大的数往右送' },
      ],
    },
    {
      id: 'code-interactive-6',
      title: '第 6 关：大海捞针',
      kind: 'code-assemble',
      briefLines: ['数组现场保留：先看清楚 7 和 3 为什么要交换。', '下面三行代码也能完成交换，这一关要找出它的简写。'],
      briefStrong: '请从碎片中选出一句代码，替代这三行交换。',
      scenes: [
        {
          label: '交换前',
          arrayState: [7, 3, 5, 1, 4],
          activeIndexes: [0, 1],
          markerLabels: ['a[j]', 'a[j+1]'],
          conclusion: '左边 7 更大，需要交换这两个相邻位置。',
          pseudoCode: '准备交换',
        },
        {
          label: '交换后',
          arrayState: [3, 7, 5, 1, 4],
          activeIndexes: [0, 1],
          markerLabels: ['a[j+1]', 'a[j]'],
          conclusion: '交换完成，较大的数被送到右边。',
          pseudoCode: '交换完成',
        },
      ],
      showReferenceCodePanel: true,
      referenceCodeTitle: '旧写法：三行代码完成交换',
      referenceCodeLines: ['int tmp = a[j];', 'a[j] = a[j+1];', 'a[j+1] = tmp;'],
      referenceCodeNote: '现在要从一堆代码碎片中，捞出可以替代它们的一句代码。',
      targetLabel: '从碎片中拼出替代代码',
      codeShellPrefix: '',
      codeShellSuffix: '',
      showClosingBrace: false,
      slotCount: 7,
      candidateTokens: ['tmp', 'swap', '(', 'a[j]', 'a[i]', ',', 'a[j+1]', 'a[j-1]', ')', ';', '=', '>'],
      correctTokens: ['swap', '(', 'a[j]', ',', 'a[j+1]', ')', ';'],
      correctDetail: 'swap(a[j], a[j+1]); 可以直接交换 a[j] 和 a[j+1]，作用等价于上面的三行 tmp 交换代码。',
      wrongDetail: '目标是替代三行交换代码：函数名是 swap，括号里放 a[j] 和右边相邻的 a[j+1]，中间用逗号隔开，最后加分号。',
      duplicateDetail: '这个碎片已经放过了，可以点击上方已放入的碎片撤回。',
    },
  ],
};
