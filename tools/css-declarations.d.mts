import type { Targets } from 'lightningcss';

export interface StyleRule {
  /** The enclosing at-rule preludes, outermost first. */
  context: string[];
  selector: string;
  declarations: string[];
}

export function styleRules(css: string): StyleRule[];
/** `targets` are the build's Lightning CSS targets; the check reads both sides for them. */
export function missingDeclarations(sourceCss: string, builtCss: string, targets?: Targets): string[];
