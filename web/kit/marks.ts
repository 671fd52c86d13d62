/**
 * The marks through which a view hands the kit what it acts on: where focus
 * goes on a new view, what a verdict brings into view, which controls make up
 * a keyboard group, which key presses a control and what slides. A view
 * spreads the props these helpers return; the kit finds elements only by the
 * attribute names below, never by a class name or a tag. Written by hand
 * elsewhere, these attributes are refused by the linter, so renaming one here
 * renames it everywhere.
 *
 * While developing and under test, a hook that needs a mark it cannot find
 * throws (`missingMark`): a view that stops providing one fails its own test.
 */

export const markNames = {
  /** A page's header: a new view is scrolled to it. */
  header: 'data-view-header',
  /** A page's heading: a new view puts focus on it. */
  heading: 'data-view-heading',
  /** The card holding a level's controls: focus falls back to its first live one. */
  card: 'data-view-card',
  /** The verdict on the last answer, brought into view when it is given. */
  verdict: 'data-verdict',
  /** The way on: takes focus when it appears, and comes into view with the verdict. */
  wayOn: 'data-next-button',
  /** A keyboard group: one Tab stop, arrows inside (set by the kit on the group's element). */
  rovingGroup: 'data-roving',
  /** One item of a keyboard group; the value "entry" marks the item Tab enters at. */
  rovingItem: 'data-roving-item',
  /** The key that presses a control from anywhere on the page. */
  shortcut: 'aria-keyshortcuts',
  /** The thing an element shows, slid from where it stood before. */
  motion: 'data-motion',
  /** The thing a new entry slides in from. */
  motionFrom: 'data-motion-from',
  /** A wrapper whose entries slide in one after another. */
  motionCascade: 'data-motion-cascade',
} as const;

export type MarkName = (typeof markNames)[keyof typeof markNames];

/** The selector for every element carrying the mark. */
export function marked(name: MarkName): string {
  return `[${name}]`;
}

/** The first element under `root` carrying the mark. */
export function findMark<E extends Element = HTMLElement>(root: ParentNode, name: MarkName): E | null {
  return root.querySelector<E>(marked(name));
}

/** Every element under `root` carrying the mark, in document order. */
export function findMarks<E extends Element = HTMLElement>(root: ParentNode, name: MarkName): E[] {
  return Array.from(root.querySelectorAll<E>(marked(name)));
}

/**
 * A hook needed a mark the page does not carry. Loud while developing and
 * under test, so the view that forgot it fails; a student's page goes on
 * without what the mark would have given.
 */
export function missingMark(hook: string, name: MarkName, what: string): void {
  if (import.meta.env.DEV) throw new Error(`${hook}: ${what}, but no element carries ${name}`);
}

export const headerMark = { [markNames.header]: '' } as const;
export const headingMark = { [markNames.heading]: '' } as const;
export const cardMark = { [markNames.card]: '' } as const;
export const verdictMark = { [markNames.verdict]: '' } as const;
export const wayOnMark = { [markNames.wayOn]: '' } as const;
export const cascadeMark = { [markNames.motionCascade]: '' } as const;

/** The way on only where `forward` holds: a row of buttons of which one leads on. */
export function wayOnMarkIf(forward: boolean): { [markNames.wayOn]?: '' } {
  return forward ? wayOnMark : {};
}

export type RovingItemMark = { [markNames.rovingItem]: '' | 'entry' };

/** An item of a keyboard group; `entry`: the one being worked on, where Tab enters the group. */
export function rovingItem(entry = false): RovingItemMark {
  return { [markNames.rovingItem]: entry ? 'entry' : '' };
}

/** The key that presses this control; none, no shortcut. */
export function shortcutMark(key: string | undefined): { [markNames.shortcut]?: string } {
  return key === undefined ? {} : { [markNames.shortcut]: key };
}

export type MotionMark = { [markNames.motion]?: string; [markNames.motionFrom]?: string };

/**
 * This element shows the thing `key` (none: nothing that slides); new here,
 * it slides in from where the thing `from` stood.
 */
export function motionMark(key: string | undefined, from?: string): MotionMark {
  if (key === undefined) return {};
  return from === undefined ? { [markNames.motion]: key } : { [markNames.motion]: key, [markNames.motionFrom]: from };
}
