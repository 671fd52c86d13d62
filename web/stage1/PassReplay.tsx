/**
 * The replay of the whole first pass, offered once the stage's last level is
 * solved: a button beside the way on, and the small player it opens over the
 * page. The player keeps its own place and its own play timer; the level
 * behind it is left as it was.
 */
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import type { ContentNumber } from './content';
import { firstPassSteps } from './pass';
import { classes } from '../kit/classes';
import { motionMark } from '../kit/marks';
import { MotionScope } from '../kit/motion';

/** How long playing dwells on each step: time to read the caption and watch the swap. */
export const REPLAY_STEP_MS = 1600;

export interface PassReplayButtonProps {
  array: readonly ContentNumber[];
  /** Called as the player opens: the page calls off what would take the student away from it. */
  onOpen?: () => void;
}

export function PassReplayButton({ array, onOpen }: PassReplayButtonProps) {
  const [open, setOpen] = useState(false);
  const opener = useRef<HTMLButtonElement>(null);
  const close = () => {
    setOpen(false);
    opener.current?.focus({ preventScroll: true });
  };
  return (
    <>
      <button
        ref={opener}
        type="button"
        className="demo-nav-button pass-replay-open"
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => {
          setOpen(true);
          onOpen?.();
        }}
      >
        回放第一轮
      </button>
      {open && createPortal(<PassReplayPlayer array={array} onClose={close} />, document.body)}
    </>
  );
}

export interface PassReplayPlayerProps {
  array: readonly ContentNumber[];
  onClose: () => void;
}

export function PassReplayPlayer({ array, onClose }: PassReplayPlayerProps) {
  const steps = useMemo(() => firstPassSteps(array), [array]);
  const [index, setIndex] = useState(0);
  const [playing, setPlaying] = useState(false);
  const last = steps.length - 1;
  const step = steps[index];
  const titleId = useId();
  const dialog = useRef<HTMLDivElement>(null);
  const row = useRef<HTMLDivElement>(null);
  const firstButton = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    firstButton.current?.focus({ preventScroll: true });
  }, []);

  // Playing stops by itself on the last step.
  const running = playing && index < last;

  // One timer per step while playing; pausing, closing or leaving calls it off.
  useEffect(() => {
    if (!running) return undefined;
    const timer = setTimeout(() => setIndex((i) => Math.min(i + 1, last)), REPLAY_STEP_MS);
    return () => clearTimeout(timer);
  }, [running, index, last]);

  const go = (to: number) => {
    setPlaying(false);
    setIndex(Math.max(0, Math.min(to, last)));
  };
  const togglePlay = () => {
    if (running) return setPlaying(false);
    // Playing from the end starts the pass again.
    if (index >= last) setIndex(0);
    setPlaying(true);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
    } else if (event.key === 'Tab') {
      // Focus stays inside the player while it is open.
      const buttons = Array.from(dialog.current?.querySelectorAll<HTMLButtonElement>('button') ?? []);
      if (buttons.length === 0) return;
      const first = buttons[0];
      const end = buttons[buttons.length - 1];
      if (event.shiftKey && document.activeElement === first) {
        event.preventDefault();
        end.focus();
      } else if (!event.shiftKey && document.activeElement === end) {
        event.preventDefault();
        first.focus();
      }
    }
  };

  return (
    <div className="pass-replay-backdrop">
      <div ref={dialog} className="pass-replay" role="dialog" aria-modal="true" aria-labelledby={titleId} onKeyDown={onKeyDown}>
        <div className="pass-replay-head">
          <h2 id={titleId}>第一轮回放</h2>
          <span className="pass-replay-counter">
            第 {index + 1} / {steps.length} 步
          </span>
        </div>
        <div ref={row} className="pass-replay-row" role="group" aria-label="回放数组">
          <MotionScope root={row}>
            {step.row.map((entry, i) => (
              <span
                key={entry.origin}
                className={classes(
                  'pass-replay-cell',
                  step.pair !== null && step.pair.includes(i) && 'is-compared',
                  step.locked === i && 'is-locked',
                )}
                {...motionMark(`replay:${entry.origin}`)}
              >
                {String(entry.value)}
              </span>
            ))}
          </MotionScope>
        </div>
        <p className="pass-replay-caption" aria-live="polite">
          {step.caption}
        </p>
        <div className="pass-replay-controls">
          {/* At either end a button stays focusable and does nothing, so focus never falls out of the player. */}
          <button type="button" aria-disabled={index === 0} onClick={() => go(index - 1)}>
            上一步
          </button>
          <button ref={firstButton} type="button" className="is-primary" onClick={togglePlay}>
            {running ? '暂停' : '播放'}
          </button>
          <button type="button" aria-disabled={index === last} onClick={() => go(index + 1)}>
            下一步
          </button>
          <button type="button" className="pass-replay-close" onClick={onClose}>
            关闭
          </button>
        </div>
      </div>
    </div>
  );
}
