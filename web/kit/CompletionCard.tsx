import type { ReactNode } from 'react';
import { ActionButton } from './Button';
import { ExplainItem } from './ExplainItem';
import { cardMark } from './marks';
import { HeaderButton, StageHeader } from './StageFrame';

/** One of the ways on at the foot of a completion page. */
export interface CompletionAction {
  label: string;
  onClick: () => void;
  /** Drawn as a secondary action, beside the one the page leads to. */
  secondary?: boolean;
}

/**
 * What a stage's completion page says: everything that differs between the
 * close of stage 2 and the summary of stage 3 is here, as data.
 */
export interface CompletionContent {
  kicker: string;
  title: string;
  badge: string;
  heading: string;
  /** The summary's paragraph. */
  summary: ReactNode;
  /** The finished program, drawn unchanged, and its label (also the name of its scrolling block). */
  program: { label: string; text: string };
  explanations: ReadonlyArray<{ title: string; body: ReactNode }>;
  /** The closing note: its lead in bold, then the rest. */
  note: { lead: string; text: string };
  /**
   * The elements each page has always drawn its badge, panel labels and note
   * in. The stylesheet gives both the same boxes, so they look alike.
   */
  tags: { badge: 'div' | 'span'; label: 'div' | 'span'; note: 'section' | 'div' };
}

export interface CompletionCardProps extends CompletionContent {
  /** The header's way back to the home page. */
  onBack: () => void;
  actions: readonly CompletionAction[];
  /** The questionnaire card, placed by the app root. */
  survey?: ReactNode;
  /** The way to watch the program run, placed under it by the app root. */
  trace?: ReactNode;
}

/** The whole of a stage's completion page inside its frame: header, summary, program and explanations, note, survey and ways on. */
export function CompletionCard({
  kicker,
  title,
  badge,
  heading,
  summary,
  program,
  explanations,
  note,
  tags: { badge: Badge, label: Label, note: Note },
  onBack,
  actions,
  survey,
  trace,
}: CompletionCardProps) {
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
        <section className="code-completion-grid">
          <div className="code-final-panel">
            <Label className="number-row-label">{program.label}</Label>
            {/* The block keeps its lines whole and scrolls sideways on a narrow screen, so it takes keyboard focus too. */}
            <pre tabIndex={0} role="region" aria-label={program.label}>
              {program.text}
            </pre>
            {trace}
          </div>
          <div className="code-explain-panel">
            <Label className="number-row-label">轻讲解</Label>
            {explanations.map(({ title: point, body }) => (
              <ExplainItem key={point} title={point}>
                {body}
              </ExplainItem>
            ))}
          </div>
        </section>
        <Note className="code-completion-note">
          <strong>{note.lead}</strong>
          <span>{note.text}</span>
        </Note>
        {survey}
        <div className="interactive-actions is-spread code-completion-actions">
          {actions.map(({ label, onClick, secondary }) => (
            <ActionButton key={label} secondary={secondary} onClick={onClick}>
              {label}
            </ActionButton>
          ))}
        </div>
      </main>
    </>
  );
}
