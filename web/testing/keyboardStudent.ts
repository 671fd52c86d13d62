/**
 * A student who plays the lesson with the keyboard alone, in jsdom, behind a
 * screen reader: the walk's drivers click, this one gets to each target with
 * Tab, Shift+Tab and the arrows of its group and presses Enter, while what a
 * screen reader would say is written down line by line.
 */
import { act, waitFor, within } from '@testing-library/react';
import type { UserEvent } from '@testing-library/user-event';
import { virtual } from '@guidepup/virtual-screen-reader';
import type { LessonDriver, Target } from '../../e2e/drivers';

const waitMs = 3000;

/** Out of reach for every user: the home page's unseen warm-up screens, a closed popover. */
function unseen(el: Element): boolean {
  return el.closest('[aria-hidden="true"], [inert], [hidden]') !== null;
}

function matches(target: Target): HTMLElement[] {
  const pool = [...document.querySelectorAll<HTMLElement>(target.css ?? 'button, [role="button"]')].filter((el) => !unseen(el));
  let found = pool;
  if (target.name !== undefined) {
    const named = new Set(within(document.body).queryAllByRole('button', { name: target.name }));
    found = found.filter((el) => named.has(el));
  }
  if (target.text !== undefined) found = found.filter((el) => (el.textContent ?? '').includes(target.text!));
  if (target.nth !== undefined) return found[target.nth] ? [found[target.nth]] : [];
  return found;
}

const disabled = (el: Element) => (el as HTMLButtonElement).disabled === true;

const groupOf = (el: Element | null) => el?.parentElement?.closest('[data-roving]') ?? null;

/** Roles a screen reader names on the way in; a group of these without a name leaves the student guessing. */
const groupRoles = new Set(['toolbar', 'group', 'radiogroup', 'dialog', 'alertdialog', 'listbox', 'menu', 'menubar', 'tablist', 'grid']);

function nameOf(el: Element): string {
  const label = el.getAttribute('aria-label');
  if (label) return label.trim();
  const ids = el.getAttribute('aria-labelledby');
  if (ids)
    return ids
      .split(/\s+/)
      .map((id) => document.getElementById(id)?.textContent ?? '')
      .join(' ')
      .trim();
  return '';
}

/** The groups around an element, outermost first, as a screen reader lists them on entering. */
function groupsAround(el: Element | null): Element[] {
  const found: Element[] = [];
  for (let at = el?.parentElement ?? null; at; at = at.parentElement) {
    const role = at.getAttribute('role');
    if (role !== null && groupRoles.has(role)) found.unshift(at);
  }
  return found;
}

export interface Heard {
  /** What was pressed, then what was said after it, line by line. */
  lines: string[];
  /** Groups entered without a name: each is a fault. */
  unnamed: string[];
}

/**
 * Starts the screen reader on the page and a log of what it says. Each
 * `press` adds the key's line and, below it, every phrase said since: the
 * groups entered by focus (role and name), the focused control as the reader
 * speaks it, and what live regions announce.
 */
export async function listen(): Promise<{ heard: Heard; mark: (line: string) => Promise<void>; stop: () => Promise<void> }> {
  const heard: Heard = { lines: [], unnamed: [] };
  let spokenSoFar = 0;
  let last: Element | null = null;
  const entered: string[] = [];
  const onFocusIn = (event: FocusEvent) => {
    const el = event.target instanceof Element ? event.target : null;
    const before = new Set(groupsAround(last));
    for (const group of groupsAround(el)) {
      if (before.has(group)) continue;
      const role = group.getAttribute('role') ?? '';
      const line = `${role}, ${nameOf(group) || '(no name)'}`;
      // The reader itself names a dialog on the way in.
      if (!role.endsWith('dialog')) entered.push(`enter ${line}`);
      if (!nameOf(group)) heard.unnamed.push(line);
    }
    last = el;
  };
  document.addEventListener('focusin', onFocusIn);
  await virtual.start({ container: document.body });
  // A page that has just loaded is read from its top: what is said up to its first heading.
  for (let i = 0; i < 40 && !(await virtual.lastSpokenPhrase()).startsWith('heading,'); i++) await virtual.next();
  const opening = await virtual.spokenPhraseLog();
  heard.lines.push('(the page loads)', ...opening.map((l) => `  ${l}`));
  spokenSoFar = opening.length;

  // A reader tells a change of state of the control in focus (a popover opened, a toggle pressed) as it happens.
  const statesOf = (el: Element | null) =>
    el === null ? '' : ['aria-expanded', 'aria-pressed', 'aria-checked'].map((a) => el.getAttribute(a) ?? '').join(' ');
  let stateBefore = '';
  let focusedBefore: Element | null = null;
  const mark = async (line: string) => {
    // The reader's own focus and live-region handlers run a tick after the event.
    await act(() => new Promise<void>((done) => setTimeout(done, 0)));
    const spoken = await virtual.spokenPhraseLog();
    const fresh = spoken.slice(spokenSoFar);
    spokenSoFar = spoken.length;
    const focused = document.activeElement;
    const changed: string[] = [];
    if (focused === focusedBefore && focused !== null && statesOf(focused) !== stateBefore) {
      const expanded = focused.getAttribute('aria-expanded');
      const pressed = focused.getAttribute('aria-pressed') ?? focused.getAttribute('aria-checked');
      if (expanded !== null) changed.push(expanded === 'true' ? 'expanded' : 'collapsed');
      if (pressed !== null) changed.push(pressed === 'true' ? 'pressed' : 'not pressed');
    }
    stateBefore = statesOf(focused);
    focusedBefore = focused;
    heard.lines.push(line, ...entered.splice(0).map((l) => `  ${l}`), ...fresh.map((l) => `  ${l}`), ...changed.map((l) => `  ${l}`));
  };
  const stop = async () => {
    document.removeEventListener('focusin', onFocusIn);
    await virtual.stop();
  };
  return { heard, mark, stop };
}

