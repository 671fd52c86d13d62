import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode, useState } from 'react';
import { BuiltInFallback } from '../kit/ErrorBoundary';
import { PageErrorBoundary } from './PageErrorBoundary';

/**
 * A stage of three levels. Drawing `throwsAt` throws: in the override only, or
 * in the built-in content too, as an engine without some built-in API would.
 */
function Stage({ builtIn, throwsAt, breaks }: { builtIn: boolean; throwsAt: number; breaks: 'override' | 'both' }) {
  const [level, setLevel] = useState(1);
  if (level === throwsAt && (breaks === 'both' || !builtIn)) throw new Error(`level ${level} cannot be drawn`);
  return (
    <main>
      <h1>{`${builtIn ? '内置' : '覆盖'} 第 ${level} 关`}</h1>
      <button type="button" onClick={() => setLevel(level + 1)}>
        下一关
      </button>
    </main>
  );
}

function Lesson({ throwsAt, breaks, onHome = () => {} }: { throwsAt: number; breaks: 'override' | 'both'; onHome?: () => void }) {
  return (
    <StrictMode>
      <PageErrorBoundary onHome={onHome}>
        <BuiltInFallback render={(builtIn) => <Stage builtIn={builtIn} throwsAt={throwsAt} breaks={breaks} />} />
      </PageErrorBoundary>
    </StrictMode>
  );
}

const heading = () => screen.getByRole('heading').textContent;

describe('a stage that throws while drawing', () => {
  // React reports every error it catches on the console; the tests only look at what is drawn.
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it('is drawn from its built-in content when only its override throws', async () => {
    const user = userEvent.setup();
    render(<Lesson throwsAt={2} breaks="override" />);
    expect(heading()).toBe('覆盖 第 1 关');
    await user.click(screen.getByRole('button', { name: '下一关' }));
    expect(heading()).toBe('内置 第 1 关');
    await user.click(screen.getByRole('button', { name: '下一关' }));
    await user.click(screen.getByRole('button', { name: '下一关' }));
    expect(heading()).toBe('内置 第 3 关');
  });

  it.each([
    ['at once', 1],
    ['at a later level', 2],
  ])('ends on the page error view with its way home when the built-in content throws too, %s', async (_, throwsAt) => {
    const user = userEvent.setup();
    const onHome = vi.fn();
    render(<Lesson throwsAt={throwsAt} breaks="both" onHome={onHome} />);
    // The override reaches the level, fails there, and the built-in content reaches it again.
    for (let clicks = 0; clicks < 2 * (throwsAt - 1); clicks++) {
      await user.click(screen.getByRole('button', { name: '下一关' }));
    }
    expect(screen.getByRole('alert')).toHaveTextContent('这一页出了问题。');
    expect(screen.queryByRole('heading')).toBeNull();
    await user.click(screen.getByRole('button', { name: '返回体验首页' }));
    expect(onHome).toHaveBeenCalledOnce();
  });
});
