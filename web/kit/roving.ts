import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { findMarks, marked, markNames, missingMark } from './marks';

export interface RovingOptions {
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

const groupAttribute = markNames.rovingGroup;

const enabled = (el: HTMLElement) => !(el as HTMLButtonElement).disabled;

/** The group's items (`rovingItem`); the items of a group nested inside belong to that group. */
function itemsOf(group: HTMLElement): HTMLElement[] {
  return findMarks(group, markNames.rovingItem).filter((el) => el.parentElement?.closest(marked(groupAttribute)) === group);
}

/**
 * A group of controls taken as one stop of the Tab order, crossed with the
 * arrow keys of its orientation: Right (a row) or Down (a column) to the next
 * item, Left or Up to the one before (no wrapping at the ends), Home and End
 * to the first and the last. Disabled
 * items are passed over, so a group with none enabled is no stop at all.
 *
 * The items are the elements the view marks with `rovingItem`. Only one is
 * in the Tab order: the focused one while focus is inside; from outside, the
 * item marked as the entry, else the item last focused, else the first.
 * The items keep their own click handlers: Enter and Space act on the focused
 * one as on any button.
 */
export function useRovingFocus(group: RefObject<HTMLElement | null>, { orientation = 'horizontal' }: RovingOptions = {}): void {
  const lastFocused = useRef<HTMLElement | null>(null);

  // After every drawing, for items come and gone, enabled or disabled.
  useLayoutEffect(() => {
    const root = group.current;
    if (!root) return;
    root.setAttribute(groupAttribute, '');
    const all = itemsOf(root);
    // A group of buttons none of which is marked as an item would be crossed by Tab alone, unnoticed.
    if (all.length === 0 && root.getElementsByTagName('button').length > 0) {
      missingMark('useRovingFocus', markNames.rovingItem, 'a keyboard group holds buttons');
    }
    const live = all.filter(enabled);
    const inside = live.find((el) => el === document.activeElement);
    const entered = live.find((el) => el.getAttribute(markNames.rovingItem) === 'entry');
    const remembered = live.find((el) => el === lastFocused.current);
    const stop = inside ?? entered ?? remembered ?? live[0];
    for (const el of all) el.tabIndex = el === stop ? 0 : -1;
  });

  useEffect(() => {
    const root = group.current;
    if (!root) return undefined;
    const onFocusIn = (event: FocusEvent) => {
      const item = event.target as HTMLElement;
      if (!itemsOf(root).includes(item)) return;
      lastFocused.current = item;
      for (const el of itemsOf(root)) el.tabIndex = el === item ? 0 : -1;
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      const live = itemsOf(root).filter(enabled);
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
  }, [group, orientation]);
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
 * names a key through `shortcutMark` is pressed by that key, wherever focus is
 * on the page (outside text fields), while the scope is shown.
 */
export function useKeyShortcuts(scope: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      // A held key presses once: its repeats would fill a row with one digit.
      if (event.defaultPrevented || event.repeat || event.altKey || event.ctrlKey || event.metaKey) return;
      const typing = event.target instanceof HTMLElement && event.target.closest('input, textarea, select, [contenteditable]');
      if (typing || !scope.current) return;
      const control = findMarks(scope.current, markNames.shortcut).find(
        (el) => enabled(el) && (el.getAttribute(markNames.shortcut) ?? '').split(/\s+/).includes(event.key),
      );
      if (!control) return;
      event.preventDefault();
      control.click();
    };
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [scope]);
}
