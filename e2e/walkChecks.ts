// What the lesson walk checks at each state and size, in any engine: the
// layout a student sees (nothing spills, arrays stay on one line, the flag
// buttons stay in reach) and what they meet beyond it (focus, finger-sized
// controls, motion that stops), plus any uncaught or console error.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { LessonDriver } from './drivers';
import { repoRoot } from './harness';
import { holdStill, lessonStates, stage3Level2States, type LessonState } from './lessonWalk';
import { studentProblems } from './studentChecks';
import { keyboardProblems } from './keyboardChecks';
import { contrastProblems, contrastWidths, labelProblems } from './visualChecks';

/**
 * Runs in the page and lists what a student would see spill or break:
 * sideways scrolling, anything past the edge of a bordered box it sits in or
 * of the screen, an array split over two lines, a row label over a number,
 * a settings panel cut off.
 */
export async function layoutProblems(width: number): Promise<string[]> {
  // Painting a frame at each size would cost most of the walk's time, and
  // layout is read synchronously below: only the window's own resize
  // handlers, which the browser runs with its next frame, are run now.
  while (window.innerWidth !== width) await new Promise((done) => requestAnimationFrame(done));
  window.dispatchEvent(new Event('resize'));
  const problems: string[] = [];
  const slack = 1.5;
  const viewportWidth = document.documentElement.clientWidth;
  const name = (n: Node) => {
    const el = n instanceof Element ? n : n.parentElement!;
    const cls = typeof el.className === 'string' && el.className.trim() ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
    const text = (n.textContent ?? '').trim().replace(/\s+/g, ' ').slice(0, 24);
    return `${n instanceof Element ? el.tagName.toLowerCase() : '#text in '}${n instanceof Element ? '' : el.tagName.toLowerCase()}${cls}${text ? ` "${text}"` : ''}`;
  };
  const doc = document.documentElement;
  if (doc.scrollWidth > doc.clientWidth) problems.push(`page scrolls sideways (${doc.scrollWidth} > ${doc.clientWidth})`);

  // Decorations placed beside their box on purpose, and the panel that hangs below the header.
  const outsideByDesign =
    '.pointer-hand, .code-lock-label, .code-marker-label, .boundary-number > small, .interactive-settings-panel, .interactive-bg-layer';
  const shown = (el: Element) => {
    const style = getComputedStyle(el);
    return style.display !== 'none' && style.visibility !== 'hidden' && el.getClientRects().length > 0;
  };
  const cardCache = new Map<Element, boolean>();
  const isCard = (el: Element) => {
    let card = cardCache.get(el);
    if (card === undefined) {
      const s = getComputedStyle(el);
      card = parseFloat(s.borderLeftWidth) > 0 && parseFloat(s.borderRightWidth) > 0 && s.borderLeftStyle !== 'none';
      cardCache.set(el, card);
    }
    return card;
  };
  // Boxes that scroll up and down by design: the trace player on a short screen, and its program.
  const scrollsUpAndDown = '.trace-player, .trace-code';
  const scrollerCache = new Map<Element, boolean>();
  const scrollsSideways = (el: Element) => {
    let scrolls = scrollerCache.get(el);
    if (scrolls === undefined) {
      scrolls = ['auto', 'scroll'].includes(getComputedStyle(el).overflowX);
      scrollerCache.set(el, scrolls);
    }
    return scrolls;
  };

  const subjects: Array<{ node: Node; rect: DOMRect; owner: Element }> = [];
  for (const el of document.body.querySelectorAll('*')) {
    if (!shown(el) || el.closest(outsideByDesign)) continue;
    const rect = el.getBoundingClientRect();
    if (rect.width === 0 && rect.height === 0) continue;
    subjects.push({ node: el, rect, owner: el });
  }
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const owner = n.parentElement!;
    if (!n.textContent?.trim() || !shown(owner) || owner.closest(outsideByDesign)) continue;
    const range = document.createRange();
    range.selectNodeContents(n);
    subjects.push({ node: n, rect: range.getBoundingClientRect(), owner });
    // A caption squeezed so narrow that it stands one character to a line.
    const text = n.textContent.trim();
    const lines = [...range.getClientRects()].filter((r) => r.width > 0);
    const em = parseFloat(getComputedStyle(owner).fontSize);
    if (text.length >= 3 && lines.length >= 3 && lines.every((r) => r.width < 1.6 * em)) {
      problems.push(`${name(n)} breaks into one-character lines`);
    }
  }

  const rects = new Map<Element, DOMRect>();
  const rectOf = (el: Element) => {
    let r = rects.get(el);
    if (!r) rects.set(el, (r = el.getBoundingClientRect()));
    return r;
  };
  for (const { node, rect, owner } of subjects) {
    let inScroller = false;
    for (let a = node instanceof Element ? owner.parentElement : owner; a && a !== document.body; a = a.parentElement) {
      if (scrollsSideways(a)) {
        const box = rectOf(a);
        if (!a.matches(scrollsUpAndDown) && (rect.top < box.top - slack || rect.bottom > box.bottom + slack))
          problems.push(`${name(node)} spills out of the scroller ${name(a)}`);
        inScroller = true;
        break;
      }
      if (!isCard(a)) continue;
      const box = rectOf(a);
      if (
        rect.left < box.left - slack ||
        rect.right > box.right + slack ||
        rect.top < box.top - slack ||
        rect.bottom > box.bottom + slack
      ) {
        problems.push(`${name(node)} spills out of ${name(a)}`);
        break;
      }
    }
    if (!inScroller && (rect.left < -slack || rect.right > viewportWidth + slack)) problems.push(`${name(node)} runs off the screen`);
  }

  // Every array the student reads stays on one line, in order.
  const rows =
    '.number-row, .swap-original-row, .swap-result-row, .swap-candidate-row, .boundary-number-row, .sequence-slots, .code-scene-array-row, .upgrade-number-row, .upgrade-slot-row';
  const items: Element[] = [];
  for (const row of document.querySelectorAll(rows)) {
    if (!shown(row)) continue;
    const cells = [...row.children].filter((c) => shown(c) && !c.matches('.number-row-label')) as HTMLElement[];
    items.push(...cells);
    const lowestTop = Math.max(...cells.map((c) => c.offsetTop));
    const highestBottom = Math.min(...cells.map((c) => c.offsetTop + c.offsetHeight));
    if (cells.length > 1 && lowestTop >= highestBottom) problems.push(`${name(row)} breaks over more than one line`);
  }
  for (const label of document.querySelectorAll('.number-row-label')) {
    if (!shown(label)) continue;
    const l = label.getBoundingClientRect();
    for (const item of items) {
      const r = item.getBoundingClientRect();
      const overlap =
        Math.min(l.right, r.right) - Math.max(l.left, r.left) > 1 && Math.min(l.bottom, r.bottom) - Math.max(l.top, r.top) > 1;
      if (overlap) problems.push(`${name(label)} covers ${name(item)}`);
    }
  }

  for (const panel of document.querySelectorAll('.interactive-settings-panel')) {
    const r = panel.getBoundingClientRect();
    if (r.left < -slack || r.right > viewportWidth + slack)
      problems.push(`the settings panel reaches past the screen (${Math.round(r.left)} to ${Math.round(r.right)})`);
  }
  return problems;
}

