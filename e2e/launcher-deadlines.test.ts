// A local program may open connections and keep them silent, trickle a
// request in, stall in the middle of a body, or hold more sockets than the
// launcher has descriptors: none of it may keep the browser out for long.
// And fields sent as a trailer after a chunked body decide nothing.
import { spawn } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { connect, type Socket } from 'node:net';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lessonFiles } from '../tools/lesson-files.mjs';
import { distDir, launcherBinary, makeOpenerStandIn, repoRoot } from './harness';

// The sanitizers check a pointer by writing through a pipe of their own,
// which a process out of descriptors cannot open: they take every such
// check for a fault. The flood of sockets therefore runs the release build.
const releaseBinary = process.env.MOSSBEAM_RELEASE_BIN ?? join(repoRoot, 'build/launcher/mossbeam');

const page = readFileSync(join(distDir, 'index.html'));
const image = readFileSync(join(distDir, lessonFiles.surveyImage));

interface Launched {
  url: string;
  port: number;
  pid: number;
  exited: Promise<number | null>;
  stderr: () => string;
  kill: () => void;
}

const running: Launched[] = [];
afterAll(() => {
  for (const l of running.splice(0)) l.kill();
});

/** Starts the launcher, with a test's length of a deadline second and a limit of open files if asked. */
async function launch(opts: { secondMs?: number; openFiles?: number; binary?: string } = {}): Promise<Launched> {
  const binary = opts.binary ?? launcherBinary;
  const opener = makeOpenerStandIn();
  const env: NodeJS.ProcessEnv = { ...process.env, PATH: opener.pathFirst() };
  if (opts.secondMs) env.MOSSBEAM_TEST_SECOND_MS = String(opts.secondMs);
  const child =
    opts.openFiles === undefined
      ? spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] })
      : spawn('sh', ['-c', `ulimit -n ${opts.openFiles} && exec "$0"`, binary], {
          env,
          stdio: ['ignore', 'ignore', 'pipe'],
        });
  let err = '';
  child.stderr.on('data', (d: Buffer) => (err += d.toString()));
  const exited = new Promise<number | null>((resolve) => child.on('exit', (code) => resolve(code)));
  const url = await opener.address();
  void exited.then(() => opener.dispose());
  const l = { url, port: Number(new URL(url).port), pid: child.pid!, exited, stderr: () => err, kill: () => child.kill('SIGKILL') };
  running.push(l);
  return l;
}

interface Answer {
  status: number;
  body: Buffer;
}

/** The answers in `bytes`, each framed by its Content-Length. */
function answersIn(bytes: Buffer): Answer[] {
  const answers: Answer[] = [];
  let rest = bytes;
  for (;;) {
    const end = rest.indexOf('\r\n\r\n');
    if (end < 0) return answers;
    const head = rest.subarray(0, end).toString('latin1');
    const length = Number(/\r\ncontent-length: *(\d+)/i.exec(head)?.[1] ?? 0);
    answers.push({ status: Number(/^HTTP\/1\.1 (\d{3}) /.exec(head)?.[1]), body: rest.subarray(end + 4, end + 4 + length) });
    rest = rest.subarray(end + 4 + length);
  }
}

interface Talk {
  answers: Answer[];
  /** When the server closed the connection, counted from the first byte sent (or from the connection when none was). */
  closedAfterFirst: number;
  /** The same, counted from the last byte sent. */
  closedAfterLast: number;
}

/**
 * Opens a connection and sends `pieces`, each after waiting its delay, until
 * the server closes the connection or `giveUpMs` has passed.
 */
function talk(port: number, pieces: [delayMs: number, bytes: string][], giveUpMs: number): Promise<Talk> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let firstAt = 0;
    let lastAt = 0;
    let closed = false;
    const socket: Socket = connect({ port, host: '127.0.0.1' }, () => {
      firstAt = lastAt = Date.now();
      void (async () => {
        for (const [i, [delay, bytes]] of pieces.entries()) {
          await new Promise((r) => setTimeout(r, delay));
          if (closed) return;
          socket.write(bytes);
          lastAt = Date.now();
          if (i === 0) firstAt = lastAt;
        }
      })();
    });
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error(`the connection was still open after ${giveUpMs} ms`));
    }, giveUpMs);
    socket.on('data', (d: Buffer) => chunks.push(d));
    socket.on('error', () => {});
    socket.on('close', () => {
      closed = true;
      clearTimeout(timer);
      const now = Date.now();
      resolve({ answers: answersIn(Buffer.concat(chunks)), closedAfterFirst: now - firstAt, closedAfterLast: now - lastAt });
    });
  });
}

const get = (port: number, target = '/', extra = '') => `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n${extra}\r\n`;

