import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { useAutoAdvance, useStage, type StageEffects } from './useStage';

type Action = { type: 'add'; n: number } | { type: 'ignored' } | { type: 'double' };

/** Counts the reducer's calls, so a second run by StrictMode would show. */
const reduce = vi.fn((total: number, action: Action) => {
  if (action.type === 'ignored') return total;
  return action.type === 'double' ? total * 2 : total + action.n;
});

function Counter({ effects }: { effects: StageEffects<number, Action> }) {
  const { state, dispatch } = useStage(reduce, () => 0, effects);
  return (
    <>
      <output>{state}</output>
      <button type="button" onClick={() => dispatch({ type: 'add', n: 2 })}>
        add
      </button>
      <button type="button" onClick={() => dispatch({ type: 'ignored' })}>
        ignored
      </button>
      <button
        type="button"
        onClick={() => {
          dispatch({ type: 'add', n: 1 });
          dispatch({ type: 'double' });
        }}
      >
        twice
      </button>
    </>
  );
}

const shown = () => screen.getByRole('status').textContent;

describe('useStage', () => {
  beforeEach(() => {
    reduce.mockClear();
  });

  it('reduces each action once and runs its effects once, after the new state is drawn, under StrictMode', async () => {
    const user = userEvent.setup();
    const seen: Array<[number, Action, number, string | null]> = [];
    render(
      <StrictMode>
        <Counter effects={(before, action, after) => seen.push([before, action, after, shown()])} />
      </StrictMode>,
    );
    await user.click(screen.getByRole('button', { name: 'add' }));
    expect(reduce).toHaveBeenCalledOnce();
    expect(seen).toEqual([[0, { type: 'add', n: 2 }, 2, '2']]);
  });

  it('sets off nothing for an action the reducer ignores', async () => {
    const user = userEvent.setup();
    const effects = vi.fn();
    render(<Counter effects={effects} />);
    await user.click(screen.getByRole('button', { name: 'ignored' }));
    expect(effects).not.toHaveBeenCalled();
    expect(shown()).toBe('0');
  });

  it('lets a handler act on what its own earlier action produced', async () => {
    const user = userEvent.setup();
    const effects = vi.fn();
    render(<Counter effects={effects} />);
    await user.click(screen.getByRole('button', { name: 'twice' }));
    expect(shown()).toBe('2');
    expect(effects.mock.calls.map(([before, , after]: unknown[]) => [before, after])).toEqual([
      [0, 1],
      [1, 2],
    ]);
  });
});

describe('useAutoAdvance', () => {
  function Level({ pending, view, advance }: { pending: boolean; view: number; advance: () => void }) {
    useAutoAdvance(pending, view, 100, advance);
    return null;
  }

  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('advances once, the delay after the flag is raised, with the page as it stands then', () => {
    const early = vi.fn();
    const late = vi.fn();
    const { rerender } = render(
      <StrictMode>
        <Level pending={false} view={0} advance={early} />
      </StrictMode>,
    );
    rerender(
      <StrictMode>
        <Level pending view={0} advance={early} />
      </StrictMode>,
    );
    act(() => void vi.advanceTimersByTime(60));
    // A new render with a new callback neither restarts the wait nor runs the old callback.
    rerender(
      <StrictMode>
        <Level pending view={0} advance={late} />
      </StrictMode>,
    );
    act(() => void vi.advanceTimersByTime(39));
    expect(late).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(late).toHaveBeenCalledOnce();
    expect(early).not.toHaveBeenCalled();
  });

  it.each([
    ['the view changes', { pending: true, view: 1 }],
    ['the flag drops', { pending: false, view: 0 }],
  ])('is called off when %s first', (_, after) => {
    const advance = vi.fn();
    const { rerender } = render(<Level pending view={0} advance={advance} />);
    act(() => void vi.advanceTimersByTime(50));
    rerender(<Level {...after} advance={advance} />);
    act(() => void vi.advanceTimersByTime(60));
    expect(advance).not.toHaveBeenCalled();
  });

  it('is called off when the page is left', () => {
    const advance = vi.fn();
    const { unmount } = render(<Level pending view={0} advance={advance} />);
    unmount();
    vi.advanceTimersByTime(1000);
    expect(advance).not.toHaveBeenCalled();
  });
});
