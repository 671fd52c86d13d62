import type { ResolvedScene } from './config';

/**
 * The pair a scene shows swapped: its two active positions, when the scene
 * before it holds the same array with exactly those two numbers the other way
 * round (a "before" and "after" picture of one swap). Null for any other scene.
 */
export function swappedPair(before: ResolvedScene | undefined, scene: ResolvedScene): [number, number] | null {
  if (!before || scene.activeIndexes.length !== 2) return null;
  const [a, b] = scene.activeIndexes;
  const was = before.arrayState;
  const now = scene.arrayState;
  if (a === b || was.length !== now.length || a < 0 || b < 0 || a >= now.length || b >= now.length) return null;
  if (now[a] === now[b] || now[a] !== was[b] || now[b] !== was[a]) return null;
  return now.every((value, s) => s === a || s === b || value === was[s]) ? [a, b] : null;
}
