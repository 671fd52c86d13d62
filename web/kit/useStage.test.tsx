import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { usePageTimers, useStage, type StageEffects } from './useStage';

type Action = { type: 'add'; n: number } | { type: 'ignored' } | { type: 'add-later'; n: number };

/** Counts the reducer's calls, so a second run by StrictMode would show. */
const reduce = vi.fn((total: number, action: Action) =>
  action.type === 'ignored' ? total : total + (action.type === 'add' ? action.n : 0),
);

function Counter({ effects }: { effects: StageEffects<number, Action> }) {
  const { state, dispatch, latest } = useStage(reduce, () => 0, effects);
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
          dispatch({ type: 'add', n: latest() });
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

describe('usePageTimers', () => {
  function Page({ run }: { run: () => void }) {
    const later = usePageTimers();
    return (
      <button type="button" onClick={() => later(run, 100)}>
        start
      </button>
    );
  }

  afterEach(() => vi.useRealTimers());

  it('runs a timer while the page is shown and calls it off when the page is left', () => {
    vi.useFakeTimers();
    const run = vi.fn();
    const { unmount } = render(<Page run={run} />);
    act(() => screen.getByRole('button', { name: 'start' }).click());
    act(() => void vi.advanceTimersByTime(100));
    expect(run).toHaveBeenCalledOnce();
    act(() => screen.getByRole('button', { name: 'start' }).click());
    unmount();
    vi.advanceTimersByTime(1000);
    expect(run).toHaveBeenCalledOnce();
  });
});
