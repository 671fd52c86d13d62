import type { ReactNode } from 'react';

/** One point of a completion page's short explanation: its heading, then the text. */
export function ExplainItem({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="code-explain-item">
      <strong>{title}</strong>
      <p>{children}</p>
    </div>
  );
}
