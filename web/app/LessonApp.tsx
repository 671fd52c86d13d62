import { useState } from 'react';
import { SurveyCard } from './SurveyCard';
import { TrialHomePage } from './TrialHomePage';
import { BubbleInteractiveDemoPage } from '../stage1/BubbleInteractiveDemoPage';
import { BubbleCodeDemoPage } from '../stage2/BubbleCodeDemoPage';
import { BubbleCodeCompletionPage } from '../stage2/BubbleCodeCompletionPage';
import { BubbleUpgradeDemoPage } from '../stage3/BubbleUpgradeDemoPage';

export type PageId =
  | 'trial-home'
  | 'bubble-interactive-demo'
  | 'bubble-code-demo'
  | 'bubble-code-completion'
  | 'bubble-upgrade-demo';

/**
 * The page id lives only here: not in the address, the history or storage,
 * so a reload always starts at home and every page mounts afresh.
 */
export function LessonApp() {
  const [page, setPage] = useState<PageId>('trial-home');

  const goHome = () => setPage('trial-home');
  const goStage1 = () => setPage('bubble-interactive-demo');
  const goStage2 = () => setPage('bubble-code-demo');
  const goStage3 = () => setPage('bubble-upgrade-demo');
  const goCompletion = () => setPage('bubble-code-completion');

  switch (page) {
    case 'trial-home':
      return <TrialHomePage onInteractiveDemo={goStage1} onCodeDemo={goStage2} onUpgradeDemo={goStage3} />;
    case 'bubble-interactive-demo':
      return <BubbleInteractiveDemoPage onBack={goHome} onNext={goStage2} />;
    case 'bubble-code-demo':
      return <BubbleCodeDemoPage onBack={goHome} onNext={goCompletion} />;
    case 'bubble-code-completion':
      return <BubbleCodeCompletionPage onRestart={() => setPage('bubble-code-demo')} onBackToModule={goHome} onNextStage={goStage3} survey={<SurveyCard variant="completion" />} />;
    case 'bubble-upgrade-demo':
      return <BubbleUpgradeDemoPage onBack={goHome} survey={<SurveyCard variant="stage3" />} />;
  }
}
