import { useLayoutEffect, useRef, type RefObject } from 'react';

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

/** Scrolls the page just enough to show every element given, if any is not fully in view. */
export function reveal(elements: ReadonlyArray<Element | null | undefined>, { instant = false, margin }: RevealOptions = {}): void {
  const present = elements.filter((e): e is Element => e != null && e.isConnected);
  const viewportHeight = document.documentElement.clientHeight || window.innerHeight;
  const offset = revealOffset(
    present.map((e) => e.getBoundingClientRect()),
    viewportHeight,
    margin,
  );
  if (offset === 0) return;
  window.scrollBy({ top: offset, behavior: instant || prefersReducedMotion() ? 'instant' : 'smooth' });
}

/**
 * What a verdict brings into view: the element marked `data-verdict`, and the
 * button marked `data-next-button` once the way on is shown. Where no verdict
 * is drawn (a level that is never told right or wrong), nothing.
 */
export function verdictTargets(root: ParentNode): Element[] {
  const verdict = root.querySelector('[data-verdict]');
  if (!verdict) return [];
  const wayOn = root.querySelector('[data-next-button]');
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
export function useReveal(page: RefObject<HTMLElement | null>, view: unknown, answersJudged: number): void {
  const shown = useRef<{ view: unknown; answersJudged: number } | null>(null);
  useLayoutEffect(() => {
    const before = shown.current;
    shown.current = { view, answersJudged };
    const root = page.current;
    if (!root) return;
    if (before === null || !Object.is(before.view, view)) {
      reveal([root.querySelector('.interactive-header')], { instant: true, margin: 28 });
    } else if (before.answersJudged !== answersJudged) {
      reveal(verdictTargets(root));
    }
  }, [page, view, answersJudged]);
}
