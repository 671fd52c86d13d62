import { render } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { headerMark, headingMark, verdictMark } from './marks';
import { reveal, revealOffset, verdictTargets } from './reveal';
import { StagePage } from './StageFrame';

const viewport = 800;

describe('revealOffset', () => {
  it.each([
    ['nothing to show', [], 0],
    ['a span fully inside', [{ top: 100, bottom: 300 }], 0],
    ['a span touching both edges', [{ top: 0, bottom: 800 }], 0],
    ['a span below the fold', [{ top: 977, bottom: 1010 }], 1010 - 800 + 16],
    ['a span cut by the bottom edge', [{ top: 780, bottom: 830 }], 830 - 800 + 16],
    ['a span above the top', [{ top: -300, bottom: -250 }], -300 - 16],
    ['a span cut by the top edge', [{ top: -10, bottom: 40 }], -10 - 16],
    [
      'a verdict in view and its button below',
      [
        { top: 600, bottom: 650 },
        { top: 900, bottom: 948 },
      ],
      948 - 800 + 16,
    ],
    [
      'a verdict above and its button in view',
      [
        { top: -40, bottom: 20 },
        { top: 200, bottom: 248 },
      ],
      -40 - 16,
    ],
    ['spans just shorter than the viewport, margin shrunk to fit', [{ top: 900, bottom: 1690 }], 1690 - 800 + 5],
    ['spans taller than the viewport, top first', [{ top: 1200, bottom: 2100 }], 1200],
    ['spans taller than the viewport starting above, top first', [{ top: -500, bottom: 900 }], -500],
  ])('%s', (_, spans, expected) => {
    expect(revealOffset(spans, viewport)).toBe(expected);
  });

  it('leaves the given margin', () => {
    expect(revealOffset([{ top: 900, bottom: 950 }], viewport, 40)).toBe(950 - 800 + 40);
  });
});

function placed(top: number, height: number): HTMLElement {
  const element = document.createElement('div');
  document.body.append(element);
  element.getBoundingClientRect = () => ({
    top,
    bottom: top + height,
    left: 0,
    right: 100,
    width: 100,
    height,
    x: 0,
    y: top,
    toJSON: () => ({}),
  });
  return element;
}

let scrollBy: ReturnType<typeof vi.fn>;
let reduceMotion = false;

beforeEach(() => {
  scrollBy = vi.fn();
  vi.stubGlobal('scrollBy', scrollBy);
  vi.spyOn(document.documentElement, 'clientHeight', 'get').mockReturnValue(viewport);
  reduceMotion = false;
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: query === '(prefers-reduced-motion: reduce)' && reduceMotion, media: query }));
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

describe('reveal', () => {
  it('glides to an element below the fold, and jumps when motion is to be reduced', () => {
    const verdict = placed(977, 40);
    reveal([verdict]);
    expect(scrollBy).toHaveBeenLastCalledWith({ top: 977 + 40 - 800 + 16, behavior: 'smooth' });
    reduceMotion = true;
    reveal([verdict]);
    expect(scrollBy).toHaveBeenLastCalledWith({ top: 977 + 40 - 800 + 16, behavior: 'instant' });
  });

  it.each([
    ['below the fold', 977, 40, 977 + 40 - (800 - 100) + 16],
    ['behind the dock', 680, 40, 680 + 40 - (800 - 100) + 16],
    ['above the dock', 600, 40, 0],
  ])('stops clear of a dock at the bottom, by the clearance the page keeps for it: an element %s', (_, top, height, by) => {
    document.documentElement.style.setProperty('--sticky-clearance', '100px');
    try {
      reveal([placed(top, height)]);
    } finally {
      document.documentElement.style.removeProperty('--sticky-clearance');
    }
    if (by === 0) expect(scrollBy).not.toHaveBeenCalled();
    else expect(scrollBy).toHaveBeenLastCalledWith({ top: by, behavior: 'smooth' });
  });

  it('does not move a page whose elements are all in view', () => {
    reveal([placed(100, 40), placed(700, 48)]);
    expect(scrollBy).not.toHaveBeenCalled();
  });

  it('ignores missing and detached elements', () => {
    const detached = document.createElement('div');
    detached.getBoundingClientRect = () => ({ top: 5000, bottom: 5100 }) as DOMRect;
    reveal([null, undefined, detached, placed(200, 40)]);
    expect(scrollBy).not.toHaveBeenCalled();
  });

  it('jumps when asked to, whatever the motion setting', () => {
    reveal([placed(-400, 60)], { instant: true, margin: 28 });
    expect(scrollBy).toHaveBeenCalledWith({ top: -428, behavior: 'instant' });
  });
});

