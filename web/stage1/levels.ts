/** Stage-1 content: the shape of a level and the built-in seven levels. */

/**
 * A number as the content writes it. An override may write one as a text,
 * which is kept (and shown) but never equals the number itself.
 */
export type ContentNumber = number | string;

export interface BubbleInteractivePhase {
  briefLines?: string[] | null;
  briefStrong?: string | null;
  arrayState?: ContentNumber[] | null;
  activeIndexes?: number[] | null;
  leadingNumbers?: ContentNumber[] | null;
  candidates?: ContentNumber[] | null;
  correctSlots?: ContentNumber[] | null;
  remainingNumbers?: ContentNumber[] | null;
  correctDetail?: string | null;
  wrongDetail?: string | null;
  duplicateDetail?: string | null;
}

export const LEVEL_KINDS = ['pick-max', 'pick-sequence', 'fill-two-slots', 'double-fill-two-slots', 'pick-boundary'] as const;
export type BubbleInteractiveKind = (typeof LEVEL_KINDS)[number];

/**
 * One level. Field values come from the built-in table or an override; the
 * override's are checked by type and size on merge, and null (cleared by an
 * override) reads as the field's default once the content is resolved for play
 * (content.ts).
 */
export interface BubbleInteractiveStep extends BubbleInteractivePhase {
  id?: string | null;
  title?: string | null;
  /** One of `LEVEL_KINDS` when the level can be played; any other text comes from an override. */
  kind?: string | null;
  badge?: string | null;
  targetValue?: ContentNumber | null;
  correctSequence?: ContentNumber[] | null;
  pointerIndex?: number | null;
  sequenceLabel?: string | null;
  sourceLabel?: string | null;
  slotLabel?: string | null;
  candidateLabel?: string | null;
  phases?: Array<BubbleInteractivePhase | null> | null;
  boundaryTargetIndex?: number | null;
  splitAfterIndex?: number | null;
  lockedNumbers?: ContentNumber[] | null;
  boundaryLabel?: string | null;
  boundaryHintText?: string | null;
  wrongOrderDetail?: string | null;
}

export interface BubbleInteractiveConfig {
  missionText?: string | null;
  steps: BubbleInteractiveStep[];
}

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}

