// A failed accept must not end the lesson unless the listener itself is
// broken. The launcher runs with a preloaded library that makes accept()
// fail with chosen errors while a connection waits; the connection stays
// queued and is taken once the errors are used up.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { constants, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { distDir, launcherBinary, makeOpenerStandIn, waitFor } from './harness';

const faultLibrary = join(dirname(launcherBinary), 'libmossbeam_accept_faults.so');
const datedLine = /^\d{4}\/\d{2}\/\d{2} \d{2}:\d{2}:\d{2} .+\n$/;
const page = readFileSync(join(distDir, 'index.html'));
const { errno } = constants;

const cleanup: (() => void)[] = [];
afterEach(() => {
  for (const undo of cleanup.splice(0).reverse()) undo();
});

/** Starts the launcher with `faults` (errno names) to be handed out by accept, in order. */
async function startFaulty(faults: (keyof typeof errno)[]) {
  expect(existsSync(faultLibrary), `${faultLibrary} is built with the launcher`).toBe(true);
  const opener = makeOpenerStandIn();
  const work = mkdtempSync(join(tmpdir(), 'mossbeam-accept-'));
  cleanup.push(() => {
    opener.dispose();
    rmSync(work, { recursive: true, force: true });
  });
  const log = join(work, 'faults.txt');
  const child = spawn(launcherBinary, [], {
    env: {
      ...process.env,
      PATH: `${opener.dir}:${process.env.PATH ?? ''}`,
      LD_PRELOAD: faultLibrary,
      // A sanitizer build wants its runtime loaded first; the preloaded
      // library uses nothing of it.
      ASAN_OPTIONS: [process.env.ASAN_OPTIONS, 'verify_asan_link_order=0'].filter(Boolean).join(':'),
      MOSSBEAM_ACCEPT_FAULTS: faults.map((name) => errno[name]).join(','),
      MOSSBEAM_ACCEPT_FAULTS_LOG: log,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  cleanup.push(() => child.kill('SIGKILL'));
  let out = '';
  let err = '';
  child.stdout.on('data', (d: Buffer) => (out += d.toString()));
  child.stderr.on('data', (d: Buffer) => (err += d.toString()));
  const exited = new Promise<number | null>((resolve) => child.on('exit', (code) => resolve(code)));
  const url = await waitFor(() => opener.recorded()[0], 5_000, 'the launcher to open the browser');
  const handedOut = () =>
    existsSync(log)
      ? readFileSync(log, 'utf8')
          .split('\n')
          .filter((l) => l !== '')
          .map(Number)
      : [];
  return { url, exited, handedOut, stdout: () => out, stderr: () => err };
}

it('goes on serving after accept errors that concern one connection or a passing shortage', async () => {
  // (ECONNABORTED and EPROTO never reach the launcher: Asio retries them
  // itself, after the kernel has dropped the connection they concern.)
  const faults = ['EPERM', 'ENFILE', 'EMFILE', 'ENOBUFS', 'ENOMEM', 'ETIMEDOUT', 'ENETDOWN', 'EHOSTUNREACH'] as const;
  const l = await startFaulty([...faults]);

  // This connection waits through every fault and is answered after them.
  const res = await fetch(`${l.url}/`);
  expect(res.status).toBe(200);
  expect(Buffer.from(await res.arrayBuffer()).equals(page)).toBe(true);
  expect(l.handedOut()).toEqual(faults.map((name) => errno[name]));

  expect((await fetch(`${l.url}/shutdown`)).status).toBe(200);
  expect(await l.exited).toBe(0);
  expect(l.stdout()).toBe('');
  expect(l.stderr()).toBe('');
});

it.each([
  ['EBADF', 'Bad file descriptor'],
  ['ENOTSOCK', 'Socket operation on non-socket'],
  ['EINVAL', 'Invalid argument'],
  ['EOPNOTSUPP', 'Operation not supported'],
] as const)('ends with status 1 and one dated line when accept reports %s, a broken listener', async (fault, text) => {
  const l = await startFaulty([fault]);
  const port = new URL(l.url).port;
  // The request that meets the fault is never answered: the program ends.
  await fetch(`${l.url}/`).catch(() => undefined);
  expect(await l.exited).toBe(1);
  expect(l.handedOut()).toEqual([errno[fault]]);
  expect(l.stderr()).toMatch(datedLine);
  expect(l.stderr()).toContain(`accept tcp 127.0.0.1:${port}: ${text}`);
  expect(l.stdout()).toBe('');
});
