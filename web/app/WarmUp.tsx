import { Activity, useEffect, useEffectEvent, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { ErrorBoundary } from '../kit/ErrorBoundary';

/** Runs `work` when the browser has nothing else to do; returns a way to call it off. */
function whenIdle(work: () => void): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const id = window.requestIdleCallback(work);
    return () => window.cancelIdleCallback(id);
  }
  // Safari has no idle callbacks: a pause that a page just shown does not need.
  const id = window.setTimeout(work, 200);
  return () => window.clearTimeout(id);
}

export interface WarmUpProps {
  /** The screens to lay out once, drawn with callbacks that do nothing. */
  screens: readonly ReactNode[];
  /** Called once every screen has been laid out. */
  onDone: () => void;
}

/**
 * A screen the browser has never drawn costs most on its first showing: its
 * fonts are looked up, its text shaped and its styles matched inside the
 * student's click. While the home page is idle, each screen is laid out once
 * where no one can see, hear, reach or read it, then dropped, so the click
 * finds that work done.
 *
 * React draws the screens inside a hidden Activity, which runs none of their
 * effects (no focus moves, scrolling, sound or timers), into an element that
 * is not in the document, so nothing that searches the page meets them. A copy
 * of each screen's nodes, outside React, is laid out in an invisible box, one
 * screen per idle moment, and taken away in the same task: it is never painted.
 */
export function WarmUp({ screens, onDone }: WarmUpProps) {
  const [drawing, setDrawing] = useState(false);
  const [drawn] = useState(() => document.createElement('div'));
  const box = useRef<HTMLDivElement>(null);
  const done = useEffectEvent(onDone);

  useEffect(() => whenIdle(() => setDrawing(true)), []);

  useEffect(() => {
    if (!drawing) return undefined;
    let next = 0;
    let cancel = whenIdle(function layOutNext() {
      // The hidden screens come in at React's lowest priority: until they are
      // in, this idle moment is left to them.
      const source = drawn.children[next];
      if (source && box.current) {
        const copy = source.cloneNode(true) as HTMLElement;
        copy.style.removeProperty('display');
        box.current.appendChild(copy);
        // Reading a box makes the browser lay the copy out now, before it goes.
        copy.getBoundingClientRect();
        copy.remove();
        next += 1;
      }
      if (next === screens.length) done();
      else cancel = whenIdle(layOutNext);
    });
    return () => cancel();
  }, [drawing, drawn, screens.length]);

  return (
    <>
      {drawing &&
        createPortal(
          <Activity mode="hidden">
            {screens.map((screen, i) => (
              // A screen that fails here is just not warmed: the student meets it, if at all, on the real visit.
              <div key={i}>
                <ErrorBoundary fallback={() => null}>{screen}</ErrorBoundary>
              </div>
            ))}
          </Activity>,
          drawn,
        )}
      <div
        ref={box}
        aria-hidden="true"
        inert
        // Fixed, so the copies add nothing to the page's scroll height.
        style={{ position: 'fixed', top: 0, left: 0, width: '100%', height: '100%', overflow: 'hidden', visibility: 'hidden' }}
      />
    </>
  );
}
