// Where keyboard focus goes, checked at each state of a lesson walk: a new
// level or page starts on its heading, and no control a student can focus is
// hidden under something that stays put on screen (the flag dock of stage 3).
import type { LessonDriver } from './drivers';
import type { LessonState } from './lessonWalk';

/** The walk's states that show a new level, phase or page: focus starts on its heading there. */
export const showsNewView = (state: LessonState) => /-initial$|^s2-completion$|^s3-summary$/.test(state.name);

/** Runs in the page: what is wrong with focus after a new view is shown, if anything. */
export function headingFocusProblem(): string | null {
  const active = document.activeElement;
  const heading = document.querySelector('h1');
  if (active === heading) return null;
  const what = active
    ? `${active.tagName.toLowerCase()} "${(active.getAttribute('aria-label') ?? active.textContent ?? '').trim().slice(0, 24)}"`
    : 'nothing';
  return `focus went to ${what}, not to the new heading "${heading?.textContent ?? ''}"`;
}

/**
 * Runs in the page: whether the focused element is covered by a sticky or
 * fixed element (one it is not inside), as the student sees it now.
 */
export function focusUnderSticky(): string | null {
  const active = document.activeElement;
  if (!active || active === document.body) return null;
  const describe = (el: Element) => {
    const cls = typeof el.className === 'string' && el.className.trim() ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
    const text = (el.getAttribute('aria-label') ?? el.textContent ?? '').trim().replace(/\s+/g, ' ').slice(0, 24);
    return `${el.tagName.toLowerCase()}${cls}${text ? ` "${text}"` : ''}`;
  };
  const r = active.getBoundingClientRect();
  for (const el of document.body.querySelectorAll('*')) {
    const position = getComputedStyle(el).position;
    if (position !== 'sticky' && position !== 'fixed') continue;
    // A decoration hidden from readers, such as the page's background layer, covers nothing.
    if (el.contains(active) || el.closest('[aria-hidden="true"]') || el.getClientRects().length === 0) continue;
    const s = el.getBoundingClientRect();
    const across = Math.min(r.right, s.right) - Math.max(r.left, s.left);
    const down = Math.min(r.bottom, s.bottom) - Math.max(r.top, s.top);
    if (across > 1 && down > 1) {
      return `${describe(active)} (y ${Math.round(r.top)}–${Math.round(r.bottom)}) is focused under ${describe(el)} (y ${Math.round(s.top)}–${Math.round(s.bottom)})`;
    }
  }
  return null;
}

/**
 * Runs in the page: each control a student can focus is first scrolled to
 * lie under a sticky element, as a student's own scrolling may leave it, then
 * focused as Tab or an arrow key would focus it (the browser brings it into
 * view). It must come out from under. Scroll and focus are put back after.
 */
export function hiddenWhenFocused(): string[] {
  const sticky = [...document.body.querySelectorAll('*')].filter((el) => {
    const position = getComputedStyle(el).position;
    return (position === 'sticky' || position === 'fixed') && !el.closest('[aria-hidden="true"]') && el.getClientRects().length > 0;
  });
  if (sticky.length === 0) return [];
  const problems: string[] = [];
  const scroller = document.scrollingElement ?? document.documentElement;
  const [left, top] = [scroller.scrollLeft, scroller.scrollTop];
  const before = document.activeElement;
  const controls = [...document.querySelectorAll<HTMLElement>('button, a[href], input, select, textarea, [tabindex]')].filter(
    (el) => el.tabIndex !== -1 || el.matches('[data-roving] *'),
  );
  for (const el of controls) {
    if ((el as HTMLButtonElement).disabled || el.getClientRects().length === 0 || sticky.some((s) => s.contains(el))) continue;
    for (const cover of sticky) {
      const r = el.getBoundingClientRect();
      const s = cover.getBoundingClientRect();
      scroller.scrollTop += r.top + r.height / 2 - (s.top + s.height / 2);
      (document.activeElement as HTMLElement | null)?.blur();
      el.focus();
      const problem = document.activeElement === el ? focusUnderStickyOf(el, cover) : null;
      if (problem) problems.push(problem);
    }
  }
  scroller.scrollTo(left, top);
  if (before instanceof HTMLElement) before.focus({ preventScroll: true });
  return [...new Set(problems)];

  function focusUnderStickyOf(el: Element, cover: Element): string | null {
    const r = el.getBoundingClientRect();
    const s = cover.getBoundingClientRect();
    const across = Math.min(r.right, s.right) - Math.max(r.left, s.left);
    const down = Math.min(r.bottom, s.bottom) - Math.max(r.top, s.top);
    if (across <= 1 || down <= 1) return null;
    const name = (e: Element) =>
      `${e.tagName.toLowerCase()}.${[...e.classList].join('.')} "${(e.getAttribute('aria-label') ?? e.textContent ?? '').trim().slice(0, 24)}"`;
    return `${name(el)} stays under ${name(cover)} when focused`;
  }
}

/** The keyboard checks of one walk state at one size; `focusShown` is false where the engine takes no focus. */
export async function keyboardProblems(driver: LessonDriver, state: LessonState, focusShown: boolean): Promise<string[]> {
  if (!focusShown) return [];
  const problems: string[] = [];
  if (showsNewView(state)) {
    const heading = await driver.evaluate(headingFocusProblem);
    if (heading) problems.push(heading);
  }
  problems.push(...(await driver.evaluate(hiddenWhenFocused)));
  return problems;
}
