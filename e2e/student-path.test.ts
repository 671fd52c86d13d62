// The student's own path through every level, through the real launcher: a
// solved level keeps its answer, the checkpoint being filled never hides under
// the flag dock, code reads left to right and whole, focus stays inside the
// page, and a teacher's long text stays in its card.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { lessonInBrowser } from './harness';
import { clicksIn, matchPairs, solutions, stage3 } from './solutions';

const shared = lessonInBrowser();

type Size = { width: number; height: number };

async function openHome(browser: Browser, viewport: Size, stored: Record<string, unknown> = {}): Promise<Page> {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  if (Object.keys(stored).length > 0) {
    await context.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, JSON.stringify(value));
    }, stored);
  }
  await page.goto(shared.lesson.url);
  await page.locator('h1', { hasText: '冒泡排序互动闯关' }).waitFor();
  return page;
}

async function enterStage(page: Page, stage: 1 | 2 | 3) {
  const names = { 1: /第一阶段/, 2: /第二阶段/, 3: /第三阶段/ };
  await page.getByRole('button', { name: names[stage] }).click();
  await page.locator('.interactive-header').waitFor();
}

const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });

async function press(page: Page, ...names: string[]) {
  for (const name of names) await button(page, name).click();
}

const wayOn = (page: Page) => page.locator('[data-next-button]');

/** Ways between levels and pages, and the folding of an explanation: none of them answers. */
const notAnAnswer = /^(上一关|上一页|返回|查看线索|查看提示|收起|⚙ 设置)/;

describe('a solved level keeps its answer', () => {
  it.each(solutions)('stage %s: after each level is solved, pressing every control of it changes nothing', async (stage, levels) => {
    const page = await openHome(shared.browser, { width: 1280, height: 900 });
    await enterStage(page, stage);
    const card = page.locator('main');
    for (const [i, level] of levels.entries()) {
      await level.solve(clicksIn(page));
      await wayOn(page).waitFor();
      const before = await card.innerText();
      const controls = await card.locator('button:enabled:not([data-next-button])').all();
      const pressed: string[] = [];
      for (const control of controls) {
        if (!(await control.isVisible()) || !(await control.isEnabled())) continue;
        const name = ((await control.getAttribute('aria-label')) ?? (await control.innerText())).trim();
        if (notAnAnswer.test(name)) continue;
        await control.click();
        pressed.push(name);
      }
      expect.soft(await card.innerText(), `${level.name}: after pressing ${pressed.join(' | ') || 'nothing'}`).toBe(before);
      expect(await page.locator(level.verdict).count(), `${level.name} keeps its verdict`).toBe(1);
      expect(await wayOn(page).count(), `${level.name} keeps its way on`).toBe(1);
      if (i < levels.length - 1) {
        // The next level or phase opens unsolved: no way on until it is answered.
        await wayOn(page).click();
        await expect.poll(() => wayOn(page).count()).toBe(0);
      }
    }
    await page.context().close();
  });
});

// ---- The flag dock of stage 3 level 2.
function checkpointAboveDock(): string | null {
  const slot = document.querySelector('.monitor-slot.is-active');
  const dock = document.querySelector('.flag-choice-dock');
  if (!slot || !dock) return 'no active checkpoint or no dock';
  const s = slot.getBoundingClientRect();
  const d = dock.getBoundingClientRect();
  if (s.top >= 0 && s.bottom <= d.top) return null;
  return `${slot.getAttribute('aria-label')} at ${Math.round(s.top)}–${Math.round(s.bottom)}, dock from ${Math.round(d.top)}`;
}

async function toMonitorLevel(page: Page) {
  await enterStage(page, 3);
  await solutions[2][1][0].solve(clicksIn(page));
  await wayOn(page).click();
  await page.locator('h1', { hasText: '第 2 关' }).waitFor();
}

