import { useLayoutEffect, useRef } from 'react';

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

export interface RevealOnChangeOptions extends RevealOptions {
  /**
   * What the key belongs to (a level, a phase). When the scope changes the key
   * is taken as it stands: a verdict already shown on a level entered again is
   * not news.
   */
  scope?: unknown;
  /** Reveal on the first render too. */
  onMount?: boolean;
}

/**
 * After a render in which `key` changed to a value other than null or
 * undefined, brings `targets()` into view. Pages give each new verdict a new
 * key, and each new level a new key for its header.
 */
export function useRevealOnChange(
  key: unknown,
  targets: () => ReadonlyArray<Element | null | undefined>,
  { scope, onMount = false, ...options }: RevealOnChangeOptions = {},
): void {
  const seen = useRef<{ key: unknown; scope: unknown } | null>(null);
  useLayoutEffect(() => {
    const before = seen.current;
    seen.current = { key, scope };
    if (key === null || key === undefined) return;
    if (before === null ? !onMount : before.scope !== scope || Object.is(before.key, key)) return;
    reveal(targets(), options);
  });
}

/**
 * What a verdict brings into view: the element marked `data-verdict`, and the
 * button marked `data-next-button` once the way on is shown.
 */
export function revealTargets(card: ParentNode | null): Array<Element | null> {
  if (!card) return [];
  return [card.querySelector('[data-verdict]'), card.querySelector('[data-next-button]')];
}
