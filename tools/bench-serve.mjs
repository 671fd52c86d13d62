// A static server for the benchmarks, in its own process so that the page
// under test never shares a CPU slice with it: one port per site, every file
// read into memory at start.
import { fork } from 'node:child_process';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
};

function filesOf(root, dir = root, out = new Map()) {
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) filesOf(root, path, out);
    else
      out.set(
        '/' +
          path
            .slice(root.length + 1)
            .split('\\')
            .join('/'),
        readFileSync(path),
      );
  }
  return out;
}

/**
 * Starts the server process for `sites` ({ name: { root, replace? } }, where
 * `replace` maps a path to the text served in place of the file) and resolves
 * with { ports: { name: port }, stop }.
 */
export async function serveSites(sites) {
  const child = fork(new URL(import.meta.url).pathname, ['--serve', JSON.stringify(sites)], { stdio: 'inherit' });
  const ports = await new Promise((done, fail) => {
    child.once('message', done);
    child.once('exit', () => fail(new Error('the bench server ended before it listened')));
  });
  return { ports, stop: () => child.kill() };
}

if (process.argv[2] === '--serve') {
  const sites = JSON.parse(process.argv[3]);
  const ports = {};
  for (const [name, site] of Object.entries(sites)) {
    const files = filesOf(resolve(site.root));
    for (const [path, body] of Object.entries(site.replace ?? {})) files.set(path, Buffer.from(body));
    const server = createServer((req, res) => {
      const requested = new URL(req.url, 'http://x').pathname;
      const path = requested === '/' ? '/index.html' : requested;
      const body = files.get(path);
      if (!body) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream', 'Content-Length': body.length });
      res.end(body);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    ports[name] = server.address().port;
  }
  process.send(ports);
}
