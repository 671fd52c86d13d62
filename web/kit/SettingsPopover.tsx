import { useCallback, useId, useLayoutEffect, useRef, useState } from 'react';
import { Button } from './Button';
import { classes } from './classes';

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
 * window the panel would reach past an edge of it, so it is slid back in.
 */
function useKeptOnScreen(open: boolean) {
  const ref = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const panel = ref.current;
    if (!open || !panel) return undefined;
    const place = () => {
      panel.style.translate = '';
      const { left, right } = panel.getBoundingClientRect();
      const width = document.documentElement.clientWidth;
      let shift = 0;
      if (right > width) shift = width - edgeGap - right;
      if (left + shift < 0) shift = edgeGap - left;
      if (shift !== 0) panel.style.translate = `${shift}px 0`;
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

export interface LessonSettingsState {
  open: boolean;
  settings: LessonSettings;
  toggleOpen: () => void;
  toggleSetting: (key: LessonSettingKey) => void;
}

/**
 * The popover's four values for a page that keeps them apart from its level
 * state. The initial switches are read once, at mount; later changes of
 * `initial` are ignored so moving between levels keeps what the student set.
 */
export function useLessonSettings(initial: LessonSettings): LessonSettingsState {
  const [open, setOpen] = useState(false);
  const [settings, setSettings] = useState<LessonSettings>(() => ({ ...initial }));
  const toggleOpen = useCallback(() => setOpen((o) => !o), []);
  const toggleSetting = useCallback((key: LessonSettingKey) => setSettings((s) => ({ ...s, [key]: !s[key] })), []);
  return { open, settings, toggleOpen, toggleSetting };
}
