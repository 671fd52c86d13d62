import { render } from '@testing-library/react';
import { heardIn } from '../testing/keyboard';
import { StatusLine, StatusRegion, verdict } from './StatusLine';

const flush = () => new Promise((done) => setTimeout(done));

function Page({ verdicts, correct, open = false }: { verdicts: number; correct: boolean; open?: boolean }) {
  return (
    <StatusRegion verdicts={verdicts}>
      <StatusLine {...verdict(correct, '看看哪个更大。')} detailOpen={open} onToggle={() => undefined} />
    </StatusRegion>
  );
}

describe('the status region', () => {
  it('tells a verdict again when the next answer gets the same one, and only then', async () => {
    const { container, rerender } = render(<Page verdicts={1} correct={false} />);
    const region = container.querySelector('[aria-live="polite"]')!;
    const { heard, stop } = heardIn(region);

    rerender(<Page verdicts={1} correct={false} />);
    await flush();
    expect(heard).toEqual([]);

    rerender(<Page verdicts={2} correct={false} />);
    await flush();
    expect(heard).toEqual(['错误查看提示']);

    rerender(<Page verdicts={3} correct />);
    await flush();
    expect(heard).toEqual(['错误查看提示', '正确查看线索']);
    stop();
  });

  it('keeps the line in place while its explanation is unfolded', async () => {
    const { container, rerender } = render(<Page verdicts={1} correct={false} />);
    const line = container.querySelector('.interactive-status-line');
    rerender(<Page verdicts={1} correct={false} open />);
    await flush();
    expect(container.querySelector('.interactive-status-line')).toBe(line);
    expect(container.querySelector('.clue-detail')).toHaveTextContent('看看哪个更大。');
  });
});
