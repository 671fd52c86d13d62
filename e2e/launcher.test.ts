// Drives the real launcher over raw TCP, so unclean paths, broken request lines
// and oversized headers reach it exactly as written.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect, type Socket } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lessonFiles } from '../tools/lesson-files.mjs';
import { distDir, launcherBinary, makeOpenerStandIn, waitFor, type OpenerStandIn } from './harness';

const closingText = '已关闭体验版，可以关闭浏览器页面。';
const datedLine = /^\d{4}\/\d{2}\/\d{2} \d{2}:\d{2}:\d{2} .+\n$/;

const files = {
  page: readFileSync(join(distDir, 'index.html')),
  script: readFileSync(join(distDir, lessonFiles.script)),
  style: readFileSync(join(distDir, lessonFiles.stylesheet)),
  image: readFileSync(join(distDir, lessonFiles.surveyImage)),
};
const paths = { script: `/${lessonFiles.script}`, style: `/${lessonFiles.stylesheet}`, image: `/${lessonFiles.surveyImage}` };

// ---------------------------------------------------------------- processes

interface Launched {
  child: ChildProcess;
  opener: OpenerStandIn;
  startedAt: number;
  stdout: () => string;
  stderr: () => string;
  exit: Promise<{ code: number | null; signal: NodeJS.Signals | null; at: number }>;
}

/** Starts `command` with the stand-in opener first on PATH, or with exactly `path`, in `cwd` if given. */
function launch(command = launcherBinary, args: string[] = [], place: { path?: string; cwd?: string } = {}): Launched {
  const opener = makeOpenerStandIn();
  const startedAt = Date.now();
  const child = spawn(command, args, {
    env: { ...process.env, PATH: place.path ?? opener.pathFirst(`${process.env.PATH ?? ''}:/usr/sbin:/sbin`) },
    cwd: place.cwd,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stdout?.on('data', (d: Buffer) => (out += d.toString()));
  child.stderr?.on('data', (d: Buffer) => (err += d.toString()));
  const exit = new Promise<{ code: number | null; signal: NodeJS.Signals | null; at: number }>((resolve) =>
    child.on('exit', (code, signal) => resolve({ code, signal, at: Date.now() })),
  );
  return { child, opener, startedAt, stdout: () => out, stderr: () => err, exit };
}

interface Lesson extends Launched {
  url: string;
  port: number;
  openedAt: number;
}

async function startLesson(): Promise<Lesson> {
  const l = launch();
  const url = await l.opener.address();
  return { ...l, url, port: Number(new URL(url).port), openedAt: Date.now() };
}

/** Waits for the process to end; also tells what the opener recorded by then. */
async function ended(l: Launched) {
  const timer = setTimeout(() => l.child.kill('SIGKILL'), 5_000);
  const result = await l.exit;
  clearTimeout(timer);
  const opened = l.opener.recorded();
  l.opener.dispose();
  return { ...result, opened };
}

// --------------------------------------------------------------------- HTTP

interface Response {
  status: number;
  headers: Map<string, string[]>;
  header: (name: string) => string | undefined;
  body: Buffer;
}

// One client connection that reads responses off the wire in order. Every
// answer of the launcher carries Content-Length, which frames it.
class Connection {
  private buffer = Buffer.alloc(0);
  private waiters: (() => void)[] = [];
  readonly closed: Promise<void>;
  isClosed = false;

  private constructor(readonly socket: Socket) {
    socket.on('data', (d: Buffer) => {
      this.buffer = Buffer.concat([this.buffer, d]);
      this.wake();
    });
    this.closed = new Promise((resolve) =>
      socket.on('close', () => {
        this.isClosed = true;
        this.wake();
        resolve();
      }),
    );
    socket.on('error', () => {});
  }

  static open(port: number): Promise<Connection> {
    return new Promise((resolve, reject) => {
      const socket = connect({ port, host: '127.0.0.1' }, () => resolve(new Connection(socket)));
      socket.once('error', reject);
    });
  }

  send(raw: string | Buffer) {
    this.socket.write(raw);
  }

  private wake() {
    for (const w of this.waiters.splice(0)) w();
  }

  private async more(what: string) {
    if (this.isClosed) throw new Error(`connection closed while waiting for ${what}`);
    await new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), 3_000);
      this.waiters.push(() => {
        clearTimeout(timer);
        resolve();
      });
    });
  }

  async read(opts: { head?: boolean } = {}): Promise<Response> {
    let end: number;
    while ((end = this.buffer.indexOf('\r\n\r\n')) < 0) await this.more('response headers');
    const lines = this.buffer.subarray(0, end).toString('latin1').split('\r\n');
    this.buffer = this.buffer.subarray(end + 4);
    const status = Number(/^HTTP\/1\.[01] (\d{3}) /.exec(lines[0] ?? '')?.[1]);
    const headers = new Map<string, string[]>();
    for (const line of lines.slice(1)) {
      const colon = line.indexOf(':');
      const name = line.slice(0, colon).toLowerCase();
      headers.set(name, [...(headers.get(name) ?? []), line.slice(colon + 1).trim()]);
    }
    const length = opts.head ? 0 : Number(headers.get('content-length')?.[0] ?? 'NaN');
    if (!Number.isInteger(length)) throw new Error(`response without Content-Length: ${lines[0]}`);
    while (this.buffer.length < length) await this.more('the response body');
    const body = this.buffer.subarray(0, length);
    this.buffer = this.buffer.subarray(length);
    return { status, headers, header: (n) => headers.get(n.toLowerCase())?.[0], body };
  }

  /** Bytes that arrived beyond the responses read so far. */
  leftover() {
    return this.buffer.length;
  }

  close() {
    this.socket.destroy();
  }
}

