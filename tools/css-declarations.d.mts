export interface StyleRule {
  /** The enclosing at-rule preludes, outermost first. */
  context: string[];
  selector: string;
  declarations: string[];
}

export function styleRules(css: string): StyleRule[];
export function missingDeclarations(sourceCss: string, builtCss: string): string[];
