// Hostile and broken requests against the real launcher, sent as raw bytes:
// each gets an error status, a redirect or the stored bytes it may serve,
// never a crash and never a byte from outside the lesson store.
import { readFileSync } from 'node:fs';
import { connect } from 'node:net';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lessonFiles } from '../tools/lesson-files.mjs';
import { distDir, startLesson, type RunningLesson } from './harness';

const stored = {
  page: readFileSync(join(distDir, 'index.html')),
  script: readFileSync(join(distDir, lessonFiles.script)),
  style: readFileSync(join(distDir, lessonFiles.stylesheet)),
  image: readFileSync(join(distDir, lessonFiles.surveyImage)),
};
const script = `/${lessonFiles.script}`;
const image = `/${lessonFiles.surveyImage}`;

interface Answer {
  status: number;
  header: (name: string) => string | undefined;
  body: Buffer;
  /** Bytes after the first answer, before the server closed. */
  trailing: number;
}

/** Sends raw bytes, reads until the server closes, parses the first answer. */
function exchange(port: number, raw: Buffer | string): Promise<Answer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    const socket = connect({ port, host: '127.0.0.1' }, () => socket.end(raw));
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error('the server neither answered nor closed within 5 s'));
    }, 5_000);
    socket.on('data', (d: Buffer) => chunks.push(d));
    // A reset after the answer (the server refusing the rest of a huge
    // request) is fine; the bytes that arrived are what counts.
    socket.on('error', () => {});
    socket.on('close', () => {
      clearTimeout(timer);
      const all = Buffer.concat(chunks);
      const end = all.indexOf('\r\n\r\n');
      if (end < 0) return reject(new Error(`no answer: ${JSON.stringify(all.toString('latin1').slice(0, 80))}`));
      const lines = all.subarray(0, end).toString('latin1').split('\r\n');
      const headers = new Map<string, string>();
      for (const line of lines.slice(1)) {
        const colon = line.indexOf(':');
        headers.set(line.slice(0, colon).toLowerCase(), line.slice(colon + 1).trim());
      }
      const length = Number(headers.get('content-length') ?? 0);
      const body = all.subarray(end + 4, end + 4 + length);
      resolve({
        status: Number(/^HTTP\/1\.[01] (\d{3}) /.exec(lines[0] ?? '')?.[1]),
        header: (n) => headers.get(n.toLowerCase()),
        body,
        trailing: all.length - (end + 4 + length),
      });
    });
  });
}

/** A request that asks the server to close after answering. */
function req(port: number, target: string, headers: Record<string, string> = {}, method = 'GET') {
  let text = `${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n`;
  for (const [name, value] of Object.entries(headers)) text += `${name}: ${value}\r\n`;
  return `${text}\r\n`;
}

/** True when `body` is made only of bytes the store holds, or is a short error text. */
function fromStore(body: Buffer): boolean {
  if (body.length === 0) return true;
  if (/^\d{3} [A-Za-z ]+\n$/.test(body.toString('latin1'))) return true;
  return Object.values(stored).some((file) => file.equals(body) || file.includes(body));
}

let lesson: RunningLesson;
let port: number;

beforeAll(async () => {
  lesson = await startLesson();
  port = Number(new URL(lesson.url).port);
});

afterAll(async () => {
  // Whatever came before, the program must still be alive, answer, and end
  // cleanly: a crash or a sanitizer report shows up here.
  expect(lesson.child.exitCode).toBeNull();
  const page = await exchange(port, req(port, '/'));
  expect(page.body.equals(stored.page)).toBe(true);
  expect(await lesson.stop()).toBe(0);
  expect(lesson.stdout()).toBe('');
  expect(lesson.stderr()).toBe('');
});

