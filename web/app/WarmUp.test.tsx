import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LessonApp } from './LessonApp';
import { fakeAudioForEachTest } from '../testing/fakeAudioContext';
import { fakeIdleForEachTest } from '../testing/fakeIdle';

// The whole app with its real pages: the warm-up is judged by what the student
// would notice, and by what the browser is asked to lay out.
const audio = fakeAudioForEachTest();
const idle = fakeIdleForEachTest();

/** The class lists of the screens handed to the browser for layout, in order. */
let laidOut: string[];
beforeEach(() => {
  laidOut = [];
  // jsdom lays nothing out: every box is empty, as its own would be.
  const empty = { x: 0, y: 0, top: 0, left: 0, bottom: 0, right: 0, width: 0, height: 0, toJSON: () => ({}) };
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    if (this.isConnected && this.closest('[aria-hidden="true"]')) laidOut.push(this.firstElementChild?.className ?? '');
    return empty;
  });
});
afterEach(() => vi.restoreAllMocks());

const homeTitle = () => screen.getByRole('heading', { level: 1, name: '冒泡排序互动闯关' });
const warmScreens = [
  'interactive-page',
  'interactive-page code-interactive-page',
  'interactive-page code-completion-page',
  'interactive-page bubble-upgrade-page',
];

/** Idle moments until the warm-up asks for no more, checking the home page after each. */
function idleUntilDone(check: () => void = () => {}) {
  for (let moments = 0; idle.pending() > 0; moments++) {
    if (moments > 50) throw new Error('the warm-up never ended');
    act(() => idle.run());
    check();
  }
}

/** What the student can reach or perceive: every element not hidden by itself or an ancestor. */
function perceivable(): Element[] {
  return Array.from(document.body.querySelectorAll('*')).filter(
    (e) => !e.closest('[hidden], [aria-hidden="true"], [inert]') && !(e as HTMLElement).style?.display?.includes('none'),
  );
}

describe('the warm-up of the home page', () => {
  it('lays out each stage screen once while idle, unseen, unreachable and silent, then takes it away', () => {
    const getItem = vi.spyOn(Storage.prototype, 'getItem');
    const scrolls = [vi.spyOn(window, 'scrollBy').mockImplementation(() => {}), vi.spyOn(window, 'scrollTo').mockImplementation(() => {})];
    render(<LessonApp />);
    const home = perceivable();
    // React's own scheduler may hold one.
    const timers = vi.getTimerCount();
    expect(homeTitle()).toHaveFocus();
    // Nothing before the browser is idle: the home page is drawn alone.
    expect(document.querySelectorAll('.interactive-page')).toHaveLength(0);

    idleUntilDone(() => {
      // Not even hidden: nothing that searches the page meets a stage screen on the home page.
      expect(document.querySelectorAll('.interactive-page')).toHaveLength(0);
      expect(perceivable()).toEqual(home);
      expect(homeTitle()).toHaveFocus();
      expect(screen.getAllByRole('heading', { level: 1 })).toHaveLength(1);
    });

    expect(laidOut).toEqual(warmScreens);
    // Gone once laid out, and nothing left behind: no sound, no timer, no stored override read, no scroll.
    expect(document.querySelectorAll('.interactive-page')).toHaveLength(0);
    expect(document.querySelectorAll('[aria-hidden="true"][inert]')).toHaveLength(0);
    expect(audio.contexts).toHaveLength(0);
    expect(vi.getTimerCount()).toBe(timers);
    expect(getItem).not.toHaveBeenCalled();
    for (const scroll of scrolls) expect(scroll).not.toHaveBeenCalled();
    expect(homeTitle()).toHaveFocus();
  });

  it('runs once: the home page shown again after it asks for no idle time', () => {
    render(<LessonApp />);
    idleUntilDone();
    const asked = idle.requested();
    act(() => screen.getByRole('button', { name: /第三阶段/ }).click());
    act(() => screen.getByRole('button', { name: '返回体验首页' }).click());
    homeTitle();
    expect(idle.requested()).toBe(asked);
    expect(idle.pending()).toBe(0);
    expect(laidOut).toEqual(warmScreens);
  });

  it('left unfinished for a stage, it calls off what waits and finishes on the next visit home', () => {
    render(<LessonApp />);
    act(() => idle.run());
    act(() => idle.run());
    expect(idle.pending()).toBeGreaterThan(0);
    act(() => screen.getByRole('button', { name: /第二阶段/ }).click());
    expect(idle.pending()).toBe(0);
    expect(document.querySelectorAll('.interactive-page')).toHaveLength(1);
    act(() => screen.getByRole('button', { name: '返回冒泡模块' }).click());
    laidOut = [];
    idleUntilDone();
    expect(laidOut).toEqual(warmScreens);
    expect(document.querySelectorAll('.interactive-page')).toHaveLength(0);
  });
});
