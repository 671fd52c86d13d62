// The lesson's answers, written once: the walk and every suite that solves a
// level take them from here, so a level whose answer changes is changed in one
// place. Buttons are named as a screen reader announces them.
import type { Page } from 'playwright-core';
import type { LessonDriver } from './drivers';

/** What solving needs of a browser: the walk's drivers have it, a suite's Playwright page gets it from `clicksIn`. */
export type Clicker = Pick<LessonDriver, 'click'>;

/** A driver's targets found by Playwright's own locators, for the suites that hold a page. */
export function clicksIn(page: Page): Clicker {
  return {
    click: async ({ css, name, text, nth }) => {
      let target = page.locator(css ?? 'button, [role="button"]');
      if (name !== undefined) target = target.and(page.getByRole('button', { name, exact: true }));
      if (text !== undefined) target = target.filter({ hasText: text });
      await (nth === undefined ? target : target.nth(nth)).click();
    },
  };
}

export async function press(clicker: Clicker, ...names: string[]) {
  for (const name of names) await clicker.click({ name });
}

/** A wrong answer and the right one, each as what is pressed, in order. */
export interface Attempt {
  wrong: string[];
  right: string[];
}

// ---- Stage 1: the numbers clicked, level by level; level 6 in its two phases.
export const stage1: Attempt[][] = [
  [{ wrong: ['数字 5'], right: ['数字 8'] }],
  [{ wrong: ['数字 2', '数字 5'], right: ['数字 5', '数字 2'] }],
  [{ wrong: ['数字 5', '数字 2'], right: ['数字 2', '数字 5'] }],
  [{ wrong: ['数字 8', '数字 5'], right: ['数字 5', '数字 8'] }],
  [{ wrong: ['数字 8', '数字 5'], right: ['数字 5', '数字 8'] }],
  [
    { wrong: ['数字 8', '数字 1'], right: ['数字 1', '数字 8'] },
    { wrong: ['数字 8', '数字 4'], right: ['数字 4', '数字 8'] },
  ],
  [{ wrong: ['数字 8 锁定'], right: ['数字 4'] }],
];

// ---- Stage 2: the tokens of each code line; level 5 matches pairs instead.
export const stage2Lines: Record<1 | 2 | 3 | 4 | 6, Attempt> = {
  1: { wrong: ['a[j+1]', '>', 'a[j]'], right: ['a[j]', '>', 'a[j+1]'] },
  2: { wrong: ['a[j] = a[j+1];', 'tmp = a[j];', 'a[j+1] = tmp;'], right: ['tmp = a[j];', 'a[j] = a[j+1];', 'a[j+1] = tmp;'] },
  3: { wrong: ['n-i'], right: ['n-i-1'] },
  4: { wrong: ['n'], right: ['n - 1'] },
  6: { wrong: ['swap', '(', 'a[i]', ',', 'a[j+1]', ')', ';'], right: ['swap', '(', 'a[j]', ',', 'a[j+1]', ')', ';'] },
};

/** Level 5: each code card with its meaning, in the order they are matched. */
export const matchPairs: Array<[code: string, meaning: string]> = [
  ['for(int i = 1; i <= n - 1; i++)', '控制第几轮巡查'],
  ['for(int j = 0; j <= n - i - 1; j++)', '控制这一轮从左到右查几次'],
  ['if(a[j] > a[j+1])', '判断相邻两个数是否需要交换'],
  ['代码：交换两个数字', '把较大的数往右送'],
];

/** A pair that does not belong together: the first code card with the last meaning. */
export const wrongPair: [code: string, meaning: string] = [matchPairs[0][0], matchPairs[3][1]];

export async function pickTokens(clicker: Clicker, tokens: readonly string[]) {
  for (const name of tokens) await clicker.click({ css: 'button.code-token', name });
}

export async function matchPair(clicker: Clicker, [code, meaning]: readonly [string, string]) {
  await clicker.click({ css: '.code-match-card.code-side', text: code });
  await clicker.click({ css: '.code-match-card.meaning-side', text: meaning });
}

