import type { ReactNode } from 'react';
import { cardMark } from './marks';
import { HeaderButton, StageHeader } from './StageFrame';

export interface CompletionCardProps {
  kicker: string;
  title: string;
  /** The header's way back to the home page. */
  onBack: () => void;
  badge: string;
  /** Stage 3's summary has always carried its badge in a span; both draw as the same inline box. */
  badgeTag?: 'div' | 'span';
  heading: string;
  /** The summary's paragraph. */
  summary: ReactNode;
  /** The rest of the card, below the summary. */
  children: ReactNode;
}

/** The head of a stage's completion page, its header and its summary, and the card that holds the rest. */
export function CompletionCard({ kicker, title, onBack, badge, badgeTag: Badge = 'div', heading, summary, children }: CompletionCardProps) {
  return (
    <>
      <StageHeader className="code-completion-header" kicker={kicker} title={title}>
        <HeaderButton onClick={onBack}>返回体验首页</HeaderButton>
      </StageHeader>
      <main className="code-completion-card" {...cardMark}>
        <section className="code-completion-summary">
          <Badge className="code-completion-badge">{badge}</Badge>
          <h2>{heading}</h2>
          <p>{summary}</p>
        </section>
        {children}
      </main>
    </>
  );
}
