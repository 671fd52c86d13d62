import { act, within } from '@testing-library/react';
import type { UserEvent } from '@testing-library/user-event';
import { expect } from 'vitest';

/** The buttons a composite lets arrows reach: its enabled ones, in order. */
export function liveItems(group: HTMLElement): HTMLButtonElement[] {
  return within(group)
    .getAllByRole('button')
    .filter((b): b is HTMLButtonElement => b instanceof HTMLButtonElement && !b.disabled);
}

/**
 * Crosses one composite by keys and checks it behaves as one: a single Tab
 * stop among its items, arrows that step in the group's direction, Home and
 * End that jump to its first and last enabled item.
 */
export async function expectCrossedByKeys(user: UserEvent, group: HTMLElement) {
  const items = liveItems(group);
  const name = group.getAttribute('aria-label');
  expect(
    items.filter((b) => b.tabIndex === 0),
    `${name}: one tab stop`,
  ).toHaveLength(1);
  expect(
    items.filter((b) => b.tabIndex === -1),
    `${name}: the other items out of the Tab order`,
  ).toHaveLength(items.length - 1);
  const vertical = group.getAttribute('aria-orientation') === 'vertical';
  const [next, previous] = vertical ? ['{ArrowDown}', '{ArrowUp}'] : ['{ArrowRight}', '{ArrowLeft}'];
  act(() => items[0].focus());
  await user.keyboard('{End}');
  expect(items[items.length - 1], `${name}: End`).toHaveFocus();
  await user.keyboard('{Home}');
  expect(items[0], `${name}: Home`).toHaveFocus();
  if (items.length > 1) {
    await user.keyboard(next);
    expect(items[1], `${name}: next`).toHaveFocus();
    await user.keyboard(previous);
    expect(items[0], `${name}: previous`).toHaveFocus();
  }
}

/** What a screen reader is told by a live region: the text of each node put into it. */
export function heardIn(region: Element): { heard: string[]; stop: () => void } {
  const heard: string[] = [];
  const take = (records: MutationRecord[]) => {
    for (const record of records) for (const node of record.addedNodes) heard.push(node.textContent ?? '');
  };
  const observer = new MutationObserver(take);
  observer.observe(region, { childList: true, subtree: true });
  return {
    heard,
    stop: () => {
      take(observer.takeRecords());
      observer.disconnect();
    },
  };
}