type Headers = Record<string, string | null>;

function request(port: number, method: string, target: string, headers: Headers = {}, body = '') {
  const all: Headers = { Host: `127.0.0.1:${port}`, ...headers };
  if (body) all['Content-Length'] = String(Buffer.byteLength(body));
  let text = `${method} ${target} HTTP/1.1\r\n`;
  for (const [name, value] of Object.entries(all)) if (value !== null) text += `${name}: ${value}\r\n`;
  return `${text}\r\n${body}`;
}

/** One request on a fresh connection that the server is asked to close. */
async function fetchRaw(port: number, method: string, target: string, headers: Headers = {}, body = '') {
  const conn = await Connection.open(port);
  conn.send(request(port, method, target, { Connection: 'close', ...headers }, body));
  const res = await conn.read({ head: method === 'HEAD' });
  await conn.closed;
  expect(conn.leftover()).toBe(0);
  return res;
}

/** Sends raw bytes and reads one answer. */
async function exchange(port: number, raw: string | Buffer) {
  const conn = await Connection.open(port);
  conn.send(raw);
  const res = await conn.read();
  await conn.closed;
  return res;
}

// -------------------------------------------------------------------- tests

describe('a running launcher', () => {
  let lesson: Lesson;

  beforeAll(async () => {
    lesson = await startLesson();
  });

  afterAll(async () => {
    if (lesson) await ended(lesson);
  });

  it('opens the browser once, 350 ms after start, on its bare address', async () => {
    expect(lesson.url).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/);
    expect(lesson.port).toBeGreaterThan(0);
    expect(lesson.openedAt - lesson.startedAt).toBeGreaterThanOrEqual(350);
    await new Promise((r) => setTimeout(r, 100));
    expect(lesson.opener.recorded()).toEqual([lesson.url]);
  });

  it.each([
    // method, target, status, body, content type or Location
    ['GET', '/', 200, 'page', 'text/html; charset=utf-8'],
    ['GET', paths.script, 200, 'script', 'text/javascript; charset=utf-8'],
    ['GET', paths.style, 200, 'style', 'text/css; charset=utf-8'],
    ['GET', paths.image, 200, 'image', 'image/png'],
    ['GET', '/assets/', 200, 'page', 'text/html; charset=utf-8'],
    ['GET', '/no/such/page', 200, 'page', 'text/html; charset=utf-8'],
    ['GET', '/assets/index.html', 200, 'page', 'text/html; charset=utf-8'],
    ['GET', '/shutdown/', 200, 'page', 'text/html; charset=utf-8'],
    ['GET', '/shutDown', 200, 'page', 'text/html; charset=utf-8'],
    ['POST', '/', 200, 'page', 'text/html; charset=utf-8'],
    ['BREW', paths.image, 200, 'image', 'image/png'],
    ['GET', '/etc/passwd', 200, 'page', 'text/html; charset=utf-8'],
    ['GET', '/%00', 200, 'page', 'text/html; charset=utf-8'],
    ['GET', paths.script.replace('/assets/', '/assets%2F'), 200, 'script', 'text/javascript; charset=utf-8'],
    ['GET', '/index.html', 301, '', './'],
    ['GET', '/index.html?raw', 301, '', './?raw'],
    ['GET', '/assets', 301, '', 'assets/'],
    ['GET', '/assets?v=1', 301, '', 'assets/?v=1'],
    ['GET', '//', 301, '', '/'],
    ['GET', `/.${paths.image}`, 301, '', paths.image],
    ['GET', '/a/../assets', 301, '', '/assets'],
    ['GET', `/${paths.script.replace('/assets/', '/assets//')}?x=1`, 301, '', `${paths.script}?x=1`],
    ['GET', '/../../etc/passwd', 301, '', '/etc/passwd'],
    ['GET', '/%2e%2e/%2e%2e/etc/passwd', 301, '', '/etc/passwd'],
    ['GET', '/a/../x%0d%0aSet-Cookie:%20y', 301, '', '/x%0D%0ASet-Cookie:%20y'],
    ['GET', '/shutdown/..', 301, '', '/'],
  ] as const)('%s %s answers %i', async (method, target, status, body, typeOrLocation) => {
    const res = await fetchRaw(lesson.port, method, target);
    expect(res.status).toBe(status);
    expect(res.headers.has('last-modified')).toBe(false);
    expect(res.headers.has('etag')).toBe(false);
    if (status === 301) {
      expect(res.header('location')).toBe(typeOrLocation);
      expect(res.headers.has('set-cookie')).toBe(false);
      return;
    }
    expect(res.header('content-type')).toBe(typeOrLocation);
    expect(res.header('accept-ranges')).toBe('bytes');
    const expected = files[body];
    expect(res.header('content-length')).toBe(String(expected.length));
    expect(res.body.equals(expected)).toBe(true);
  });

  it('refuses broken percent escapes', async () => {
    expect((await fetchRaw(lesson.port, 'GET', '/%zz')).status).toBe(400);
  });

  it('answers HEAD with the headers of GET and no body', async () => {
    for (const target of ['/', paths.script, '/nothing-here']) {
      const get = await fetchRaw(lesson.port, 'GET', target);
      const head = await fetchRaw(lesson.port, 'HEAD', target);
      expect(head.status).toBe(200);
      expect(head.header('content-type')).toBe(get.header('content-type'));
      expect(head.header('content-length')).toBe(get.header('content-length'));
      expect(head.header('accept-ranges')).toBe('bytes');
      expect(head.body.length).toBe(0);
    }
  });

  it('serves one byte range as 206 with its Content-Range', async () => {
    const size = files.script.length;
    const cases: [string, number, number][] = [
      ['bytes=0-99', 0, 99],
      ['bytes=1000-', 1000, size - 1],
      ['bytes=-500', size - 500, size - 1],
      [`bytes=${size - 10}-${size + 1000}`, size - 10, size - 1],
    ];
    for (const [range, first, last] of cases) {
      const res = await fetchRaw(lesson.port, 'GET', paths.script, { Range: range });
      expect(res.status, range).toBe(206);
      expect(res.header('content-range')).toBe(`bytes ${first}-${last}/${size}`);
      expect(res.header('content-type')).toBe('text/javascript; charset=utf-8');
      expect(res.body.equals(files.script.subarray(first, last + 1)), range).toBe(true);
    }
  });

  it('serves several ranges as multipart/byteranges', async () => {
    const size = files.image.length;
    const res = await fetchRaw(lesson.port, 'GET', paths.image, { Range: 'bytes=0-15, -16' });
    expect(res.status).toBe(206);
    const boundary = /^multipart\/byteranges; boundary=(\S+)$/.exec(res.header('content-type') ?? '')?.[1];
    expect(boundary).toBeTruthy();
    expect(res.header('content-length')).toBe(String(res.body.length));

    const text = res.body.toString('latin1');
    const open = `--${boundary}\r\n`;
    const close = `\r\n--${boundary}--\r\n`;
    expect(text.startsWith(open)).toBe(true);
    expect(text.endsWith(close)).toBe(true);
    const parts = text.slice(open.length, -close.length).split(`\r\n--${boundary}\r\n`);
    const expected = [
      [0, 15],
      [size - 16, size - 1],
    ];
    expect(parts).toHaveLength(expected.length);
    parts.forEach((part, i) => {
      const split = part.indexOf('\r\n\r\n');
      const head = part.slice(0, split).split('\r\n').sort();
      const [first, last] = expected[i];
      expect(head).toEqual([`Content-Range: bytes ${first}-${last}/${size}`, 'Content-Type: image/png']);
      expect(Buffer.from(part.slice(split + 4), 'latin1').equals(files.image.subarray(first, last + 1))).toBe(true);
    });
  });

  it('refuses ranges past the end with 416 and ignores ones larger than the file', async () => {
    const size = files.style.length;
    for (const range of [`bytes=${size}-`, 'bytes=-0', 'bytes=9-3']) {
      const res = await fetchRaw(lesson.port, 'GET', paths.style, { Range: range });
      expect(res.status, range).toBe(416);
      expect(res.header('content-range')).toBe(`bytes */${size}`);
    }
    for (const range of ['bytes=0-,0-', `bytes=0-${size - 1},10-20`, 'items=0-1']) {
      const res = await fetchRaw(lesson.port, 'GET', paths.style, { Range: range });
      expect(res.status, range).toBe(200);
      expect(res.body.equals(files.style)).toBe(true);
    }
  });

  it('answers only under its own host names', async () => {
    const own = [`127.0.0.1:${lesson.port}`, `localhost:${lesson.port}`];
    for (const host of own) expect((await fetchRaw(lesson.port, 'GET', '/', { Host: host })).status).toBe(200);
    const foreign = ['evil.example', `evil.example:${lesson.port}`, '127.0.0.1', `127.0.0.1:${lesson.port + 1}`];
    for (const host of foreign) {
      for (const target of ['/', paths.image, '/shutdown', '//']) {
        const res = await fetchRaw(lesson.port, 'GET', target, { Host: host });
        expect(res.status, `${host} ${target}`).toBe(403);
        expect(res.body.includes(files.page)).toBe(false);
      }
    }
    expect((await fetchRaw(lesson.port, 'GET', '/', { Host: null })).status).toBe(400);
  });

  it('refuses a shutdown from another site and keeps serving', async () => {
    const foreign: Headers[] = [
      { Origin: 'http://evil.example' },
      { Origin: 'null' },
      { Origin: `http://127.0.0.1:${lesson.port + 1}` },
      { 'Sec-Fetch-Site': 'cross-site' },
      { 'Sec-Fetch-Site': 'same-site' },
    ];
    for (const headers of foreign) {
      const res = await fetchRaw(lesson.port, 'POST', '/shutdown', headers);
      expect(res.status, JSON.stringify(headers)).toBe(403);
    }
    await new Promise((r) => setTimeout(r, 300));
    expect(lesson.child.exitCode).toBeNull();
    expect((await fetchRaw(lesson.port, 'GET', '/')).status).toBe(200);
  });

  it('keeps a connection open for several requests, pipelined or not', async () => {
    const conn = await Connection.open(lesson.port);
    conn.send(request(lesson.port, 'GET', paths.image) + request(lesson.port, 'HEAD', '/'));
    expect((await conn.read()).body.equals(files.image)).toBe(true);
    const head = await conn.read({ head: true });
    expect(head.header('content-length')).toBe(String(files.page.length));
    conn.send(request(lesson.port, 'POST', paths.style, {}, 'a body to skip'));
    expect((await conn.read()).body.equals(files.style)).toBe(true);
    // A lone chunked coding frames its body, in whatever case it is written.
    conn.send(
      request(lesson.port, 'POST', '/survey_qr.png', { 'Transfer-Encoding': 'Chunked' }) +
        '4\r\nskip\r\n0\r\n\r\n' +
        request(lesson.port, 'GET', '/'),
    );
    expect((await conn.read()).body.equals(files.image)).toBe(true);
    expect((await conn.read()).body.equals(files.page)).toBe(true);
    expect(conn.isClosed).toBe(false);
    conn.close();
  });

  it('gets large answers whole to a reader that stops for a while, and outlives one that leaves halfway', async () => {
    const script = paths.script;
    const slow = await Connection.open(lesson.port);
    slow.socket.pause();
    slow.send(
      request(lesson.port, 'GET', script) +
        request(lesson.port, 'GET', paths.style) +
        request(lesson.port, 'GET', script, { Range: 'bytes=1000-200000' }),
    );
    // Long enough for the server to fill the socket and have to wait for room.
    await new Promise((r) => setTimeout(r, 300));
    slow.socket.resume();
    expect((await slow.read()).body.equals(files.script)).toBe(true);
    expect((await slow.read()).body.equals(files.style)).toBe(true);
    const part = await slow.read();
    expect(part.status).toBe(206);
    expect(part.body.equals(files.script.subarray(1000, 200001))).toBe(true);
    slow.close();

    // Closing with the answers unread resets the connection under a write.
    for (let i = 0; i < 5; i++) {
      const leaver = await Connection.open(lesson.port);
      leaver.socket.pause();
      leaver.send(request(lesson.port, 'GET', script).repeat(4));
      await new Promise((r) => setTimeout(r, 50));
      leaver.close();
    }
    await new Promise((r) => setTimeout(r, 100));
    expect(lesson.child.exitCode).toBeNull();
    expect((await fetchRaw(lesson.port, 'GET', script)).body.equals(files.script)).toBe(true);
  });

  it('answers a broken request line with 400 and an oversized header block with 431, disturbing nobody', async () => {
    const bystander = await Connection.open(lesson.port);
    bystander.send(request(lesson.port, 'GET', '/'));
    expect((await bystander.read()).status).toBe(200);

    for (const raw of ['GARBAGE\r\n\r\n', 'GET /\r\n\r\n', 'GET / HTTP/9.9\r\n\r\n', 'GET  / HTTP/1.1\r\n\r\n']) {
      expect((await exchange(lesson.port, raw)).status, JSON.stringify(raw)).toBe(400);
    }
    const big = request(lesson.port, 'GET', '/', { 'X-Filler': 'x'.repeat(70 * 1024) });
    expect((await exchange(lesson.port, big)).status).toBe(431);
    // Just under the limit is still an ordinary request.
    const fits = await fetchRaw(lesson.port, 'GET', '/', { 'X-Filler': 'x'.repeat(60 * 1024) });
    expect(fits.status).toBe(200);

    bystander.send(request(lesson.port, 'GET', paths.image));
    expect((await bystander.read()).body.equals(files.image)).toBe(true);
    bystander.close();
  });

  it('ends on /shutdown with a query, within 250 ms and status 0, having printed nothing', async () => {
    const res = await fetchRaw(lesson.port, 'GET', '/shutdown?from=test');
    const answeredAt = Date.now();
    expect(res.status).toBe(200);
    expect(res.header('content-type')).toBe('text/plain; charset=utf-8');
    expect(res.body.length).toBe(51);
    expect(res.body.toString('utf8')).toBe(closingText);
    const { code, signal, at } = await ended(lesson);
    expect({ code, signal }).toEqual({ code: 0, signal: null });
    expect(at - answeredAt).toBeGreaterThanOrEqual(240);
    expect(at - answeredAt).toBeLessThan(750);
    expect(lesson.stdout()).toBe('');
    expect(lesson.stderr()).toBe('');
  });
});

