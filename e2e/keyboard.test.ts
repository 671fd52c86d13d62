// The whole lesson by keyboard alone, through the real launcher in Debian's
// Chromium: the lesson walk's own path (every level, its wrong answer first),
// each move a key press. It counts the Tab presses a student needs, and checks
// that each new level starts on its heading and that no key leaves focus on a
// control hidden under the flag dock.
import { describe, expect, it } from 'vitest';
import { lessonInBrowser } from './harness';
import { focusUnderSticky, headingFocusProblem, showsNewView } from './keyboardChecks';
import { keyboardDriver, pressesOf } from './keyboardDriver';
import { holdStill, lessonStates } from './lessonWalk';

const shared = lessonInBrowser();

/** Tab presses (Shift+Tab included) the whole walk may take. */
const tabBudget = 150;

describe('the lesson by keyboard alone', () => {
  it.each([
    [1366, 768],
    [390, 844],
  ])(
    'at %i×%i takes at most 150 Tab presses, starts each level on its heading and never hides focus',
    { timeout: 600_000 },
    async (width, height) => {
      const context = await shared.browser.newContext({ viewport: { width, height } });
      const page = await context.newPage();
      const driver = keyboardDriver(page);
      const problems: string[] = [];
      let where = 'home';
      driver.afterKey = async (key) => {
        const hidden = await driver.evaluate(focusUnderSticky);
        if (hidden) problems.push(`${where}, after ${key}: ${hidden}`);
      };
      const tabsBy = new Map<string, number>();
      const tabs = () => pressesOf(driver.keys, 'Tab') + pressesOf(driver.keys, 'Shift+Tab');

      await driver.goto(shared.lesson.url);
      await holdStill(driver);
      for (const state of lessonStates) {
        where = state.name;
        const before = tabs();
        await state.reach(driver);
        if (showsNewView(state)) {
          const focus = await driver.evaluate(headingFocusProblem);
          if (focus) problems.push(`${state.name}: ${focus}`);
        }
        const part = state.name.split('-')[0];
        tabsBy.set(part, (tabsBy.get(part) ?? 0) + tabs() - before);
      }
      for (const e of await driver.errors()) problems.push(`error: ${e}`);

      const keys = [...driver.keys].map(([key, n]) => `${key} ${n}`).join(', ');
      console.info(
        `keyboard walk at ${width}×${height}: ${tabs()} Tab presses (${[...tabsBy].map(([s, n]) => `${s} ${n}`).join(', ')}); all keys: ${keys}`,
      );
      expect(problems).toEqual([]);
      expect(tabs()).toBeLessThanOrEqual(tabBudget);
      await context.close();
    },
  );
});
