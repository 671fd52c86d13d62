// The launcher under steady load from many keep-alive connections while a
// "/shutdown" arrives: nothing may fail until the server really closes, every
// answer must carry the exact stored bytes, and the program ends once, with
// status 0, however busy it is.
import { Agent, request } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, expect, it } from 'vitest';
import { lessonFiles } from '../tools/lesson-files.mjs';
import { distDir, startLesson, type RunningLesson } from './harness';

const connections = 64;
// The load runs this long at most; the shutdown arrives partway through.
const loadMs = Number(process.env.MOSSBEAM_LOAD_SECONDS ?? 10) * 1000;
const shutdownAtMs = Math.round(loadMs * 0.8);

const page = readFileSync(join(distDir, 'index.html'));
const targets: [string, Buffer][] = [
  ['/', page],
  ...[lessonFiles.script, lessonFiles.stylesheet, lessonFiles.surveyImage].map((name): [string, Buffer] => [
    `/${name}`,
    readFileSync(join(distDir, name)),
  ]),
  ['/no/such/page', page],
];

interface Outcome {
  target: string;
  startedAt: number;
  endedAt: number;
  error?: string;
  localPort?: number;
}

function get(url: string, agent: Agent, target: string, expected: Buffer): Promise<Outcome> {
  const startedAt = Date.now();
  return new Promise((resolve) => {
    const done = (o: Omit<Outcome, 'target' | 'startedAt' | 'endedAt'>) => resolve({ target, startedAt, endedAt: Date.now(), ...o });
    const req = request(`${url}${target}`, { agent }, (res) => {
      const chunks: Buffer[] = [];
      res.on('data', (c: Buffer) => chunks.push(c));
      res.on('error', (e) => done({ error: `body: ${e.message}` }));
      res.on('end', () => {
        const body = Buffer.concat(chunks);
        const localPort = res.socket?.localPort;
        if (res.statusCode !== 200) return done({ error: `status ${res.statusCode}`, localPort });
        if (!body.equals(expected)) return done({ error: `wrong body of ${body.length} bytes`, localPort });
        done({ localPort });
      });
    });
    req.setTimeout(10_000, () => req.destroy(new Error('no answer within 10 s')));
    req.on('error', (e) => done({ error: e.message }));
    req.end();
  });
}

let lesson: RunningLesson | undefined;

afterAll(() => {
  if (lesson && lesson.child.exitCode === null) lesson.child.kill('SIGKILL');
});

it(
  `keeps ${connections} busy connections whole until the shutdown, then ends once with status 0`,
  async () => {
    lesson = await startLesson();
    const { url } = lesson;

    const start = Date.now();
    const outcomes: Outcome[][] = Array.from({ length: connections }, () => []);
    let serverGone = false;
    void lesson.exited.then(() => (serverGone = true));

    // Each worker holds one keep-alive connection and cycles through the
    // files until the load time is up or the server has gone.
    const workers = outcomes.map(async (mine, i) => {
      const agent = new Agent({ keepAlive: true, maxSockets: 1 });
      try {
        for (let n = i; Date.now() - start < loadMs; n++) {
          const [target, expected] = targets[n % targets.length];
          const o = await get(url, agent, target, expected);
          mine.push(o);
          if (o.error && serverGone) break;
          if (o.error) await new Promise((r) => setTimeout(r, 5));
        }
      } finally {
        agent.destroy();
      }
    });

    await new Promise((r) => setTimeout(r, shutdownAtMs));
    const shutdownSentAt = Date.now();
    const res = await fetch(`${url}/shutdown`);
    const closing = await res.text();
    const answeredAt = Date.now();
    expect(res.status).toBe(200);
    expect(closing).toBe('已关闭体验版，可以关闭浏览器页面。');

    const killer = setTimeout(() => lesson?.child.kill('SIGKILL'), 5_000);
    const code = await lesson.exited;
    clearTimeout(killer);
    const exitedAt = Date.now();
    await Promise.all(workers);

    expect(code).toBe(0);
    // Busy connections are closed with the server, not waited for.
    expect(exitedAt - answeredAt).toBeLessThan(1_500);
    expect(lesson.stdout()).toBe('');
    expect(lesson.stderr()).toBe('');

    // The server closes 250 ms after its answer; until then nothing fails.
    // (The margin covers the answer's own trip back to us.)
    const closingFrom = answeredAt + 200;
    const all = outcomes.flat();
    const early = all.filter((o) => o.error && o.endedAt < closingFrom);
    expect(early.slice(0, 5)).toEqual([]);

    // Every connection did real work and was never dropped by the server
    // before the shutdown: one socket each for the whole run.
    for (const mine of outcomes) {
      const served = mine.filter((o) => !o.error && o.endedAt < shutdownSentAt);
      expect(served.length).toBeGreaterThan(0);
      expect(new Set(served.map((o) => o.localPort)).size).toBe(1);
    }
    // After the close, what fails is refused or cut, never answered wrongly.
    expect(all.filter((o) => o.error && /status|wrong body/.test(o.error))).toEqual([]);
    const served = all.filter((o) => !o.error).length;
    console.log(
      `load: ${served} answers on ${connections} connections in ${((shutdownSentAt - start) / 1000).toFixed(1)} s ` +
        `before the shutdown; exit ${exitedAt - answeredAt} ms after its answer`,
    );
  },
  loadMs + 30_000,
);
