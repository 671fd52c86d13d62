import { useId, useLayoutEffect, useRef } from 'react';
import { Button } from './Button';
import { classes } from './classes';
import { rovingItem } from './marks';

/** The three switches a stage page holds in memory while it is shown. */
export interface LessonSettings {
  soundEffectsEnabled: boolean;
  backgroundMusicEnabled: boolean;
  autoNextEnabled: boolean;
}

export type LessonSettingKey = keyof LessonSettings;

export interface SettingsPopoverProps {
  open: boolean;
  onToggleOpen: () => void;
  settings: LessonSettings;
  onToggleSetting: (key: LessonSettingKey) => void;
  /** Extra class on the panel, after "interactive-settings-panel". */
  panelClassName?: string;
  /** A line of text under the switches. */
  hint?: string;
}

const rows: ReadonlyArray<{ key: LessonSettingKey; label: string }> = [
  { key: 'soundEffectsEnabled', label: '操作音效' },
  { key: 'backgroundMusicEnabled', label: '背景音乐' },
  { key: 'autoNextEnabled', label: '自动下一关' },
];

/**
 * The "⚙ 设置" button and its panel of three switches. It holds nothing: the
 * page owns the values, so what the switches show is what governs the sounds.
 * The panel opens and closes only by its own button.
 */
/** Room kept between a panel pushed back on screen and the window's edge. */
const edgeGap = 8;

/**
 * Hangs where the stylesheet puts it while that is on screen; on a narrow
 * window the panel would reach past an edge of it, so it is slid back in
 * (by transform: Chromium before 104 ignores the translate property).
 */
function useKeptOnScreen(open: boolean) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const panel = ref.current;
    if (!open || !panel) return undefined;
    const place = () => {
      panel.style.transform = '';
      const { left, right } = panel.getBoundingClientRect();
      const width = document.documentElement.clientWidth;
      let shift = 0;
      if (right > width) shift = width - edgeGap - right;
      if (left + shift < 0) shift = edgeGap - left;
      if (shift !== 0) panel.style.transform = `translateX(${shift}px)`;
    };
    place();
    window.addEventListener('resize', place);
    return () => window.removeEventListener('resize', place);
  }, [open]);
  return ref;
}

export function SettingsPopover({ open, onToggleOpen, settings, onToggleSetting, panelClassName, hint }: SettingsPopoverProps) {
  const id = useId();
  const panelId = `${id}-panel`;
  const panelRef = useKeptOnScreen(open);
  return (
    <div className="interactive-settings">
      <Button
        className="interactive-mini-button interactive-settings-button"
        {...rovingItem()}
        aria-expanded={open}
        aria-controls={open ? panelId : undefined}
        onClick={onToggleOpen}
      >
        ⚙ 设置
      </Button>
      {open && (
        <div ref={panelRef} id={panelId} className={classes('interactive-settings-panel', panelClassName)}>
          {rows.map(({ key, label }) => {
            const labelId = `${id}-${key}`;
            const on = settings[key];
            return (
              <div key={key} className="interactive-switch-row">
                <span id={labelId}>{label}</span>
                <Button
                  className="interactive-switch"
                  role="switch"
                  aria-checked={on}
                  aria-labelledby={labelId}
                  onClick={() => onToggleSetting(key)}
                >
                  {on ? '开' : '关'}
                </Button>
              </div>
            );
          })}
          {hint !== undefined && <p className="interactive-settings-hint">{hint}</p>}
        </div>
      )}
    </div>
  );
}

/** The switches and whether their panel is open, as a stage holds them in its state. */
export interface SettingsState {
  settings: LessonSettings;
  settingsOpen: boolean;
}

export type SettingsAction = { type: 'toggleSettingsOpen' } | { type: 'toggleSetting'; key: LessonSettingKey };

/** The panel starts closed; the switches are the page's own copy of `settings`. */
export function initialSettingsState(settings: LessonSettings): SettingsState {
  return { settings: { ...settings }, settingsOpen: false };
}

/** The settings part of a stage's reducer: the rest of the stage's state is left as it is. */
export function reduceSettings<S extends SettingsState>(state: S, action: SettingsAction): S {
  switch (action.type) {
    case 'toggleSettingsOpen':
      return { ...state, settingsOpen: !state.settingsOpen };
    case 'toggleSetting':
      return { ...state, settings: { ...state.settings, [action.key]: !state.settings[action.key] } };
  }
}
