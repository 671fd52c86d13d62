// Accessibility checks with axe-core on the page as it stands: nothing
// "serious" or "critical" (contrast, names, landmarks, keyboard reach of
// scrolling blocks). The lesson walk runs it at a desktop and a phone width.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Page } from 'playwright-core';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

export interface Finding {
  rule: string;
  impact: string;
  targets: string[];
  summary: string;
}

declare global {
  interface Window {
    axe: {
      run: (
        context: Document,
        options: object,
      ) => Promise<{
        violations: Array<{ id: string; impact: string | null; nodes: Array<{ target: unknown[]; failureSummary?: string }> }>;
      }>;
    };
  }
}

/** The serious and critical violations axe finds on the page as it stands. */
export async function audit(page: Page): Promise<Finding[]> {
  // Evaluated rather than added as a script tag, so the page's own rules never block it.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(axeSource);
  // Let entry animations and colour transitions settle before colours are measured.
  await page.evaluate(() =>
    Promise.all(
      document
        .getAnimations()
        .filter((a) => a.effect?.getTiming().iterations !== Infinity)
        .map((a) => a.finished.catch(() => undefined)),
    ),
  );
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      rule: v.id,
      impact: v.impact ?? '',
      targets: v.nodes.map((n) => String(n.target)),
      summary: v.nodes[0]?.failureSummary ?? '',
    }));
  });
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}

/** One line per finding, for a walk's list of problems. */
export const describeFinding = (f: Finding) => `axe ${f.impact} ${f.rule} at ${f.targets.join(' ')}: ${f.summary}`;
