// Takes the picture of the home page for the teachers' guide: starts the real
// program with a stand-in browser opener that records the address, opens
// that address in Chromium, saves the whole page, and ends the program
// through /shutdown.
// Usage: node tools/capture-home.mjs [PROGRAM] [OUTPUT.png]
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = fileURLToPath(new URL('..', import.meta.url));
const program = process.argv[2] ?? join(root, 'build/launcher/mossbeam');
const output = process.argv[3] ?? join(root, 'docs/home.png');

const opener = mkdtempSync(join(tmpdir(), 'mossbeam-capture-'));
const record = join(opener, 'opened.txt');
writeFileSync(join(opener, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
chmodSync(join(opener, 'xdg-open'), 0o755);

const child = spawn(program, [], { env: { ...process.env, PATH: `${opener}:${process.env.PATH}` }, stdio: 'ignore' });
const exited = new Promise((resolve) => child.on('exit', resolve));
let browser;
try {
  const deadline = Date.now() + 10_000;
  while (!existsSync(record)) {
    if (Date.now() > deadline) throw new Error('the program never opened the browser');
    await new Promise((r) => setTimeout(r, 50));
  }
  const url = readFileSync(record, 'utf8').trim();
  browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--headless', '--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  await page.goto(url);
  await page.getByRole('heading', { level: 1 }).waitFor();
  await page.evaluate('document.fonts.ready');
  await page.screenshot({ path: output, fullPage: true });
  await fetch(`${url}/shutdown`);
  console.log(`${output}: the home page at ${url}`);
} finally {
  await browser?.close();
  const timer = setTimeout(() => child.kill('SIGKILL'), 3_000);
  await exited;
  clearTimeout(timer);
  rmSync(opener, { recursive: true, force: true });
}
