// One pass through the whole lesson as a student meets it: every page, level
// and phase, each in its first look, after a wrong answer, once solved, and
// with the settings open where a stage has them. The layout walk measures each
// state at many sizes in every engine; the picture tool photographs them.
import type { LessonDriver } from './drivers';
import { flagButtons, matchAll, matchPair, pickTokens, placeBlocks, press, stage1, stage2Lines, stage3, wrongPair } from './solutions';

export interface LessonState {
  /** A file-safe name, in walk order. */
  name: string;
  /** Takes the page from the previous state of the walk to this one. */
  reach: (driver: LessonDriver) => Promise<void>;
  /** The state follows an answer, so its verdict is on the page. */
  answer?: boolean;
}

type Page = LessonDriver;

async function pressIfShown(page: Page, name: string) {
  if ((await page.count({ name })) > 0) await page.click({ name });
}

const waitFor = (page: Page, selector: string) => page.waitFor(selector);

const expectHeading = (page: Page, text: string) => page.waitFor('h1', { text });

/**
 * Transitions, keyframes, scripted slides and smooth scrolls would leave boxes mid-flight when
 * measured, photographed or clicked. Lifting the hold (`still = false`) lets
 * the page's own animations run again, e.g. to see which of them never end.
 */
export function holdStill(page: Page, still = true) {
  return page.evaluate((on) => {
    let style = document.getElementById('walk-hold-still') as HTMLStyleElement | null;
    if (!style) {
      style = document.createElement('style');
      style.id = 'walk-hold-still';
      style.textContent =
        '*, *::before, *::after { transition: none !important; animation: none !important; scroll-behavior: auto !important; }';
      document.head.append(style);
      // A script's own { behavior: 'smooth' } overrides the stylesheet's
      // scroll-behavior, and a click aimed while the page glides lands on a
      // neighbour: while held, such scrolls take the stylesheet's (instant) way.
      const held = style;
      const scrollers: Array<[object, string]> = [
        [window, 'scroll'],
        [window, 'scrollTo'],
        [window, 'scrollBy'],
        [Element.prototype, 'scroll'],
        [Element.prototype, 'scrollTo'],
        [Element.prototype, 'scrollBy'],
        [Element.prototype, 'scrollIntoView'],
      ];
      for (const [owner, name] of scrollers) {
        const table = owner as Record<string, (...args: unknown[]) => unknown>;
        const original = table[name];
        table[name] = function (this: unknown, ...args: unknown[]) {
          const [options] = args;
          if (held.media === 'all' && typeof options === 'object' && options !== null) args[0] = { ...options, behavior: 'auto' };
          return original.apply(this, args);
        };
      }
      // The page's own slides (Element.animate) jump to their end while held,
      // as the stylesheet's animations do not start at all.
      const elements = Element.prototype as unknown as Record<string, ((...args: unknown[]) => unknown) | undefined>;
      const animate = elements.animate;
      if (typeof animate === 'function') {
        elements.animate = function (this: unknown, ...args: unknown[]) {
          const animation = animate.apply(this, args) as Animation;
          if (held.media === 'all') animation.finish();
          return animation;
        };
      }
    }
    style.media = on ? 'all' : 'not all';
  }, still);
}

// ---- Stage 1: per level, a wrong answer and the right one (level 6 in two phases).
function stage1States(): LessonState[] {
  const states: LessonState[] = [];
  stage1.forEach((phases, l) => {
    const level = l + 1;
    phases.forEach((phase, p) => {
      const tag = phases.length > 1 ? `s1-l${level}p${p + 1}` : `s1-l${level}`;
      states.push({
        name: `${tag}-initial`,
        reach: async (page) => {
          if (level === 1 && p === 0) {
            await page.click({ text: '第一阶段：看懂冒泡过程' });
          } else {
            await press(page, '下一关');
          }
          await page.waitFor('.interactive-kicker', { text: `第 ${level} / 7 关` });
          await page.waitFor('.interactive-status-line', { gone: true });
        },
      });
      if (level === 1) {
        states.push({
          name: `${tag}-settings`,
          reach: async (page) => {
            await press(page, '⚙ 设置');
            await waitFor(page, '.interactive-settings-panel');
          },
        });
      }
      states.push({
        name: `${tag}-wrong`,
        answer: true,
        reach: async (page) => {
          if (level === 1) await press(page, '⚙ 设置');
          await press(page, ...phase.wrong);
          await waitFor(page, '.interactive-status-line.wrong');
        },
      });
      states.push({
        name: `${tag}-solved`,
        answer: true,
        reach: async (page) => {
          await pressIfShown(page, '重新操作');
          await press(page, ...phase.right);
          await waitFor(page, '.interactive-status-line.correct');
        },
      });
    });
  });
  return states;
}

// ---- Stage 2: entered from the end of stage 1.
const stage2Titles = [
  '第 1 关：代码暗语',
  '第 2 关：交换译码',
  '第 3 关：边界暗号',
  '第 4 关：排几轮',
  '第 5 关：内外暗号',
  '第 6 关：大海捞针',
];

