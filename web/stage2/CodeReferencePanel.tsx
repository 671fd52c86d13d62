export interface CodeReferencePanelProps {
  title: string;
  lines: readonly string[];
  note: string;
}

export function CodeReferencePanel({ title, lines, note }: CodeReferencePanelProps) {
  return (
    <section className="code-reference-panel" aria-label="旧交换代码">
      <div className="number-row-label">{title}</div>
      <pre>{lines.join('\n')}</pre>
      {note !== '' && <p>{note}</p>}
    </section>
  );
}
