import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SPEED_MS } from './player';
import { statementLines, statementTexts, type TraceProgram } from './trace';
import { TraceButton } from './TracePlayer';

/** A program with each statement on the line the table gives it, and blank lines between. */
function programText(program: TraceProgram): string {
  const lines: string[] = [];
  for (const [kind, line] of Object.entries(statementLines[program])) {
    while (lines.length <= line) lines.push('');
    lines[line] = statementTexts[program][kind as keyof (typeof statementTexts)[TraceProgram]] ?? '';
  }
  return lines.join('\n');
}

function renderPage(program: TraceProgram = 'flag', array: number[] = [3, 6, 7, 5, 8]) {
  return render(
    <StrictMode>
      <main id="page">
        <button type="button">页面上的按钮</button>
        <TraceButton program={program} text={programText(program)} array={array} />
      </main>
    </StrictMode>,
  );
}

/** A key pressed where focus is, as the browser sends it: down, then up. */
function press(key: string) {
  const target = document.activeElement ?? document.body;
  fireEvent.keyDown(target, { key });
  fireEvent.keyUp(target, { key });
}

const wait = (ms: number) =>
  act(() => {
    vi.advanceTimersByTime(ms);
  });

const player = () => screen.getByRole('dialog', { name: '看代码运行' });
const inPlayer = (name: string) => within(player()).getByRole('button', { name });
const shown = () => {
  const p = player();
  const text = (selector: string) => p.querySelector(selector)?.textContent;
  return {
    counter: within(p).getByText(/^第 \d+ \/ \d+ 步$/).textContent,
    lit: p.querySelector('[aria-current="step"]')?.textContent,
    row: [...p.querySelectorAll('.trace-cell')].map((c) => c.textContent).join(' '),
    compared: [...p.querySelectorAll('.trace-cell.is-compared')].map((c) => c.textContent).join(' '),
    locked: [...p.querySelectorAll('.trace-cell.is-locked')].map((c) => c.textContent).join(' '),
    vars: [...p.querySelectorAll('.trace-vars > div')].map((d) => d.textContent).join(' '),
    counts: text('.trace-counts'),
    caption: text('[aria-live="polite"] p'),
    saving: text('.trace-saving') ?? null,
  };
};

async function open(user: ReturnType<typeof userEvent.setup>) {
  await user.click(screen.getByRole('button', { name: '看代码运行' }));
  return player();
}

afterEach(() => {
  vi.useRealTimers();
});

