import { fireEvent, render, screen } from '@testing-library/react';
import { BubbleCodeCompletionPage, fullProgramText } from './BubbleCodeCompletionPage';

function renderPage(withNextStage = true) {
  const callbacks = { onRestart: vi.fn(), onBackToModule: vi.fn(), onNextStage: vi.fn() };
  render(
    <BubbleCodeCompletionPage
      onRestart={callbacks.onRestart}
      onBackToModule={callbacks.onBackToModule}
      onNextStage={withNextStage ? callbacks.onNextStage : undefined}
      survey={<aside data-testid="survey" />}
    />,
  );
  return callbacks;
}

describe('fullProgramText', () => {
  const lines = fullProgramText.split('\n');

  it('has 26 lines, indented by four spaces per level, no tabs and no final line break', () => {
    expect(lines).toHaveLength(26);
    expect(lines[0]).toBe('#include <bits/stdc++.h>');
    expect(lines.at(-1)).toBe('}');
    expect(fullProgramText).not.toMatch(/\t|\n$/);
    for (const line of lines) expect(line.match(/^ */)![0].length % 4).toBe(0);
    expect(lines.filter((l) => l === '').length).toBe(5);
  });

  it.each([
    [13, '    for(int i = 1; i <= n - 1; i++){'],
    [14, '        for(int j = 0; j <= n - i - 1; j++){'],
    [15, '            if(a[j] > a[j+1]){'],
    [16, '                swap(a[j], a[j+1]);'],
    [22, '        cout << a[i] << " ";'],
  ])('line %i reads %j', (n, text) => {
    expect(lines[n - 1]).toBe(text);
  });
});

describe('BubbleCodeCompletionPage', () => {
  it('shows the program unchanged in its block', () => {
    renderPage();
    const block = document.querySelector('.code-final-panel pre')!;
    expect(block.textContent).toBe(fullProgramText);
  });

  it('writes the summary and explanations with their code parts marked', () => {
    renderPage();
    expect(document.querySelector('.code-completion-summary p')!.textContent).toBe(
      '这一阶段不急着背整段代码，只抓住四件事：外层排几轮，内层查到哪里， 什么时候交换，以及用 swap 完成相邻两个数的交换。',
    );
    const items = Array.from(document.querySelectorAll('.code-explain-item'));
    expect(items.map((i) => [i.querySelector('strong')!.textContent, i.querySelector('p')!.textContent])).toEqual([
      ['1. 外层 i：控制轮数', 'n - 1 轮就够了。每一轮会把当前最大的数送到右边。'],
      ['2. 内层 j：控制本轮排查', 'j <= n - i - 1，因为右侧已经锁定的数字不需要再比较。'],
      ['3. if：判断是否交换', '只有 a[j] > a[j+1]，说明左边更大，才需要换位。'],
      ['4. swap：完成交换', 'swap(a[j], a[j+1]); 可以替代三行 tmp 交换代码。'],
    ]);
    expect(items.map((i) => Array.from(i.querySelectorAll('code')).map((c) => c.textContent))).toEqual([
      ['n - 1'],
      ['j <= n - i - 1'],
      ['a[j] > a[j+1]'],
      ['swap(a[j], a[j+1]);', 'tmp'],
    ]);
    expect(document.querySelector('.code-completion-note')!.textContent).toBe(
      '本阶段到这里结束。下一阶段会给冒泡排序加一个 flag 监视器，让程序发现“已经排好，可以停止”。',
    );
    expect(document.querySelector('.code-completion-note + [data-testid="survey"] + .code-completion-actions')).not.toBeNull();
  });

  it('routes its buttons: restart, stage 3 and both ways home', () => {
    const callbacks = renderPage();
    const actions = document.querySelector('.code-completion-actions')!;
    expect(Array.from(actions.querySelectorAll('button')).map((b) => b.textContent)).toEqual([
      '重新挑战本阶段',
      '进入第三阶段',
      '返回体验首页',
    ]);
    fireEvent.click(screen.getByRole('button', { name: '重新挑战本阶段' }));
    fireEvent.click(screen.getByRole('button', { name: '进入第三阶段' }));
    for (const home of screen.getAllByRole('button', { name: '返回体验首页' })) fireEvent.click(home);
    expect(callbacks.onRestart).toHaveBeenCalledTimes(1);
    expect(callbacks.onNextStage).toHaveBeenCalledTimes(1);
    expect(callbacks.onBackToModule).toHaveBeenCalledTimes(2);
  });

  it('draws no stage-3 button without its callback', () => {
    renderPage(false);
    expect(screen.queryByRole('button', { name: '进入第三阶段' })).toBeNull();
  });
});
