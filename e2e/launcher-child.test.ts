// The browser the launcher starts may outlive it by hours. Whatever the
// launcher had open must not go with it: a browser holding the listening
// socket would keep the port answering after the lesson has ended.
import { spawn } from 'node:child_process';
import { closeSync, openSync, readFileSync } from 'node:fs';
import { connect } from 'node:net';
import { join } from 'node:path';
import { afterEach, expect, it } from 'vitest';
import { launcherBinary, makeOpenerStandIn, waitFor } from './harness';

const cleanup: (() => void)[] = [];
afterEach(() => {
  for (const undo of cleanup.splice(0).reverse()) undo();
});

/**
 * A stand-in opener that stays around like a freshly started browser: it
 * records its address and every descriptor it was given, then becomes a
 * `sleep` that keeps them all.
 */
function lingeringOpener() {
  const opener = makeOpenerStandIn({
    body: (record) => [
      `out=${record}`,
      'echo "pid $$" > "$out.tmp"',
      'echo "url $1" >> "$out.tmp"',
      // Listed from a subshell, so that the shell itself holds no extra
      // descriptor (a redirection) meanwhile.
      '(exec >> "$out.tmp"; ls -l "/proc/$$/fd")',
      'mv "$out.tmp" "$out"',
      'exec sleep 6',
    ],
  });
  cleanup.push(opener.dispose);
  const read = () => {
    const lines = opener.recorded();
    if (lines.length === 0) return undefined;
    const fds = new Map<number, string>();
    for (const line of lines) {
      const link = / (\d+) -> (.*)$/.exec(line);
      if (link) fds.set(Number(link[1]), link[2]);
    }
    const pid = Number(lines.find((l) => l.startsWith('pid '))?.slice(4));
    const url = lines.find((l) => l.startsWith('url '))?.slice(4) ?? '';
    return { pid, url, fds };
  };
  return { ...opener, read };
}

function isAlive(pid: number) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** Resolves with the error code of a connection attempt, or 'connected'. */
function tryConnect(port: number): Promise<string> {
  return new Promise((resolve) => {
    const socket = connect({ port, host: '127.0.0.1' });
    const timer = setTimeout(() => {
      socket.destroy();
      resolve('no answer');
    }, 2_000);
    socket.once('connect', () => {
      clearTimeout(timer);
      socket.destroy();
      resolve('connected');
    });
    socket.once('error', (e: NodeJS.ErrnoException) => {
      clearTimeout(timer);
      resolve(e.code ?? e.message);
    });
  });
}

it('hands a browser it starts nothing but standard input, output and error, so the port closes with the launcher', async () => {
  const opener = lingeringOpener();
  // Standard error goes to a file rather than a pipe: node's pipes are
  // sockets, and the child's descriptors should hold none at all.
  const errFile = join(opener.dir, 'stderr.txt');
  const errFd = openSync(errFile, 'w');
  const child = spawn(launcherBinary, [], {
    env: { ...process.env, PATH: opener.pathFirst() },
    stdio: ['ignore', 'pipe', errFd],
  });
  closeSync(errFd);
  cleanup.push(() => child.kill('SIGKILL'));
  let out = '';
  child.stdout!.on('data', (d: Buffer) => (out += d.toString()));
  const exited = new Promise<number | null>((resolve) => child.on('exit', (code) => resolve(code)));

  const opened = await waitFor(opener.read, 5_000, 'the opener to record what it was given');
  cleanup.push(() => {
    if (isAlive(opened.pid)) process.kill(opened.pid, 'SIGKILL');
  });
  const port = Number(new URL(opened.url).port);

  const shutdown = await fetch(`${opened.url}/shutdown`);
  expect(shutdown.status).toBe(200);
  expect(await exited).toBe(0);

  // The stand-in still runs, yet nothing listens on the port any more.
  expect(isAlive(opened.pid)).toBe(true);
  expect(await tryConnect(port)).toBe('ECONNREFUSED');

  const given = [...opened.fds].filter(([, target]) => target !== opener.script);
  expect(given.filter(([, target]) => target.startsWith('socket:'))).toEqual([]);
  expect(given.map(([fd]) => fd).sort((a, b) => a - b)).toEqual([0, 1, 2]);
  expect(opened.fds.get(1)).toBe('/dev/null');
  expect(opened.fds.get(2)).toBe(errFile);
  expect(out).toBe('');
  expect(readFileSync(errFile, 'utf8')).toBe('');
});
