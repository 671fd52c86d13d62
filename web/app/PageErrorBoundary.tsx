import type { ReactNode } from 'react';
import { ErrorBoundary } from '../kit/ErrorBoundary';
import { StagePage } from '../kit/StageFrame';
import { ActionButton } from '../kit/Button';
import { cardMark } from '../kit/marks';

export interface PageErrorBoundaryProps {
  onHome: () => void;
  children: ReactNode;
}

/** Whatever a page throws while drawing, the student keeps the way home. */
export function PageErrorBoundary({ onHome, children }: PageErrorBoundaryProps) {
  return (
    <ErrorBoundary
      fallback={(retry) => (
        <StagePage headless>
          <main className="interactive-stage-card" role="alert" {...cardMark}>
            <p>这一页出了问题。</p>
            <div className="interactive-actions">
              <ActionButton
                onClick={() => {
                  onHome();
                  retry();
                }}
              >
                返回体验首页
              </ActionButton>
            </div>
          </main>
        </StagePage>
      )}
    >
      {children}
    </ErrorBoundary>
  );
}
