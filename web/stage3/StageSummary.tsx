import type { ReactNode } from 'react';
import { upgradedCode } from './lessonData';
import { CompletionCard } from '../kit/CompletionCard';
import { ExplainItem } from '../kit/ExplainItem';
import { ActionButton } from '../kit/Button';

export interface StageSummaryProps {
  onRestart: () => void;
  onBack: () => void;
  /** The questionnaire card, placed by the app root. */
  survey?: ReactNode;
  /** The way to watch the upgraded program run, placed under it by the app root. */
  trace?: ReactNode;
}

export function StageSummary({ onRestart, onBack, survey, trace }: StageSummaryProps) {
  return (
    <div className="code-completion-page">
      <CompletionCard
        kicker="冒泡排序 · 第三阶段完成"
        title="冒泡升级完成：监视器已经装好"
        onBack={onBack}
        badge="STAGE CLEAR"
        badgeTag="span"
        heading="从“固定排完所有轮”，升级成“没交换就提前结束”。"
        summary={
          <>
            {'监视器 '}
            <code>flag</code>
            {' 只负责一件事：记录这一轮有没有发生交换。 一轮结束时，如果它还是 '}
            <code>false</code>
            {'，说明数组已经排好，后面的轮次不用再排查。'}
          </>
        }
      >
        <section className="code-completion-grid">
          <div className="code-final-panel">
            <span className="number-row-label">升级版完整代码</span>
            {/* The block keeps its lines whole and scrolls sideways on a narrow screen, so it takes keyboard focus too. */}
            <pre tabIndex={0} role="region" aria-label="升级版完整代码">
              {upgradedCode}
            </pre>
            {trace}
          </div>
          <div className="code-explain-panel">
            <span className="number-row-label">轻讲解</span>
            <ExplainItem title="① 每轮开始：flag = false">先假设这一轮没有交换。每一轮都要重新清零，不能沿用上一轮的状态。</ExplainItem>
            <ExplainItem title="② 发生交换：flag = true">
              {'只要进入 '}
              <code>{'if(a[j] > a[j+1])'}</code>
              {'，就说明这一轮发生过交换。'}
            </ExplainItem>
            <ExplainItem title="③ 一轮结束：检查 flag">
              {'如果一整轮都没有交换，'}
              <code>flag</code>
              {' 仍然是 '}
              <code>false</code>
              {'，直接 '}
              <code>break</code>
              {'。'}
            </ExplainItem>
          </div>
        </section>
        <div className="code-completion-note">
          <strong>这一阶段的核心：</strong>
          <span>不是改变冒泡排序的结果，而是减少已经没有必要的排查。</span>
        </div>
        {survey}
        <div className="interactive-actions code-completion-actions is-spread">
          <ActionButton secondary onClick={onRestart}>
            重新挑战第三阶段
          </ActionButton>
          <ActionButton onClick={onBack}>返回体验首页</ActionButton>
        </div>
      </CompletionCard>
    </div>
  );
}