function stage2States(): LessonState[] {
  const states: LessonState[] = [];
  for (let level = 1; level <= 6; level++) {
    const title = stage2Titles[level - 1];
    states.push({
      name: `s2-l${level}-initial`,
      reach: async (page) => {
        await press(page, level === 1 ? '完成体验' : '下一关');
        await expectHeading(page, title);
      },
    });
    if (level === 1 || level === 5) {
      states.push({
        name: `s2-l${level}-settings`,
        reach: async (page) => {
          await press(page, '⚙ 设置');
          await waitFor(page, '.code-settings-panel');
        },
      });
    }
    const closeSettings = async (page: Page) => {
      if (level === 1 || level === 5) await press(page, '⚙ 设置');
    };
    if (level === 5) {
      states.push({
        name: 's2-l5-wrong',
        answer: true,
        reach: async (page) => {
          await closeSettings(page);
          await matchPair(page, wrongPair);
          await waitFor(page, '.code-match-feedback.wrong');
        },
      });
      states.push({
        name: 's2-l5-solved',
        answer: true,
        reach: async (page) => {
          await matchAll(page);
          await waitFor(page, '.code-match-feedback.done');
        },
      });
      continue;
    }
    const line = stage2Lines[level as keyof typeof stage2Lines];
    states.push({
      name: `s2-l${level}-wrong`,
      answer: true,
      reach: async (page) => {
        await closeSettings(page);
        await pickTokens(page, line.wrong);
        await waitFor(page, '.interactive-status-line.wrong');
      },
    });
    states.push({
      name: `s2-l${level}-solved`,
      answer: true,
      reach: async (page) => {
        await press(page, '重新拼装');
        await pickTokens(page, line.right);
        await waitFor(page, '.interactive-status-line.correct');
      },
    });
  }
  states.push({
    name: 's2-completion',
    reach: async (page) => {
      await press(page, '下一关');
      await expectHeading(page, '阶段结算：代码拼装完成');
    },
  });
  return states;
}

// ---- Stage 3: entered from the stage-2 completion page.
const feedback = (state: 'correct' | 'wrong') => `.upgrade-feedback.${state}`;

function stage3States(): LessonState[] {
  return [
    {
      name: 's3-l1-initial',
      reach: async (page) => {
        await page.click({ css: '.code-completion-actions button', name: '进入第三阶段' });
        await expectHeading(page, '第 1 关：第 3 轮以后还会变吗？');
      },
    },
    {
      name: 's3-l1-wrong',
      answer: true,
      reach: async (page) => {
        await press(page, ...stage3.wrongRound3);
        await waitFor(page, feedback('wrong'));
      },
    },
    {
      name: 's3-l1-round3',
      answer: true,
      reach: async (page) => {
        await press(page, ...stage3.fixRound3);
        await waitFor(page, feedback('correct'));
      },
    },
    {
      name: 's3-l1-solved',
      answer: true,
      reach: async (page) => {
        await press(page, stage3.endSort);
        await page.waitFor('button', { text: '下一关' });
      },
    },
    {
      name: 's3-l2-initial',
      reach: async (page) => {
        await press(page, '下一关');
        await expectHeading(page, '第 2 关：监视器监视交换变化');
      },
    },
    {
      name: 's3-l2-filling',
      reach: async (page) => {
        await press(page, ...flagButtons(stage3.flags.slice(0, 3)));
        await waitFor(page, '.monitor-slot-cancel');
      },
    },
    {
      name: 's3-l2-wrong',
      answer: true,
      reach: async (page) => {
        await press(page, ...flagButtons(stage3.flags.slice(3).map(() => 'true')), '检查监视器');
        await waitFor(page, '.upgrade-summary-card.danger-card');
      },
    },
    {
      name: 's3-l2-solved',
      answer: true,
      reach: async (page) => {
        await press(page, '重新填写', ...flagButtons(stage3.flags), '检查监视器');
        await waitFor(page, feedback('correct'));
      },
    },
    {
      name: 's3-l3-initial',
      reach: async (page) => {
        await press(page, '下一关');
        await expectHeading(page, '第 3 关：监视器放在哪里？');
      },
    },
    {
      name: 's3-l3-wrong',
      answer: true,
      reach: async (page) => {
        await press(page, stage3.wrongPosition, '检查位置');
        await waitFor(page, feedback('wrong'));
      },
    },
    {
      name: 's3-l3-solved',
      answer: true,
      reach: async (page) => {
        await press(page, stage3.rightPosition, '检查位置');
        await waitFor(page, feedback('correct'));
      },
    },
    {
      name: 's3-l4-initial',
      reach: async (page) => {
        await press(page, '下一关');
        await expectHeading(page, '第 4 关：把监视器接进代码');
      },
    },
    {
      name: 's3-l4-wrong',
      answer: true,
      reach: async (page) => {
        await placeBlocks(page, stage3.wrongBlocks);
        await press(page, '检查代码');
        await waitFor(page, feedback('wrong'));
      },
    },
    {
      name: 's3-l4-solved',
      answer: true,
      reach: async (page) => {
        await press(page, '重新放置');
        await placeBlocks(page, stage3.rightBlocks);
        await press(page, '检查代码');
        await waitFor(page, feedback('correct'));
      },
    },
    {
      name: 's3-summary',
      reach: async (page) => {
        await press(page, '查看阶段总结');
        await expectHeading(page, '冒泡升级完成：监视器已经装好');
      },
    },
  ];
}

/** Every state of the lesson in the order one student session meets them. */
export const lessonStates: LessonState[] = [
  { name: 'home', reach: (page) => expectHeading(page, '冒泡排序互动闯关') },
  ...stage1States(),
  ...stage2States(),
  ...stage3States(),
];

export const stage3Level2States = new Set(['s3-l2-initial', 's3-l2-filling', 's3-l2-wrong', 's3-l2-solved']);

/** Waits until a resize has been laid out and painted. */
export function settle(page: Page) {
  return page.evaluate(() => new Promise<void>((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));
}
