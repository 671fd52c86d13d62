import { useLayoutEffect, useRef, type RefObject } from 'react';
import { stickyClearance } from './focus';
import { findMark, markNames, missingMark } from './marks';

/** A vertical extent in viewport coordinates, as getBoundingClientRect gives it. */
export interface Span {
  top: number;
  bottom: number;
}

/**
 * How far the page must scroll down (negative: up) so that all the spans stand
 * inside a viewport of the given height: 0 when they already do. The least
 * scroll wins, with `margin` of air where it fits; taller than the viewport,
 * their top comes first, since a verdict's start says what it is.
 */
export function revealOffset(spans: readonly Span[], viewportHeight: number, margin = 16): number {
  if (spans.length === 0) return 0;
  const top = Math.min(...spans.map((s) => s.top));
  const bottom = Math.max(...spans.map((s) => s.bottom));
  if (top >= 0 && bottom <= viewportHeight) return 0;
  const height = bottom - top;
  if (height > viewportHeight) return top;
  const air = Math.min(margin, (viewportHeight - height) / 2);
  return top < 0 ? top - air : bottom - viewportHeight + air;
}

export function prefersReducedMotion(): boolean {
  return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}

export interface RevealOptions {
  /** Jump rather than glide (a glide is never used when the student asks for reduced motion). */
  instant?: boolean;
  margin?: number;
}

/**
 * The height of the window that shows the page: without the clearance a dock
 * holding to its bottom keeps, the one the stylesheet's scroll padding reads
 * too (`useStickyClearance` sets it on the root; read from there, it costs no
 * style recalculation).
 */
function shownHeight(): number {
  const root = document.documentElement;
  const clearance = Number.parseFloat(root.style.getPropertyValue(stickyClearance)) || 0;
  return (root.clientHeight || window.innerHeight) - clearance;
}

/**
 * Scrolls the page just enough to show every element given, if any is not
 * fully in view, above any dock at the window's bottom.
 */
export function reveal(elements: ReadonlyArray<Element | null | undefined>, { instant = false, margin }: RevealOptions = {}): void {
  const present = elements.filter((e): e is Element => e != null && e.isConnected);
  const viewportHeight = shownHeight();
  const offset = revealOffset(
    present.map((e) => e.getBoundingClientRect()),
    viewportHeight,
    margin,
  );
  if (offset === 0) return;
  window.scrollBy({ top: offset, behavior: instant || prefersReducedMotion() ? 'instant' : 'smooth' });
}

/**
 * What a verdict brings into view: the element carrying the verdict mark, and
 * the way on once shown. Where no verdict is drawn, nothing.
 */
export function verdictTargets(root: ParentNode): Element[] {
  const verdict = findMark(root, markNames.verdict);
  if (!verdict) return [];
  const wayOn = findMark(root, markNames.wayOn);
  return wayOn ? [verdict, wayOn] : [verdict];
}

/**
 * Brings into view what a page has just drawn, after the render that drew it:
 * - a new view (the page itself, a level, a phase) at its header, at once,
 *   since the view before may have been left scrolled down;
 * - a new verdict in the same view (`answersJudged` grew: a repeated verdict
 *   is news too) with the way on once shown, gliding unless the student asks
 *   for reduced motion.
 */
export function useReveal(page: RefObject<HTMLElement | null>, view: unknown, answersJudged: number, headed = true): void {
  const shown = useRef<{ view: unknown; answersJudged: number } | null>(null);
  useLayoutEffect(() => {
    const before = shown.current;
    shown.current = { view, answersJudged };
    const root = page.current;
    if (!root) return;
    if (before === null || !Object.is(before.view, view)) {
      const header = findMark(root, markNames.header);
      if (!header && headed) missingMark('useReveal', markNames.header, 'a new view opens at its header');
      reveal([header], { instant: true, margin: 28 });
    } else if (before.answersJudged !== answersJudged) {
      const targets = verdictTargets(root);
      if (targets.length === 0) missingMark('useReveal', markNames.verdict, 'an answer was judged');
      reveal(targets);
    }
  }, [page, view, answersJudged, headed]);
}
