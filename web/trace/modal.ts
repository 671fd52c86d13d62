/**
 * While a modal player is open, the page behind it is out of reach: hidden
 * from assistive technology and, where the browser knows `inert`, from the
 * pointer and keyboard too. Older browsers rely on the backdrop, which covers
 * the page, and on the player keeping Tab inside itself.
 */
export function shutOutside(keep: Element): () => void {
  const host = keep.parentElement;
  if (!host) return () => {};
  const others = Array.from(host.children).filter((el): el is HTMLElement => el !== keep && el instanceof HTMLElement);
  const saved = others.map((el) => ({ el, hidden: el.getAttribute('aria-hidden'), inert: el.hasAttribute('inert') }));
  for (const { el } of saved) {
    el.setAttribute('aria-hidden', 'true');
    el.setAttribute('inert', '');
  }
  return () => {
    for (const { el, hidden, inert } of saved) {
      if (hidden === null) el.removeAttribute('aria-hidden');
      else el.setAttribute('aria-hidden', hidden);
      if (!inert) el.removeAttribute('inert');
    }
  };
}

const focusable = 'button, input, [tabindex="0"]';

/** Tab and Shift+Tab wrap around inside `box`; returns true when it moved focus itself. */
export function wrapTab(box: HTMLElement, backwards: boolean): boolean {
  const stops = Array.from(box.querySelectorAll<HTMLElement>(focusable)).filter((el) => !(el as HTMLButtonElement).disabled);
  if (stops.length === 0) return false;
  const first = stops[0];
  const last = stops[stops.length - 1];
  const active = document.activeElement;
  const outside = !(active instanceof Node) || !box.contains(active);
  if (backwards && (active === first || outside)) {
    last.focus();
    return true;
  }
  if (!backwards && (active === last || outside)) {
    first.focus();
    return true;
  }
  return false;
}