describe('broken requests', () => {
  const filler = (n: number) => Array.from({ length: n }, (_, i) => `X-Filler-${i}: ${'y'.repeat(40)}\r\n`).join('');
  // A POST whose body, read one way, is an empty chunked body and, read
  // another, holds a second request: only one answer may ever come back.
  const smuggler =
    (fields: string[], version = 'HTTP/1.1') =>
    (p: number) =>
      `POST / ${version}\r\nHost: 127.0.0.1:${p}\r\n${fields.map((f) => `${f}\r\n`).join('')}\r\n` +
      `0\r\n\r\nGET /survey_qr.png HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\n\r\n`;

  it.each([
    ['binary junk', Buffer.from([0x00, 0x01, 0x02, 0xff, 0x0d, 0x0a, 0x0d, 0x0a])],
    ['a request line with no target', 'GET\r\n\r\n'],
    ['a request line with an extra word', 'GET / HTTP/1.1 extra\r\nHost: x\r\n\r\n'],
    ['a NUL byte in the method', 'G\0T / HTTP/1.1\r\n\r\n'],
    ['a NUL byte in the raw path', (p: number) => `GET /index\0.html HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\n\r\n`],
    ['a control byte in the raw path', (p: number) => `GET /a\x01b HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\n\r\n`],
    ['a header line without a colon', (p: number) => `GET / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\nbroken\r\n\r\n`],
    [
      'two different Content-Lengths',
      (p: number) => `POST / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab`,
    ],
    ['a negative Content-Length', (p: number) => `POST / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\nContent-Length: -1\r\n\r\n`],
    ['a broken chunked body', (p: number) => `POST / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n`],
    ['Transfer-Encoding: chunked, identity', smuggler(['Transfer-Encoding: chunked, identity'])],
    ['Transfer-Encoding: xchunked', smuggler(['Transfer-Encoding: xchunked'])],
    ['Transfer-Encoding: identity', smuggler(['Transfer-Encoding: identity'])],
    ['Transfer-Encoding: gzip, chunked', smuggler(['Transfer-Encoding: gzip, chunked'])],
    [
      'Transfer-Encoding: identity, then chunked on a line of its own',
      smuggler(['Transfer-Encoding: identity', 'Transfer-Encoding: chunked']),
    ],
    ['Transfer-Encoding: chunked twice', smuggler(['Transfer-Encoding: chunked', 'Transfer-Encoding: chunked'])],
    ['Transfer-Encoding: chunked, then a Content-Length', smuggler(['Transfer-Encoding: chunked', 'Content-Length: 5'])],
    ['a Content-Length, then Transfer-Encoding: chunked', smuggler(['Content-Length: 5', 'Transfer-Encoding: chunked'])],
    ['Transfer-Encoding: identity and a Content-Length', smuggler(['Transfer-Encoding: identity', 'Content-Length: 5'])],
    ['Transfer-Encoding: chunked in HTTP/1.0', smuggler(['Transfer-Encoding: chunked', 'Connection: keep-alive'], 'HTTP/1.0')],
  ] as const)('%s gets 400 and the connection ends', async (_, raw) => {
    const res = await exchange(port, typeof raw === 'function' ? raw(port) : raw);
    expect(res.status).toBe(400);
    expect(res.header('connection')).toBe('close');
    expect(res.trailing).toBe(0);
    expect(fromStore(res.body)).toBe(true);
  });

  it.each([
    ['a 100 KB block of many header fields', (p: number) => `GET / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\n${filler(2_000)}\r\n`],
    ['a 100 KB request line', (p: number) => `GET /${'a'.repeat(100 * 1024)} HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\n\r\n`],
    ['a 100 KB Range header', (p: number) => req(p, script, { Range: `bytes=${'0-0,'.repeat(26_000)}0-0` })],
  ])('%s gets 431 and the connection ends', async (_, raw) => {
    const text = raw(port);
    expect(text.length).toBeGreaterThan(100 * 1024);
    const res = await exchange(port, text);
    expect(res.status).toBe(431);
    expect(res.trailing).toBe(0);
  });

  // The lines after a chunked body's last chunk, and a chunk's own line, are
  // held whole before they can be read, like the header block: past its
  // limit they are refused, and the rest of the lesson goes on being served.
  const chunked = (p: number, body: string) => `POST / HTTP/1.1\r\nHost: 127.0.0.1:${p}\r\nTransfer-Encoding: chunked\r\n\r\n${body}`;
  it.each([
    ['a trailer field value of 65,535 bytes', (p: number) => chunked(p, `0\r\nX: ${'a'.repeat(65_535)}\r\n\r\n`)],
    ['a trailer field value of 1 MB', (p: number) => chunked(p, `0\r\nX: ${'a'.repeat(1 << 20)}\r\n\r\n`)],
    ['a trailer field name of 70,000 bytes', (p: number) => chunked(p, `0\r\n${'n'.repeat(70_000)}: v\r\n\r\n`)],
    [
      '100,000 trailer fields',
      (p: number) => chunked(p, `0\r\n${Array.from({ length: 100_000 }, (_, i) => `X-T-${i}: y\r\n`).join('')}\r\n`),
    ],
    ['a chunk extension of 1 MB', (p: number) => chunked(p, `1;e=${'x'.repeat(1 << 20)}\r\na\r\n0\r\n\r\n`)],
  ])('%s gets 431, the connection ends, and the next connection is served', async (_, raw) => {
    const res = await exchange(port, raw(port));
    expect(res.status).toBe(431);
    expect(res.header('connection')).toBe('close');
    expect(res.trailing).toBe(0);
    const next = await exchange(port, req(port, '/'));
    expect(next.status).toBe(200);
    expect(next.body.equals(stored.page)).toBe(true);
  });
});

