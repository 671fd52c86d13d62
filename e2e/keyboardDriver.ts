// The lesson walk played by keyboard alone. `click` finds its target as the
// student would see it, then brings focus there the shortest way a student who
// knows the page would take (Tab or Shift+Tab to the right stop, arrows, Home
// or End inside a composite, the key a control names as its shortcut) and
// presses Enter. Nothing is focused or clicked from script: every move is a key
// press, checked against where focus really lands, and counted.
import type { Locator, Page } from 'playwright-core';
import { playwrightDriver, type LessonDriver, type Target } from './drivers';

/** Every key pressed so far, by name ("Tab", "Shift+Tab", "ArrowRight", "Enter", "3"...). */
export type KeyCounts = Map<string, number>;

export interface KeyboardDriver extends LessonDriver {
  readonly keys: KeyCounts;
  /** Runs after every key press, with the key: a check of where focus landed. */
  afterKey?: (key: string) => Promise<void>;
}

const waitMs = 30_000;
const targetAttribute = 'data-keyboard-target';

interface KeyPlan {
  keys: string[];
  /** Enter must still be pressed on the target; a shortcut key acts by itself. */
  activate: boolean;
}

/**
 * Runs in the page: the keys that take focus from where it is to the marked
 * target. A composite (a `[data-roving]` group) is entered at its one tab
 * stop and crossed by arrows, or Home or End when that is shorter.
 */
function planKeys(attribute: string): KeyPlan {
  const target = document.querySelector(`[${attribute}]`) as HTMLElement;
  const shortcut = target.getAttribute('aria-keyshortcuts');
  if (shortcut && /^\S$/.test(shortcut) && !(target as HTMLButtonElement).disabled) return { keys: [shortcut], activate: false };
  const active = document.activeElement;
  if (active === target) return { keys: [], activate: true };

  const shown = (el: Element) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const enabled = (el: Element) => !(el as HTMLButtonElement).disabled;
  const controls = [...document.querySelectorAll<HTMLElement>('button, a[href], input, select, textarea, [tabindex]')].filter(
    (el) => shown(el) && enabled(el),
  );
  const tabbable = controls.filter((el) => el.tabIndex >= 0);
  const groupOf = (el: Element | null) => el?.parentElement?.closest('[data-roving]') ?? null;
  const group = groupOf(target);
  const keys: string[] = [];

  let from: Element | null = active;
  if (!group || groupOf(active) !== group) {
    const stop = group ? tabbable.find((el) => groupOf(el) === group) : target;
    if (!stop) throw new Error(`no tab stop leads to ${target.outerHTML.slice(0, 120)}`);
    const at = tabbable.indexOf(stop);
    // Tab from a stop goes to the next one; from elsewhere (a heading, the
    // body) to the first stop after it, and Shift+Tab to the last before it.
    const here = active ? tabbable.indexOf(active as HTMLElement) : -1;
    const preceding =
      !active || active === document.body
        ? 0
        : tabbable.filter((el) => active.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_PRECEDING).length;
    const [tabFrom, shiftFrom] = here >= 0 ? [here, here] : [preceding - 1, active === document.body ? tabbable.length : preceding];
    const forward = at > tabFrom ? at - tabFrom : Infinity;
    const backward = at < shiftFrom ? shiftFrom - at : Infinity;
    if (forward === Infinity && backward === Infinity) throw new Error('no way by Tab to the stop');
    keys.push(...Array<string>(Math.min(forward, backward)).fill(forward <= backward ? 'Tab' : 'Shift+Tab'));
    from = stop;
  }
  if (group && from !== target) {
    const items = controls.filter((el) => groupOf(el) === group);
    const vertical = group.getAttribute('aria-orientation') === 'vertical';
    const [next, previous] = vertical ? ['ArrowDown', 'ArrowUp'] : ['ArrowRight', 'ArrowLeft'];
    const i = items.indexOf(from as HTMLElement);
    const t = items.indexOf(target);
    if (i < 0 || t < 0) throw new Error('the composite holds neither focus nor the target among its items');
    const ways = [
      Array<string>(Math.abs(t - i)).fill(t > i ? next : previous),
      ['Home', ...Array<string>(t).fill(next)],
      ['End', ...Array<string>(items.length - 1 - t).fill(previous)],
    ];
    keys.push(...ways.reduce((best, way) => (way.length < best.length ? way : best)));
  }
  return { keys, activate: true };
}

function locate(page: Page, target: Target): Locator {
  let found = page.locator(target.css ?? 'button, [role="button"]');
  if (target.name !== undefined) found = found.and(page.getByRole('button', { name: target.name, exact: true }));
  if (target.text !== undefined) found = found.filter({ hasText: target.text });
  found = found.filter({ visible: true });
  return target.nth === undefined ? found : found.nth(target.nth);
}

export function keyboardDriver(page: Page): KeyboardDriver {
  const base = playwrightDriver(page);
  const keys: KeyCounts = new Map();
  const driver: KeyboardDriver = {
    ...base,
    keys,
    click: async (target) => {
      const found = locate(page, target);
      await found.waitFor({ timeout: waitMs });
      const deadline = Date.now() + waitMs;
      while (!(await found.isEnabled())) {
        if (Date.now() > deadline) throw new Error(`no enabled element matches ${JSON.stringify(target)}`);
        await new Promise((r) => setTimeout(r, 30));
      }
      await found.evaluate((el, attribute) => {
        for (const old of document.querySelectorAll(`[${attribute}]`)) old.removeAttribute(attribute);
        el.setAttribute(attribute, '');
      }, targetAttribute);
      // A plan is made from the page as it stands; a roving stop that moved
      // meanwhile shows up as focus elsewhere, and the rest is planned again.
      for (let attempt = 0; ; attempt++) {
        const plan = await page.evaluate(planKeys, targetAttribute);
        for (const key of plan.keys) {
          await page.keyboard.press(key);
          keys.set(key, (keys.get(key) ?? 0) + 1);
          await driver.afterKey?.(key);
        }
        if (!plan.activate) return;
        const there = await page.evaluate((attribute) => document.activeElement?.hasAttribute(attribute) ?? false, targetAttribute);
        if (there) break;
        if (attempt === 2) {
          const where = await page.evaluate(() => document.activeElement?.outerHTML.slice(0, 160) ?? 'nothing');
          throw new Error(`keys ${plan.keys.join(' ')} left focus on ${where}, not on ${JSON.stringify(target)}`);
        }
      }
      await page.keyboard.press('Enter');
      keys.set('Enter', (keys.get('Enter') ?? 0) + 1);
      await driver.afterKey?.('Enter');
    },
  };
  return driver;
}

/** The count of one key, Shift+Tab apart from Tab. */
export function pressesOf(keys: KeyCounts, key: string): number {
  return keys.get(key) ?? 0;
}
