export interface BubbleCodeCompletionPageProps {
  onRestart: () => void;
  onBackToModule: () => void;
  onNextStage: () => void;
}

export function BubbleCodeCompletionPage({ onBackToModule }: BubbleCodeCompletionPageProps) {
  return (
    <div className="interactive-page">
      <div className="interactive-bg-layer" aria-hidden="true" />
      <div className="interactive-shell">
        <header className="interactive-header">
          <div>
            <h1>第二阶段完成</h1>
          </div>
          <div className="interactive-header-actions">
            <button type="button" className="interactive-mini-button" onClick={onBackToModule}>
              返回冒泡模块
            </button>
          </div>
        </header>
      </div>
    </div>
  );
}