/** The keys that take focus from where it is to `target`, pressed one by one until it is there. */
async function reach(target: HTMLElement, press: (key: string, label: string) => Promise<void>) {
  const group = groupOf(target);
  const arrived = () => {
    const active = document.activeElement;
    return active === target || (group !== null && groupOf(active) === group);
  };
  // Which way round is shorter is not known without laying out the order: forward first, back if it wraps past.
  const before = (document.activeElement?.compareDocumentPosition(target) ?? 0) & Node.DOCUMENT_POSITION_PRECEDING;
  for (let i = 0; !arrived(); i++) {
    if (i > 120) throw new Error(`no Tab stop leads to ${target.outerHTML.slice(0, 120)}`);
    await press(before ? '{Shift>}{Tab}{/Shift}' : '{Tab}', before ? 'Shift+Tab' : 'Tab');
  }
  if (group === null || document.activeElement === target) return;
  const items = [...group.querySelectorAll<HTMLElement>('button')].filter((el) => groupOf(el) === group && !disabled(el));
  const from = items.indexOf(document.activeElement as HTMLElement);
  const to = items.indexOf(target);
  const vertical = group.getAttribute('aria-orientation') === 'vertical';
  const [next, previous] = vertical ? ['ArrowDown', 'ArrowUp'] : ['ArrowRight', 'ArrowLeft'];
  const ways: string[][] = [
    Array<string>(Math.abs(to - from)).fill(to > from ? next : previous),
    ['Home', ...Array<string>(to).fill(next)],
    ['End', ...Array<string>(items.length - 1 - to).fill(previous)],
  ];
  for (const key of ways.reduce((best, way) => (way.length < best.length ? way : best))) await press(`{${key}}`, key);
  if (document.activeElement !== target) throw new Error(`the arrows of its group do not reach ${target.outerHTML.slice(0, 120)}`);
}

/**
 * The walk's driver for jsdom: every click is Tab to the target's stop, the
 * arrows inside its group, and Enter; every key is written to the log.
 */
export function keyboardStudent(user: UserEvent, mark: (line: string) => Promise<void>): LessonDriver & { keys: number } {
  const press = async (keys: string, label: string) => {
    await user.keyboard(keys);
    driver.keys++;
    await mark(label);
  };
  const driver: LessonDriver & { keys: number } = {
    engine: 'jsdom',
    keys: 0,
    goto: () => Promise.resolve(),
    click: async (target) => {
      const el = await waitFor(
        () => {
          const found = matches(target);
          if (found.length !== 1) throw new Error(`${found.length} elements match ${JSON.stringify(target)}`);
          if (disabled(found[0])) throw new Error(`${JSON.stringify(target)} is disabled`);
          return found[0];
        },
        { timeout: waitMs },
      );
      await reach(el, press);
      await press('{Enter}', `Enter「${target.name ?? target.text ?? (el.textContent ?? '').trim()}」`);
    },
    count: (target) => Promise.resolve(matches(target).length),
    waitFor: (css, options = {}) =>
      waitFor(
        () => {
          const found = [...document.querySelectorAll(css)].filter(
            (el) => !unseen(el) && (options.text === undefined || (el.textContent ?? '').includes(options.text)),
          );
          if (options.gone ? found.length > 0 : found.length === 0) throw new Error(`waiting for ${css} ${JSON.stringify(options)}`);
        },
        { timeout: waitMs },
      ),
    evaluate: <A, R>(fn: (arg: A) => R | Promise<R>, arg?: A) => Promise.resolve(fn(arg as A)),
    setViewport: () => Promise.resolve(),
    restPointer: () => Promise.resolve(),
    errors: () => Promise.resolve([]),
    close: () => Promise.resolve(),
  };
  return driver;
}
