import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { findMark, markNames, missingMark } from './marks';

/** Moves focus without the jump a browser would add: pages bring things into view themselves. */
function focusQuietly(el: HTMLElement | null | undefined): boolean {
  if (!el) return false;
  el.focus({ preventScroll: true });
  return document.activeElement === el;
}

/**
 * Keeps keyboard focus with the student inside a page:
 * - each new view (the page itself, a level, a phase) puts it on the page's
 *   heading, so a screen reader starts from the new title;
 * - the way on, when it appears without the view changing, takes it: the
 *   answer just given finished the level;
 * - a focused control that is disabled or taken away (a solved level's
 *   numbers, a reset button that hides itself) hands it to the way on, else
 *   the first live control of the level's card, else the heading, rather than
 *   letting it fall back to the page body.
 */
export function useFocusFollows(page: RefObject<HTMLElement | null>, viewKey: unknown, headed = true): void {
  const shownView = useRef<{ key: unknown } | null>(null);
  // The way on as the last view change or mutation left it.
  const wayOn = useRef<Element | null>(null);

  useLayoutEffect(() => {
    const root = page.current;
    if (!root || (shownView.current !== null && Object.is(shownView.current.key, viewKey))) return;
    shownView.current = { key: viewKey };
    wayOn.current = findMark(root, markNames.wayOn);
    const heading = findMark(root, markNames.heading);
    if (!heading && headed) missingMark('useFocusFollows', markNames.heading, 'a new view puts focus on its heading');
    focusQuietly(heading);
  });

  useEffect(() => {
    const root = page.current;
    if (!root || typeof MutationObserver !== 'function') return undefined;
    let last: HTMLElement | null = null;
    const onFocusIn = (event: FocusEvent) => {
      last = event.target instanceof HTMLElement ? event.target : null;
    };
    const lost = () => {
      if (last === null) return false;
      const active = document.activeElement;
      const away = active === null || active === document.body || active === last;
      return away && (!last.isConnected || (last as HTMLButtonElement).disabled === true);
    };
    const observer = new MutationObserver(() => {
      const next = findMark(root, markNames.wayOn);
      if (next !== wayOn.current) {
        wayOn.current = next;
        if (focusQuietly(next)) return;
      }
      if (!lost()) return;
      const card = findMark(root, markNames.card);
      // Any live button of the card the view marked will do: the card is the view's own choice.
      const firstLive = card?.querySelector<HTMLElement>('button:not(:disabled)');
      [next, firstLive, findMark(root, markNames.heading)].some(focusQuietly);
    });
    root.addEventListener('focusin', onFocusIn);
    observer.observe(root, { subtree: true, childList: true, attributes: true, attributeFilter: ['disabled'] });
    return () => {
      observer.disconnect();
      root.removeEventListener('focusin', onFocusIn);
    };
  }, [page]);
}

/**
 * A dock that holds to the bottom of the window would hide whatever focus or
 * a scroll brings to the bottom edge. While it is shown the document keeps
 * its height and a little air clear there: the stylesheet's scroll padding
 * reads it from `--sticky-clearance`.
 */
export function useStickyClearance(sticky: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const el = sticky.current;
    if (!el) return undefined;
    const root = document.documentElement;
    const measure = () => root.style.setProperty(stickyClearance, `${el.offsetHeight + stickyAir}px`);
    measure();
    // A new window width restacks the dock at once, before any observer reports.
    window.addEventListener('resize', measure);
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(measure) : null;
    observer?.observe(el);
    return () => {
      window.removeEventListener('resize', measure);
      observer?.disconnect();
      root.style.removeProperty(stickyClearance);
    };
  }, [sticky]);
}

/** The custom property on the root holding the room a dock keeps clear at the window's bottom. */
export const stickyClearance = '--sticky-clearance';

/** Room for a focus ring between a control and the dock. */
const stickyAir = 8;
