// What the student reads at each state of the walk, beyond where boxes sit:
// labels kept whole and beside what they mark, answers legible against what
// is drawn behind them (measured from the screen's own pixels), and controls
// a fingertip can hit on a touch screen.
import { PNG } from 'pngjs';
import type { Clip, LessonDriver } from './drivers';

/**
 * Runs in the page and lists every marker, pill, badge or token whose text
 * breaks over more than one line, and every marker that runs into the box it
 * marks, the number inside it or another marker.
 */
export function labelProblems(): string[] {
  const problems: string[] = [];
  const shown = (el: Element) => {
    const style = getComputedStyle(el);
    return style.display !== 'none' && style.visibility !== 'hidden' && el.getClientRects().length > 0;
  };
  const name = (el: Element) => {
    const cls = typeof el.className === 'string' && el.className.trim() ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
    const text = (el.textContent ?? '').trim().replace(/\s+/g, ' ').slice(0, 24);
    return `${el.tagName.toLowerCase()}${cls}${text ? ` "${text}"` : ''}`;
  };
  const textRects = (el: Element, skip?: string) => {
    const out: DOMRect[] = [];
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (!n.textContent?.trim() || (skip && n.parentElement?.closest(skip))) continue;
      const range = document.createRange();
      range.selectNodeContents(n);
      out.push(...[...range.getClientRects()].filter((r) => r.width > 0 && r.height > 0));
    }
    return out;
  };
  const overlaps = (a: DOMRect, b: DOMRect) =>
    Math.min(a.right, b.right) - Math.max(a.left, b.left) > 1 && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 1;

  // Short labels that name one thing: each reads as one unit, on one line.
  const labels = [
    '.code-marker-label',
    '.number-row-label',
    '.mini-progress-pill',
    '.detective-badge',
    '.interactive-demo-tag',
    '.demo-hero-badge',
    '.code-completion-badge',
    '.code-scene-result strong',
    '.code-token',
    '.code-slot',
    '.boundary-number > small',
    '.empty-cage small',
    '.locked-number small',
    '.lock-zone-label',
    '.sequence-box-title',
    '.upgrade-panel-title',
    '.upgrade-round-head em',
    '.upgrade-choice',
    '.monitor-phase-label',
    '.monitor-slot',
    '.flag-state-button',
    '.code-match-column-title',
  ].join(', ');
  for (const label of document.querySelectorAll(labels)) {
    if (!shown(label)) continue;
    // Lines are told apart by where their text sits vertically.
    const middles: number[] = [];
    for (const r of textRects(label)) {
      const middle = (r.top + r.bottom) / 2;
      if (!middles.some((m) => Math.abs(m - middle) < r.height / 2)) middles.push(middle);
    }
    if (middles.length > 1) problems.push(`${name(label)} breaks over ${middles.length} lines`);
  }

  // Labels that hang beside the box they mark: above it, below it or at its corner.
  const markers = [...document.querySelectorAll('.code-marker-label, .boundary-number > small, .code-lock-label')].filter(shown);
  for (const marker of markers) {
    const box = marker.parentElement!;
    const m = marker.getBoundingClientRect();
    const value = box.querySelector('.number-bubble-value') ?? box;
    const number = textRects(value, '.code-marker-label, .code-lock-label, small');
    if (number.some((r) => overlaps(m, r))) problems.push(`${name(marker)} covers the number ${name(box)}`);
    // The lock sits on its bubble's corner by design; the others stand clear of their box.
    else if (!marker.matches('.code-lock-label') && overlaps(m, box.getBoundingClientRect()))
      problems.push(`${name(marker)} overlaps the box it marks, ${name(box)}`);
  }
  markers.forEach((a, i) => {
    for (const b of markers.slice(i + 1)) {
      if (overlaps(a.getBoundingClientRect(), b.getBoundingClientRect())) problems.push(`${name(a)} runs into ${name(b)}`);
    }
  });
  return problems;
}

/** What the student's answers and the numbers kept on the board are: read by the contrast check. */
export const answerSelectors = [
  '.number-bubble-value',
  '.swap-fixed-number',
  '.editable-slot.is-filled',
  '.boundary-number',
  '.locked-number strong',
  '.code-slot.is-filled',
  '.code-match-card.is-matched',
  '.upgrade-number-card',
  '.upgrade-slot.is-filled',
  '.monitor-slot.is-filled',
  '.code-position-slot.is-inserted',
].join(', ');