describe('the flag dock never hides the checkpoint it fills', () => {
  // One visit to the level; "重新填写" empties every checkpoint and makes the
  // first one active again, as on entry, so each size fills from scratch.
  let page: Page;
  beforeAll(async () => {
    page = await openHome(shared.browser, { width: 1366, height: 768 });
    await toMonitorLevel(page);
  });
  afterAll(() => page.context().close());

  it.each([
    ['a small phone', { width: 360, height: 740 }],
    ['a phone', { width: 390, height: 844 }],
    ['half a laptop', { width: 683, height: 768 }],
    ['a laptop', { width: 1366, height: 768 }],
    ['a laptop at 200 % zoom', { width: 683, height: 384 }],
  ])('on %s, each checkpoint in turn, the last included, stands above the dock', async (_, viewport) => {
    await page.setViewportSize(viewport);
    await press(page, '重新填写');
    expect(await page.locator('.monitor-slot.is-filled').count()).toBe(0);
    expect(await page.locator('.monitor-slot').first().getAttribute('class')).toContain('is-active');
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: 'instant' }));
    const misses: string[] = [];
    for (const [k, value] of stage3.flags.entries()) {
      await press(page, `flag = ${value}`);
      // The last record leaves the last checkpoint active; every earlier one moves it on.
      if (k === stage3.flags.length - 1) break;
      await expect
        .poll(() => page.evaluate(checkpointAboveDock), { timeout: 3_000 })
        .toBeNull()
        .catch(async () => misses.push(`after record ${k + 1}: ${await page.evaluate(checkpointAboveDock)}`));
    }
    // Chosen by hand from the top of the page, the last checkpoint comes above the dock too.
    await page.evaluate(() => window.scrollTo({ top: 0, behavior: 'instant' }));
    await page.locator('.monitor-slot').first().click();
    await page.locator('.monitor-slot').last().click();
    await expect
      .poll(() => page.evaluate(checkpointAboveDock), { timeout: 3_000 })
      .toBeNull()
      .catch(async () => misses.push(`the last, chosen by hand: ${await page.evaluate(checkpointAboveDock)}`));
    expect(misses).toEqual([]);
  });
});

// ---- The matching level: code on the left, meaning on the right.
/** Runs in the page: where the code column ends and the meaning column starts. */
function matchSides() {
  const rects = (sel: string) => [...document.querySelectorAll(sel)].map((e) => e.getBoundingClientRect());
  const code = rects('.code-match-card.code-side');
  const meaning = rects('.code-match-card.meaning-side');
  return {
    codeRight: Math.max(...code.map((r) => r.right)),
    meaningLeft: Math.min(...meaning.map((r) => r.left)),
    topsApart: Math.abs(code[0].top - meaning[0].top),
  };
}

// ---- Code reads as code: no token split over two lines, no line that opens with `;`, `)`, `,` or `<=`.
/** Runs in the page: each code box's words and slots, line by line. */
function codeReadingProblems(): string[] {
  const problems: string[] = [];
  const boxes = document.querySelectorAll(
    '.code-if-row, .code-match-card.code-side, .code-line, .code-position-slot, .code-fragment-button > span, .code-scene-result strong',
  );
  const leansLeft = /^(;|\)|,|<=|>=|==|>|<)/;
  for (const box of boxes) {
    // Atoms in reading order: each word of the text, and each filled or empty slot whole.
    const atoms: Array<{ text: string; rect: DOMRect }> = [];
    const walk = (node: Node) => {
      if (node instanceof HTMLElement && node.matches('.code-slot')) {
        atoms.push({ text: node.textContent ?? '', rect: node.getBoundingClientRect() });
        return;
      }
      if (node.nodeType === Node.TEXT_NODE) {
        const text = node.textContent ?? '';
        // Chinese runs wrap between any two characters; only code tokens must keep whole.
        for (const m of text.matchAll(/[\x21-\x7e]+/g)) {
          const range = document.createRange();
          range.setStart(node, m.index);
          range.setEnd(node, m.index + m[0].length);
          const lines = [...range.getClientRects()].filter((r) => r.width > 0);
          if (lines.length > 1) problems.push(`"${m[0]}" in "${(box.textContent ?? '').trim()}" breaks over ${lines.length} lines`);
          atoms.push({ text: m[0], rect: range.getBoundingClientRect() });
        }
        return;
      }
      node.childNodes.forEach(walk);
    };
    walk(box);
    for (let k = 1; k < atoms.length; k++) {
      const [prev, atom] = [atoms[k - 1], atoms[k]];
      const newLine = atom.rect.top >= prev.rect.bottom - 2 && atom.rect.left < prev.rect.right;
      if (newLine && leansLeft.test(atom.text)) {
        problems.push(`a line of "${(box.textContent ?? '').trim().slice(0, 40)}" opens with "${atom.text}"`);
      }
    }
  }
  return problems;
}

// 320 comes straight after 1366: a box whose font or padding glided to its
// phone size would be caught with a phone's width and a laptop's font.
const widths = [1366, 320, 1024, 768, 683, 390, 360];

