import type { ButtonHTMLAttributes } from 'react';

/** Every button of the lesson acts by its own click handler, none submits a form. */
export function Button(props: ButtonHTMLAttributes<HTMLButtonElement>) {
  return <button type="button" {...props} />;
}
