import { render } from '@testing-library/react';
import { useRef, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { headerMark, headingMark, markNames, rovingItem, verdictMark } from './marks';
import { useRovingFocus } from './roving';
import { StagePage } from './StageFrame';

/** A page as a view draws it: each part the kit needs can be left out. */
function Page({ omit, judged = 0 }: { omit?: 'header' | 'heading' | 'verdict'; judged?: number }) {
  return (
    <StagePage answersJudged={judged}>
      <header {...(omit === 'header' ? {} : headerMark)}>
        <h1 tabIndex={-1} {...(omit === 'heading' ? {} : headingMark)}>
          标题
        </h1>
      </header>
      <main>
        <section {...(omit === 'verdict' ? {} : verdictMark)}>正确</section>
      </main>
    </StagePage>
  );
}

function Group({ marked }: { marked: boolean }) {
  const group = useRef<HTMLDivElement>(null);
  useRovingFocus(group);
  const item = marked ? rovingItem() : {};
  return (
    <div ref={group} role="toolbar" aria-label="组">
      <button type="button" {...item}>
        一
      </button>
      <button type="button" {...item}>
        二
      </button>
    </div>
  );
}

const cases: Array<[string, () => ReactNode, string]> = [
  ['a page whose header is not marked', () => <Page omit="header" />, markNames.header],
  ['a page whose heading is not marked', () => <Page omit="heading" />, markNames.heading],
  ['a keyboard group whose buttons are not marked as items', () => <Group marked={false} />, markNames.rovingItem],
];

beforeEach(() => {
  vi.stubGlobal('scrollBy', vi.fn());
  // React reports what a render throws on the console as well; the throw is what is tested.
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  vi.unstubAllEnvs();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('a view that leaves out a mark the kit needs', () => {
  it.each(cases)('%s fails while developing, naming the mark', (_, draw, mark) => {
    expect(() => render(<>{draw()}</>)).toThrow(mark);
  });

  it.each(cases)('%s is drawn for a student all the same', (_, draw) => {
    vi.stubEnv('DEV', false);
    expect(() => render(<>{draw()}</>)).not.toThrow();
  });

  it('a judged answer with no verdict marked fails while developing', () => {
    const { rerender } = render(<Page omit="verdict" />);
    expect(() => rerender(<Page omit="verdict" judged={1} />)).toThrow(markNames.verdict);
  });

  it('draws a page and a group that carry every mark without complaint', () => {
    expect(() => render(<Page judged={0} />)).not.toThrow();
    expect(() => render(<Group marked />)).not.toThrow();
  });

  it('a keyboard group that holds no buttons yet needs no items', () => {
    function Empty() {
      const group = useRef<HTMLDivElement>(null);
      useRovingFocus(group);
      return <div ref={group} />;
    }
    expect(() => render(<Empty />)).not.toThrow();
  });
});