interface TextBox {
  index: number;
  name: string;
  /** The text's own box, in CSS pixels of the viewport. */
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * Runs in the page: returns every answer not yet measured (by its place in the
 * list of shown answers) whose text lies wholly in sight as the page stands;
 * only when none does is the first of them scrolled into view, as a student
 * would scroll to it, the page and any sideways row around it alike.
 */
export function answerTextBoxes({ selectors, done }: { selectors: string; done: number[] }): {
  boxes: TextBox[];
  total: number;
  next: number;
} {
  const shown = (el: Element) => {
    const style = getComputedStyle(el);
    return style.display !== 'none' && style.visibility !== 'hidden' && el.getClientRects().length > 0;
  };
  const answers = [...document.querySelectorAll(selectors)].filter(shown);
  const textBox = (el: Element) => {
    let left = Infinity;
    let top = Infinity;
    let right = -Infinity;
    let bottom = -Infinity;
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      // Captions and pointing hands beside a number are not the number.
      if (!n.textContent?.trim() || n.parentElement?.closest('small, [aria-hidden="true"], .code-lock-label, .code-marker-label')) continue;
      const range = document.createRange();
      range.selectNodeContents(n);
      for (const r of range.getClientRects()) {
        if (r.width === 0 || r.height === 0) continue;
        left = Math.min(left, r.left);
        top = Math.min(top, r.top);
        right = Math.max(right, r.right);
        bottom = Math.max(bottom, r.bottom);
      }
    }
    return left < right ? { x: left, y: top, width: right - left, height: bottom - top } : null;
  };
  // Something sticky (the flag dock) may stand over an answer scrolled to the
  // middle of the screen; it is then photographed from the top instead.
  // A row that scrolls sideways (where the engine gives its cells their full
  // size) clips what lies past its edge, though the page's hit test there
  // still lands on the card around it: the text must lie within every
  // clipping box it sits in.
  const clipped = (el: Element, box: { x: number; y: number; width: number; height: number }) => {
    for (let a = el.parentElement; a && a !== document.body; a = a.parentElement) {
      const style = getComputedStyle(a);
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue;
      const r = a.getBoundingClientRect();
      const left = r.left + a.clientLeft;
      const top = r.top + a.clientTop;
      if (
        box.x < left - 0.5 ||
        box.y < top - 0.5 ||
        box.x + box.width > left + a.clientWidth + 0.5 ||
        box.y + box.height > top + a.clientHeight + 0.5
      )
        return true;
    }
    return false;
  };
  const inSight = (el: Element, box: { x: number; y: number; width: number; height: number } | null) => {
    if (!box || box.y < 0 || box.x < 0 || box.y + box.height > window.innerHeight || box.x + box.width > window.innerWidth) return false;
    if (clipped(el, box)) return false;
    return [
      [box.x + 1, box.y + 1],
      [box.x + box.width - 1, box.y + box.height - 1],
      [box.x + box.width / 2, box.y + box.height / 2],
    ].every(([x, y]) => {
      const hit = document.elementFromPoint(x, y);
      return hit !== null && (el === hit || el.contains(hit) || hit.contains(el));
    });
  };
  const inView = () => {
    const boxes: TextBox[] = [];
    answers.forEach((el, index) => {
      const box = done.includes(index) ? null : textBox(el);
      if (!box || !inSight(el, box)) return;
      const cls = typeof el.className === 'string' ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
      const text = (el.textContent ?? '').trim().replace(/\s+/g, ' ').slice(0, 24);
      boxes.push({ index, name: `${el.tagName.toLowerCase()}${cls} "${text}"`, ...box });
    });
    return boxes;
  };
  let boxes = inView();
  const next = boxes.length > 0 ? -1 : answers.findIndex((el, i) => !done.includes(i) && textBox(el));
  if (next >= 0) {
    answers[next].scrollIntoView({ block: 'center', inline: 'nearest' });
    if (!inSight(answers[next], textBox(answers[next]))) answers[next].scrollIntoView({ block: 'start', inline: 'nearest' });
    boxes = inView();
  }
  // An answer with no text (an emptied slot) counts as measured.
  const empty = answers.map((el, i) => (textBox(el) ? -1 : i)).filter((i) => i >= 0);
  return { boxes: boxes.concat(empty.map((index) => ({ index, name: '', x: 0, y: 0, width: 0, height: 0 }))), total: answers.length, next };
}

