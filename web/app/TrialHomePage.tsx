import { useLayoutEffect, useRef } from 'react';
import { SurveyCard } from './SurveyCard';
import { Button } from '../kit/Button';

export interface TrialHomePageProps {
  onInteractiveDemo: () => void;
  onCodeDemo: () => void;
  onUpgradeDemo: () => void;
  /** The stage the student has just left (1, 2 or 3): its card takes focus. */
  leftStage?: number;
}

interface StageEntry {
  number: string;
  heading: string;
  paragraph: string;
  open: 'onInteractiveDemo' | 'onCodeDemo' | 'onUpgradeDemo';
}

const stages: readonly StageEntry[] = [
  {
    number: '01',
    heading: '第一阶段：看懂冒泡过程',
    paragraph: '亲手选择相邻数字、判断交换、完成第一轮排查。',
    open: 'onInteractiveDemo',
  },
  {
    number: '02',
    heading: '第二阶段：代码互动拼装',
    paragraph: '把判断条件、循环范围和 swap 交换写法逐步拼出来。',
    open: 'onCodeDemo',
  },
  {
    number: '03',
    heading: '第三阶段：冒泡升级',
    paragraph: '加入 flag 监视器，理解为什么一轮无交换就可以停止。',
    open: 'onUpgradeDemo',
  },
];

export function TrialHomePage({ leftStage, ...props }: TrialHomePageProps) {
  // Coming back from a stage, the button that was pressed is gone: focus goes
  // to the card of the stage just left, so the keyboard goes on from where the
  // student was; on a first visit it starts on the title, as on every stage
  // page, rather than on the page body.
  const title = useRef<HTMLHeadingElement>(null);
  const grid = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    const card = leftStage === undefined ? null : grid.current?.children[leftStage - 1];
    (card instanceof HTMLElement ? card : title.current)?.focus({ preventScroll: true });
  }, [leftStage]);
  return (
    <main className="container demo-module-page trial-module-page" style={{ paddingTop: '40px', paddingBottom: '40px' }}>
      <div className="demo-module-hero trial-hero">
        <div className="demo-hero-badge">Mossbeam · 最小体验版</div>
        <h1 tabIndex={-1} ref={title}>
          冒泡排序互动闯关
        </h1>
        <h2>只保留互动体验，不展示普通讲义和旧版页面。</h2>
        <p>本版本用于试用调查：学生按顺序完成三个互动阶段，体验“看懂过程 → 拼出代码 → 理解优化”的完整路径。</p>
      </div>

      <section className="trial-path-card">
        <div className="interactive-demo-tag">体验路径</div>
        <h3>建议按顺序体验</h3>
        <p>第一阶段建立冒泡过程直觉，第二阶段把操作翻译成代码，第三阶段理解 flag 监视器和提前结束。</p>
      </section>

      <section className="trial-stage-grid" ref={grid}>
        {stages.map((stage) => (
          <Button key={stage.number} className="trial-stage-card" onClick={props[stage.open]}>
            <span>{stage.number}</span>
            <h3>{stage.heading}</h3>
            <p>{stage.paragraph}</p>
            <strong>开始体验</strong>
          </Button>
        ))}
      </section>

      <SurveyCard variant="home" />
    </main>
  );
}
