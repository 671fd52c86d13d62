export interface CodeTaskHintPanelProps {
  briefLines: readonly string[];
  briefStrong: string;
}

export function CodeTaskHintPanel({ briefLines, briefStrong }: CodeTaskHintPanelProps) {
  return (
    <section className="code-task-hint-panel">
      {briefLines.map((line, k) => (
        <p key={k}>{line}</p>
      ))}
      <strong>{briefStrong}</strong>
    </section>
  );
}