/** WCAG relative luminance of an sRGB colour. */
export function luminance(r: number, g: number, b: number): number {
  const lin = (c: number) => {
    const s = c / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

export const contrastRatio = (a: number, b: number) => (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);

/** How far past a text's box the background around it is read, in CSS pixels. */
const textRing = 3;

/**
 * The contrast of the text drawn in `box` of a screenshot: the background is
 * the median of a ring just outside the text's box, the text the pixel
 * furthest from it inside (glyph edges are blended toward the background, so
 * the furthest pixel is the glyph's own colour).
 */
export function textContrast(png: PNG, box: { x: number; y: number; width: number; height: number }, scale: number): number {
  const px = (x: number, y: number) => {
    const i = (png.width * y + x) << 2;
    return luminance(png.data[i], png.data[i + 1], png.data[i + 2]);
  };
  const clampX = (x: number) => Math.max(0, Math.min(png.width - 1, Math.round(x * scale)));
  const clampY = (y: number) => Math.max(0, Math.min(png.height - 1, Math.round(y * scale)));
  const pad = textRing;
  const x0 = clampX(box.x - pad);
  const y0 = clampY(box.y - pad);
  const x1 = clampX(box.x + box.width + pad);
  const y1 = clampY(box.y + box.height + pad);
  const ring: number[] = [];
  const inside: number[] = [];
  for (let y = y0; y <= y1; y++) {
    for (let x = x0; x <= x1; x++) {
      const edge = x - x0 < 2 || x1 - x < 2 || y - y0 < 2 || y1 - y < 2;
      (edge ? ring : inside).push(px(x, y));
    }
  }
  ring.sort((a, b) => a - b);
  const background = ring[ring.length >> 1];
  let best = 1;
  for (const l of inside) best = Math.max(best, contrastRatio(l, background));
  return best;
}

/** Whether the picture holds nothing but pure black, which the lesson never paints, around a box. */
function unpainted(png: PNG, box: { x: number; y: number; width: number; height: number }, scale: number): boolean {
  const x0 = Math.max(0, Math.floor(box.x * scale));
  const y0 = Math.max(0, Math.floor(box.y * scale));
  const x1 = Math.min(png.width - 1, Math.ceil((box.x + box.width) * scale));
  const y1 = Math.min(png.height - 1, Math.ceil((box.y + box.height) * scale));
  for (let y = y0; y <= y1; y++) {
    for (let x = x0; x <= x1; x++) {
      const i = (png.width * y + x) << 2;
      if (png.data[i] || png.data[i + 1] || png.data[i + 2]) return false;
    }
  }
  return true;
}

/** The widths the contrast check photographs: a laptop's and a phone's. */
export const contrastWidths = new Set([1366, 390]);

/** At least this much between an answer's text and what is behind it. */
export const leastContrast = 4.5;

/**
 * Runs in the page: resolves once the page has drawn the frame after now, so
 * a scroll or resize just made is in the picture (WebKit's screenshot shows
 * the last frame drawn, not the page as it stands). A headless Chromium that
 * has stopped drawing frames is given up on after a moment.
 */
export function framePainted(): Promise<void> {
  return new Promise((done) => {
    requestAnimationFrame(() => requestAnimationFrame(() => done()));
    setTimeout(done, 250);
  });
}

/** The whole CSS pixels of the viewport that hold every box with the ring `textContrast` reads around it. */
function around(boxes: readonly Clip[], [width, height]: readonly number[]): Clip {
  const ring = textRing + 1;
  const x = Math.max(0, Math.floor(Math.min(...boxes.map((b) => b.x)) - ring));
  const y = Math.max(0, Math.floor(Math.min(...boxes.map((b) => b.y)) - ring));
  const right = Math.min(width, Math.ceil(Math.max(...boxes.map((b) => b.x + b.width)) + ring));
  const bottom = Math.min(height, Math.ceil(Math.max(...boxes.map((b) => b.y + b.height)) + ring));
  return { x, y, width: right - x, height: bottom - y };
}

/**
 * Photographs the lesson where each answer is on screen and lists every
 * answer whose text reads under `least` against its background.
 */
export async function contrastProblems(driver: LessonDriver, least = leastContrast): Promise<string[]> {
  if (!driver.screenshot) return [];
  const problems: string[] = [];
  const done = new Set<number>();
  const [scale, ...viewport] = await driver.evaluate(() => [window.devicePixelRatio, window.innerWidth, window.innerHeight]);
  for (;;) {
    const { boxes, next } = await driver.evaluate(answerTextBoxes, { selectors: answerSelectors, done: [...done] });
    const measured = boxes.filter((b) => b.width > 0);
    // One picture serves every answer in sight: of the part of the screen
    // that holds them and the ring around each, which is all that is read.
    if (measured.length > 0) {
      const clip = around(measured, viewport);
      const inClip = measured.map((box) => ({ ...box, x: box.x - clip.x, y: box.y - clip.y }));
      const shoot = async () => PNG.sync.read(await driver.screenshot!(clip));
      await driver.evaluate(framePainted);
      let png = await shoot();
      // WebKit leaves a just-scrolled part of the page black until its tiles
      // are drawn: the picture is taken again, not the answer excused.
      for (let retake = 0; retake < 3 && inClip.some((box) => unpainted(png, box, scale)); retake++) {
        await new Promise((r) => setTimeout(r, 300));
        png = await shoot();
      }
      for (const box of inClip) {
        const ratio = textContrast(png, box, scale);
        if (ratio < least) problems.push(`${box.name} reads at ${ratio.toFixed(2)}:1, under ${least}:1`);
      }
    }
    for (const b of boxes) done.add(b.index);
    if (measured.length === 0 && next < 0) return problems;
    // An answer that never comes wholly into sight (taller than the window) cannot be photographed whole.
    if (next >= 0) done.add(next);
  }
}
