// The lesson walk speaks to a browser only through `LessonDriver`, so one walk
// runs in every engine a student's computer may have: Playwright drives
// Debian's Chromium, puppeteer an old Chromium and Firefox, WebDriver WebKit.
// Targets are found in the page by one function for every engine, then
// clicked by the driver itself (a real pointer click, not `el.click()`).
import { spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer, type AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { brotliDecompressSync } from 'node:zlib';
import type { Page } from 'playwright-core';
import { PNG } from 'pngjs';
import puppeteerBidi from 'puppeteer-core-bidi';
import { Builder, By, type WebDriver } from 'selenium-webdriver';

/** What to click: buttons by accessible name (the default), or any selector, narrowed by text or position. */
export interface Target {
  /** CSS selector of the candidates; buttons when absent. */
  css?: string;
  /** The whole accessible name, as a screen reader announces it. */
  name?: string;
  /** Text the candidate's content contains. */
  text?: string;
  /** Which of several matches; without it the target must be unique. */
  nth?: number;
}

/** A part of the viewport, in CSS pixels from its top-left corner. */
export interface Clip {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface LessonDriver {
  /** Engine and version, as the browser reports them. */
  readonly engine: string;
  goto: (url: string) => Promise<void>;
  /** Waits until the target is shown, enabled and not covered, then clicks it. */
  click: (target: Target) => Promise<void>;
  /** How many shown elements match the target now. */
  count: (target: Target) => Promise<number>;
  /** Waits until an element matching `css` (containing `text`) is shown, or with `gone` until none is attached. */
  waitFor: (css: string, options?: { text?: string; gone?: boolean }) => Promise<void>;
  /** Runs a self-contained function in the lesson's page. */
  evaluate: <A, R>(fn: (arg: A) => R | Promise<R>, arg?: A) => Promise<R>;
  setViewport: (width: number, height: number) => Promise<void>;
  /** Moves the pointer off the lesson, so no hover look is measured. */
  restPointer: () => Promise<void>;
  /**
   * A PNG of what the lesson's viewport shows now, at the device pixel ratio:
   * all of it from its top-left corner, or only the part `clip` names (in CSS
   * pixels of the viewport), which costs the engine far less to draw and the test to read.
   */
  screenshot?: (clip?: Clip) => Promise<Buffer>;
  /** Uncaught errors and console errors of the page so far. */
  errors: () => Promise<string[]>;
  close: () => Promise<void>;
}

// As long as Playwright waits by default: a busy two-core machine can stall a page for seconds.
const waitMs = 30_000;
const markAttribute = 'data-walk-target';
const markSelector = `[${markAttribute}]`;

interface FindRequest {
  target: Target;
  mark: boolean;
  timeout: number;
}

/**
 * Runs in the page: waits for the target (shown, and when it is to be clicked,
 * enabled and not covered at its centre) and marks it, so the driver can click it by a plain selector.
 * Returns how many match; throws when a unique target is ambiguous or never comes.
 */
async function findInPage({ target, mark, timeout }: FindRequest): Promise<number> {
  const squash = (s: string) => s.replace(/\s+/g, ' ').trim();
  const hidden = (el: Element) => {
    if (el.closest('[aria-hidden="true"]') || el.getClientRects().length === 0) return true;
    return getComputedStyle(el).visibility === 'hidden';
  };
  // The accessible name as computed for buttons: a label, else the text that is not hidden from readers.
  const contentText = (node: Node): string => {
    if (node.nodeType === Node.TEXT_NODE) return node.textContent ?? '';
    if (!(node instanceof Element)) return '';
    if (node.getAttribute('aria-hidden') === 'true' || getComputedStyle(node).display === 'none') return '';
    if (node instanceof HTMLImageElement) return node.alt;
    return [...node.childNodes].map(contentText).join('');
  };
  const nameOf = (el: Element) => {
    const label = el.getAttribute('aria-label');
    if (label) return squash(label);
    const by = el.getAttribute('aria-labelledby');
    if (by)
      return squash(
        by
          .split(/\s+/)
          .map((id) => document.getElementById(id)?.textContent ?? '')
          .join(' '),
      );
    return squash(contentText(el));
  };
  const matches = () =>
    [...document.querySelectorAll(target.css ?? 'button, [role="button"]')].filter(
      (el) =>
        !hidden(el) &&
        (target.name === undefined || nameOf(el) === target.name) &&
        (target.text === undefined || squash(el.textContent ?? '').includes(target.text)),
    );
  // What a pointer at the element's centre would land on, once it is scrolled
  // into view as a student would scroll to it (nearest first, then centred
  // when something sticky stands over it there).
  const hitAtCentre = (el: Element) => {
    const r = el.getBoundingClientRect();
    return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  };
  const lands = (el: Element) => {
    const hit = hitAtCentre(el);
    return hit !== null && (hit === el || el.contains(hit));
  };
  const pointerReaches = (el: Element) => {
    el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    if (lands(el)) return true;
    el.scrollIntoView({ block: 'center', inline: 'nearest' });
    return lands(el);
  };
  const coverOf = (el: Element) => {
    const hit = hitAtCentre(el);
    return hit ? `${hit.tagName.toLowerCase()}.${[...hit.classList].join('.')}` : 'nothing at its centre';
  };
  const deadline = Date.now() + timeout;
  for (;;) {
    const found = matches();
    if (!mark) return found.length;
    if (target.nth === undefined && found.length > 1) throw new Error(`${found.length} elements match ${JSON.stringify(target)}`);
    const el = found[target.nth ?? 0];
    const enabled = el && !(el as HTMLButtonElement).disabled && el.getAttribute('aria-disabled') !== 'true';
    if (el && enabled && pointerReaches(el)) {
      for (const old of document.querySelectorAll('[data-walk-target]')) old.removeAttribute('data-walk-target');
      el.setAttribute('data-walk-target', '');
      return found.length;
    }
    if (Date.now() > deadline) {
      const why = !el
        ? 'no element matches'
        : enabled
          ? `something covers the element that matches: ${coverOf(el)}`
          : 'no enabled element matches';
      throw new Error(`${why} ${JSON.stringify(target)}`);
    }
    await new Promise((r) => setTimeout(r, 30));
  }
}

/** Runs in the page: waits until an element matching the selector and text is shown, or until none is attached. */
async function waitInPage({ css, text, gone, timeout }: { css: string; text?: string; gone?: boolean; timeout: number }) {
  const shown = (el: Element) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  const present = () => {
    const all = [...document.querySelectorAll(css)].filter(
      (el) => text === undefined || (el.textContent ?? '').replace(/\s+/g, ' ').includes(text),
    );
    return gone ? all.length > 0 : all.some(shown);
  };
  const deadline = Date.now() + timeout;
  while (gone ? present() : !present()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${css}${text ? ` "${text}"` : ''}${gone ? ' to go' : ''}`);
    await new Promise((r) => setTimeout(r, 30));
  }
}

/** The parts every adapter shares: finding, waiting, counting go through `evaluate`. */
function withFinding(
  engine: string,
  parts: Omit<LessonDriver, 'engine' | 'click' | 'count' | 'waitFor'> & { clickMarked: () => Promise<void> },
): LessonDriver {
  const { clickMarked, ...rest } = parts;
  return {
    engine,
    ...rest,
    click: async (target) => {
      await parts.evaluate(findInPage, { target, mark: true, timeout: waitMs });
      await clickMarked();
    },
    count: (target) => parts.evaluate(findInPage, { target, mark: false, timeout: 0 }),
    waitFor: (css, options) => parts.evaluate(waitInPage, { css, ...options, timeout: waitMs }),
  };
}

// ---- Playwright (Debian's Chromium): wraps a page the caller set up, e.g. with reduced motion.
export function playwrightDriver(page: Page): LessonDriver {
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  return withFinding(`Chromium ${page.context().browser()?.version() ?? ''}`, {
    goto: async (url) => void (await page.goto(url)),
    // The page has already found the target shown, enabled and uncovered.
    // Playwright's own wait for a still box counts animation frames, and
    // headless Chromium now and then stops drawing them for good: the click
    // would then wait out its whole timeout on a button that is right there.
    clickMarked: () => page.locator(markSelector).click({ force: true, timeout: waitMs }),
    evaluate: (fn, arg) => page.evaluate(fn as (arg: unknown) => Awaited<ReturnType<typeof fn>>, arg),
    setViewport: (width, height) => page.setViewportSize({ width, height }),
    restPointer: () => page.mouse.move(0, 0),
    screenshot: (clip) => page.screenshot(clip && { clip }),
    errors: () => Promise.resolve([...errors]),
    close: () => page.context().close(),
  });
}

// ---- Puppeteer: the old Chromium over CDP with a puppeteer of its own time, Firefox over WebDriver BiDi.
// Both puppeteer releases are spoken to through the few calls they share.
interface PuppeteerPage {
  goto: (url: string) => Promise<unknown>;
  $: (selector: string) => Promise<{ click: () => Promise<void>; dispose: () => Promise<void> } | null>;
  evaluate: (fn: string | ((arg: never) => unknown), arg?: unknown) => Promise<unknown>;
  setViewport: (viewport: { width: number; height: number }) => Promise<unknown>;
  mouse: { move: (x: number, y: number) => Promise<void> };
  screenshot: (options?: { clip: Clip }) => Promise<Uint8Array>;
  on: (event: 'pageerror' | 'console', handler: (event: never) => void) => unknown;
}
interface PuppeteerBrowser {
  newPage: () => Promise<PuppeteerPage>;
  version: () => Promise<string>;
  close: () => Promise<void>;
}

async function puppeteerDriver(browser: PuppeteerBrowser): Promise<LessonDriver> {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e: Error) => errors.push(e.message));
  page.on('console', (m: { type: () => string; text: () => string }) => {
    if (m.type() === 'error') errors.push(`console: ${m.text()}`);
  });
  return withFinding(await browser.version(), {
    goto: async (url) => void (await page.goto(url)),
    clickMarked: async () => {
      const handle = await page.$(markSelector);
      if (!handle) throw new Error('the marked target went away before the click');
      await handle.click();
      await handle.dispose();
    },
    evaluate: async (fn, arg) => (await page.evaluate(fn, arg)) as Awaited<ReturnType<typeof fn>>,
    setViewport: async (width, height) => void (await page.setViewport({ width, height })),
    restPointer: () => page.mouse.move(0, 0),
    // Puppeteer places a clip on the document, not on the viewport.
    screenshot: async (clip) => {
      if (!clip) return Buffer.from(await page.screenshot());
      const [x, y] = (await page.evaluate('[window.scrollX, window.scrollY]')) as [number, number];
      return Buffer.from(await page.screenshot({ clip: { ...clip, x: clip.x + x, y: clip.y + y } }));
    },
    errors: () => Promise.resolve([...errors]),
    close: () => browser.close(),
  });
}

const require = createRequire(import.meta.url);

/**
 * The old Chromium's binary ships brotli-compressed inside its npm package;
 * it is unpacked once into the temporary folder, named by the package version.
 */
function oldChromiumBinary(): string {
  const pkg = require.resolve('chrome-aws-lambda/package.json');
  const { version } = JSON.parse(readFileSync(pkg, 'utf8')) as { version: string };
  const binary = join(tmpdir(), `mossbeam-chromium-${version}`, 'chromium');
  if (!existsSync(binary)) {
    mkdirSync(dirname(binary), { recursive: true });
    const partial = `${binary}.${process.pid}`;
    writeFileSync(partial, brotliDecompressSync(readFileSync(join(dirname(pkg), 'bin/chromium.br'))));
    chmodSync(partial, 0o755);
    renameSync(partial, binary);
  }
  return binary;
}

export async function oldChromiumDriver(): Promise<LessonDriver> {
  const puppeteer = require('puppeteer-core') as {
    launch: (options: { executablePath: string; args: string[]; headless: boolean }) => Promise<PuppeteerBrowser>;
  };
  const browser = await puppeteer.launch({
    executablePath: oldChromiumBinary(),
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  return puppeteerDriver(browser);
}

export async function firefoxDriver(): Promise<LessonDriver> {
  const browser = await puppeteerBidi.launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true });
  return puppeteerDriver(browser as unknown as PuppeteerBrowser);
}

// ---- WebDriver (WebKitGTK): MiniBrowser on a private X display. Its window
// cannot be narrower than about 447 px, so the lesson lives in an iframe of
// the wanted size inside a larger window, and the walk runs inside the frame.
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/** Runs in the lesson's frame: WebDriver cannot read the console, so the page records its own errors. */
function recordErrors() {
  const w = window as unknown as { walkErrors?: string[] };
  if (w.walkErrors) return;
  const errors: string[] = (w.walkErrors = []);
  window.addEventListener('error', (e) => errors.push(e.message));
  window.addEventListener('unhandledrejection', (e) => errors.push(String(e.reason)));
  const original = console.error.bind(console);
  console.error = (...args: unknown[]) => {
    errors.push(`console: ${args.map(String).join(' ')}`);
    original(...args);
  };
}

function stopped(child: ChildProcess) {
  return new Promise<void>((done) => {
    if (child.exitCode !== null || child.signalCode !== null) done();
    else child.once('exit', () => done());
  });
}

async function freePort(): Promise<number> {
  const probe = createServer();
  await new Promise<void>((done) => probe.listen(0, '127.0.0.1', done));
  const { port } = probe.address() as AddressInfo;
  await new Promise((done) => probe.close(done));
  return port;
}

async function answering(url: string, timeoutMs: number) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // Not listening yet.
    }
    if (Date.now() > deadline) throw new Error(`nothing answers at ${url}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** The part `clip` (in CSS pixels) of a PNG taken at `scale` device pixels to one. */
function cut(shot: Buffer, clip: Clip, scale: number): Buffer {
  const whole = PNG.sync.read(shot);
  const x = Math.round(clip.x * scale);
  const y = Math.round(clip.y * scale);
  const part = new PNG({
    width: Math.min(Math.round(clip.width * scale), whole.width - x),
    height: Math.min(Math.round(clip.height * scale), whole.height - y),
  });
  PNG.bitblt(whole, part, x, y, part.width, part.height, 0, 0);
  return PNG.sync.write(part);
}

export async function webkitDriver(): Promise<LessonDriver> {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const display = await new Promise<string>((done, fail) => {
    xvfb.stdio[3]!.once('data', (d: Buffer) => done(`:${d.toString().trim()}`));
    xvfb.once('exit', (code) => fail(new Error(`Xvfb ended with ${code}`)));
  });
  const port = await freePort();
  const server = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  await answering(`http://127.0.0.1:${port}/status`, 10_000);
  const driver: WebDriver = await new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } })
    .build();
  await driver.manage().setTimeouts({ script: 120_000 });
  await driver.manage().window().setRect({ x: 0, y: 0, width: 1500, height: 960 });
  const version = String((await driver.getCapabilities()).get('browserVersion'));

  const intoFrame = async () => {
    await driver.switchTo().defaultContent();
    await driver.switchTo().frame(await driver.findElement(By.css('iframe')));
  };
  const evaluate = async <A, R>(fn: (arg: A) => R | Promise<R>, arg?: A): Promise<R> => {
    const outcome = await driver.executeAsyncScript<{ value?: R; error?: string }>(
      `const done = arguments[arguments.length - 1];
       Promise.resolve().then(() => (${fn.toString()})(arguments[0]))
         .then((value) => done({ value }), (e) => done({ error: String((e && e.stack) || e) }));`,
      arg,
    );
    if (outcome.error !== undefined) throw new Error(outcome.error);
    return outcome.value as R;
  };
  let size = { width: 1366, height: 768 };
  let framed = false;

  return withFinding(`WebKitGTK ${version}`, {
    goto: async (url) => {
      await driver.get('about:blank');
      await driver.executeScript(
        `document.body.style.margin = '0';
         const frame = document.createElement('iframe');
         frame.style.cssText = 'position: absolute; left: 0; top: 0; border: 0; width: ${size.width}px; height: ${size.height}px';
         frame.src = arguments[0];
         document.body.append(frame);`,
        url,
      );
      await intoFrame();
      await driver.wait(
        async () => (await driver.executeScript('return location.href !== "about:blank" && document.readyState === "complete"')) === true,
        waitMs,
      );
      await evaluate(recordErrors);
      framed = true;
    },
    clickMarked: () => driver.findElement(By.css(markSelector)).click(),
    evaluate,
    setViewport: async (width, height) => {
      size = { width, height };
      if (!framed) return;
      await driver.switchTo().defaultContent();
      await driver.executeScript(
        `const frame = document.querySelector('iframe'); frame.style.width = arguments[0] + 'px'; frame.style.height = arguments[1] + 'px';`,
        width,
        height,
      );
      await intoFrame();
    },
    restPointer: () => driver.actions().move({ x: 0, y: 0 }).perform(),
    // The lesson's frame alone: the window around it is larger than the
    // phone sizes, and its picture costs WebKit time by the pixel.
    // WebDriver photographs whole elements only: a part is cut out of the frame's picture.
    screenshot: async (clip) => {
      await driver.switchTo().defaultContent();
      const shot = Buffer.from(await driver.findElement(By.css('iframe')).takeScreenshot(), 'base64');
      await intoFrame();
      return clip ? cut(shot, clip, await evaluate(() => window.devicePixelRatio)) : shot;
    },
    errors: () => evaluate(() => [...((window as unknown as { walkErrors?: string[] }).walkErrors ?? [])], undefined),
    close: async () => {
      await driver.quit().catch(() => undefined);
      server.kill();
      await stopped(server);
      xvfb.kill();
      await stopped(xvfb);
    },
  });
}
