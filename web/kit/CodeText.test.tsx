import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CodeText, codeClauses } from './CodeText';

describe('codeClauses', () => {
  it.each([
    ['for(int j = 0; j <= n - i - 1; j++)', ['for(int j = 0;', 'j <= n - i - 1;', 'j++)']],
    ['swap(a[j], a[j+1]);', ['swap(a[j],', 'a[j+1]);']],
    ['if(flag == false){ break; }', ['if(flag == false){ break; }']],
    ['if(a[j] > a[j+1])', ['if(a[j] > a[j+1])']],
    ['; j++){', [';', 'j++){']],
    ['', []],
  ])('%j', (code, clauses) => {
    expect(codeClauses(code)).toEqual(clauses);
  });
});

describe('CodeText', () => {
  it('keeps the text as written and holds each closing mark or operator to the word before it', () => {
    const { container } = render(
      <p>
        <CodeText>{'for(int j = 0; j <= n - 1; j++)'}</CodeText>
      </p>,
    );
    expect(container.textContent).toBe('for(int j = 0; j <= n - 1; j++)');
    expect([...container.querySelectorAll('.code-clause')].map((c) => c.textContent)).toEqual(['for(int j = 0;', 'j <= n - 1;', 'j++)']);
    expect([...container.querySelectorAll('.code-glue')].map((g) => g.textContent)).toEqual([
      'for(int',
      'j =',
      '0;',
      'j <=',
      'n -',
      '1;',
      'j++)',
    ]);
  });
});
