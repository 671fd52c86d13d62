/**
 * What jsdom lacks for the page's movement: `Element.animate`, layout and the
 * reduced-motion query. `installMotion` lays the elements out in one line in
 * document order, so an element that changes place, or a thing shown by
 * another element, measures as moved; it records every animation started, and answers the
 * reduced-motion query as told.
 */
export interface AnimateCall {
  element: Element;
  keyframes: Keyframe[];
  options: KeyframeAnimationOptions;
  animation: Animation;
}

export interface MotionStub {
  calls: AnimateCall[];
  /** The animations started on the element matching `selector` (or on the element itself). */
  on(target: Element | string): AnimateCall[];
  /** Runs the frame the page waits for before it starts a movement. */
  frame(): Promise<void>;
  restore(): void;
}

function boxOf(el: Element): { left: number; top: number } {
  const order = Array.from(document.getElementsByTagName('*')).indexOf(el);
  return { left: order * 100, top: 0 };
}

export function installMotion({ reducedMotion = false }: { reducedMotion?: boolean } = {}): MotionStub {
  const calls: AnimateCall[] = [];
  // Kept as descriptors, so that each goes back exactly as it was (jsdom has no animate at all).
  const saved = [
    [Element.prototype, 'animate', Object.getOwnPropertyDescriptor(Element.prototype, 'animate')],
    [Element.prototype, 'getBoundingClientRect', Object.getOwnPropertyDescriptor(Element.prototype, 'getBoundingClientRect')],
    [window, 'matchMedia', Object.getOwnPropertyDescriptor(window, 'matchMedia')],
  ] as const;

  function animate(this: Element, keyframes: Keyframe[], options: KeyframeAnimationOptions): Animation {
    let state: AnimationPlayState = 'running';
    const animation = {
      get playState() {
        return state;
      },
      cancel: () => (state = 'idle'),
      finish: () => (state = 'finished'),
      finished: Promise.resolve(),
    } as unknown as Animation;
    calls.push({ element: this, keyframes, options, animation });
    return animation;
  }
  function getBoundingClientRect(this: Element): DOMRect {
    const { left, top } = boxOf(this);
    return { left, top, right: left + 50, bottom: top + 50, width: 50, height: 50, x: left, y: top, toJSON: () => ({}) };
  }
  const matchMedia = (query: string) => ({
    matches: reducedMotion && query.includes('prefers-reduced-motion: reduce'),
    media: query,
    onchange: null,
    addListener: () => undefined,
    removeListener: () => undefined,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
    dispatchEvent: () => false,
  });
  Object.defineProperty(Element.prototype, 'animate', { value: animate, configurable: true, writable: true });
  Object.defineProperty(Element.prototype, 'getBoundingClientRect', { value: getBoundingClientRect, configurable: true, writable: true });
  Object.defineProperty(window, 'matchMedia', { value: matchMedia, configurable: true, writable: true });

  return {
    calls,
    on: (target) => {
      const el = typeof target === 'string' ? document.querySelector(target) : target;
      return calls.filter((c) => c.element === el);
    },
    frame: () => new Promise<void>((done) => requestAnimationFrame(() => done())),
    restore: () => {
      for (const [owner, name, descriptor] of saved) {
        if (descriptor) Object.defineProperty(owner, name, descriptor);
        else delete (owner as unknown as Record<string, unknown>)[name];
      }
    },
  };
}