/** The built-in levels; each names only the fields it sets apart from the defaults in the rules of content.ts. */
export const builtInBubbleInteractiveConfig: BubbleInteractiveConfig = deepFreeze<BubbleInteractiveConfig>({
  missionText: '看懂第 1 轮冒泡：每次只排查两个相邻数字，遇到前面的数字更大就交换，最后锁定最大值，并划出下一轮排查范围。',
  steps: [
    {
      id: 'interactive-1',
      title: '第 1 关：第一轮排查',
      kind: 'pick-max',
      badge: '🔎 排序现场',
      briefLines: ['第 1 轮排查开始。'],
      briefStrong: '先判断这一组数字中，谁最终会被推到最右边。',
      arrayState: [5, 2, 8, 1, 4],
      targetValue: 8,
      correctDetail: '8 是当前最大值。第 1 轮冒泡会把它一步步推到最右边。',
      wrongDetail: '第 1 轮要锁定的是当前最大的数字。先找这一组数字里最大的那个。',
    },
    {
      id: 'interactive-2',
      title: '第 2 关：第一次排查',
      kind: 'pick-sequence',
      badge: '🧭 第一次排查',
      briefLines: ['第一轮排查从最左边开始。'],
      briefStrong: '每次只排查两个相邻数字。按顺序点击第一次要排查的两个数字。',
      arrayState: [5, 2, 8, 1, 4],
      correctSequence: [5, 2],
      correctDetail: '第一次排查的是 5 和 2。冒泡排序从左到右，每次只看相邻两个数字。',
      wrongDetail: '第一次排查从最左边开始，只检查最左边相邻的两个数字。',
      wrongOrderDetail: '排查顺序不对。这里要先点 5，再点 2。',
      duplicateDetail: '一次排查需要选择两个相邻数字，不能重复选择同一个数字。',
    },
    {
      id: 'interactive-3',
      title: '第 3 关：交换现场',
      kind: 'fill-two-slots',
      badge: '🔁 交换现场',
      briefLines: ['已经锁定第一次排查：5 和 2。'],
      briefStrong: '前面的 5 比后面的 2 大，把它们放回正确位置。',
      arrayState: [5, 2, 8, 1, 4],
      activeIndexes: [0, 1],
      candidates: [5, 2],
      correctSlots: [2, 5],
      remainingNumbers: [8, 1, 4],
      correctDetail: '5 比 2 大。比较后，大的数字要往右走，所以正确结果是 2、5。',
      wrongDetail: '5 比 2 大。比较后，大的数字应该放到右边。',
      duplicateDetail: '每个数字只能放一次。请重新摆放 5 和 2。',
    },
    {
      id: 'interactive-4',
      title: '第 4 关：继续排查',
      kind: 'pick-sequence',
      badge: '👉 继续排查',
      briefLines: ['第一轮排查已经进行到 5。'],
      briefStrong: '选择接下来要排查的两个相邻数字。',
      arrayState: [2, 5, 8, 1, 4],
      pointerIndex: 1,
      correctSequence: [5, 8],
      correctDetail: '这一次排查的是 5 和 8。排查窗口向右移动后，还是只看两个相邻数字。',
      wrongDetail: '现在排查已经进行到 5。接下来要排查的是 5 和右边相邻的 8。',
      wrongOrderDetail: '顺序反了。小手指向 5，说明这一次要先点 5，再点 8。',
      duplicateDetail: '一次排查需要选择两个相邻数字，不能重复选择同一个数字。',
    },
    {
      id: 'interactive-5',
      title: '第 5 关：没有交换痕迹',
      kind: 'fill-two-slots',
      badge: '🧩 放回现场',
      briefLines: ['这一次排查的是 5 和 8。'],
      briefStrong: '5 和 8 比较后，把它们放回正确位置。',
      arrayState: [2, 5, 8, 1, 4],
      activeIndexes: [1, 2],
      leadingNumbers: [2],
      candidates: [5, 8],
      correctSlots: [5, 8],
      remainingNumbers: [1, 4],
      correctDetail: '5 比 8 小，顺序已经对了，所以不用交换。把它们按 5、8 放回去就可以。',
      wrongDetail: '这一次不用交换。只有前面的数字比后面的数字大，才需要把大的数字向后放。',
      duplicateDetail: '每个数字只能放一次。请重新摆放 5 和 8。',
    },
    {
      id: 'interactive-6',
      title: '第 6 关：8 继续向右',
      kind: 'double-fill-two-slots',
      badge: '🚶 最大值右移',
      phases: [
        {
          briefLines: ['现在排查的是 8 和 1。'],
          briefStrong: '8 比 1 大，把这两个数字放回正确位置。',
          arrayState: [2, 5, 8, 1, 4],
          activeIndexes: [2, 3],
          leadingNumbers: [2, 5],
          candidates: [8, 1],
          correctSlots: [1, 8],
          remainingNumbers: [4],
          correctDetail: '8 比 1 大，所以 8 要向右走。这一步之后数组变成 2、5、1、8、4。',
          wrongDetail: '8 比 1 大。大的数字应该放到右边。',
          duplicateDetail: '每个数字只能放一次。请重新摆放 8 和 1。',
        },
        {
          briefLines: ['8 还没有到最右边。'],
          briefStrong: '继续排查 8 和右边相邻的 4。',
          arrayState: [2, 5, 1, 8, 4],
          activeIndexes: [3, 4],
          leadingNumbers: [2, 5, 1],
          candidates: [8, 4],
          correctSlots: [4, 8],
          remainingNumbers: [],
          correctDetail: '8 比 4 大，所以继续向右放。第一轮结束后，8 到达最右边。',
          wrongDetail: '8 比 4 大。大的 8 应该继续向右走。',
          duplicateDetail: '每个数字只能放一次。请重新摆放 8 和 4。',
        },
      ],
    },
    {
      id: 'interactive-7',
      title: '第 7 关：划出锁定区',
      kind: 'pick-boundary',
      badge: '📍 锁定区',
      briefLines: ['第一轮排查结束。', '现在数组变成：2 5 1 4 8'],
      briefStrong: '8 已经锁定。请选择下一轮排查的终点。',
      arrayState: [2, 5, 1, 4, 8],
      boundaryTargetIndex: 3,
      splitAfterIndex: 3,
      lockedNumbers: [8],
      boundaryLabel: '选择下一轮排查终点',
      correctDetail: '8 已经锁定到最右边，下一轮只需要排查左边的 2、5、1、4。所以终点是 4。',
      wrongDetail: '下一轮不能再排查 8。第一轮只锁定了最右边的 8，左边的数字还要继续排查。',
    },
  ],
});