export async function matchAll(clicker: Clicker) {
  for (const pair of matchPairs) await matchPair(clicker, pair);
}

// ---- Stage 3.
/** A block card, by its place in the list, and the slot it goes to. */
type Placement = readonly [card: number, slot: string];

export const stage3 = {
  /** Level 1: the array after round 3, which stays 3 5 6 7 8; then the early end. */
  round3: ['3', '5', '6', '7', '8'],
  endSort: '结束排序',
  /** Round 3 with its last two numbers swapped, and the two positions then written over. */
  wrongRound3: ['3', '5', '6', '8', '7'],
  fixRound3: ['第3轮第4个位置：8', '7', '第3轮第5个位置：7', '8'],
  /** Level 2: the flag at each checkpoint in board order, round 1 start to round 4 end. */
  flags: ['false', 'true', 'false', 'true', 'false', 'false', 'false', 'false'],
  /** Level 3: where `flag = false;` goes, and a place it does not. */
  rightPosition: '位置 1',
  wrongPosition: '位置 3',
  /** Level 4: the break test in the if, the swap after the loop. */
  wrongBlocks: [
    [2, '位置 1'],
    [0, '位置 2'],
    [1, '位置 3'],
  ] as Placement[],
  /** `flag = true;` before the swap: either order inside the if is right. */
  rightBlocks: [
    [1, '位置 1'],
    [0, '位置 2'],
    [2, '位置 3'],
  ] as Placement[],
};

/** The buttons that record the given flags, one after another. */
export const flagButtons = (values: readonly string[]) => values.map((v) => `flag = ${v}`);

export async function placeBlocks(clicker: Clicker, placements: readonly Placement[]) {
  for (const [card, slot] of placements) {
    await clicker.click({ css: '.code-fragment-button', nth: card });
    await press(clicker, slot);
  }
}

// ---- Every level solved, stage by stage, in the order a student meets them.
export interface LevelSolution {
  name: string;
  solve: (clicker: Clicker) => Promise<void>;
  /** The verdict a solved level shows. */
  verdict: string;
}

const statusLineCorrect = '.interactive-status-line.correct';
const upgradeCorrect = '.upgrade-feedback.correct';

const stage1Solutions: LevelSolution[] = stage1.flatMap((phases, l) =>
  phases.map(({ right }, p) => ({
    name: phases.length > 1 ? `第 ${l + 1} 关 第 ${p + 1} 步` : `第 ${l + 1} 关`,
    solve: (c: Clicker) => press(c, ...right),
    verdict: statusLineCorrect,
  })),
);

const stage2Solutions: LevelSolution[] = ([1, 2, 3, 4, 5, 6] as const).map((level) =>
  level === 5
    ? { name: '第 5 关', solve: matchAll, verdict: '.code-match-feedback.done' }
    : { name: `第 ${level} 关`, solve: (c: Clicker) => pickTokens(c, stage2Lines[level].right), verdict: statusLineCorrect },
);

const stage3Solutions: LevelSolution[] = [
  { name: '第 1 关', solve: (c) => press(c, ...stage3.round3, stage3.endSort), verdict: upgradeCorrect },
  { name: '第 2 关', solve: (c) => press(c, ...flagButtons(stage3.flags), '检查监视器'), verdict: upgradeCorrect },
  { name: '第 3 关', solve: (c) => press(c, stage3.rightPosition, '检查位置'), verdict: upgradeCorrect },
  {
    name: '第 4 关',
    solve: async (c) => {
      await placeBlocks(c, stage3.rightBlocks);
      await press(c, '检查代码');
    },
    verdict: upgradeCorrect,
  },
];

export const solutions: Array<[stage: 1 | 2 | 3, levels: LevelSolution[]]> = [
  [1, stage1Solutions],
  [2, stage2Solutions],
  [3, stage3Solutions],
];
