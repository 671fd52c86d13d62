import { act, render } from '@testing-library/react';
import { useRef, useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { motionMark } from './marks';
import { CASCADE_STEP_MS, MOTION_MS, MotionScope, moveKeyframes, plannedMoves, type Box, type Mark } from './motion';
import { installMotion, type MotionStub } from '../testing/motion';

const box = (left: number, top: number, width = 50, height = 50): Box => ({ left, top, width, height });
const boxes = (entries: Record<string, Box>) => new Map(Object.entries(entries));

describe('plannedMoves', () => {
  const cases: Array<{
    name: string;
    before: Record<string, Box>;
    after: Record<string, Box>;
    marks: Mark[];
    want: Array<{ key: string; dx: number; dy: number; sx?: number; sy?: number; delayMs?: number } | null>;
  }> = [
    {
      name: 'a thing shown elsewhere slides back from its old centre',
      before: { a: box(0, 0) },
      after: { a: box(300, 40) },
      marks: [{ key: 'a' }],
      want: [{ key: 'a', dx: -300, dy: -40 }],
    },
    {
      name: 'a smaller box starts at the old size, measured centre to centre',
      before: { a: box(0, 0, 92, 92) },
      after: { a: box(200, 0, 46, 46) },
      marks: [{ key: 'a' }],
      want: [{ key: 'a', dx: 46 - 223, dy: 46 - 23, sx: 2, sy: 2 }],
    },
    {
      name: 'what stayed, or moved less than a pixel, does not move',
      before: { a: box(10, 10), b: box(0, 0) },
      after: { a: box(10, 10), b: box(0.4, -0.6) },
      marks: [{ key: 'a' }, { key: 'b' }],
      want: [null, null],
    },
    {
      name: 'a new thing without a source just appears',
      before: {},
      after: { a: box(0, 0) },
      marks: [{ key: 'a' }],
      want: [null],
    },
    {
      name: 'a new thing comes from where its source stood before',
      before: { src: box(0, 100) },
      after: { src: box(0, 500), a: box(0, 0) },
      marks: [{ key: 'a', from: 'src' }],
      want: [{ key: 'a', dx: 0, dy: 100 }],
    },
    {
      name: 'on a new view a pair trades places: each from where the other stands now',
      before: {},
      after: { p0: box(0, 0), p1: box(100, 0) },
      marks: [
        { key: 'p0', from: 'p1' },
        { key: 'p1', from: 'p0' },
      ],
      want: [
        { key: 'p0', dx: 100, dy: 0 },
        { key: 'p1', dx: -100, dy: 0 },
      ],
    },
    {
      name: 'the entries of a cascade start one after another, each cascade on its own',
      before: { s0: box(0, 0), s1: box(100, 0), s2: box(200, 0) },
      after: { s0: box(0, 0), s1: box(100, 0), s2: box(200, 0), r0: box(0, 80), r1: box(100, 80), r2: box(200, 80), x: box(0, 300) },
      marks: [
        { key: 'r0', from: 's0', cascade: 1 },
        { key: 'r1', from: 's1', cascade: 1 },
        { key: 'x', from: 's2', cascade: 2 },
        { key: 'r2', from: 's2', cascade: 1 },
      ],
      want: [
        { key: 'r0', dx: 0, dy: -80, delayMs: 0 },
        { key: 'r1', dx: 0, dy: -80, delayMs: CASCADE_STEP_MS },
        { key: 'x', dx: 200, dy: -300, delayMs: 0 },
        { key: 'r2', dx: 0, dy: -80, delayMs: 2 * CASCADE_STEP_MS },
      ],
    },
    {
      name: 'a thing that stood here before ignores its source',
      before: { a: box(0, 0), src: box(500, 500) },
      after: { a: box(0, 0), src: box(500, 500) },
      marks: [{ key: 'a', from: 'src' }],
      want: [null],
    },
  ];
  it.each(cases)('$name', ({ before, after, marks, want }) => {
    const got = plannedMoves(boxes(before), boxes(after), marks);
    expect(got).toEqual(want.map((w) => (w === null ? null : { sx: 1, sy: 1, delayMs: 0, ...w })));
  });

  it('starts a move from the old place and ends on the element’s own look', () => {
    expect(moveKeyframes({ key: 'a', dx: -300.333, dy: 12, sx: 1, sy: 1, delayMs: 0 })).toEqual([
      { transform: 'translate(-300.33px, 12px)', opacity: 1 },
      {},
    ]);
    expect(moveKeyframes({ key: 'a', dx: 0, dy: 0, sx: 2, sy: 0.5, delayMs: 0 })[0].transform).toBe('translate(0px, 0px) scale(2, 0.5)');
  });
});

/** Two lists; a button moves the item "b" from the first to the second. */
function Lists() {
  const root = useRef<HTMLDivElement>(null);
  const [moved, setMoved] = useState(false);
  return (
    <div ref={root}>
      <MotionScope root={root}>
        <ul>
          <li {...motionMark('a')}>a</li>
          {!moved && <li {...motionMark('b')}>b</li>}
        </ul>
        <ul>{moved && <li {...motionMark('b')}>b</li>}</ul>
        <button type="button" onClick={() => setMoved(true)}>
          move
        </button>
      </MotionScope>
    </div>
  );
}

describe('MotionScope', () => {
  let stub: MotionStub | undefined;
  afterEach(() => stub?.restore());

  it('slides the moved thing only, after the frame, and not at all under reduced motion', async () => {
    for (const reducedMotion of [false, true]) {
      stub = installMotion({ reducedMotion });
      const { getByRole, getAllByText, unmount } = render(<Lists />);
      await act(() => stub!.frame());
      expect(stub.calls).toEqual([]);
      act(() => getByRole('button').click());
      // Nothing starts inside the click.
      expect(stub.calls).toEqual([]);
      await act(() => stub!.frame());
      const moved = getAllByText('b')[0];
      expect(stub.calls.map((c) => c.element)).toEqual(reducedMotion ? [] : [moved]);
      if (!reducedMotion) {
        expect(stub.calls[0].options).toMatchObject({ duration: MOTION_MS, fill: 'backwards' });
        expect(stub.calls[0].keyframes[0]).toMatchObject({ opacity: 1 });
      }
      unmount();
      stub.restore();
    }
  });

  it('draws the change at once where the browser has no Element.animate', async () => {
    stub = installMotion();
    const animate = Object.getOwnPropertyDescriptor(Element.prototype, 'animate')!;
    // An engine without the Web Animations API.
    Reflect.deleteProperty(Element.prototype, 'animate');
    try {
      const { getByRole, getAllByRole } = render(<Lists />);
      act(() => getByRole('button').click());
      await act(() => stub!.frame());
      expect(getAllByRole('list')[1]).toHaveTextContent('b');
    } finally {
      Object.defineProperty(Element.prototype, 'animate', animate);
    }
    expect(stub.calls).toEqual([]);
  });
});