/** The flag buttons must be on screen whenever the checkpoint being filled is. */
export function flagChoiceOutOfReach(): string | null {
  const active = document.querySelector('.monitor-slot.is-active');
  if (!active) return null;
  active.scrollIntoView({ block: 'center' });
  const fails: string[] = [];
  for (const b of document.querySelectorAll('.flag-state-button')) {
    const r = b.getBoundingClientRect();
    if (r.top < 0 || r.bottom > window.innerHeight || r.left < 0 || r.right > document.documentElement.clientWidth) {
      fails.push(`${b.textContent} at ${Math.round(r.left)},${Math.round(r.top)}`);
    }
  }
  return fails.length ? `flag buttons out of reach of ${active.getAttribute('aria-label')}: ${fails.join(', ')}` : null;
}

/** The sizes an answer is given at, in turn: a school laptop's and a phone's. */
const answerSizes: ReadonlyArray<readonly [width: number, height: number]> = [
  [1366, 768],
  [390, 844],
];

/** Runs in the page right after an answer: its verdict stands wholly on screen, with no scrolling by the student. */
export function verdictOutOfView(): string | null {
  const verdict = document.querySelector('[data-verdict]');
  if (!verdict) return 'no verdict is shown after the answer';
  const r = verdict.getBoundingClientRect();
  const height = document.documentElement.clientHeight;
  if (r.top >= 0 && r.bottom <= height) return null;
  return `the verdict stands at ${Math.round(r.top)} to ${Math.round(r.bottom)} on a screen ${height} high`;
}

