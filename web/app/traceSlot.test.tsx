import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { BubbleCodeCompletionPage, fullProgramText } from '../stage2/BubbleCodeCompletionPage';
import { StageSummary } from '../stage3/StageSummary';
import { initialArray, upgradedCode } from '../stage3/lessonData';
import { statementLines, statementTexts, trace, type StepKind, type TraceProgram } from '../trace/trace';
import { TraceButton } from '../trace/TracePlayer';
import { stage2TraceArray } from './LessonApp';

const shownText: Record<TraceProgram, string> = { plain: fullProgramText, flag: upgradedCode };

describe('the trace over the programs the pages show', () => {
  it.each(['plain', 'flag'] as const)('%s: each statement stands on its line of the shown program', (program) => {
    const lines = shownText[program].split('\n');
    for (const [kind, line] of Object.entries(statementLines[program]) as Array<[StepKind, number]>) {
      expect(lines[line]?.trim(), kind).toBe(statementTexts[program][kind]);
    }
  });

  it.each<[TraceProgram, number[]]>([
    ['plain', [5, 2, 8, 1, 4]],
    ['flag', [3, 6, 7, 5, 8]],
    ['plain', [1, 2, 3, 4, 5]],
    ['flag', [1, 2, 3, 4, 5]],
    ['plain', [5, 4, 3, 2, 1]],
    ['flag', [5, 4, 3, 2, 1]],
  ])('%s on %j lights only lines of the shown program that hold the statement run', (program, array) => {
    const lines = shownText[program].split('\n');
    for (const step of trace(program, array)) {
      expect(step.line).toBeLessThan(lines.length);
      expect(lines[step.line].trim(), step.kind).toBe(statementTexts[program][step.kind]);
    }
  });

  it('starts on the lesson’s own arrays', () => {
    expect(stage2TraceArray).toEqual([5, 2, 8, 1, 4]);
    expect(initialArray).toEqual([3, 6, 7, 5, 8]);
  });

  it.each([
    [
      'stage 2’s completion page',
      () => (
        <BubbleCodeCompletionPage
          onRestart={vi.fn()}
          onBackToModule={vi.fn()}
          trace={<TraceButton program="plain" text={fullProgramText} array={stage2TraceArray} />}
        />
      ),
      'for(int i = 1; i <= n - 1; i++){',
      fullProgramText,
    ],
    [
      'stage 3’s summary',
      () => (
        <StageSummary
          onRestart={vi.fn()}
          onBack={vi.fn()}
          trace={<TraceButton program="flag" text={upgradedCode} array={initialArray} />}
        />
      ),
      'for(int i = 1; i <= n - 1; i++){',
      upgradedCode,
    ],
  ])('%s places the slot under its program, and the player shows that program whole', async (_, page, lit, shown) => {
    const user = userEvent.setup();
    render(page());
    const open = screen.getByRole('button', { name: '看代码运行' });
    expect(open.closest('.code-final-panel')).not.toBeNull();
    await user.click(open);
    const dialog = screen.getByRole('dialog', { name: '看代码运行' });
    const code = within(dialog).getByRole('list', { name: '程序' });
    expect(code.querySelector('[aria-current="step"]')?.textContent?.trim()).toBe(lit);
    // Line for line the text the page shows; a blank line keeps its height with one space.
    const drawn = [...code.children].map((li) => (li.textContent === ' ' ? '' : li.textContent)).join('\n');
    expect(drawn).toBe(shown);
  });
});