describe('TracePlayer', () => {
  it('opens as a modal over a page shut out, with focus inside, and closes back onto its button', async () => {
    const user = userEvent.setup();
    const { container } = renderPage();
    const dialog = await open(user);
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    expect(inPlayer('播放')).toHaveFocus();
    expect(container).toHaveAttribute('aria-hidden', 'true');
    expect(container).toHaveAttribute('inert');
    expect(dialog.parentElement?.parentElement).toBe(document.body);
    await user.click(inPlayer('关闭'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('button', { name: '看代码运行' })).toHaveFocus();
    expect(container).not.toHaveAttribute('aria-hidden');
    expect(container).not.toHaveAttribute('inert');
  });

  it('closes on Escape, from a button or from the field, focus back on its button', async () => {
    const user = userEvent.setup();
    renderPage();
    for (const from of ['下一步', 'field']) {
      await open(user);
      act(() => (from === 'field' ? within(player()).getByLabelText('自己的数字') : inPlayer(from)).focus());
      await user.keyboard('{Escape}');
      expect(screen.queryByRole('dialog')).toBeNull();
      expect(screen.getByRole('button', { name: '看代码运行' })).toHaveFocus();
    }
  });

  it('keeps Tab inside the player both ways', async () => {
    const user = userEvent.setup();
    renderPage();
    await open(user);
    const stops = [...player().querySelectorAll<HTMLElement>('button, input, [tabindex="0"]')];
    act(() => stops[stops.length - 1].focus());
    await user.tab();
    expect(stops[0]).toHaveFocus();
    await user.tab({ shift: true });
    expect(stops[stops.length - 1]).toHaveFocus();
    for (let k = 0; k < stops.length + 2; k++) {
      await user.tab();
      expect(player().contains(document.activeElement)).toBe(true);
    }
  });

  it('steps by keys: arrows, Home and End, and the lit line marks the step', async () => {
    const user = userEvent.setup();
    renderPage();
    await open(user);
    expect(shown()).toMatchObject({
      counter: '第 1 / 33 步',
      lit: 'for(int i = 1; i <= n - 1; i++){',
      row: '3 6 7 5 8',
      vars: 'n5 i1 j— flag—',
      counts: '比较 0 次 · 交换 0 次',
      caption: '第 1 轮开始：i = 1',
    });
    await user.keyboard('{ArrowRight}{ArrowRight}{ArrowRight}');
    expect(shown()).toMatchObject({
      counter: '第 4 / 33 步',
      lit: 'if(a[j] > a[j+1]){',
      compared: '3 6',
      vars: 'n5 i1 j0 flagfalse',
      counts: '比较 1 次 · 交换 0 次',
      caption: '比较 a[0]=3 和 a[1]=6：前面不比后面大，不交换',
    });
    expect(player().querySelectorAll('[aria-current]')).toHaveLength(1);
    await user.keyboard('{ArrowLeft}');
    expect(shown()).toMatchObject({ counter: '第 3 / 33 步', lit: 'for(int j = 0; j <= n - i - 1; j++){' });
    await user.keyboard('{End}');
    expect(shown()).toMatchObject({
      counter: '第 33 / 33 步',
      lit: '}',
      row: '3 5 6 7 8',
      locked: '3 5 6 7 8',
      vars: 'n5 i— j— flag—',
      counts: '比较 9 次 · 交换 2 次',
      caption: '排序结束：只排了 3 轮',
      saving: '不用 flag：比较 10 次；用 flag：比较 9 次',
    });
    await user.keyboard('{Home}');
    expect(shown()).toMatchObject({ counter: '第 1 / 33 步', saving: null });
  });

  it('shows the swap and the break by mouse, and the flag saving only at the end of the upgraded program', async () => {
    const user = userEvent.setup();
    renderPage();
    await open(user);
    for (let k = 0; k < 8; k++) await user.click(inPlayer('下一步'));
    expect(shown()).toMatchObject({
      counter: '第 9 / 33 步',
      lit: 'swap(a[j], a[j+1]);',
      row: '3 6 5 7 8',
      compared: '5 7',
      counts: '比较 3 次 · 交换 1 次',
    });
    await user.click(inPlayer('下一步'));
    expect(shown()).toMatchObject({ lit: 'flag = true;', vars: 'n5 i1 j2 flagtrue' });
    for (let k = 0; k < 22; k++) await user.click(inPlayer('下一步'));
    expect(shown()).toMatchObject({
      counter: '第 32 / 33 步',
      lit: 'break;',
      caption: '这一轮没有交换，flag 仍是 false，提前结束',
      saving: null,
    });
    await user.click(inPlayer('下一步'));
    await user.click(inPlayer('下一步'));
    expect(shown()).toMatchObject({ counter: '第 33 / 33 步', saving: '不用 flag：比较 10 次；用 flag：比较 9 次' });
  });

  it('shows no flag and no saving for the program without it', async () => {
    const user = userEvent.setup();
    renderPage('plain', [5, 2, 8, 1, 4]);
    await open(user);
    await user.keyboard('{End}');
    expect(shown()).toMatchObject({ counter: '第 31 / 31 步', vars: 'n5 i— j—', counts: '比较 10 次 · 交换 6 次', saving: null });
  });

  it('plays with Space at the chosen speed, pauses with Space, and stops by itself at the end', () => {
    vi.useFakeTimers();
    renderPage('flag', [2, 1]);
    fireEvent.click(screen.getByRole('button', { name: '看代码运行' }));
    fireEvent.click(inPlayer('快'));
    expect(inPlayer('快')).toHaveAttribute('aria-pressed', 'true');
    expect(inPlayer('中')).toHaveAttribute('aria-pressed', 'false');
    press(' ');
    expect(inPlayer('暂停')).toBeInTheDocument();
    wait(SPEED_MS.fast - 1);
    expect(shown().counter).toBe('第 1 / 8 步');
    wait(1);
    expect(shown().counter).toBe('第 2 / 8 步');
    press(' ');
    wait(SPEED_MS.slow * 3);
    expect(shown().counter).toBe('第 2 / 8 步');
    press(' ');
    for (let k = 0; k < 8; k++) wait(SPEED_MS.fast);
    expect(shown().counter).toBe('第 8 / 8 步');
    expect(inPlayer('播放')).toBeInTheDocument();
  });

  it('announces each step politely', async () => {
    const user = userEvent.setup();
    renderPage();
    await open(user);
    const live = player().querySelector('[aria-live]');
    expect(live).toHaveAttribute('aria-live', 'polite');
    await user.keyboard('{ArrowRight}');
    expect(live?.textContent).toBe('先假设这一轮没有交换：flag = false');
  });

  it.each<[string, string, string | null, string]>([
    ['takes comma-separated numbers and restarts at step 1', '1，2，3', null, '1 2 3'],
    ['refuses a letter and keeps its array and place', '1 2 x', '“x”不是数字：只能输入整数，用空格或逗号隔开', '3 5 6 7 8'],
    ['refuses a ninth number', '1 2 3 4 5 6 7 8 9', '最多 8 个数，现在有 9 个', '3 5 6 7 8'],
    ['refuses an empty field', '', '请先输入数字，例如：5 2 8 1 4', '3 5 6 7 8'],
  ])('own numbers: %s', async (_, typed, message, row) => {
    const user = userEvent.setup();
    renderPage();
    await open(user);
    await user.keyboard('{End}');
    const field = within(player()).getByLabelText('自己的数字');
    await user.clear(field);
    if (typed !== '') await user.type(field, typed);
    await user.click(inPlayer('换成这组数字'));
    expect(shown().row).toBe(row);
    const note = document.getElementById(field.getAttribute('aria-describedby') ?? '');
    if (message === null) {
      expect(shown().counter).toMatch(/^第 1 \/ \d+ 步$/);
      expect(field).toHaveAttribute('aria-invalid', 'false');
      expect(note?.textContent).not.toMatch(/不是|最多|请先/);
    } else {
      expect(shown().counter).toBe('第 33 / 33 步');
      expect(field).toHaveAttribute('aria-invalid', 'true');
      expect(note?.textContent).toBe(message);
      expect(field).toHaveFocus();
    }
  });

  it('takes own numbers with Enter in the field, where arrows and Space edit the text', async () => {
    const user = userEvent.setup();
    renderPage();
    await open(user);
    const field = within(player()).getByLabelText('自己的数字');
    await user.clear(field);
    await user.keyboard('9 8{ArrowLeft}{ArrowLeft} 7{Home}{End}');
    expect(field).toHaveValue('9 7 8');
    expect(shown().counter).toBe('第 1 / 33 步');
    await user.keyboard('{Enter}');
    expect(shown()).toMatchObject({ row: '9 7 8', counter: '第 1 / 18 步' });
    await user.keyboard('{End}');
    expect(shown().counter).toBe('第 1 / 18 步');
    act(() => inPlayer('下一步').focus());
    await user.keyboard('{End}');
    expect(shown().saving).toBe('不用 flag：比较 3 次；用 flag：比较 3 次');
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
