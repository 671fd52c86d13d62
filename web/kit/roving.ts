import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

export interface RovingOptions {
  /** Selects the group's items inside it; the items of a group nested inside belong to that group. */
  items: string;
  /** The item Tab enters the group at when it matches one: the item being worked on. */
  entry?: string;
  /**
   * The arrows that move inside: a row takes Left and Right and leaves Up and
   * Down to scroll the page, a column the other way round; "both" is for a
   * group laid out in rows and columns, read in order. A row by default.
   */
  orientation?: Orientation;
}

export type Orientation = 'horizontal' | 'vertical' | 'both';

const arrowsOf: Record<Orientation, { next: string[]; previous: string[] }> = {
  horizontal: { next: ['ArrowRight'], previous: ['ArrowLeft'] },
  vertical: { next: ['ArrowDown'], previous: ['ArrowUp'] },
  both: { next: ['ArrowRight', 'ArrowDown'], previous: ['ArrowLeft', 'ArrowUp'] },
};

const groupAttribute = 'data-roving';

const enabled = (el: HTMLElement) => !(el as HTMLButtonElement).disabled;

function itemsOf(group: HTMLElement, selector: string): HTMLElement[] {
  return [...group.querySelectorAll<HTMLElement>(selector)].filter((el) => el.parentElement?.closest(`[${groupAttribute}]`) === group);
}

/**
 * A group of controls taken as one stop of the Tab order, crossed with the
 * arrow keys of its orientation: Right (a row) or Down (a column) to the next
 * item, Left or Up to the one before (no wrapping at the ends), Home and End
 * to the first and the last. Disabled
 * items are passed over, so a group with none enabled is no stop at all.
 *
 * Only one item is in the Tab order: the focused one while focus is inside;
 * from outside, the `entry` item, else the item last focused, else the first.
 * The items keep their own click handlers: Enter and Space act on the focused
 * one as on any button.
 */
export function useRovingFocus(group: RefObject<HTMLElement | null>, { items, entry, orientation = 'horizontal' }: RovingOptions): void {
  const lastFocused = useRef<HTMLElement | null>(null);

  // After every drawing, for items come and gone, enabled or disabled.
  useLayoutEffect(() => {
    const root = group.current;
    if (!root) return;
    root.setAttribute(groupAttribute, '');
    const all = itemsOf(root, items);
    const live = all.filter(enabled);
    const inside = live.find((el) => el === document.activeElement);
    const entered = entry === undefined ? undefined : live.find((el) => el.matches(entry));
    const remembered = live.find((el) => el === lastFocused.current);
    const stop = inside ?? entered ?? remembered ?? live[0];
    for (const el of all) el.tabIndex = el === stop ? 0 : -1;
  });

  useEffect(() => {
    const root = group.current;
    if (!root) return undefined;
    const onFocusIn = (event: FocusEvent) => {
      const item = event.target as HTMLElement;
      if (!itemsOf(root, items).includes(item)) return;
      lastFocused.current = item;
      for (const el of itemsOf(root, items)) el.tabIndex = el === item ? 0 : -1;
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      const live = itemsOf(root, items).filter(enabled);
      const here = live.indexOf(event.target as HTMLElement);
      if (here < 0) return;
      const { next, previous } = arrowsOf[orientation];
      const to: Record<string, number> = { Home: 0, End: live.length - 1 };
      for (const key of next) to[key] = Math.min(here + 1, live.length - 1);
      for (const key of previous) to[key] = Math.max(here - 1, 0);
      if (!Object.prototype.hasOwnProperty.call(to, event.key)) return;
      // The page would scroll on an arrow; at an end the key does nothing.
      event.preventDefault();
      live[to[event.key]].focus();
    };
    root.addEventListener('focusin', onFocusIn);
    root.addEventListener('keydown', onKeyDown);
    return () => {
      root.removeEventListener('focusin', onFocusIn);
      root.removeEventListener('keydown', onKeyDown);
    };
  }, [group, items, orientation]);
}

/** What a toolbar's element carries: its role, name and orientation. */
export interface ToolbarAttributes {
  role?: 'toolbar';
  'aria-label'?: string;
  'aria-orientation'?: 'vertical';
}

/**
 * A toolbar is two or more controls sharing one Tab stop; a lone control is
 * just itself, and a screen reader announcing a "toolbar" around it only adds
 * noise. So the role and its name are given only from two items up.
 */
export function toolbarAttributes(
  label: string,
  count: number,
  orientation: Exclude<Orientation, 'both'> = 'horizontal',
): ToolbarAttributes {
  if (count < 2) return {};
  return orientation === 'vertical'
    ? { role: 'toolbar', 'aria-label': label, 'aria-orientation': 'vertical' }
    : { role: 'toolbar', 'aria-label': label };
}

/**
 * Single keys that press a control: each enabled control inside `scope` that
 * names a key in `aria-keyshortcuts` is pressed by that key, wherever focus is
 * on the page (outside text fields), while the scope is shown.
 */
export function useKeyShortcuts(scope: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      // A held key presses once: its repeats would fill a row with one digit.
      if (event.defaultPrevented || event.repeat || event.altKey || event.ctrlKey || event.metaKey) return;
      const typing = event.target instanceof HTMLElement && event.target.closest('input, textarea, select, [contenteditable]');
      if (typing || !scope.current) return;
      const control = [...scope.current.querySelectorAll<HTMLElement>('[aria-keyshortcuts]')].find(
        (el) => enabled(el) && (el.getAttribute('aria-keyshortcuts') ?? '').split(/\s+/).includes(event.key),
      );
      if (!control) return;
      event.preventDefault();
      control.click();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [scope]);
}