describe('two launchers side by side', () => {
  it('get their own ports, serve independently, and each end once on /shutdown', async () => {
    const [a, b] = await Promise.all([startLesson(), startLesson()]);
    try {
      expect(a.port).not.toBe(b.port);
      for (const l of [a, b]) {
        expect(l.opener.recorded()).toEqual([l.url]);
        expect((await fetchRaw(l.port, 'GET', '/')).body.equals(files.page)).toBe(true);
      }

      // a: an idle keep-alive connection must not hold the exit back, and a
      // second /shutdown inside the 250 ms is answered the same and changes
      // nothing.
      const idle = await Connection.open(a.port);
      idle.send(request(a.port, 'GET', '/'));
      expect((await idle.read()).status).toBe(200);

      const first = await fetchRaw(a.port, 'POST', '/shutdown', {}, 'ignored');
      const firstAt = Date.now();
      await new Promise((r) => setTimeout(r, 150));
      const second = await fetchRaw(a.port, 'GET', '/shutdown');
      for (const res of [first, second]) {
        expect(res.status).toBe(200);
        expect(res.body.toString('utf8')).toBe(closingText);
      }
      const exitA = await ended(a);
      expect(exitA.code).toBe(0);
      expect(exitA.at - firstAt).toBeGreaterThanOrEqual(240);
      // A close re-armed by the second request would land at about 400 ms.
      expect(exitA.at - firstAt).toBeLessThan(375);
      await idle.closed;
      expect(a.stdout()).toBe('');
      expect(a.stderr()).toBe('');

      // b never noticed; it ends on its own request.
      expect(b.child.exitCode).toBeNull();
      expect((await fetchRaw(b.port, 'HEAD', '/shutdown')).status).toBe(200);
      expect((await ended(b)).code).toBe(0);
      expect(b.stdout()).toBe('');
    } finally {
      a.child.kill('SIGKILL');
      b.child.kill('SIGKILL');
    }
  });
});

