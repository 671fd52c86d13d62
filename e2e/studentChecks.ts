// What a student meets at each state of the lesson walk, beyond layout: where
// keyboard focus sits, whether a finger can hit every control, whether
// anything keeps moving when motion is turned down. Runs in the page, so it
// must not close over anything outside itself.
export interface StudentCheckOptions {
  /** The viewport is a phone's: controls must be big enough for a finger. */
  phone: boolean;
  /** The page was opened with `prefers-reduced-motion: reduce`. */
  reducedMotion: boolean;
}

export function studentProblems(options: StudentCheckOptions): string[] {
  void options;
  return [];
}