/** Runs in the page: resolves once every glide between two styles has ended. */
async function settled() {
  const glides = document.getAnimations().filter((a) => a instanceof CSSTransition);
  await Promise.all(glides.map((a) => a.finished.catch(() => undefined)));
}

/**
 * Every code-reading problem of the page at each width, the page left at the
 * last; on the matching level, also each width where code leaves its place
 * left of the meanings.
 */
async function codeProblemsAtEveryWidth(page: Page, matching = false): Promise<string[]> {
  const found: string[] = [];
  for (const [k, width] of widths.entries()) {
    await page.setViewportSize({ width, height: 768 });
    // Settled at the widest, so that the step to the narrowest meets any glide at its start.
    if (k === 0) await page.evaluate(settled);
    for (const p of await page.evaluate(codeReadingProblems)) found.push(`${width}: ${p}`);
    if (!matching) continue;
    const sides = await page.evaluate(matchSides);
    if (sides.codeRight > sides.meaningLeft || sides.topsApart >= 2) found.push(`${width}: ${JSON.stringify(sides)}`);
  }
  return found;
}

const card = (page: Page, side: 'code-side' | 'meaning-side', text: string) => page.locator(`.code-match-card.${side}`, { hasText: text });

async function fullProgramFitsAndShowsItsCut(page: Page, title: string) {
  await page.setViewportSize({ width: 1024, height: 768 });
  await page.locator('h1', { hasText: title }).waitFor();
  const pre = page.locator('.code-final-panel pre');
  expect(await pre.evaluate((e) => e.scrollWidth - e.clientWidth)).toBeLessThanOrEqual(0);
  await page.setViewportSize({ width: 390, height: 844 });
  const look = await pre.evaluate((e) => ({
    attachment: getComputedStyle(e).backgroundAttachment,
    image: getComputedStyle(e).backgroundImage,
  }));
  // Shadows fixed to the box at each edge, covered at either end by layers that scroll with the text.
  expect(look.attachment).toMatch(/local.*local.*scroll.*scroll/);
  expect(look.image.match(/radial-gradient/g)).toHaveLength(2);
}

// One walk through each stage; the tests take the page on in order, each from
// where the one before left it, and read every view of code as it is reached.
describe('stage 2, walked once: code reads as code at every width, and left and right stay true', () => {
  let page: Page;
  beforeAll(async () => {
    page = await openHome(shared.browser, { width: 1366, height: 768 });
    await enterStage(page, 2);
  });
  afterAll(() => page.context().close());

  const level = (n: number) => solutions[1][1][n - 1];
  async function goOnTo(n: number) {
    await wayOn(page).click();
    await page.locator('h1', { hasText: `第 ${n} 关` }).waitFor();
  }

  it('level 3, solved', async () => {
    await level(1).solve(clicksIn(page));
    await goOnTo(2);
    await level(2).solve(clicksIn(page));
    await goOnTo(3);
    await level(3).solve(clicksIn(page));
    expect(await codeProblemsAtEveryWidth(page)).toEqual([]);
  });

  it('level 4, solved', async () => {
    await goOnTo(4);
    await level(4).solve(clicksIn(page));
    expect(await codeProblemsAtEveryWidth(page)).toEqual([]);
  });

  describe('level 5, the matching cards', () => {
    beforeAll(() => goOnTo(5));

    it.each(widths)('at %s px the code column stands left of the meaning column', async (width) => {
      await page.setViewportSize({ width, height: 800 });
      const sides = await page.evaluate(matchSides);
      expect(sides.codeRight).toBeLessThanOrEqual(sides.meaningLeft);
      expect(sides.topsApart).toBeLessThan(2);
    });

    // A picked card and a matched one are drawn apart from the rest.
    it.each([
      ['none picked yet', async () => {}],
      ['a code card picked', () => card(page, 'code-side', 'if(a[j] > a[j+1])').click()],
      [
        'that card matched, another picked',
        async () => {
          await card(page, 'meaning-side', '判断相邻两个数是否需要交换').click();
          await card(page, 'code-side', 'for(int j').click();
        },
      ],
      [
        'every pair matched',
        async () => {
          for (const [code, meaning] of matchPairs) {
            if (code.startsWith('if(')) continue;
            await card(page, 'code-side', code).click();
            await card(page, 'meaning-side', meaning).click();
          }
          await page.locator(level(5).verdict).waitFor();
        },
      ],
    ])('%s: each card reads as code, left of its meaning, at every width', async (_, act) => {
      await page.setViewportSize({ width: 1366, height: 768 });
      await act();
      expect(await codeProblemsAtEveryWidth(page, true)).toEqual([]);
    });
  });

  it('level 6, solved', async () => {
    await goOnTo(6);
    await level(6).solve(clicksIn(page));
    expect(await codeProblemsAtEveryWidth(page)).toEqual([]);
  });

  it('the completion page: the full program fits at 1024×768, and where it scrolls its cut edge shows', async () => {
    await wayOn(page).click();
    await fullProgramFitsAndShowsItsCut(page, '阶段结算：代码拼装完成');
  });
});