export interface WalkOptions {
  sizes: ReadonlyArray<readonly [width: number, height: number]>;
  /**
   * The page asks for reduced motion: at each state, with the walk's hold on
   * animations lifted, nothing may be left looping.
   */
  reducedMotion?: boolean;
  /** Where keyboard focus rests is checked (unless the engine cannot show it). */
  focus?: boolean;
  /** Answers' contrast is measured from the engine's pictures (unless its pictures cannot be trusted). */
  contrast?: boolean;
  /** Further checks at a state and size, e.g. an accessibility audit. */
  extra?: (state: LessonState, width: number, height: number) => Promise<string[]>;
}

/** Where the walk keeps a picture of each state and size it found a fault in. */
export const faultPictures = join(repoRoot, 'build', 'walk-faults');

/** Keeps a picture of what the engine shows now, for the student's eye on a fault; returns where. */
async function keepPicture(driver: LessonDriver, name: string): Promise<string> {
  if (!driver.screenshot) return `no picture (${driver.engine} takes none)`;
  const file = join(faultPictures, `${driver.engine.replace(/[^\w.-]+/g, '-')}-${name}.png`);
  mkdirSync(faultPictures, { recursive: true });
  writeFileSync(file, await driver.screenshot());
  return file;
}

/** Walks the whole lesson by clicks and lists every problem met, each with its state and size. */
export async function walkProblems(driver: LessonDriver, url: string, options: WalkOptions): Promise<string[]> {
  const problems: string[] = [];
  await driver.setViewport(...options.sizes[0]);
  await driver.goto(url);
  await holdStill(driver);
  let answers = 0;
  for (const state of lessonStates) {
    const answerSize = state.answer ? answerSizes[answers++ % answerSizes.length] : null;
    if (answerSize) await driver.setViewport(...answerSize);
    await state.reach(driver);
    await driver.restPointer();
    if (answerSize) {
      const off = await driver.evaluate(verdictOutOfView);
      if (off) problems.push(`${state.name}, answered at ${answerSize.join('×')}: ${off}`);
    }
    if (options.reducedMotion) {
      // Sizes are measured with the hold on (a control mid-animation would
      // lie about its size); what keeps moving is only seen with it lifted.
      await holdStill(driver, false);
      for (const p of await driver.evaluate(studentProblems, { phone: false, reducedMotion: true, focus: options.focus ?? true })) {
        problems.push(`${state.name} with reduced motion: ${p}`);
      }
      await holdStill(driver);
    }
    for (const [width, height] of options.sizes) {
      await driver.setViewport(width, height);
      const at = `${state.name} at ${width}×${height}`;
      const before = problems.length;
      for (const p of await driver.evaluate(layoutProblems, width)) problems.push(`${at}: ${p}`);
      if (stage3Level2States.has(state.name)) {
        const reach = await driver.evaluate(flagChoiceOutOfReach);
        if (reach) problems.push(`${at}: ${reach}`);
      }
      for (const p of await driver.evaluate(studentProblems, { phone: width <= 640, reducedMotion: false, focus: options.focus ?? true })) {
        problems.push(`${at}: ${p}`);
      }
      for (const p of await keyboardProblems(driver, state, options.focus ?? true)) problems.push(`${at}: ${p}`);
      for (const p of await driver.evaluate(labelProblems)) problems.push(`${at}: ${p}`);
      if ((options.contrast ?? true) && contrastWidths.has(width))
        for (const p of await contrastProblems(driver)) problems.push(`${at}: ${p}`);
      if (options.extra) for (const p of await options.extra(state, width, height)) problems.push(`${at}: ${p}`);
      if (problems.length > before)
        problems.push(`${at}: as the walk saw it, ${await keepPicture(driver, `${state.name}-${width}x${height}`)}`);
    }
  }
  for (const e of await driver.errors()) problems.push(`${driver.engine} reported an error: ${e}`);
  return problems;
}
