import { Children, useRef, type ReactNode } from 'react';
import { Button } from './Button';
import { classes } from './classes';
import { useFocusFollows } from './focus';
import { headerMark, headingMark, rovingItem } from './marks';
import { MotionScope } from './motion';
import { useReveal } from './reveal';
import { toolbarAttributes, useRovingFocus } from './roving';

export interface StagePageProps {
  /** Classes after "interactive-page", naming the page for its own styles. */
  className?: string;
  /**
   * Names what the page shows (a level, a phase). The page opens at its header,
   * and so does every new view: the last one may have been left scrolled down.
   * Keyboard focus starts on its heading.
   */
  viewKey?: string | number;
  /**
   * How many answers the page has judged: each new one brings its verdict, and
   * the way on once shown, into view.
   */
  answersJudged?: number;
  /**
   * The page has no header of its own (the view shown when a page fails): no
   * heading to start on, no header to open at. Every other page must carry
   * both (`StageHeader` does), and fails loudly while developing without them.
   */
  headless?: boolean;
  children: ReactNode;
}

/** The frame every stage page and the completion page stand in. */
export function StagePage({ className, viewKey = 'page', answersJudged = 0, headless = false, children }: StagePageProps) {
  const page = useRef<HTMLDivElement>(null);
  useReveal(page, viewKey, answersJudged, !headless);
  useFocusFollows(page, viewKey, !headless);
  return (
    <div className={classes('interactive-page', className)} ref={page}>
      <div className="interactive-bg-layer" aria-hidden="true" />
      <div className="interactive-shell">
        <MotionScope root={page} view={viewKey}>
          {children}
        </MotionScope>
      </div>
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
  // The ways back and the settings are one stop between the title and the level;
  // a header with a single button is just that button.
  const actions = useRef<HTMLDivElement>(null);
  useRovingFocus(actions);
  return (
    <header className={classes('interactive-header', className)} {...headerMark}>
      <div>
        <div className="interactive-kicker">{kicker}</div>
        {/* Focusable from script only: a new view puts focus here. */}
        <h1 tabIndex={-1} {...headingMark}>
          {title}
        </h1>
      </div>
      <div ref={actions} className="interactive-header-actions" {...toolbarAttributes('页面操作', Children.toArray(children).length)}>
        {children}
      </div>
    </header>
  );
}

/** One of the header's buttons: a way back or out of the page. */
export function HeaderButton(props: { onClick: () => void; children: ReactNode }) {
  return <Button className="interactive-mini-button" {...rovingItem()} {...props} />;
}