describe('stage 3, walked once: code reads as code at every width', () => {
  let page: Page;
  beforeAll(async () => {
    page = await openHome(shared.browser, { width: 1366, height: 768 });
    await enterStage(page, 3);
  });
  afterAll(() => page.context().close());

  it('level 4, solved', async () => {
    for (const level of solutions[2][1]) {
      await level.solve(clicksIn(page));
      if (level.name !== '第 4 关') await wayOn(page).click();
    }
    expect(await codeProblemsAtEveryWidth(page)).toEqual([]);
  });

  it('the summary: the full program fits at 1024×768, and where it scrolls its cut edge shows', async () => {
    await wayOn(page).click();
    await fullProgramFitsAndShowsItsCut(page, '冒泡升级完成：监视器已经装好');
  });
});

describe('the measure of code reading', () => {
  it('the measure sees a token split and a line opening with ";"', async () => {
    const page = await openHome(shared.browser, { width: 1366, height: 768 });
    await page.evaluate(() => {
      const line = (text: string, style: string) => {
        const el = document.createElement('div');
        el.className = 'code-line';
        el.setAttribute('style', `display: block; font: 16px monospace; ${style}`);
        el.textContent = text;
        document.body.append(el);
      };
      line('abcd ;', 'width: 5ch');
      line('abcdefgh', 'width: 3ch; overflow-wrap: anywhere');
    });
    const found = (await page.evaluate(codeReadingProblems)).join('\n');
    expect(found).toMatch(/opens with ";"/);
    expect(found).toMatch(/"abcdefgh" .*breaks over/);
    await page.context().close();
  });
});

// ---- Focus follows the student.
const focused = (page: Page) =>
  page.evaluate(() => {
    const a = document.activeElement;
    if (!a || a === document.body) return 'body';
    return `${a.tagName.toLowerCase()}${a.hasAttribute('data-next-button') ? '[next]' : ''}: ${(a.textContent ?? '').trim()}`;
  });

describe('focus follows the student', () => {
  it.each([
    [1, '下一关', '上一关'],
    [2, '下一关', '上一页'],
    [3, '下一关', '上一关'],
  ] as const)(
    'stage %s: its heading on entry, the way on once a level is solved, the new heading after "%s" and "%s"',
    async (stage, next, back) => {
      const page = await openHome(shared.browser, { width: 390, height: 844 });
      await enterStage(page, stage);
      const title1 = await page.locator('h1').innerText();
      expect(await focused(page)).toBe(`h1: ${title1}`);
      const [first] = solutions[stage - 1][1];
      await first.solve(clicksIn(page));
      expect(await focused(page)).toBe(`button[next]: ${next}`);
      await wayOn(page).click();
      await expect.poll(() => page.locator('h1').innerText()).not.toBe(title1);
      expect(await focused(page)).toBe(`h1: ${await page.locator('h1').innerText()}`);
      await press(page, back);
      await expect.poll(() => page.locator('h1').innerText()).toBe(title1);
      expect(await focused(page)).toBe(`h1: ${title1}`);
      await page.context().close();
    },
  );

  it('a reset button that hides itself hands focus to the level, and the home page gives it to the card of the stage left', async () => {
    const page = await openHome(shared.browser, { width: 390, height: 844 });
    expect(await focused(page)).toBe('h1: 冒泡排序互动闯关');
    await enterStage(page, 1);
    await press(page, '数字 5', '重新操作');
    expect(await focused(page)).not.toBe('body');
    await press(page, '返回冒泡模块');
    await page.locator('h1', { hasText: '冒泡排序互动闯关' }).waitFor();
    expect(await focused(page)).toMatch(/^button: 01第一阶段：看懂冒泡过程/);
    await page.context().close();
  });
});

// ---- A teacher's text at the limits stays inside its card.
const longWord = 'Supercalifragilisticexpi'; // 24 characters, one word
const urlLine = `https://example.org/lesson/${'a1b2c3d4'.repeat(12)}`.slice(0, 120);
const identifier = 'bubbleSortComparisonCounterForTheOuterLoop'.slice(0, 40);