describe('verdictTargets', () => {
  it('takes the verdict and the way on once shown, and nothing where no verdict is drawn', () => {
    const card = document.createElement('main');
    card.innerHTML = '<button>上一关</button>';
    expect(verdictTargets(card)).toEqual([]);
    card.insertAdjacentHTML('afterbegin', '<section data-verdict></section>');
    expect(verdictTargets(card)).toEqual([card.querySelector('section')]);
    card.insertAdjacentHTML('beforeend', '<button data-next-button>下一关</button>');
    expect(verdictTargets(card)[1]).toHaveTextContent('下一关');
  });
});

/** Gives an element a fixed place in the viewport. */
const at = (top: number, height: number) => (element: HTMLElement | null) => {
  if (element) element.getBoundingClientRect = () => ({ top, bottom: top + height }) as DOMRect;
};

describe('StagePage', () => {
  function Page({ view, headerTop, judged = 0, verdict = true }: { view: number; headerTop: number; judged?: number; verdict?: boolean }) {
    return (
      <StrictMode>
        <StagePage viewKey={view} answersJudged={judged}>
          <header {...headerMark} ref={at(headerTop, 120)}>
            <h1 tabIndex={-1} {...headingMark} />
          </header>
          {verdict && <section {...verdictMark} ref={at(1000, 60)} />}
        </StagePage>
      </StrictMode>
    );
  }

  it('opens at its header and jumps back to it for each new view', () => {
    const { rerender } = render(<Page view={0} headerTop={-900} />);
    expect(scrollBy).toHaveBeenLastCalledWith({ top: -928, behavior: 'instant' });
    rerender(<Page view={0} headerTop={-500} />);
    expect(scrollBy).toHaveBeenCalledTimes(1);
    rerender(<Page view={1} headerTop={-500} />);
    expect(scrollBy).toHaveBeenLastCalledWith({ top: -528, behavior: 'instant' });
    rerender(<Page view={2} headerTop={28} />);
    expect(scrollBy).toHaveBeenCalledTimes(2);
  });

  it('glides to each verdict judged in the view, a repeated one too, and only then', () => {
    const { rerender } = render(<Page view={0} headerTop={0} />);
    expect(scrollBy).not.toHaveBeenCalled();
    const toVerdict = { top: 1060 - 800 + 16, behavior: 'smooth' };
    rerender(<Page view={0} headerTop={0} judged={1} />);
    expect(scrollBy).toHaveBeenLastCalledWith(toVerdict);
    // A render with no new verdict (a tap, a toggle) leaves the page where the student put it.
    rerender(<Page view={0} headerTop={0} judged={1} />);
    expect(scrollBy).toHaveBeenCalledTimes(1);
    rerender(<Page view={0} headerTop={0} judged={2} />);
    expect(scrollBy).toHaveBeenCalledTimes(2);
    expect(scrollBy).toHaveBeenLastCalledWith(toVerdict);
  });

  it('takes a new view to its header, not to a verdict it still shows', () => {
    const { rerender } = render(<Page view={0} headerTop={0} judged={3} />);
    rerender(<Page view={1} headerTop={-300} judged={3} />);
    expect(scrollBy).toHaveBeenCalledTimes(1);
    expect(scrollBy).toHaveBeenLastCalledWith({ top: -328, behavior: 'instant' });
  });
});
