export interface BubbleInteractiveDemoPageProps {
  onBack: () => void;
  onNext: () => void;
}

export function BubbleInteractiveDemoPage({ onBack }: BubbleInteractiveDemoPageProps) {
  return (
    <div className="interactive-page">
      <div className="interactive-bg-layer" aria-hidden="true" />
      <div className="interactive-shell">
        <header className="interactive-header">
          <div>
            <p className="interactive-kicker">冒泡排序 · 互动体验版</p>
            <h1>第一阶段：看懂冒泡过程</h1>
          </div>
          <div className="interactive-header-actions">
            <button type="button" className="interactive-mini-button" onClick={onBack}>
              返回冒泡模块
            </button>
          </div>
        </header>
      </div>
    </div>
  );
}
