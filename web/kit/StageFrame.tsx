import type { ReactNode, Ref } from 'react';

export interface StagePageProps {
  /** Classes after "interactive-page", naming the page for its own styles. */
  className?: string;
  pageRef?: Ref<HTMLDivElement>;
  children: ReactNode;
}

/** The frame every stage page and the completion page stand in. */
export function StagePage({ className, pageRef, children }: StagePageProps) {
  return (
    <div className={className ? `interactive-page ${className}` : 'interactive-page'} ref={pageRef}>
      <div className="interactive-bg-layer" aria-hidden="true" />
      <div className="interactive-shell">{children}</div>
    </div>
  );
}

export interface StageHeaderProps {
  /** Classes after "interactive-header". */
  className?: string;
  kicker: ReactNode;
  title: ReactNode;
  /** The header's buttons, right-aligned: settings first, the way back last. */
  children: ReactNode;
}

export function StageHeader({ className, kicker, title, children }: StageHeaderProps) {
  return (
    <header className={className ? `interactive-header ${className}` : 'interactive-header'}>
      <div>
        <div className="interactive-kicker">{kicker}</div>
        <h1>{title}</h1>
      </div>
      <div className="interactive-header-actions">{children}</div>
    </header>
  );
}
