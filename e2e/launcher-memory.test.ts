// Memory that runs out while serving: a test copy of the launcher fails the
// k-th allocation after start-up, for every k along the way of a page
// request and "/shutdown". Each request is then either served, or the
// program ends within a second with its one dated line and status 1; it
// never hangs, never crashes, and never goes on without answering.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { expect, it } from 'vitest';
import { distDir, launcherBinary, makeOpenerStandIn, waitFor } from './harness';

const faultyBinary = join(dirname(launcherBinary), 'mossbeam_alloc_faults');
const datedLine = /^\d{4}\/\d{2}\/\d{2} \d{2}:\d{2}:\d{2} .+\n$/;
const page = readFileSync(join(distDir, 'index.html'));
const closingText = '已关闭体验版，可以关闭浏览器页面。';

/** Sends one request that asks for the connection to close; gives the answer, or null when none came whole. */
function ask(port: number, target: string): Promise<{ status: number; body: Buffer } | null> {
  return new Promise((resolve) => {
    const chunks: Buffer[] = [];
    const socket = connect({ port, host: '127.0.0.1' }, () =>
      socket.write(`GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n\r\n`),
    );
    // Longer than any answer takes and than the program may take to end.
    const timer = setTimeout(() => socket.destroy(), 3_000);
    socket.on('data', (d: Buffer) => chunks.push(d));
    socket.on('error', () => {});
    socket.on('close', () => {
      clearTimeout(timer);
      const all = Buffer.concat(chunks);
      const end = all.indexOf('\r\n\r\n');
      if (end < 0) return resolve(null);
      const head = all.subarray(0, end).toString('latin1');
      const length = Number(/\r\ncontent-length: *(\d+)/i.exec(head)?.[1] ?? -1);
      const body = all.subarray(end + 4);
      resolve(body.length === length ? { status: Number(head.slice(9, 12)), body } : null);
    });
  });
}

interface Trial {
  k: number;
  met: boolean;
  outcome: string;
}

/** One run with the k-th allocation after start-up failing; the outcome is checked here. */
async function trial(k: number): Promise<Trial> {
  const opener = makeOpenerStandIn();
  const work = mkdtempSync(join(tmpdir(), 'mossbeam-alloc-'));
  const log = join(work, 'log');
  const child = spawn(faultyBinary, [], {
    env: { ...process.env, PATH: opener.pathFirst(), MOSSBEAM_FAIL_ALLOCATION: String(k), MOSSBEAM_ALLOC_FAULTS_LOG: log },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  let err = '';
  child.stdout.on('data', (d: Buffer) => (out += d.toString()));
  child.stderr.on('data', (d: Buffer) => (err += d.toString()));
  let exitedAt = 0;
  const exited = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((resolve) =>
    child.on('exit', (code, signal) => {
      exitedAt = Date.now();
      resolve({ code, signal });
    }),
  );
  const noted = () => (existsSync(log) ? readFileSync(log, 'utf8') : '');
  try {
    const port = Number(new URL(await opener.address()).port);
    // Start-up is over once the browser has been opened and its waiting
    // thread started; from here on the allocations are counted.
    await new Promise((r) => setTimeout(r, 150));
    child.kill('SIGUSR1');
    await waitFor(() => (noted().includes('armed') ? true : undefined), 2_000, 'counting to begin');

    const served: string[] = [];
    for (const [target, expected] of [
      ['/', page],
      ['/shutdown', Buffer.from(closingText)],
    ] as const) {
      const answer = await ask(port, target);
      if (answer?.status === 200 && answer.body.equals(expected)) {
        served.push(target);
        continue;
      }
      // Not served: the program must be ending, within a second.
      const { code, signal } = await Promise.race([
        exited,
        new Promise<{ code: null; signal: null }>((r) => setTimeout(() => r({ code: null, signal: null }), 1_500)),
      ]);
      expect({ k, target, code, signal }).toEqual({ k, target, code: 1, signal: null });
      break;
    }
    const lastAnswerAt = Date.now();
    const { code, signal } = await Promise.race([
      exited,
      new Promise<{ code: null; signal: null }>((r) => setTimeout(() => r({ code: null, signal: null }), 1_500)),
    ]);
    expect({ k, code, signal }, `k=${k}: the program hung or crashed`).toEqual({ k, code: code === 0 ? 0 : 1, signal: null });
    expect(exitedAt - lastAnswerAt).toBeLessThan(1_000);
    expect(out).toBe('');
    if (code === 0) {
      expect(served, `k=${k}: ended 0 without serving`).toEqual(['/', '/shutdown']);
      expect(err).toBe('');
    } else {
      expect(err, `k=${k}`).toMatch(datedLine);
    }
    const failedAt = Number(/failed (\d+)/.exec(noted())?.[1] ?? 0);
    const met = failedAt > 0;
    // Whatever failed, the end came within a second of it.
    if (met && code === 1) expect(exitedAt - failedAt, `k=${k}: ended ${exitedAt - failedAt} ms after the failure`).toBeLessThan(1_000);
    return { k, met, outcome: code === 0 ? 'served' : `ended 1 after serving [${served.join(', ')}]` };
  } finally {
    child.kill('SIGKILL');
    opener.dispose();
    rmSync(work, { recursive: true, force: true });
  }
}

it('serves or ends with its dated line and status 1 within a second, whichever allocation fails', async () => {
  expect(existsSync(faultyBinary), `${faultyBinary} is built with the launcher`).toBe(true);
  const trials: Trial[] = [];
  // Two at a time, until a run meets no fault: then every allocation of
  // the way has been made to fail once.
  for (let k = 1; !trials.some((t) => !t.met); k += 2) {
    trials.push(...(await Promise.all([trial(k), trial(k + 1)])));
    expect(k, 'the way through a request and the shutdown takes fewer than 1,000 allocations').toBeLessThan(1_000);
  }
  const failed = trials.filter((t) => t.met);
  console.log(
    `allocation faults: ${failed.length} trials met one; ` +
      `${failed.filter((t) => t.outcome.includes('[/, /shutdown]')).length} ended 1 after both answers, ` +
      `${failed.filter((t) => t.outcome.includes('[/]')).length} after the page, ` +
      `${failed.filter((t) => t.outcome.includes('[]')).length} before any answer`,
  );
  expect(failed.length).toBeGreaterThan(0);
}, 240_000);
