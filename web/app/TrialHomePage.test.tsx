import { render, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { TrialHomePage } from './TrialHomePage';

function renderHome(leftStage?: number) {
  const callbacks = { onInteractiveDemo: vi.fn(), onCodeDemo: vi.fn(), onUpgradeDemo: vi.fn() };
  const view = render(<TrialHomePage {...callbacks} leftStage={leftStage} />);
  return { ...callbacks, ...view };
}

describe('TrialHomePage', () => {
  it('shows the hero and the path card texts', () => {
    const { container } = renderHome();
    const page = container.firstElementChild as HTMLElement;
    expect(page).toHaveClass('container', 'demo-module-page', 'trial-module-page');
    expect(page).toHaveStyle({ paddingTop: '40px', paddingBottom: '40px' });

    const hero = container.querySelector('.demo-module-hero.trial-hero') as HTMLElement;
    expect(within(hero).getByText('Mossbeam · 最小体验版')).toHaveClass('demo-hero-badge');
    expect(within(hero).getByRole('heading', { level: 1 })).toHaveTextContent(/^冒泡排序互动闯关$/);
    expect(within(hero).getByRole('heading', { level: 2 })).toHaveTextContent(/^只保留互动体验，不展示普通讲义和旧版页面。$/);
    expect(hero.querySelector('p')?.textContent).toBe(
      '本版本用于试用调查：学生按顺序完成三个互动阶段，体验“看懂过程 → 拼出代码 → 理解优化”的完整路径。',
    );

    const path = container.querySelector('section.trial-path-card') as HTMLElement;
    expect(within(path).getByText('体验路径')).toHaveClass('interactive-demo-tag');
    expect(within(path).getByRole('heading', { level: 3 }).textContent).toBe('建议按顺序体验');
    expect(path.querySelector('p')?.textContent).toBe(
      '第一阶段建立冒泡过程直觉，第二阶段把操作翻译成代码，第三阶段理解 flag 监视器和提前结束。',
    );
  });

  it.each([
    [0, '01', '第一阶段：看懂冒泡过程', '亲手选择相邻数字、判断交换、完成第一轮排查。', 'onInteractiveDemo'],
    [1, '02', '第二阶段：代码互动拼装', '把判断条件、循环范围和 swap 交换写法逐步拼出来。', 'onCodeDemo'],
    [2, '03', '第三阶段：冒泡升级', '加入 flag 监视器，理解为什么一轮无交换就可以停止。', 'onUpgradeDemo'],
  ] as const)('stage card %i reads %s · %s and calls only its own callback', async (index, number, heading, paragraph, callback) => {
    const user = userEvent.setup();
    const home = renderHome();
    const cards = home.container.querySelectorAll('section.trial-stage-grid > button.trial-stage-card');
    expect(cards).toHaveLength(3);
    const card = cards[index] as HTMLButtonElement;
    expect(Array.from(card.children).map((c) => [c.tagName, c.textContent])).toEqual([
      ['SPAN', number],
      ['H3', heading],
      ['P', paragraph],
      ['STRONG', '开始体验'],
    ]);
    expect(card).toBeEnabled();
    await user.click(card);
    for (const name of ['onInteractiveDemo', 'onCodeDemo', 'onUpgradeDemo'] as const) {
      expect(home[name]).toHaveBeenCalledTimes(name === callback ? 1 : 0);
    }
  });

  it.each([
    // [stage just left, what takes focus]
    [undefined, '冒泡排序互动闯关'],
    [1, '01第一阶段：看懂冒泡过程'],
    [2, '02第二阶段：代码互动拼装'],
    [3, '03第三阶段：冒泡升级'],
  ])('coming from stage %s puts focus on %s', (leftStage, focused) => {
    renderHome(leftStage);
    expect(document.activeElement?.textContent).toMatch(new RegExp(`^${focused}`));
  });

  it('ends with the home variant of the survey card', () => {
    const { container } = renderHome();
    const last = container.firstElementChild?.lastElementChild;
    expect(last).toHaveClass('trial-survey-card', 'trial-survey-card-with-qr');
    expect(within(last as HTMLElement).getByRole('heading', { level: 3 }).textContent).toBe('完成体验后填写调查问卷');
  });
});