describe('deadlines', () => {
  // A second of the deadlines lasts this long in the test build: the idle
  // minute becomes 1.5 s, the half minutes 0.75 s.
  const secondMs = 25;
  const idle = 60 * secondMs;
  const half = 30 * secondMs;
  let l: Launched;

  beforeAll(async () => {
    l = await launch({ secondMs });
  });
  afterAll(async () => {
    expect((await fetch(`${l.url}/shutdown`)).status).toBe(200);
    expect(await l.exited).toBe(0);
    expect(l.stderr()).toBe('');
  });

  const trickle = (text: string, everyMs: number): [number, string][] => [...text].map((c, i) => [i === 0 ? 0 : everyMs, c]);

  it.each([
    // what, the pieces sent, the answers, the deadline and what it counts from
    ['a silent connection is closed at the idle deadline', () => [], [], idle, 'first'],
    ['an idle kept-alive connection is closed at the idle deadline', (p: number) => [[0, get(p)]], [200], idle, 'last'],
    [
      'a header sent a byte at a time is answered 408 at its deadline, counted from its first byte',
      (p: number) => trickle(get(p), 100),
      [408],
      half,
      'first',
    ],
    [
      'a stalled body is answered 408 once no byte came for the stall deadline',
      (p: number) => [
        [0, `POST / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\nContent-Length: 10\r\n\r\n`],
        [200, 'abc'],
      ],
      [408],
      half,
      'last',
    ],
    [
      'a body that keeps moving is read to its end however long it takes, then served',
      (p: number) => [
        [0, `POST / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\nContent-Length: 8\r\nConnection: close\r\n\r\n`],
        ...trickle('12345678', 250),
      ],
      [200],
      0,
      'last',
    ],
  ] as const)('%s', async (_, pieces, statuses, deadlineMs, from) => {
    const t = await talk(l.port, pieces(l.port) as [number, string][], idle + 3_000);
    expect(t.answers.map((a) => a.status)).toEqual(statuses);
    const closedAfter = from === 'first' ? t.closedAfterFirst : t.closedAfterLast;
    // Not before the deadline, and not much after it.
    expect(closedAfter).toBeGreaterThanOrEqual(deadlineMs - 30);
    expect(closedAfter).toBeLessThan(deadlineMs + 600);
  });
});

describe('out of descriptors', () => {
  it('keeps its listener while 1,100 sockets are held under a 1,024-descriptor limit, and serves within a second once they go', async () => {
    expect(existsSync(releaseBinary), `${releaseBinary} is built`).toBe(true);
    const l = await launch({ openFiles: 1024, binary: releaseBinary });
    const held: Socket[] = [];
    await Promise.all(
      Array.from(
        { length: 1_100 },
        () =>
          new Promise<void>((resolve, reject) => {
            const s = connect({ port: l.port, host: '127.0.0.1' }, () => resolve());
            s.on('error', reject);
            held.push(s);
          }),
      ),
    );
    // The flood really took every descriptor the launcher may have...
    const cpu = () => {
      const fields = readFileSync(`/proc/${l.pid}/stat`, 'latin1').split(') ')[1].split(' ');
      return Number(fields[11]) + Number(fields[12]);
    };
    await new Promise((r) => setTimeout(r, 500));
    expect(readdirSync(`/proc/${l.pid}/fd`).length).toBeGreaterThanOrEqual(1_000);
    // ...and it waits for them without spinning: a second holds well under
    // half a second of its time (in clock ticks of 10 ms).
    const before = cpu();
    await new Promise((r) => setTimeout(r, 1_000));
    expect(cpu() - before).toBeLessThan(50);

    for (const s of held) s.destroy();
    const releasedAt = Date.now();
    const res = await fetch(`${l.url}/`, { signal: AbortSignal.timeout(5_000) });
    expect(Buffer.from(await res.arrayBuffer()).equals(page)).toBe(true);
    expect(Date.now() - releasedAt).toBeLessThan(1_000);

    expect((await fetch(`${l.url}/shutdown`)).status).toBe(200);
    expect(await l.exited).toBe(0);
    expect(l.stderr()).toBe('');
  });
});

describe('trailer fields', () => {
  let l: Launched;
  beforeAll(async () => {
    l = await launch();
  });
  afterAll(async () => {
    expect((await fetch(`${l.url}/shutdown`)).status).toBe(200);
    expect(await l.exited).toBe(0);
    expect(l.stderr()).toBe('');
  });

  // A chunked GET with `field` as a trailer, then a request that ends the
  // connection. The same without the field is answered the same way.
  const chunkedGet = (p: number, target: string, host: boolean, field: string) =>
    `GET ${target} HTTP/1.1\r\n${host ? `Host: 127.0.0.1:${p}\r\n` : ''}Transfer-Encoding: chunked\r\n\r\n` +
    `1\r\nz\r\n0\r\n${field}\r\n` +
    get(p, '/', 'Connection: close\r\n');

  it.each([
    // what, target, Host in the header block, trailer field, statuses, first body
    ['Range', `/${lessonFiles.surveyImage}`, true, 'Range: bytes=0-10\r\n', [200, 200], image],
    ['Host without a Host header', '/', false, 'Host: 127.0.0.1:PORT\r\n', [400], undefined],
    ['Connection: close', '/', true, 'Connection: close\r\n', [200, 200], page],
  ] as const)('a trailer %s is treated as if absent', async (_, target, host, field, statuses, body) => {
    const withField = await talk(l.port, [[0, chunkedGet(l.port, target, host, field.replace('PORT', String(l.port)))]], 5_000);
    const without = await talk(l.port, [[0, chunkedGet(l.port, target, host, '')]], 5_000);
    expect(withField.answers.map((a) => a.status)).toEqual(statuses);
    expect(without.answers.map((a) => a.status)).toEqual(statuses);
    if (body) expect(withField.answers[0].body.equals(body)).toBe(true);
  });
});
