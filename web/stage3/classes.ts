/** Joins the class names that apply, skipping the ones whose condition is off. */
export function classes(...names: (string | false | null | undefined)[]): string {
  return names.filter(Boolean).join(' ');
}
