/**
 * Movement between two drawings of a page: a number, token or block that
 * changes place slides from where it stood to where it now stands, instead of
 * vanishing here and appearing there.
 *
 * A moving thing is marked in the markup (`marks.ts`), nothing else:
 * - `motionMark(K)`: this element shows the thing K. When K stood elsewhere
 *   before a change (on this element or another), it slides from there.
 * - `motionMark(K, F)`: when K is new here, it slides in from where the
 *   thing F stood (or, on a new view, where F stands now).
 * - `cascadeMark` on a wrapper: what slides in inside it starts one after
 *   another.
 *
 * Only transform and opacity are animated, with `Element.animate`, so no frame
 * lays the page out again. The start waits for the frame after the change is
 * committed; the student who asks for reduced motion, and a browser without
 * the Web Animations API, get the new drawing at once.
 */
import { Component, type ReactNode, type RefObject } from 'react';
import { findMarks, marked as markedBy, markNames } from './marks';
import { prefersReducedMotion } from './reveal';

export const MOTION_MS = 350;
/** The delay between two entries of a cascade. */
export const CASCADE_STEP_MS = 70;
/** Fast out, slow in: the thing leaves at once and settles softly. */
export const MOTION_EASING = 'cubic-bezier(0.2, 0, 0, 1)';

/** A box in page coordinates, so a scroll between two measurements moves nothing. */
export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Move {
  key: string;
  /** How far the centre must be shifted back to stand where it stood. */
  dx: number;
  dy: number;
  /** How much the box must be scaled to take its earlier size. */
  sx: number;
  sy: number;
  delayMs: number;
}

export interface Mark {
  key: string;
  from?: string;
  /** The cascade the element stands in, if any: its entries start one after another. */
  cascade?: number;
}

const centre = (b: Box) => ({ x: b.left + b.width / 2, y: b.top + b.height / 2 });

/** Less than a pixel, or a sliver of size, is no move: rounding, not a change of place. */
function isMove({ dx, dy, sx, sy }: Move): boolean {
  return Math.abs(dx) >= 1 || Math.abs(dy) >= 1 || Math.abs(sx - 1) >= 0.01 || Math.abs(sy - 1) >= 0.01;
}

function between(from: Box, to: Box, key: string): Move {
  const a = centre(from);
  const b = centre(to);
  const sx = to.width > 0 ? from.width / to.width : 1;
  const sy = to.height > 0 ? from.height / to.height : 1;
  return { key, dx: a.x - b.x, dy: a.y - b.y, sx, sy, delayMs: 0 };
}

/**
 * Which of the marked things moved, and by how much. `before` holds where each
 * key stood before the change (empty on a new view), `after` where it stands
 * now; `marks` lists the marked elements now drawn, in document order.
 */
export function plannedMoves(
  before: ReadonlyMap<string, Box>,
  after: ReadonlyMap<string, Box>,
  marks: readonly Mark[],
): Array<Move | null> {
  const entries = new Map<number, number>();
  return marks.map(({ key, from, cascade }) => {
    const to = after.get(key);
    if (!to) return null;
    const was = before.get(key);
    if (was) {
      const move = between(was, to, key);
      return isMove(move) ? move : null;
    }
    // New here: it comes from its source, as that stood before or, on a new view, stands now.
    if (from === undefined) return null;
    const source = before.get(from) ?? after.get(from);
    if (!source) return null;
    const move = between(source, to, key);
    if (!isMove(move)) return null;
    if (cascade !== undefined) {
      const n = entries.get(cascade) ?? 0;
      entries.set(cascade, n + 1);
      move.delayMs = n * CASCADE_STEP_MS;
    }
    return move;
  });
}

/** The first frame of a move; the last is the element's own look, whatever transform or opacity it has at rest. */
export function moveKeyframes(move: Move): Keyframe[] {
  const r = (n: number) => Math.round(n * 100) / 100;
  const scale = move.sx === 1 && move.sy === 1 ? '' : ` scale(${r(move.sx)}, ${r(move.sy)})`;
  return [{ transform: `translate(${r(move.dx)}px, ${r(move.dy)}px)${scale}`, opacity: 1 }, {}];
}

/* --- The page side --------------------------------------------------------- */

const running = new WeakMap<Element, Animation>();

