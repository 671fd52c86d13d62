import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { BuiltInFallback, ErrorBoundary } from './ErrorBoundary';

function Throws({ what }: { what: string }): never {
  throw new Error(what);
}

/** Mounts count; the content names where it was drawn from. */
function Stage({ builtIn, failWith }: { builtIn: boolean; failWith: 'override' | 'both' | 'none' }) {
  const [mountedFrom] = useState(builtIn ? 'built-in' : 'override');
  if (failWith === 'both' || (failWith === 'override' && !builtIn)) return <Throws what={`drawing the ${mountedFrom} content`} />;
  return <p>{mountedFrom}</p>;
}

const outerFallback = (retry: () => void) => (
  <button type="button" onClick={retry}>
    outer fallback
  </button>
);

describe('error boundaries', () => {
  // React reports every error it catches on the console; the tests only look at what is drawn.
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it.each([
    ['draws the stage from its override when that draws', 'none', 'override'],
    ['draws the stage afresh from its built-in content when the override throws', 'override', 'built-in'],
    ['leaves it to the boundary above when the built-in content throws too', 'both', 'outer fallback'],
  ] as const)('%s', (_, failWith, shown) => {
    render(
      <ErrorBoundary fallback={outerFallback}>
        <BuiltInFallback render={(builtIn) => <Stage builtIn={builtIn} failWith={failWith} />} />
      </ErrorBoundary>,
    );
    expect(screen.getByText(shown)).toBeInTheDocument();
  });

  it('draws its children afresh on retry', async () => {
    let fail = true;
    function Flaky() {
      if (fail) throw new Error('once');
      return <p>drawn</p>;
    }
    render(
      <ErrorBoundary fallback={outerFallback}>
        <Flaky />
      </ErrorBoundary>,
    );
    fail = false;
    await userEvent.setup().click(screen.getByRole('button', { name: 'outer fallback' }));
    expect(screen.getByText('drawn')).toBeInTheDocument();
  });
});
