import { Fragment } from 'react';

/**
 * Cuts a line of code into the clauses a reader takes in at a glance: after
 * each `;` or `,` that a space follows. `for(int j = 0; j <= n; j++)` gives
 * `for(int j = 0;`, `j <= n;` and `j++)`, so a `;`, `)` or `<=` never starts
 * a line on its own.
 */
export function codeClauses(code: string): string[] {
  const clauses: string[] = [];
  let current = '';
  for (const word of code.split(' ')) {
    current = current === '' ? word : `${current} ${word}`;
    if (/[;,]$/.test(word)) {
      clauses.push(current);
      current = '';
    }
  }
  // A bare closing brace or bracket stays with the clause it closes.
  if (current !== '' && clauses.length > 0 && /^[)\]}]+$/.test(current)) clauses[clauses.length - 1] += ` ${current}`;
  else if (current !== '') clauses.push(current);
  return clauses;
}

/**
 * Code that wraps only between its clauses while each fits the line; a clause
 * wider than the whole line (a long name from an override) still breaks inside
 * its box rather than running out of it.
 */
export function CodeText({ children }: { children: string }) {
  const clauses = codeClauses(children);
  if (clauses.length <= 1) return <span className="code-clause">{children}</span>;
  return clauses.map((clause, i) => (
    <Fragment key={i}>
      {i > 0 && ' '}
      <span className="code-clause">{clause}</span>
    </Fragment>
  ));
}