function marked(root: Element): HTMLElement[] {
  return findMarks(root, markNames.motion);
}

function boxOf(el: Element): Box {
  const r = el.getBoundingClientRect();
  return { left: r.left + window.scrollX, top: r.top + window.scrollY, width: r.width, height: r.height };
}

/** Where each marked thing stands now, drawn as the student sees it (mid-slide included). */
export function measure(root: Element | null): Map<string, Box> {
  const boxes = new Map<string, Box>();
  if (!root) return boxes;
  for (const el of marked(root)) {
    const key = el.getAttribute(markNames.motion) ?? undefined;
    if (key !== undefined && !boxes.has(key)) boxes.set(key, boxOf(el));
  }
  return boxes;
}

export function canAnimate(): boolean {
  return typeof Element !== 'undefined' && typeof Element.prototype.animate === 'function' && !prefersReducedMotion();
}

/** Slides what moved between `before` and the drawing now in `root`. */
export function playMoves(root: Element, before: ReadonlyMap<string, Box>): void {
  const els = marked(root);
  // A slide still under way would be measured mid-flight as where the thing now stands.
  for (const el of els) running.get(el)?.cancel();
  const cascades = new Map<Element, number>();
  const marks = els.map((el): Mark => {
    const wrapper = el.parentElement?.closest(markedBy(markNames.motionCascade));
    let cascade: number | undefined;
    if (wrapper && root.contains(wrapper)) {
      cascade = cascades.get(wrapper) ?? cascades.size;
      cascades.set(wrapper, cascade);
    }
    return { key: el.getAttribute(markNames.motion) ?? '', from: el.getAttribute(markNames.motionFrom) ?? undefined, cascade };
  });
  const after = new Map<string, Box>();
  els.forEach((el, i) => {
    if (!after.has(marks[i].key)) after.set(marks[i].key, boxOf(el));
  });
  plannedMoves(before, after, marks).forEach((move, i) => {
    if (!move) return;
    const el = els[i];
    try {
      const animation = el.animate(moveKeyframes(move), {
        duration: MOTION_MS,
        delay: move.delayMs,
        easing: MOTION_EASING,
        // The element waits at its source while its turn in a cascade comes.
        fill: 'backwards',
      });
      running.set(el, animation);
    } catch {
      // An engine that cannot animate towards the element's own look shows the new drawing at once.
    }
  });
}

export interface MotionScopeProps {
  /** The element whose marked descendants move. */
  root: RefObject<Element | null>;
  /**
   * What is shown (a level, a phase): on a new view nothing slides from the
   * last one, and only entries with a source play.
   */
  view?: unknown;
  children: ReactNode;
}

/**
 * Measures the marked elements just before React changes the page, and slides
 * them from there once the change is drawn. Its children are drawn as they are.
 */
export class MotionScope extends Component<MotionScopeProps> {
  private frame = 0;
  /** Where the marked things stood before the change that waits for its frame. */
  private before: Map<string, Box> | null = null;

  override componentDidMount() {
    this.schedule(new Map());
  }

  // The one moment React offers between the old drawing and the new one.
  override getSnapshotBeforeUpdate(prev: MotionScopeProps): Map<string, Box> | null {
    if (!canAnimate()) return null;
    if (!Object.is(prev.view, this.props.view)) return new Map();
    // A change already waiting for its frame keeps the earlier drawing as its start.
    return this.before ?? measure(this.props.root.current);
  }

  override componentDidUpdate(_prev: MotionScopeProps, _state: unknown, snapshot: Map<string, Box> | null) {
    if (snapshot !== null) this.schedule(snapshot);
  }

  override componentWillUnmount() {
    this.cancelFrame();
    this.before = null;
  }

  private cancelFrame() {
    if (this.frame !== 0) cancelAnimationFrame(this.frame);
    this.frame = 0;
  }

  private schedule(before: Map<string, Box>) {
    if (!canAnimate() || typeof requestAnimationFrame !== 'function') return;
    this.cancelFrame();
    this.before = before;
    // Started in the frame that shows the change, not inside the click that caused it.
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      const start = this.before;
      this.before = null;
      const root = this.props.root.current;
      if (root && start) playMoves(root, start);
    });
  }

  override render() {
    return this.props.children;
  }
}
