import { Component, Fragment, type ReactNode } from 'react';

export interface ErrorBoundaryProps {
  /** Drawn in place of the children once they have thrown while drawing; `retry` draws them afresh. */
  fallback: (retry: () => void) => ReactNode;
  children: ReactNode;
}

interface ErrorBoundaryState {
  /** Whether the fallback stands in for the children. */
  failed: boolean;
  /** An error caught in this render, until the fallback drawn for it is committed. */
  caught: { error: unknown } | null;
}

/**
 * Keeps an error thrown while drawing inside the part of the page that threw.
 * An error thrown by the fallback itself goes on to the boundary above, whether
 * it throws at once or later: React would otherwise hand it to this boundary
 * again, which would draw the fallback afresh from its start, every time.
 */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { failed: false, caught: null };

  static getDerivedStateFromError(error: unknown): Partial<ErrorBoundaryState> {
    return { caught: { error } };
  }

  override componentDidCatch() {
    this.setState({ failed: true, caught: null });
  }

  private readonly retry = () => this.setState({ failed: false, caught: null });

  override render() {
    const { failed, caught } = this.state;
    // Thrown from this boundary's own drawing, so the boundary above catches it.
    if (failed && caught) throw caught.error;
    return failed || caught ? this.props.fallback(this.retry) : this.props.children;
  }
}

export interface BuiltInFallbackProps {
  /** Draws the stage; `builtIn` asks it to leave its stored override unread. */
  render: (builtIn: boolean) => ReactNode;
}

/**
 * A stage that throws while drawing its override is drawn afresh from its
 * built-in content, as if the override could not be read; if the built-in
 * content throws too, at once or at a later level, the boundary above decides:
 * the student is never sent back to the first level without a word.
 */
export function BuiltInFallback({ render }: BuiltInFallbackProps) {
  return (
    <ErrorBoundary fallback={() => <Fragment key="built-in">{render(true)}</Fragment>}>
      <Fragment key="override">{render(false)}</Fragment>
    </ErrorBoundary>
  );
}
