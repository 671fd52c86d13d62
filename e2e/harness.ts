// Starts the real launcher with a stand-in browser opener first on PATH, so the
// tests learn the lesson address the way a student's browser would receive it.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';
import { launchChromium } from '../tools/debian-chromium.mjs';
import { makeOpenerStandIn } from '../tools/opener-stand-in.mjs';

export const repoRoot = resolve(import.meta.dirname, '..');
export const launcherBinary = process.env.MOSSBEAM_BIN ?? join(repoRoot, 'build/launcher/mossbeam');
export const distDir = process.env.MOSSBEAM_DIST_DIR ?? join(repoRoot, 'dist');

export interface RunningLesson {
  url: string;
  child: ChildProcess;
  stdout: () => string;
  stderr: () => string;
  /** Resolves with the exit code once the launcher has ended. */
  exited: Promise<number | null>;
  /** Asks the launcher to end and waits for it; kills it if it does not. */
  stop: () => Promise<number | null>;
}

export { makeOpenerStandIn };
export type { OpenerStandIn } from '../tools/opener-stand-in.mjs';

export async function waitFor<T>(probe: () => T | undefined, timeoutMs: number, what: string): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

export async function startLesson(): Promise<RunningLesson> {
  if (!existsSync(launcherBinary)) {
    throw new Error(`launcher binary missing at ${launcherBinary}; build it first (make test does)`);
  }
  const opener = makeOpenerStandIn();
  const child = spawn(launcherBinary, [], {
    env: { ...process.env, PATH: opener.pathFirst() },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stdout?.on('data', (d: Buffer) => (out += d.toString()));
  child.stderr?.on('data', (d: Buffer) => (err += d.toString()));
  const exited = new Promise<number | null>((res) => child.on('exit', (code) => res(code)));
  let ended = false;
  void exited.then(() => {
    ended = true;
    opener.dispose();
  });

  const url = await opener.address();

  const stop = async () => {
    if (!ended) {
      try {
        await fetch(`${url}/shutdown`);
      } catch {
        // Already gone or going; the exit below tells.
      }
    }
    const timer = setTimeout(() => child.kill('SIGKILL'), 3_000);
    const code = await exited;
    clearTimeout(timer);
    return code;
  };

  return { url, child, stdout: () => out, stderr: () => err, exited, stop };
}

export { launchChromium };

/** A fresh page at the lesson address with the given viewport. */
export async function openLesson(browser: Browser, url: string, viewport = { width: 1280, height: 900 }): Promise<Page> {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.goto(url);
  return page;
}

export interface LessonInBrowser {
  lesson: RunningLesson;
  browser: Browser;
}

/**
 * One launcher and one Chromium shared by a whole test file. Both are filled in
 * before the first test; afterwards the launcher must have ended with status 0.
 */
export function lessonInBrowser(): LessonInBrowser {
  const shared = {} as LessonInBrowser;
  beforeAll(async () => {
    shared.lesson = await startLesson();
    shared.browser = await launchChromium();
  });
  afterAll(async () => {
    await shared.browser?.close();
    if (shared.lesson) expect(await shared.lesson.stop()).toBe(0);
  });
  return shared;
}
