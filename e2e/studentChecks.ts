// What a student meets at each state of the lesson walk, beyond layout: where
// keyboard focus sits, whether a finger can hit every control, whether
// anything keeps moving when motion is turned down. Runs in the page, so it
// must not close over anything outside itself.
export interface StudentCheckOptions {
  /** The viewport is a phone's: controls must be big enough for a finger. */
  phone: boolean;
  /** The page was opened with `prefers-reduced-motion: reduce`. */
  reducedMotion: boolean;
  /** Where keyboard focus rests is checked. */
  focus: boolean;
}

/**
 * Focus on the body is a problem in every state, the first look at the home
 * page included: each page puts focus on its heading when it is shown, so a
 * keyboard or screen-reader user starts inside the page even on a fresh load.
 */
export function studentProblems(options: StudentCheckOptions): string[] {
  const problems: string[] = [];
  const describe = (el: Element) => {
    const cls = typeof el.className === 'string' && el.className.trim() ? `.${el.className.trim().split(/\s+/).join('.')}` : '';
    const text = (el.getAttribute('aria-label') ?? el.textContent ?? '').trim().replace(/\s+/g, ' ').slice(0, 24);
    return `${el.tagName.toLowerCase()}${cls}${text ? ` "${text}"` : ''}`;
  };
  const shown = (el: Element) => {
    const style = getComputedStyle(el);
    return style.display !== 'none' && style.visibility !== 'hidden' && el.getClientRects().length > 0;
  };

  const active = document.activeElement;
  if (!options.focus) {
    // The engine cannot show where focus goes.
  } else if (active === null || active === document.body) problems.push('keyboard focus has fallen back to the page body');
  else if ((active as HTMLButtonElement).disabled) problems.push(`keyboard focus rests on a disabled control: ${describe(active)}`);

  if (options.phone) {
    const controls = 'button, [role=button], input, select, a[href], [tabindex]:not([tabindex="-1"])';
    // Half a pixel of rounding is not a finger's worth.
    const least = 44 - 0.5;
    for (const el of document.querySelectorAll(controls)) {
      if ((el as HTMLButtonElement).disabled || !shown(el)) continue;
      const r = el.getBoundingClientRect();
      if (r.width < least || r.height < least) {
        problems.push(`${describe(el)} is ${Math.round(r.width)}×${Math.round(r.height)}, under 44×44`);
      }
    }
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const small = new Set<Element>();
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      const owner = n.parentElement;
      if (!owner || small.has(owner) || !n.textContent?.trim() || !shown(owner)) continue;
      if (owner.closest('[aria-hidden="true"]')) continue;
      const size = parseFloat(getComputedStyle(owner).fontSize);
      if (size < 12 - 0.01) {
        small.add(owner);
        problems.push(`${describe(owner)} is set in ${size}px text, under 12px`);
      }
    }
  }

  if (options.reducedMotion) {
    for (const animation of document.getAnimations()) {
      if (animation.playState !== 'running' || !animation.effect) continue;
      if (animation.effect.getComputedTiming().iterations !== Infinity) continue;
      const target = animation.effect instanceof KeyframeEffect ? animation.effect.target : null;
      const what = animation instanceof CSSAnimation ? animation.animationName : 'an animation';
      problems.push(`${what} runs forever on ${target ? describe(target) : 'the page'} though motion is reduced`);
    }
  }
  return problems;
}
