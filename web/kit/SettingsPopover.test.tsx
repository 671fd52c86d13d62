import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import {
  initialSettingsState,
  reduceSettings,
  SettingsPopover,
  type LessonSettings,
  type SettingsAction,
  type SettingsState,
} from './SettingsPopover';
import { useStage } from './useStage';
import { AudioSettings } from './audio';

const stage1Defaults: LessonSettings = {
  soundEffectsEnabled: AudioSettings.soundEffectsEnabled,
  backgroundMusicEnabled: AudioSettings.backgroundMusicEnabled,
  autoNextEnabled: AudioSettings.autoNextEnabled,
};

const hintText = '第二阶段暂不接入音乐循环，只保留统一设置入口。';

function Harness({ initial, panelClassName, hint }: { initial: LessonSettings; panelClassName?: string; hint?: string }) {
  const { state: s, dispatch } = useStage<SettingsState, SettingsAction>(reduceSettings, () => initialSettingsState(initial));
  return (
    <div>
      <SettingsPopover
        open={s.settingsOpen}
        onToggleOpen={() => dispatch({ type: 'toggleSettingsOpen' })}
        settings={s.settings}
        onToggleSetting={(key) => dispatch({ type: 'toggleSetting', key })}
        panelClassName={panelClassName}
        hint={hint}
      />
      <output data-testid="values">{JSON.stringify(s.settings)}</output>
      <p>elsewhere</p>
    </div>
  );
}

const settingsButton = () => screen.getByRole('button', { name: '⚙ 设置' });
const switchTexts = () => screen.getAllByRole('switch').map((s) => s.textContent);
const panel = () => document.querySelector('.interactive-settings-panel');

describe('SettingsPopover', () => {
  it('starts closed and opens on its button to read 开, 关, 关 with the lesson defaults', async () => {
    const user = userEvent.setup();
    render(<Harness initial={stage1Defaults} />);
    expect(settingsButton()).toHaveAttribute('aria-expanded', 'false');
    expect(settingsButton()).toHaveClass('interactive-mini-button', 'interactive-settings-button');
    expect(panel()).toBeNull();

    await user.click(settingsButton());
    expect(settingsButton()).toHaveAttribute('aria-expanded', 'true');
    const rows = [...document.querySelectorAll('.interactive-switch-row')];
    expect(rows.map((r) => r.querySelector('span')?.textContent)).toEqual(['操作音效', '背景音乐', '自动下一关']);
    expect(switchTexts()).toEqual(['开', '关', '关']);
    expect(screen.getByRole('switch', { name: '背景音乐' })).toHaveAttribute('aria-checked', 'false');
    expect(panel()?.className).toBe('interactive-settings-panel');
    expect(document.querySelector('.interactive-settings-hint')).toBeNull();
  });

  it('flips each switch without closing; only its own button closes the panel', async () => {
    const user = userEvent.setup();
    render(<Harness initial={stage1Defaults} />);
    await user.click(settingsButton());
    await user.click(screen.getByRole('switch', { name: '操作音效' }));
    await user.click(screen.getByRole('switch', { name: '自动下一关' }));
    expect(switchTexts()).toEqual(['关', '关', '开']);
    expect(JSON.parse(screen.getByTestId('values').textContent)).toEqual({
      soundEffectsEnabled: false,
      backgroundMusicEnabled: false,
      autoNextEnabled: true,
    });

    await user.click(screen.getByText('elsewhere'));
    await user.keyboard('{Escape}');
    expect(panel()).not.toBeNull();

    await user.click(settingsButton());
    expect(panel()).toBeNull();
    // Closing keeps the values: reopened, the switches show what was set.
    await user.click(settingsButton());
    expect(switchTexts()).toEqual(['关', '关', '开']);
  });

  it('is usable from the keyboard alone', async () => {
    const user = userEvent.setup();
    render(<Harness initial={stage1Defaults} />);
    await user.tab();
    expect(settingsButton()).toHaveFocus();
    await user.keyboard('{Enter}');
    await user.tab();
    expect(screen.getByRole('switch', { name: '操作音效' })).toHaveFocus();
    await user.tab();
    await user.keyboard(' ');
    expect(switchTexts()).toEqual(['开', '开', '关']);
  });

  it('takes the stage-2 panel class and hint line, the hint after the three rows', async () => {
    const user = userEvent.setup();
    render(<Harness initial={stage1Defaults} panelClassName="code-settings-panel" hint={hintText} />);
    await user.click(settingsButton());
    expect(panel()?.className).toBe('interactive-settings-panel code-settings-panel');
    const children = [...panel()!.children];
    expect(children.map((c) => c.className)).toEqual([
      'interactive-switch-row',
      'interactive-switch-row',
      'interactive-switch-row',
      'interactive-settings-hint',
    ]);
    expect(children[3].tagName).toBe('P');
    expect(children[3].textContent).toBe(hintText);
  });
});

describe('SettingsPopover on a narrow window', () => {
  // The layout is the browser's; here the panel's box is given and the slide checked.
  function openAt(windowWidth: number, left: number) {
    vi.spyOn(document.documentElement, 'clientWidth', 'get').mockReturnValue(windowWidth);
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const shift = this.style.transform === '' ? 0 : parseFloat(this.style.transform.replace('translateX(', ''));
      return DOMRect.fromRect({ x: left + shift, y: 50, width: 230, height: 160 });
    });
    return userEvent.setup().click(settingsButton());
  }

  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['stays flush where it hangs when it fits', 1280, 1000, ''],
    ['stays put touching the right edge', 390, 160, ''],
    ['slides right when it would start left of the window', 390, -105, 'translateX(113px)'],
    ['slides left when it would end past the window', 390, 300, 'translateX(-148px)'],
  ])('%s', async (_what, windowWidth, left, transform) => {
    render(<Harness initial={stage1Defaults} panelClassName="code-settings-panel" />);
    await openAt(windowWidth, left);
    expect((panel() as HTMLElement).style.transform).toBe(transform);
  });

  it('places itself again when the window is resized', async () => {
    render(<Harness initial={stage1Defaults} />);
    await openAt(1280, 1000);
    expect((panel() as HTMLElement).style.transform).toBe('');
    vi.spyOn(document.documentElement, 'clientWidth', 'get').mockReturnValue(1100);
    act(() => void window.dispatchEvent(new Event('resize')));
    expect((panel() as HTMLElement).style.transform).toBe('translateX(-138px)');
  });
});

describe('settings held by useStage', () => {
  it('reads its initial values once, at mount', async () => {
    const user = userEvent.setup();
    const first = { soundEffectsEnabled: false, backgroundMusicEnabled: true, autoNextEnabled: false };
    const { rerender } = render(<Harness initial={first} />);
    await user.click(settingsButton());
    expect(switchTexts()).toEqual(['关', '开', '关']);
    rerender(<Harness initial={{ soundEffectsEnabled: true, backgroundMusicEnabled: false, autoNextEnabled: true }} />);
    expect(switchTexts()).toEqual(['关', '开', '关']);
  });
});