describe('paths that try to leave the lesson', () => {
  it.each([
    // target, status, Location or stored file
    ['/..%2f..%2fetc%2fpasswd', 301, '/etc/passwd'],
    ['/%2e%2e%2f%2e%2e%2fetc/passwd', 301, '/etc/passwd'],
    [`/assets/%2e%2e${image}`, 301, image],
    ['/assets/%2E%2E/%2E%2E/%2E%2E/index.html', 301, '/index.html'],
    ['/etc/passwd', 200, 'page'],
    ['/%252e%252e/%252e%252e/etc/passwd', 200, 'page'],
    ['/assets/..%5c..%5cindex.html', 200, 'page'],
    ['/%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd', 200, 'page'],
    ['/dist/index.html', 200, 'page'],
    ['/%00', 200, 'page'],
    ['/index.html%00.png', 200, 'page'],
    [`${image}%00`, 200, 'page'],
    [script.replace('/assets/', '/assets%00/'), 200, 'page'],
    [`/%00/..${image}`, 301, image],
    ['/%2e%2e%00/x', 200, 'page'],
  ] as const)('%s answers %i', async (target, status, expected) => {
    const res = await exchange(port, req(port, target));
    expect(res.status).toBe(status);
    if (status === 301) {
      expect(res.header('location')).toBe(expected);
    } else {
      expect(res.body.equals(stored[expected])).toBe(true);
    }
    expect(fromStore(res.body)).toBe(true);
  });

  it('never serves what lies outside the store, whatever the redirects lead to', async () => {
    for (let target = '/%2e%2e/%2e%2e/etc/passwd', hops = 0; ; hops++) {
      const res = await exchange(port, req(port, target));
      expect(res.body.toString('latin1')).not.toContain('root:');
      if (res.status !== 301) {
        expect(res.body.equals(stored.page)).toBe(true);
        break;
      }
      expect(hops).toBeLessThan(3);
      target = res.header('location')!;
    }
  });
});

describe('absurd and overlapping ranges', () => {
  const size = stored.script.length;
  const huge = '99999999999999999999999999';

  it.each([
    // what, Range, status, the first and last byte of a single part
    ['an end past 64 bits', `bytes=0-${huge}`, 206, 0, size - 1],
    ['a suffix past 64 bits', `bytes=-${huge}`, 206, 0, size - 1],
    ['the largest 64-bit end', 'bytes=0-18446744073709551615', 206, 0, size - 1],
    ['an end one past 64 bits', `bytes=${size - 1}-18446744073709551616`, 206, size - 1, size - 1],
    ['a start past 64 bits', `bytes=${huge}-`, 416],
    ['both ends past 64 bits', `bytes=${huge}-${huge}`, 416],
    ['a double dash', 'bytes=--5', 416],
    ['a negative end', 'bytes=5--6', 416],
    ['letters', 'bytes=a-b', 416],
    ['a bad item after a good one', 'bytes=0-1,x', 416],
    ['only commas', 'bytes=,,,', 200],
    ['two whole files', 'bytes=0-,0-', 200],
    ['the file and one byte again', `bytes=0-${size - 1},${size - 1}-`, 200],
    ['one byte asked 100 times', `bytes=${'0-0,'.repeat(99)}0-0`, 200],
    ['300 one-byte ranges', `bytes=${Array.from({ length: 300 }, (_, i) => `${i}-${i}`).join(',')}`, 200],
  ] as const)('%s', async (_, range, status, first?: number, last?: number) => {
    const res = await exchange(port, req(port, script, { Range: range }));
    expect(res.status).toBe(status);
    if (status === 200) expect(res.body.equals(stored.script)).toBe(true);
    if (status === 416) expect(res.header('content-range')).toBe(`bytes */${size}`);
    if (status === 206) {
      expect(res.header('content-range')).toBe(`bytes ${first}-${last}/${size}`);
      expect(res.body.equals(stored.script.subarray(first, last! + 1))).toBe(true);
    }
  });

  it('serves overlapping ranges that stay smaller than the file as parts in request order', async () => {
    const ranges: [number, number][] = [
      [100, 199],
      [150, 249],
      [0, 9],
      [100, 199],
      [size - 5, size - 1],
    ];
    const res = await exchange(port, req(port, script, { Range: `bytes=${ranges.map(([a, b]) => `${a}-${b}`).join(', ')}` }));
    expect(res.status).toBe(206);
    const boundary = /boundary=(\S+)$/.exec(res.header('content-type') ?? '')?.[1];
    const parts = res.body.toString('latin1').split(`--${boundary}`).slice(1, -1);
    expect(parts.map((p) => /Content-Range: (.*)\r\n/.exec(p)?.[1])).toEqual(ranges.map(([a, b]) => `bytes ${a}-${b}/${size}`));
    parts.forEach((p, i) => {
      const [a, b] = ranges[i];
      const data = Buffer.from(p.slice(p.indexOf('\r\n\r\n') + 4, -2), 'latin1');
      expect(data.equals(stored.script.subarray(a, b + 1))).toBe(true);
    });
  });
});
