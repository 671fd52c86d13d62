import { Component, Fragment, type ReactNode } from 'react';

export interface ErrorBoundaryProps {
  /** Drawn in place of the children once they have thrown while drawing; `retry` draws them afresh. */
  fallback: (retry: () => void) => ReactNode;
  children: ReactNode;
}

interface ErrorBoundaryState {
  failed: boolean;
}

/**
 * Keeps an error thrown while drawing inside the part of the page that threw.
 * An error thrown while the fallback itself draws goes on to the boundary above.
 */
export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { failed: false };

  static getDerivedStateFromError(): ErrorBoundaryState {
    return { failed: true };
  }

  private readonly retry = () => this.setState({ failed: false });

  override render() {
    return this.state.failed ? this.props.fallback(this.retry) : this.props.children;
  }
}

export interface BuiltInFallbackProps {
  /** Draws the stage; `builtIn` asks it to leave its stored override unread. */
  render: (builtIn: boolean) => ReactNode;
}

/**
 * A stage that throws while drawing its override is drawn afresh from its
 * built-in content, as if the override could not be read; if the built-in
 * content throws too, the boundary above decides.
 */
export function BuiltInFallback({ render }: BuiltInFallbackProps) {
  return (
    <ErrorBoundary fallback={() => <Fragment key="built-in">{render(true)}</Fragment>}>
      <Fragment key="override">{render(false)}</Fragment>
    </ErrorBoundary>
  );
}
