import { useCallback, useEffect, useEffectEvent, useLayoutEffect, useRef, useState } from 'react';

/**
 * What an action sets off beyond its new state: sound cues, a move to another
 * page. Worked out from the state before and after the action, never from
 * what is drawn.
 */
export type StageEffects<S, A> = (before: S, action: A, after: S) => void;

export interface Stage<S, A> {
  state: S;
  dispatch: (action: A) => void;
}

/**
 * A stage's state as one pure reducer with its effects at the edge. Each action
 * is reduced once, where it is dispatched, and not inside React's update queue,
 * which StrictMode runs twice: the effects see exactly what the student caused,
 * and run once each, after the new state is committed. An action the reducer
 * ignores (the same state back) draws nothing and sets off nothing. Two actions
 * in one handler each start from what the one before produced. The initial
 * state is read once, at mount.
 */
export function useStage<S, A>(reduce: (state: S, action: A) => S, init: () => S, effects?: StageEffects<S, A>): Stage<S, A> {
  const [state, setState] = useState(init);
  const latest = useRef(state);
  const due = useRef<Array<[before: S, action: A, after: S]>>([]);
  const setOff = useEffectEvent((before: S, action: A, after: S) => effects?.(before, action, after));

  const dispatch = useCallback(
    (action: A) => {
      const before = latest.current;
      const after = reduce(before, action);
      if (after === before) return;
      latest.current = after;
      due.current.push([before, action, after]);
      setState(after);
    },
    [reduce],
  );

  useLayoutEffect(() => {
    const run = due.current;
    due.current = [];
    for (const [before, action, after] of run) setOff(before, action, after);
  });

  return { state, dispatch };
}

/**
 * The automatic advance a solved level earns: `advance` runs `delayMs` after
 * `pending` turns true, with the page as it stands then. It is called off when
 * the flag drops, when `view` (the level, the phase) changes first, or when the
 * page is left: an advance never skips the level it was not earned on.
 */
export function useAutoAdvance(pending: boolean, view: unknown, delayMs: number, advance: () => void): void {
  const onDue = useEffectEvent(advance);
  useEffect(() => {
    if (!pending) return undefined;
    const timer = setTimeout(() => onDue(), delayMs);
    return () => clearTimeout(timer);
  }, [pending, view, delayMs]);
}
