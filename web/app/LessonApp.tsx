import { useState, type ReactNode } from 'react';
import { PageErrorBoundary } from './PageErrorBoundary';
import { SurveyCard } from './SurveyCard';
import { TrialHomePage } from './TrialHomePage';
import { BubbleInteractiveDemoPage } from '../stage1/BubbleInteractiveDemoPage';
import { BubbleCodeDemoPage } from '../stage2/BubbleCodeDemoPage';
import { BubbleCodeCompletionPage } from '../stage2/BubbleCodeCompletionPage';
import { BubbleUpgradeDemoPage } from '../stage3/BubbleUpgradeDemoPage';

export type PageId = 'trial-home' | 'bubble-interactive-demo' | 'bubble-code-demo' | 'bubble-code-completion' | 'bubble-upgrade-demo';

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

  const pages: Record<PageId, () => ReactNode> = {
    'trial-home': () => <TrialHomePage onInteractiveDemo={goStage1} onCodeDemo={goStage2} onUpgradeDemo={goStage3} />,
    'bubble-interactive-demo': () => <BubbleInteractiveDemoPage onBack={goHome} onNext={goStage2} />,
    'bubble-code-demo': () => <BubbleCodeDemoPage onBack={goHome} onNext={goCompletion} />,
    'bubble-code-completion': () => (
      <BubbleCodeCompletionPage
        onRestart={() => setPage('bubble-code-demo')}
        onBackToModule={goHome}
        onNextStage={goStage3}
        survey={<SurveyCard variant="completion" />}
      />
    ),
    'bubble-upgrade-demo': () => <BubbleUpgradeDemoPage onBack={goHome} survey={<SurveyCard variant="stage3" />} />,
  };

  // A fresh boundary for every page, so a page that failed never stands in for the next one.
  return (
    <PageErrorBoundary key={page} onHome={goHome}>
      {pages[page]()}
    </PageErrorBoundary>
  );
}
