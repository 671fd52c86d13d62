import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { fakeIdleForEachTest } from '../testing/fakeIdle';

// The root view is tested on its own: each page is replaced by a marker that
// exposes the callbacks it was handed, and the questionnaire card's paragraph
// when it was handed one, so only the page flow is under test. The page named
// by `failingPage` throws while drawing instead. The browser is never idle
// here, so the home page's warm-up (tested on its own) draws nothing.
let failingPage: string | null = null;
fakeIdleForEachTest();

function fakePage(name: string) {
  return (props: Record<string, unknown>) => {
    if (name === failingPage) throw new Error(`${name} failed to draw`);
    return (
      <div data-testid="page" data-page={name} data-left-stage={props.leftStage as number | undefined}>
        {Object.keys(props)
          .filter((key) => typeof props[key] === 'function')
          .sort()
          .map((key) => (
            <button key={key} type="button" data-callback onClick={props[key] as () => void}>
              {key}
            </button>
          ))}
        {props.survey as ReactNode}
        {props.trace as ReactNode}
      </div>
    );
  };
}

vi.mock('./TrialHomePage', () => ({ TrialHomePage: fakePage('trial-home') }));
vi.mock('../stage1/BubbleInteractiveDemoPage', () => ({ BubbleInteractiveDemoPage: fakePage('bubble-interactive-demo') }));
vi.mock('../stage2/BubbleCodeDemoPage', () => ({ BubbleCodeDemoPage: fakePage('bubble-code-demo') }));
vi.mock('../stage2/BubbleCodeCompletionPage', () => ({ BubbleCodeCompletionPage: fakePage('bubble-code-completion') }));
vi.mock('../stage3/BubbleUpgradeDemoPage', () => ({ BubbleUpgradeDemoPage: fakePage('bubble-upgrade-demo') }));

const { LessonApp } = await import('./LessonApp');

const shownPage = () => screen.getByTestId('page').getAttribute('data-page');
const shownCallbacks = () => Array.from(document.querySelectorAll('[data-callback]')).map((b) => b.textContent);

