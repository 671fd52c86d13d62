// Takes the picture of the home page for the teachers' guide: starts the real
// program with a stand-in browser opener that records the address, opens
// that address in Chromium, saves the whole page, and ends the program
// through /shutdown.
// Usage: node tools/capture-home.mjs [PROGRAM] [OUTPUT.png]
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { makeOpenerStandIn } from './opener-stand-in.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const program = process.argv[2] ?? join(root, 'build/launcher/mossbeam');
const output = process.argv[3] ?? join(root, 'docs/home.png');

const opener = makeOpenerStandIn();
const child = spawn(program, [], { env: { ...process.env, PATH: opener.pathFirst() }, stdio: 'ignore' });
const exited = new Promise((resolve) => child.on('exit', resolve));
let browser;
try {
  const url = await opener.address(10_000);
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
  opener.dispose();
}
