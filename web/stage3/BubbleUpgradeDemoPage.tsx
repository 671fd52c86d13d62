export interface BubbleUpgradeDemoPageProps {
  onBack: () => void;
}

export function BubbleUpgradeDemoPage({ onBack }: BubbleUpgradeDemoPageProps) {
  return (
    <div className="interactive-page">
      <div className="interactive-bg-layer" aria-hidden="true" />
      <div className="interactive-shell">
        <header className="interactive-header">
          <div>
            <h1>第三阶段：冒泡升级</h1>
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
