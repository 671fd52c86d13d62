import type { CSSProperties } from 'react';

/** Joins the class names that apply, skipping the ones whose condition is off. */
export function classes(...names: (string | false | null | undefined)[]): string {
  return names.filter(Boolean).join(' ');
}

/** A row shares its width out among this many cells where they do not fit at full size (see the stylesheet). */
export function cells(count: number): CSSProperties {
  return { '--cells': count } as CSSProperties;
}
