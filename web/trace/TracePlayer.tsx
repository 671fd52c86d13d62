/**
 * The player that runs a program of the lesson over an array: the program
 * with the line just run lit, the array moving as it runs, the variables and
 * counts, and a caption per step. It opens over the page as a modal dialog;
 * the page behind it is left as it was.
 */
import { useEffect, useId, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { classes } from '../kit/classes';
import { motionMark } from '../kit/marks';
import { MotionScope } from '../kit/motion';
import { shutOutside, wrapTab } from './modal';
import { parseNumbers } from './numbers';
import {
  initialPlayer,
  isAtEnd,
  lastIndex,
  reducePlayer,
  SPEED_LABELS,
  SPEED_MS,
  SPEEDS,
  type PlayerAction,
  type PlayerState,
} from './player';
import { flagSavingText, type TraceProgram } from './trace';

const programNames: Readonly<Record<TraceProgram, string>> = {
  plain: '第二阶段拼好的冒泡排序',
  flag: '加了 flag 的升级版',
};

export interface TraceSource {
  program: TraceProgram;
  /** The program exactly as the page shows it. */
  text: string;
  /** The array it starts on. */
  array: readonly number[];
}

/** The way in from a completion page: the button, and the player it opens over the page. */
export function TraceButton(source: TraceSource) {
  const [open, setOpen] = useState(false);
  const opener = useRef<HTMLButtonElement>(null);
  const returning = useRef(false);
  const close = () => {
    returning.current = true;
    setOpen(false);
  };
  // Focus goes back only once the player is gone: until then the page behind it, button included, is inert.
  useEffect(() => {
    if (open || !returning.current) return;
    returning.current = false;
    opener.current?.focus({ preventScroll: true });
  }, [open]);
  return (
    <>
      <button ref={opener} type="button" className="trace-open" aria-haspopup="dialog" aria-expanded={open} onClick={() => setOpen(true)}>
        看代码运行
      </button>
      {open && createPortal(<TracePlayer {...source} onClose={close} />, document.body)}
    </>
  );
}

export interface TracePlayerProps extends TraceSource {
  onClose: () => void;
}

const isSpace = (key: string) => key === ' ' || key === 'Spacebar';

export function TracePlayer({ program, text, array, onClose }: TracePlayerProps) {
  const [state, setState] = useState<PlayerState>(() => initialPlayer(program, array));
  const dispatch = (action: PlayerAction) => setState((s) => reducePlayer(s, action));
  const lines = text.split('\n');
  const step = state.steps[state.index];
  const atEnd = isAtEnd(state);
  const titleId = useId();
  // The step shown on opening is read with the player's name: a live region says only what changes.
  const captionId = useId();
  const fieldId = useId();
  const messageId = useId();
  const backdrop = useRef<HTMLDivElement>(null);
  const dialog = useRef<HTMLDivElement>(null);
  const row = useRef<HTMLDivElement>(null);
  const code = useRef<HTMLOListElement>(null);
  const playButton = useRef<HTMLButtonElement>(null);
  const field = useRef<HTMLInputElement>(null);

  // In on open; the page behind is shut out until the player closes.
  useLayoutEffect(() => {
    playButton.current?.focus({ preventScroll: true });
    return backdrop.current ? shutOutside(backdrop.current) : undefined;
  }, []);

  // One timer per step while playing; pausing, closing or a new run calls it off.
  const running = state.playing && !atEnd;
  useEffect(() => {
    if (!running) return undefined;
    const timer = setTimeout(() => dispatch({ type: 'tick' }), SPEED_MS[state.speed]);
    return () => clearTimeout(timer);
  }, [running, state.index, state.speed, state.steps]);

  // The lit line stays in view inside the program's own box, never scrolling the page.
  useEffect(() => {
    const box = code.current;
    const lit = box?.children[step.line] as HTMLElement | undefined;
    if (!box || !lit) return;
    const top = lit.offsetTop - box.offsetTop;
    if (top < box.scrollTop) box.scrollTop = top;
    else if (top + lit.offsetHeight > box.scrollTop + box.clientHeight) box.scrollTop = top + lit.offsetHeight - box.clientHeight;
  }, [step.line]);

  const apply = () => {
    dispatch({ type: 'apply' });
    // A refused entry sends the student back to the field, whose message a screen reader then reads with it.
    if (!parseNumbers(state.draft).ok) field.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const inField = event.target === field.current;
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
      return;
    }
    if (event.key === 'Tab') {
      if (dialog.current && wrapTab(dialog.current, event.shiftKey)) event.preventDefault();
      return;
    }
    if (inField) {
      if (event.key === 'Enter') {
        event.preventDefault();
        apply();
      }
      return;
    }
    const action: PlayerAction | null =
      event.key === 'ArrowLeft'
        ? { type: 'step', by: -1 }
        : event.key === 'ArrowRight'
          ? { type: 'step', by: 1 }
          : event.key === 'Home'
            ? { type: 'first' }
            : event.key === 'End'
              ? { type: 'last' }
              : isSpace(event.key)
                ? { type: 'togglePlay' }
                : null;
    if (action === null) return;
    // Space would also press the focused button; the player's keys act alone.
    event.preventDefault();
    dispatch(action);
  };
  const onKeyUp = (event: KeyboardEvent<HTMLDivElement>) => {
    if (isSpace(event.key) && event.target !== field.current) event.preventDefault();
  };

  const show = (value: number | boolean | null) => (value === null ? '—' : String(value));
  const vars: Array<[string, ReactNode]> = [
    ['n', state.array.length],
    ['i', show(step.i)],
    ['j', show(step.j)],
  ];
  if (program === 'flag') vars.push(['flag', show(step.flag)]);

  return (
    <div ref={backdrop} className="trace-backdrop" onMouseDown={(event) => event.target === backdrop.current && event.preventDefault()}>
      <div
        ref={dialog}
        className="trace-player"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-describedby={captionId}
        onKeyDown={onKeyDown}
        onKeyUp={onKeyUp}
      >
        <div className="trace-head">
          <div>
            <h2 id={titleId}>看代码运行</h2>
            <p className="trace-program-name">{programNames[program]}</p>
          </div>
          <span className="trace-counter">
            第 {state.index + 1} / {state.steps.length} 步
          </span>
        </div>
        <div className="trace-body">
          <ol ref={code} className="trace-code" tabIndex={0} aria-label="程序">
            {lines.map((line, k) => (
              <li key={k} className={k === step.line ? 'is-current' : undefined} aria-current={k === step.line ? 'step' : undefined}>
                {line === '' ? ' ' : line}
              </li>
            ))}
          </ol>
          <div className="trace-side">
            <div className="trace-array" role="group" aria-label="数组 a">
              <div ref={row} className="trace-row">
                <MotionScope root={row} view={state.steps}>
                  {step.array.map((value, k) => (
                    <span
                      key={step.origins[k]}
                      className={classes(
                        'trace-cell',
                        step.pair !== null && step.pair.includes(k) && 'is-compared',
                        k >= step.lockedFrom && 'is-locked',
                      )}
                      {...motionMark(`trace:${step.origins[k]}`)}
                    >
                      {value}
                    </span>
                  ))}
                </MotionScope>
              </div>
              <div className="trace-indexes" aria-hidden="true">
                {step.array.map((_, k) => (
                  <span key={k}>a[{k}]</span>
                ))}
              </div>
            </div>
            <dl className="trace-vars">
              {vars.map(([name, value]) => (
                <div key={name}>
                  <dt>{name}</dt>
                  <dd>{value}</dd>
                </div>
              ))}
            </dl>
            <p className="trace-counts">
              比较 {step.comparisons} 次 · 交换 {step.swaps} 次
            </p>
            <div className="trace-caption" aria-live="polite">
              <p id={captionId}>{step.caption}</p>
              {program === 'flag' && atEnd && <p className="trace-saving">{flagSavingText(state.array)}</p>}
            </div>
          </div>
          <div className="trace-controls">
            {/* At either end a button stays focusable and does nothing, so focus never falls out of the player. */}
            <button type="button" aria-disabled={state.index === 0} onClick={() => dispatch({ type: 'step', by: -1 })}>
              上一步
            </button>
            <button ref={playButton} type="button" className="is-primary" onClick={() => dispatch({ type: 'togglePlay' })}>
              {running ? '暂停' : '播放'}
            </button>
            <button type="button" aria-disabled={state.index === lastIndex(state)} onClick={() => dispatch({ type: 'step', by: 1 })}>
              下一步
            </button>
            <div className="trace-speed" role="group" aria-label="播放速度">
              {SPEEDS.map((speed) => (
                <button
                  key={speed}
                  type="button"
                  className={classes(state.speed === speed && 'is-selected')}
                  aria-pressed={state.speed === speed}
                  onClick={() => dispatch({ type: 'setSpeed', speed })}
                >
                  {SPEED_LABELS[speed]}
                </button>
              ))}
            </div>
            <button type="button" className="trace-close" onClick={onClose}>
              关闭
            </button>
          </div>
          <div className="trace-own">
            <label htmlFor={fieldId}>自己的数字</label>
            <div className="trace-own-row">
              <input
                ref={field}
                id={fieldId}
                type="text"
                autoComplete="off"
                spellCheck={false}
                value={state.draft}
                aria-invalid={state.inputError !== null}
                aria-describedby={messageId}
                onChange={(event) => dispatch({ type: 'edit', text: event.target.value })}
              />
              <button type="button" onClick={apply}>
                换成这组数字
              </button>
            </div>
            <p id={messageId} className={classes('trace-own-message', state.inputError !== null && 'is-wrong')}>
              {state.inputError ?? '2 到 8 个 0～999 的整数，用空格或逗号隔开'}
            </p>
          </div>
        </div>
      </div>
    </div>
  );
}
