import { useState, type ReactNode } from 'react';
import { PageErrorBoundary } from './PageErrorBoundary';
import { SurveyCard } from './SurveyCard';
import { TrialHomePage } from './TrialHomePage';
import { WarmUp } from './WarmUp';
import { BubbleInteractiveDemoPage } from '../stage1/BubbleInteractiveDemoPage';
import { BubbleCodeDemoPage } from '../stage2/BubbleCodeDemoPage';
import { BubbleCodeCompletionPage } from '../stage2/BubbleCodeCompletionPage';
import { fullProgramText } from '../stage2/fullProgram';
import { BubbleUpgradeDemoPage } from '../stage3/BubbleUpgradeDemoPage';
import { initialArray, upgradedCode } from '../stage3/lessonData';
import { TraceButton } from '../trace/TracePlayer';

export type PageId = 'trial-home' | 'bubble-interactive-demo' | 'bubble-code-demo' | 'bubble-code-completion' | 'bubble-upgrade-demo';

/** The stage each page belongs to, whose card on the home page leads back to it. */
const stageOf: Partial<Record<PageId, number>> = {
  'bubble-interactive-demo': 1,
  'bubble-code-demo': 2,
  'bubble-code-completion': 2,
  'bubble-upgrade-demo': 3,
};

const ignore = () => {};

/** The array stage 1 plays and stage 2's scenes sort: the program of stage 2 starts on it too. */
export const stage2TraceArray: readonly number[] = [5, 2, 8, 1, 4];

// What the home page lays out while it waits: each stage's first screen, and the
// close of stage 2, whose styles stage 3's summary shares. Built-in content,
// so no stored override is read for them.
const warmScreens = [
  <BubbleInteractiveDemoPage builtIn onBack={ignore} onNext={ignore} />,
  <BubbleCodeDemoPage builtIn onBack={ignore} onNext={ignore} />,
  <BubbleCodeCompletionPage onRestart={ignore} onBackToModule={ignore} onNextStage={ignore} />,
  <BubbleUpgradeDemoPage onBack={ignore} />,
];

/**
 * The page id lives only here: not in the address, the history or storage,
 * so a reload always starts at home and every page mounts afresh.
 */
export function LessonApp() {
  const [{ page, left }, setShown] = useState<{ page: PageId; left?: PageId }>({ page: 'trial-home' });
  const [warm, setWarm] = useState(false);

  const go = (next: PageId) => () => setShown(({ page: current }) => ({ page: next, left: current }));
  const goHome = go('trial-home');
  const goStage1 = go('bubble-interactive-demo');
  const goStage2 = go('bubble-code-demo');
  const goStage3 = go('bubble-upgrade-demo');
  const goCompletion = go('bubble-code-completion');

  const pages: Record<PageId, () => ReactNode> = {
    'trial-home': () => (
      <TrialHomePage onInteractiveDemo={goStage1} onCodeDemo={goStage2} onUpgradeDemo={goStage3} leftStage={left && stageOf[left]} />
    ),
    'bubble-interactive-demo': () => <BubbleInteractiveDemoPage onBack={goHome} onNext={goStage2} />,
    'bubble-code-demo': () => <BubbleCodeDemoPage onBack={goHome} onNext={goCompletion} />,
    'bubble-code-completion': () => (
      <BubbleCodeCompletionPage
        onRestart={goStage2}
        onBackToModule={goHome}
        onNextStage={goStage3}
        survey={<SurveyCard variant="completion" />}
        trace={<TraceButton program="plain" text={fullProgramText} array={stage2TraceArray} />}
      />
    ),
    'bubble-upgrade-demo': () => (
      <BubbleUpgradeDemoPage
        onBack={goHome}
        survey={<SurveyCard variant="stage3" />}
        trace={<TraceButton program="flag" text={upgradedCode} array={initialArray} />}
      />
    ),
  };

  // A fresh boundary for every page, so a page that failed never stands in for the next one.
  return (
    <>
      <PageErrorBoundary key={page} onHome={goHome}>
        {pages[page]()}
      </PageErrorBoundary>
      {page === 'trial-home' && !warm && <WarmUp screens={warmScreens} onDone={() => setWarm(true)} />}
    </>
  );
}
