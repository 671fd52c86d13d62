export interface StatusLineProps {
  state: 'correct' | 'wrong';
  shortText: string;
  /** The toggle's label while the explanation is folded. */
  buttonText: string;
  detail: string;
  detailOpen: boolean;
  onToggle: () => void;
}

/** A verdict with its foldable explanation, as stages 1 and 2 show it under a level. */
export function StatusLine({ state, shortText, buttonText, detail, detailOpen, onToggle }: StatusLineProps) {
  return (
    <section className={`interactive-status-line ${state}`} aria-live="polite" data-verdict="">
      <div className="interactive-status-main">
        <span className="interactive-status-text">{shortText}</span>
        <button type="button" className="clue-toggle-button inline" aria-expanded={detailOpen} onClick={onToggle}>
          {detailOpen ? '收起' : buttonText}
        </button>
      </div>
      {detailOpen && <div className="clue-detail inline-detail">{detail}</div>}
    </section>
  );
}