const overrides = {
  'mossbeam.bubbleInteractiveConfig.v1': {
    steps: [{ title: longWord, badge: 'Badgewithoutanyspace', briefLines: [urlLine] }],
  },
  'mossbeam.bubbleCodeInteractiveConfig.v7': {
    steps: [
      {
        title: longWord,
        briefLines: [urlLine],
        showReferenceCodePanel: true,
        referenceCodeLines: [identifier],
        scenes: [
          {
            label: '现场',
            arrayState: [5, 2, 8, 1, 4],
            markerLabels: ['leftmost', 'nextcell', 'middlepo', 'rightish', 'lastcell'],
            conclusion: urlLine,
            pseudoCode: identifier.slice(0, 24),
          },
        ],
      },
      null,
      null,
      null,
      {
        matchPairs: [
          { id: 'a', code: identifier, meaning: longWord },
          { id: 'b', code: `if(${identifier.slice(0, 30)} > 0)`, meaning: urlLine.slice(0, 40) },
        ],
      },
    ],
  },
};

/** Runs in the page: text outside the bordered box it sits in or off the screen, and markers over each other. */
function textOutOfItsCard(): string[] {
  const problems: string[] = [];
  const width = document.documentElement.clientWidth;
  const walker = document.createTreeWalker(document.querySelector('.interactive-page') ?? document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const owner = n.parentElement!;
    // Badges placed beside their bubble on purpose.
    if (!n.textContent?.trim() || owner.closest('[aria-hidden="true"], .interactive-bg-layer, .code-lock-label, .code-marker-label'))
      continue;
    const range = document.createRange();
    range.selectNodeContents(n);
    const r = range.getBoundingClientRect();
    if (r.width === 0) continue;
    const what = `"${n.textContent.trim().slice(0, 20)}"`;
    if (r.left < -1 || r.right > width + 1) problems.push(`${what} runs off the screen`);
    for (let a: Element | null = owner; a && a !== document.body; a = a.parentElement) {
      const s = getComputedStyle(a);
      if (parseFloat(s.borderLeftWidth) === 0 || parseFloat(s.borderRightWidth) === 0) continue;
      const box = a.getBoundingClientRect();
      if (r.left < box.left - 1 || r.right > box.right + 1) problems.push(`${what} leaves ${a.className || a.tagName}`);
      break;
    }
  }
  const markers = [...document.querySelectorAll('.code-marker-label')].map((m) => m.getBoundingClientRect());
  markers.forEach((a, i) =>
    markers.slice(i + 1).forEach((b) => {
      if (Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1)
        problems.push(`markers ${i + 1} and ${i + 2} overlap`);
    }),
  );
  return problems;
}

/** Text out of its card at each width, starting from a laptop's. */
async function textOutAtBothWidths(page: Page): Promise<string[]> {
  const found: string[] = [];
  for (const width of [1280, 390]) {
    await page.setViewportSize({ width, height: 900 });
    for (const p of await page.evaluate(textOutOfItsCard)) found.push(`${width}: ${p}`);
  }
  return found;
}

describe("a teacher's text stays in its card", () => {
  // One page with the overrides stored, taken from stage 1 home and into stage 2.
  let page: Page;
  beforeAll(async () => {
    page = await openHome(shared.browser, { width: 1280, height: 900 }, overrides);
  });
  afterAll(() => page.context().close());

  it('stage 1, the first level at 390 and 1280 px', async () => {
    await enterStage(page, 1);
    await page.locator('h1', { hasText: longWord }).waitFor();
    expect(await textOutAtBothWidths(page)).toEqual([]);
  });

  it('stage 2, the first level at 390 and 1280 px', async () => {
    await press(page, '返回冒泡模块');
    await page.locator('h1', { hasText: '冒泡排序互动闯关' }).waitFor();
    await enterStage(page, 2);
    await page.locator('h1', { hasText: longWord }).waitFor();
    expect(await textOutAtBothWidths(page)).toEqual([]);
  });

  it('stage 2, the matching level at 390 and 1280 px', async () => {
    for (const level of solutions[1][1].slice(0, 4)) {
      await level.solve(clicksIn(page));
      await wayOn(page).click();
    }
    await page.locator('h1', { hasText: '第 5 关' }).waitFor();
    expect(await textOutAtBothWidths(page)).toEqual([]);
  });
});
