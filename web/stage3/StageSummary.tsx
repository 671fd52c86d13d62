import type { ReactNode } from 'react';
import { upgradedCode } from './lessonData';
import { CompletionCard, type CompletionContent } from '../kit/CompletionCard';

export interface StageSummaryProps {
  onRestart: () => void;
  onBack: () => void;
  /** The questionnaire card, placed by the app root. */
  survey?: ReactNode;
  /** The way to watch the upgraded program run, placed under it by the app root. */
  trace?: ReactNode;
}

const content: CompletionContent = {
  kicker: '冒泡排序 · 第三阶段完成',
  title: '冒泡升级完成：监视器已经装好',
  badge: 'STAGE CLEAR',
  heading: '从“固定排完所有轮”，升级成“没交换就提前结束”。',
  summary: (
    <>
      {'监视器 '}
      <code>flag</code>
      {' 只负责一件事：记录这一轮有没有发生交换。 一轮结束时，如果它还是 '}
      <code>false</code>
      {'，说明数组已经排好，后面的轮次不用再排查。'}
    </>
  ),
  program: { label: '升级版完整代码', text: upgradedCode },
  explanations: [
    { title: '① 每轮开始：flag = false', body: '先假设这一轮没有交换。每一轮都要重新清零，不能沿用上一轮的状态。' },
    {
      title: '② 发生交换：flag = true',
      body: (
        <>
          {'只要进入 '}
          <code>{'if(a[j] > a[j+1])'}</code>
          {'，就说明这一轮发生过交换。'}
        </>
      ),
    },
    {
      title: '③ 一轮结束：检查 flag',
      body: (
        <>
          {'如果一整轮都没有交换，'}
          <code>flag</code>
          {' 仍然是 '}
          <code>false</code>
          {'，直接 '}
          <code>break</code>
          {'。'}
        </>
      ),
    },
  ],
  note: { lead: '这一阶段的核心：', text: '不是改变冒泡排序的结果，而是减少已经没有必要的排查。' },
  tags: { badge: 'span', label: 'span', note: 'div' },
};

/** The close of stage 3, in place of its levels inside the stage's own page. */
export function StageSummary({ onRestart, onBack, survey, trace }: StageSummaryProps) {
  return (
    <div className="code-completion-page">
      <CompletionCard
        {...content}
        onBack={onBack}
        actions={[
          { label: '重新挑战第三阶段', onClick: onRestart, secondary: true },
          { label: '返回体验首页', onClick: onBack },
        ]}
        survey={survey}
        trace={trace}
      />
    </div>
  );
}
