import type { ReactNode } from 'react';
import { fullProgramText } from './fullProgram';
import { StagePage } from '../kit/StageFrame';
import { CompletionCard, type CompletionAction, type CompletionContent } from '../kit/CompletionCard';

export { fullProgramText };

export interface BubbleCodeCompletionPageProps {
  onRestart: () => void;
  onBackToModule: () => void;
  onNextStage?: () => void;
  /** The questionnaire card; the app root owns it, so the stage only places it. */
  survey?: ReactNode;
  /** The way to watch the program run, placed under it; the app root owns it too. */
  trace?: ReactNode;
}

const content: CompletionContent = {
  kicker: '冒泡排序 · 第二阶段代码互动',
  title: '阶段结算：代码拼装完成',
  badge: '[案件完成]',
  heading: '你已经把冒泡排序的关键代码拼起来了。',
  summary: (
    <>
      这一阶段不急着背整段代码，只抓住四件事：外层排几轮，内层查到哪里， 什么时候交换，以及用 <code>swap</code> 完成相邻两个数的交换。
    </>
  ),
  program: { label: '完整代码', text: fullProgramText },
  explanations: [
    {
      title: '1. 外层 i：控制轮数',
      body: (
        <>
          <code>n - 1</code> 轮就够了。每一轮会把当前最大的数送到右边。
        </>
      ),
    },
    {
      title: '2. 内层 j：控制本轮排查',
      body: (
        <>
          <code>j &lt;= n - i - 1</code>，因为右侧已经锁定的数字不需要再比较。
        </>
      ),
    },
    {
      title: '3. if：判断是否交换',
      body: (
        <>
          只有 <code>a[j] &gt; a[j+1]</code>，说明左边更大，才需要换位。
        </>
      ),
    },
    {
      title: '4. swap：完成交换',
      body: (
        <>
          <code>swap(a[j], a[j+1]);</code> 可以替代三行 <code>tmp</code> 交换代码。
        </>
      ),
    },
  ],
  note: { lead: '本阶段到这里结束。', text: '下一阶段会给冒泡排序加一个 flag 监视器，让程序发现“已经排好，可以停止”。' },
  tags: { badge: 'div', label: 'div', note: 'section' },
};

/** The close of stage 2: fixed content only, no state and no sound. */
export function BubbleCodeCompletionPage({ onRestart, onBackToModule, onNextStage, survey, trace }: BubbleCodeCompletionPageProps) {
  const actions: CompletionAction[] = [
    { label: '重新挑战本阶段', onClick: onRestart, secondary: true },
    ...(onNextStage ? [{ label: '进入第三阶段', onClick: onNextStage }] : []),
    { label: '返回体验首页', onClick: onBackToModule, secondary: true },
  ];
  return (
    <StagePage className="code-completion-page">
      <CompletionCard {...content} onBack={onBackToModule} actions={actions} survey={survey} trace={trace} />
    </StagePage>
  );
}