describe('LessonApp', () => {
  it('starts on the home page with exactly its three ways out', () => {
    render(<LessonApp />);
    expect(screen.getAllByTestId('page')).toHaveLength(1);
    expect(shownPage()).toBe('trial-home');
    expect(shownCallbacks()).toEqual(['onCodeDemo', 'onInteractiveDemo', 'onUpgradeDemo']);
  });

  it.each([
    // [path of callbacks pressed from home, page reached, callbacks that page receives]
    [['onInteractiveDemo'], 'bubble-interactive-demo', ['onBack', 'onNext']],
    [['onCodeDemo'], 'bubble-code-demo', ['onBack', 'onNext']],
    [['onUpgradeDemo'], 'bubble-upgrade-demo', ['onBack']],
    [['onInteractiveDemo', 'onNext'], 'bubble-code-demo', ['onBack', 'onNext']],
    [['onCodeDemo', 'onNext'], 'bubble-code-completion', ['onBackToModule', 'onNextStage', 'onRestart']],
    [['onCodeDemo', 'onNext', 'onRestart'], 'bubble-code-demo', ['onBack', 'onNext']],
    [['onCodeDemo', 'onNext', 'onNextStage'], 'bubble-upgrade-demo', ['onBack']],
    [['onCodeDemo', 'onNext', 'onBackToModule'], 'trial-home', ['onCodeDemo', 'onInteractiveDemo', 'onUpgradeDemo']],
    [['onInteractiveDemo', 'onBack'], 'trial-home', ['onCodeDemo', 'onInteractiveDemo', 'onUpgradeDemo']],
    [['onCodeDemo', 'onBack'], 'trial-home', ['onCodeDemo', 'onInteractiveDemo', 'onUpgradeDemo']],
    [['onUpgradeDemo', 'onBack'], 'trial-home', ['onCodeDemo', 'onInteractiveDemo', 'onUpgradeDemo']],
  ])('after %j shows %s', async (presses, page, callbacks) => {
    const user = userEvent.setup();
    render(<LessonApp />);
    for (const press of presses) {
      await user.click(screen.getByRole('button', { name: press }));
    }
    expect(screen.getAllByTestId('page')).toHaveLength(1);
    expect(shownPage()).toBe(page);
    expect(shownCallbacks()).toEqual(callbacks);
  });

  it.each([
    // the stage pages place the questionnaire card the root hands them
    [['onCodeDemo', 'onNext'], '可以先继续第三阶段，也可以现在扫码反馈。'],
    [['onUpgradeDemo'], '可以点击按钮打开问卷，也可以微信扫码填写。'],
  ])('after %j hands over the survey card that says %s', async (presses, paragraph) => {
    const user = userEvent.setup();
    render(<LessonApp />);
    for (const press of presses) {
      await user.click(screen.getByRole('button', { name: press }));
    }
    expect(screen.getByTestId('page').querySelector('.compact-survey-card p')).toHaveTextContent(paragraph);
  });

  it.each([
    // [path of callbacks pressed from home, the program the trace player is handed, or null where no page offers it]
    [
      ['onCodeDemo', 'onNext'],
      ['#include <bits/stdc++.h>', '5 2 8 1 4'],
    ],
    [['onUpgradeDemo'], ['for(int i = 1; i <= n - 1; i++){', '3 6 7 5 8']],
    [
      ['onCodeDemo', 'onNext', 'onNextStage'],
      ['for(int i = 1; i <= n - 1; i++){', '3 6 7 5 8'],
    ],
    [['onInteractiveDemo'], null],
    [['onCodeDemo'], null],
  ])('after %j hands over the trace player of %j', async (presses, program) => {
    const user = userEvent.setup();
    render(<LessonApp />);
    for (const press of presses) {
      await user.click(screen.getByRole('button', { name: press }));
    }
    const open = screen.queryByRole('button', { name: '看代码运行' });
    if (program === null) return expect(open).toBeNull();
    await user.click(open!);
    const dialog = screen.getByRole('dialog', { name: '看代码运行' });
    const [firstLine, array] = program;
    expect(dialog.querySelector('.trace-code li')?.textContent).toBe(firstLine);
    expect([...dialog.querySelectorAll('.trace-cell')].map((c) => c.textContent).join(' ')).toBe(array);
  });

  it.each([
    // [path of callbacks pressed from home, the stage whose card the home page is told to focus]
    [[], undefined],
    [['onInteractiveDemo', 'onBack'], '1'],
    [['onCodeDemo', 'onBack'], '2'],
    [['onCodeDemo', 'onNext', 'onBackToModule'], '2'],
    [['onInteractiveDemo', 'onNext', 'onBack'], '2'],
    [['onCodeDemo', 'onNext', 'onNextStage', 'onBack'], '3'],
    [['onUpgradeDemo', 'onBack'], '3'],
  ])('back home after %j, hands the home page stage %s as the one just left', async (presses, stage) => {
    const user = userEvent.setup();
    render(<LessonApp />);
    for (const press of presses) {
      await user.click(screen.getByRole('button', { name: press }));
    }
    expect(shownPage()).toBe('trial-home');
    expect(screen.getByTestId('page').dataset.leftStage).toBe(stage);
  });

  it('mounts a page afresh when it is shown again', async () => {
    const user = userEvent.setup();
    render(<LessonApp />);
    await user.click(screen.getByRole('button', { name: 'onCodeDemo' }));
    const first = screen.getByTestId('page');
    await user.click(screen.getByRole('button', { name: 'onBack' }));
    await user.click(screen.getByRole('button', { name: 'onCodeDemo' }));
    expect(screen.getByTestId('page')).not.toBe(first);
  });

  it('keeps the page out of the address and the history', async () => {
    const user = userEvent.setup();
    const before = { href: window.location.href, length: window.history.length };
    render(<LessonApp />);
    await user.click(screen.getByRole('button', { name: 'onUpgradeDemo' }));
    expect(window.location.href).toBe(before.href);
    expect(window.history.length).toBe(before.length);
  });

  describe('a page that throws while drawing', () => {
    beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));
    afterEach(() => {
      failingPage = null;
      vi.restoreAllMocks();
    });

    it.each([['onInteractiveDemo'], ['onCodeDemo'], ['onUpgradeDemo']])(
      'after %s leaves a short message and the way home',
      async (press) => {
        const user = userEvent.setup();
        render(<LessonApp />);
        failingPage = {
          onInteractiveDemo: 'bubble-interactive-demo',
          onCodeDemo: 'bubble-code-demo',
          onUpgradeDemo: 'bubble-upgrade-demo',
        }[press]!;
        await user.click(screen.getByRole('button', { name: press }));
        expect(screen.getByRole('alert')).toHaveTextContent('这一页出了问题。');
        expect(screen.queryByTestId('page')).toBeNull();
        await user.click(screen.getByRole('button', { name: '返回体验首页' }));
        expect(shownPage()).toBe('trial-home');
        // The next page stands on its own, not behind the failed one's message.
        failingPage = null;
        await user.click(screen.getByRole('button', { name: press }));
        expect(screen.queryByRole('alert')).toBeNull();
      },
    );

    it('on the home page itself draws home afresh from the button', async () => {
      failingPage = 'trial-home';
      const user = userEvent.setup();
      render(<LessonApp />);
      expect(screen.getByRole('alert')).toBeInTheDocument();
      failingPage = null;
      await user.click(screen.getByRole('button', { name: '返回体验首页' }));
      expect(shownPage()).toBe('trial-home');
    });
  });
});
