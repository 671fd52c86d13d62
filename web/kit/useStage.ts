import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';

/**
 * What an action sets off beyond its new state: sound cues, timers, a move to
 * another page. Worked out from the state before and after the action, never
 * from what is drawn; `dispatch` sends the stage a later action, as a timer does.
 */
export type StageEffects<S, A> = (before: S, action: A, after: S, dispatch: (action: A) => void) => void;

export interface Stage<S, A> {
  state: S;
  dispatch: (action: A) => void;
  /** The state after the last action, drawn or not yet: what a handler or a timer acts on. */
  latest: () => S;
}

/**
 * A stage's state as one pure reducer with its effects at the edge. Each action
 * is reduced once, where it is dispatched, and not inside React's update queue,
 * which StrictMode runs twice: the effects see exactly what the student caused,
 * and run once each, after the new state is committed. An action the reducer
 * ignores (the same state back) draws nothing and sets off nothing. The
 * initial state is read once, at mount.
 */
export function useStage<S, A>(reduce: (state: S, action: A) => S, init: () => S, effects?: StageEffects<S, A>): Stage<S, A> {
  const [state, setState] = useState(init);
  const latest = useRef(state);
  const due = useRef<Array<[before: S, action: A, after: S]>>([]);
  const effectsRef = useRef(effects);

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
    effectsRef.current = effects;
    const run = due.current;
    due.current = [];
    for (const [before, action, after] of run) effectsRef.current?.(before, action, after, dispatch);
  });

  return { state, dispatch, latest: useCallback(() => latest.current, []) };
}

/**
 * One-shot timers that belong to the page: whatever is still waiting when the
 * page is left is called off.
 */
export function usePageTimers(): (run: () => void, delayMs: number) => void {
  const pending = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const timers = pending.current;
    return () => {
      timers.forEach(clearTimeout);
      timers.clear();
    };
  }, []);
  return useCallback((run: () => void, delayMs: number) => {
    const timer = setTimeout(() => {
      pending.current.delete(timer);
      run();
    }, delayMs);
    pending.current.add(timer);
  }, []);
}
