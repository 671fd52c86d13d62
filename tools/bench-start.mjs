// Cold start of a server: the time from exec until its listening socket on
// 127.0.0.1 accepts a connection, median of several runs. The port is read
// from the process's own sockets, so a server that lets the system pick its
// port is timed the same way as one with a fixed port.
// Usage: node tools/bench-start.mjs RUNS COMMAND [ARG...]
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { connect } from 'node:net';

const [runsArg, command, ...args] = process.argv.slice(2);
const runs = Number(runsArg);
if (!command || !(runs > 0)) {
  console.error('usage: node tools/bench-start.mjs RUNS COMMAND [ARG...]');
  process.exit(2);
}

function socketInodes(pid) {
  const inodes = new Set();
  let fds;
  try {
    fds = readdirSync(`/proc/${pid}/fd`);
  } catch {
    return inodes;
  }
  for (const fd of fds) {
    try {
      const m = /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`));
      if (m) inodes.add(m[1]);
    } catch {
      // closed meanwhile
    }
  }
  return inodes;
}

// The port of a socket of `pid` listening on 127.0.0.1, if there is one yet.
function listeningPort(pid) {
  const inodes = socketInodes(pid);
  if (inodes.size === 0) return undefined;
  for (const line of readFileSync('/proc/net/tcp', 'utf8').split('\n').slice(1)) {
    const f = line.trim().split(/\s+/);
    // local address, state 0A = LISTEN, inode in column 10
    if (f.length > 9 && f[3] === '0A' && inodes.has(f[9]) && f[1].startsWith('0100007F:')) {
      return parseInt(f[1].split(':')[1], 16);
    }
  }
  return undefined;
}

function connects(port) {
  return new Promise((resolve) => {
    const s = connect({ port, host: '127.0.0.1' }, () => {
      s.destroy();
      resolve(true);
    });
    s.on('error', () => resolve(false));
  });
}

async function once() {
  const started = process.hrtime.bigint();
  const child = spawn(command, args, { stdio: 'ignore', env: process.env });
  const exited = new Promise((r) => child.on('exit', r));
  let elapsed;
  try {
    for (;;) {
      if (child.exitCode !== null) throw new Error(`${command} ended before it listened`);
      const port = child.pid && listeningPort(child.pid);
      if (port && (await connects(port))) {
        elapsed = Number(process.hrtime.bigint() - started) / 1e6;
        break;
      }
      if (Number(process.hrtime.bigint() - started) > 10e9) throw new Error(`${command} did not listen within 10 s`);
      await new Promise((r) => setImmediate(r));
    }
  } finally {
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 2000);
    await exited;
    clearTimeout(timer);
  }
  return elapsed;
}

const times = [];
for (let i = 0; i < runs; i++) times.push(await once());
times.sort((a, b) => a - b);
console.log(times[Math.floor(times.length / 2)].toFixed(1));
