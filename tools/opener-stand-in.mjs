// A stand-in for the browser opener the launcher starts: a folder, put first
// on PATH, whose `xdg-open` and `open` record the address they are given, one
// line a call, instead of opening a browser. The tests and tools learn the
// lesson address from it the way a student's browser would receive it.
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** A text as one word for sh, whatever it holds. */
const shellWord = (text) => `'${text.replaceAll("'", `'\\''`)}'`;

export function makeOpenerStandIn({ dir, record, status = 0, body } = {}) {
  const folder = dir ?? mkdtempSync(join(tmpdir(), 'mossbeam-opener-'));
  mkdirSync(folder, { recursive: true });
  const file = record ?? join(folder, 'opened.txt');
  const lines = body ? body(shellWord(file)) : [`printf '%s\\n' "$1" >> ${shellWord(file)}`, `exit ${status}`];
  const text = ['#!/bin/sh', ...lines, ''].join('\n');
  for (const name of ['xdg-open', 'open']) {
    writeFileSync(join(folder, name), text);
    chmodSync(join(folder, name), 0o755);
  }
  const recorded = () =>
    existsSync(file)
      ? readFileSync(file, 'utf8')
          .split('\n')
          .filter((line) => line !== '')
      : [];
  return {
    dir: folder,
    record: file,
    script: join(folder, 'xdg-open'),
    recorded,
    pathFirst: (rest = process.env.PATH ?? '') => `${folder}:${rest}`,
    address: async (timeoutMs = 5_000) => {
      const deadline = Date.now() + timeoutMs;
      for (;;) {
        const [first] = recorded();
        if (first !== undefined) return first;
        if (Date.now() > deadline) throw new Error(`the browser opener was not called within ${timeoutMs} ms`);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    },
    dispose: () => rmSync(folder, { recursive: true, force: true }),
  };
}
