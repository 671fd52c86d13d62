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

/** A word that reads as the end of what stands before it: a line never starts with it. */
export const leansLeft = (word: string | undefined) => word !== undefined && /^(?:[;,)\]}].*|[<>=!+\-*/%&|]{1,2})$/.test(word.trim());

/**
 * One clause in groups that never break inside while they fit a line: a word
 * (whose `)` and `{` a browser would otherwise part), with each closing mark
 * or operator held to the word before it.
 */
function Clause({ text }: { text: string }) {
  const groups: string[] = [];
  for (const word of text.split(' ')) {
    if (groups.length > 0 && leansLeft(word)) groups[groups.length - 1] += ` ${word}`;
    else groups.push(word);
  }
  return (
    <span className="code-clause">
      {groups.map((group, i) => (
        <Fragment key={i}>
          {i > 0 && ' '}
          <span className="code-glue">{group}</span>
        </Fragment>
      ))}
    </span>
  );
}

/**
 * Code that wraps only between its clauses while each fits the line; a clause
 * wider than the whole line wraps between its words, and a word wider than
 * the line (a long name from an override) breaks inside its box rather than
 * running out of it.
 */
export function CodeText({ children }: { children: string }) {
  return codeClauses(children).map((clause, i) => (
    <Fragment key={i}>
      {i > 0 && ' '}
      <Clause text={clause} />
    </Fragment>
  ));
}