describe('start-up problems', () => {
  // The launcher starts in a folder holding a planted opener (and one in
  // its bin/) that must never run; PATH is written with {none} for a folder
  // without an opener and {fails} / {works} for stand-ins that end with
  // status 3 / 0. Nothing else is on PATH, so no real browser can open.
  it.each([
    // what, PATH, the stand-in called, the address printed
    ['no opener anywhere on PATH', '{none}', false, true],
    ['an opener in the start folder behind an empty entry first', ':{none}', false, true],
    ['an opener in the start folder behind an empty entry last', '{none}:', false, true],
    ['an opener in the start folder behind "."', '.:{none}', false, true],
    ['an opener in a folder below the start folder behind a relative entry', 'bin:{none}', false, true],
    ['an opener that exits with status 3', ':{fails}', true, true],
    ['an opener that exits with status 0', ':{works}', true, false],
  ] as const)('%s: the address is printed when no browser opens, and serving goes on', async (_, path, called, printed) => {
    const root = mkdtempSync(join(tmpdir(), 'mossbeam-openers-'));
    const planted = join(root, 'planted.txt');
    const opened = join(root, 'opened.txt');
    const plant = (dir: string, record: string, status: number) => makeOpenerStandIn({ dir: join(root, dir), record, status });
    // The two planted stand-ins share one record, and so do the two on PATH.
    const neverRun = plant('start', planted, 0);
    plant('start/bin', planted, 0);
    const onPath = plant('fails', opened, 3);
    plant('works', opened, 0);
    mkdirSync(join(root, 'none'));
    const l = launch(launcherBinary, [], {
      path: path.replace(/\{(\w+)\}/g, (__, dir: string) => join(root, dir)),
      cwd: join(root, 'start'),
    });
    try {
      const url = await waitFor(
        () => (printed ? (l.stderr().includes('\n') ? l.stderr().trim() : undefined) : onPath.recorded()[0]),
        5_000,
        'the address',
      );
      expect(url).toMatch(/^http:\/\/127\.0\.0\.1:\d+$/);
      if (printed) expect(l.stderr()).toBe(`${url}\n`);
      const port = Number(new URL(url).port);
      expect((await fetchRaw(port, 'GET', '/')).body.equals(files.page)).toBe(true);
      // Long after a stand-in has ended: a status it left would have been heard by now.
      await new Promise((r) => setTimeout(r, 300));
      await fetchRaw(port, 'GET', '/shutdown');
      expect((await ended(l)).code).toBe(0);
      expect(onPath.recorded()).toEqual(called ? [url] : []);
      expect(neverRun.recorded()).toEqual([]);
      expect(l.stderr()).toBe(printed ? `${url}\n` : '');
      expect(l.stdout()).toBe('');
    } finally {
      l.child.kill('SIGKILL');
      rmSync(root, { recursive: true, force: true });
    }
  });

  // A network namespace of our own whose loopback is up but has lost
  // 127.0.0.1: binding there fails on every kernel, unlike a fresh namespace
  // where some kernels still accept the address.
  const withoutLoopback = 'ip link set lo up && ip addr del 127.0.0.1/8 dev lo && exec "$0" "$@"';

  it('ends with status 1 and one dated line when the listener cannot be opened, without opening a browser', async () => {
    const probe = spawnSync(
      'unshare',
      [
        '-n',
        'sh',
        '-c',
        withoutLoopback,
        process.execPath,
        '-e',
        "require('net').createServer().listen(0, '127.0.0.1', () => { console.log('bound'); process.exit(0); })" +
          ".on('error', (e) => { console.log(e.code); process.exit(0); })",
      ],
      { encoding: 'utf8', env: { ...process.env, PATH: `${process.env.PATH ?? ''}:/usr/sbin:/sbin` } },
    );
    // Without this the test would prove nothing: the namespace must really
    // refuse 127.0.0.1 (needs root for unshare and ip).
    expect(probe.stdout.trim(), `namespace setup failed: ${probe.stderr}`).toBe('EADDRNOTAVAIL');

    const l = launch('unshare', ['-n', 'sh', '-c', withoutLoopback, launcherBinary]);
    const { code, opened } = await ended(l);
    expect(code).toBe(1);
    expect(l.stderr()).toMatch(datedLine);
    expect(l.stderr()).toContain('127.0.0.1');
    expect(l.stdout()).toBe('');
    expect(opened).toEqual([]);
  });
});
