#!/usr/bin/env bash
# Runs the Windows program under Wine, headless, in a throwaway prefix (a
# copy of a booted one kept in the user's cache, one per Wine version), and
# checks it the way a teacher's machine would use it: the browser is opened
# through rundll32 url.dll,FileProtocolHandler (Wine hands that to
# winebrowser, which runs the host's xdg-open, here a stand-in that records
# the address), "/" serves the page document and the script comes with its
# JavaScript type, a trailer section or chunk line past the limit ends only
# its own connection, fields in a trailer section decide nothing, a header
# sent a byte at a time is answered 408 at its 30-second deadline,
# "/shutdown" answers the closing text and the program
# exits with status 0, after which the port refuses connections although
# the browser stand-in is still running.
# Usage: tools/windows-test.sh PROGRAM.exe DIST_DIR
set -euo pipefail

exe=$(realpath "${1:?usage: $0 PROGRAM.exe DIST_DIR}")
dist=$(realpath "${2:?usage: $0 PROGRAM.exe DIST_DIR}")
closing='已关闭体验版，可以关闭浏览器页面。'

work=$(mktemp -d /tmp/mossbeam-wine.XXXXXX)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64 DISPLAY=
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES='mscoree,mshtml='
# Booting a prefix takes most of a minute and gives the same prefix every
# time for one Wine version, so a booted one is kept outside the work tree.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/mossbeam
booted=$cache/wine-prefix-$(wine --version | tr -cs 'A-Za-z0-9.-' '_')
pid=
fresh=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -s "$work/opener/pid" ] && kill "$(cat "$work/opener/pid")" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$fresh" ] && { WINEPREFIX="$fresh/prefix" wineserver -k 2>/dev/null || true; rm -rf "$fresh"; }
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "windows-test: $*" >&2
  for f in out err; do [ -s "$work/$f" ] && { echo "--- program std$f:" >&2; cat "$work/$f" >&2; }; done
  exit 1
}

started=$SECONDS
prefix_from='the cache'
if [ ! -d "$booted" ]; then
  prefix_from='a fresh boot'
  mkdir -p "$cache"
  fresh=$(mktemp -d "$cache/wine-boot.XXXXXX")
  WINEPREFIX="$fresh/prefix" timeout 120 wineboot -i >"$work/wineboot.log" 2>&1 ||
    fail "could not create the Wine prefix: $(tail -3 "$work/wineboot.log")"
  WINEPREFIX="$fresh/prefix" timeout 60 wineserver -w || true
  # Only a whole prefix lands in the cache, in one rename; if another run
  # got there first, its prefix is as good as ours.
  mv -T "$fresh/prefix" "$booted" 2>/dev/null || true
  rm -rf "$fresh"
  fresh=
fi
cp -a "$booted" "$WINEPREFIX"
echo "windows-test: prefix ready in $((SECONDS - started)) s, from $prefix_from"

# Like a browser that was not running yet, the stand-in outlives the program.
. "$(dirname "$(realpath "$0")")/stand-in-opener.sh"
# It lingers past the slow header's half minute below.
stand_in_opener "$work/opener" "$work/opened.txt" 60

ran=$SECONDS
PATH="$work/opener:$PATH" timeout 120 wine "$exe" >"$work/out" 2>"$work/err" &
pid=$!

for _ in $(seq 1 300); do
  [ -s "$work/opened.txt" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before opening the browser"
  sleep 0.1
done
[ -s "$work/opened.txt" ] || fail "the browser was never opened"
opened=$(head -n1 "$work/opened.txt")
# Wine's URL handler may add a slash to a bare address; the program passed none.
[[ $opened =~ ^http://127\.0\.0\.1:[0-9]+/?$ ]] || fail "opened an unexpected address: $opened"
url=${opened%/}

# A header sent a byte every two seconds must be cut off 30 seconds after
# its first byte, not kept alive by the trickle. It runs beside the other
# checks and is read after them.
node --input-type=module - "${url##*:}" >"$work/slow" 2>&1 <<'NODE' &
import { connect } from 'node:net';
const port = Number(process.argv[2]);
const text = `GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`;
const chunks = [];
let first = 0;
const socket = connect({ port, host: '127.0.0.1' }, async () => {
  first = Date.now();
  for (const c of text) {
    if (socket.destroyed || socket.writableEnded) return;
    socket.write(c);
    await new Promise((r) => setTimeout(r, 2_000));
  }
});
socket.setTimeout(60_000, () => socket.destroy());
socket.on('data', (d) => chunks.push(d));
socket.on('error', () => {});
socket.on('close', () => {
  const status = /^HTTP\/1\.1 (\d{3}) /.exec(Buffer.concat(chunks).toString('latin1'))?.[1] ?? 'none';
  console.log(`${status} after ${Math.round((Date.now() - first) / 1000)} s`);
});
NODE
slow=$!

code=$(curl -sS --max-time 10 -o "$work/page" -w '%{http_code} %{content_type}' "$url/") || fail "GET / failed"
[ "$code" = '200 text/html; charset=utf-8' ] || fail "GET / answered '$code'"
cmp -s "$work/page" "$dist/index.html" || fail "GET / did not serve the page document"

# The browser runs the lesson's module script only with a JavaScript type.
script=$(node "$(dirname "$(realpath "$0")")/lesson-files.mjs" script)
code=$(curl -sS --max-time 10 -o "$work/script" -w '%{http_code} %{content_type}' "$url/$script") || fail "GET /$script failed"
[ "$code" = '200 text/javascript; charset=utf-8' ] || fail "GET /$script answered '$code'"
cmp -s "$work/script" "$dist/$script" || fail "GET /$script did not serve the script"

# The broken requests that once ended the program, each on its own
# connection: a trailer section or a chunk line past the limit of the
# header block gets 431 and ends only its connection; the next connection
# is served.
hostile=$(node --input-type=module - "${url##*:}" <<'NODE'
import { connect } from 'node:net';
const port = Number(process.argv[2]);
const host = `Host: 127.0.0.1:${port}\r\n`;
const chunked = (body) => `POST / HTTP/1.1\r\n${host}Transfer-Encoding: chunked\r\n\r\n${body}`;
const rows = [
  ['a trailer value of 65,535 bytes', chunked(`0\r\nX: ${'a'.repeat(65_535)}\r\n\r\n`)],
  ['a trailer value of 1 MB', chunked(`0\r\nX: ${'a'.repeat(1 << 20)}\r\n\r\n`)],
  ['a trailer name of 70,000 bytes', chunked(`0\r\n${'n'.repeat(70_000)}: v\r\n\r\n`)],
  ['100,000 trailer fields', chunked(`0\r\n${Array.from({ length: 100_000 }, (_, i) => `X-T-${i}: y\r\n`).join('')}\r\n`)],
  ['a chunk extension of 1 MB', chunked(`1;e=${'x'.repeat(1 << 20)}\r\na\r\n0\r\n\r\n`)],
];
// Sends the bytes, reads until the server closes, gives the head of the answer.
const exchange = (raw) =>
  new Promise((resolve) => {
    const chunks = [];
    const socket = connect({ port, host: '127.0.0.1' }, () => socket.end(raw));
    socket.setTimeout(15_000, () => socket.destroy());
    socket.on('data', (d) => chunks.push(d));
    socket.on('error', () => {});
    socket.on('close', () => {
      const head = Buffer.concat(chunks).toString('latin1').split('\r\n\r\n')[0];
      const status = /^HTTP\/1\.1 (\d{3}) /.exec(head)?.[1] ?? 'none';
      resolve(/\r\nConnection: close(\r\n|$)/i.test(head) ? `${status} close` : status);
    });
  });
for (const [what, raw] of rows) {
  const answer = await exchange(raw);
  const next = await exchange(`GET / HTTP/1.1\r\n${host}Connection: close\r\n\r\n`);
  console.log(`${what}: ${answer}, then ${next}`);
}
NODE
) || fail "the broken requests could not be sent"
echo "$hostile" | sed 's/^/windows-test:   /'
while IFS= read -r line; do
  [[ $line == *': 431 close, then 200 close' ]] || fail "a broken request was not answered as it should be: $line"
done <<<"$hostile"

# A chunked GET with one field as a trailer, then a second request on the
# same connection: the answers are those of the request without the field.
trailers=$(node --input-type=module - "${url##*:}" <<'NODE'
import { connect } from 'node:net';
const port = Number(process.argv[2]);
const host = `Host: 127.0.0.1:${port}\r\n`;
const chunkedGet = (target, withHost, field) =>
  `GET ${target} HTTP/1.1\r\n${withHost ? host : ''}Transfer-Encoding: chunked\r\n\r\n1\r\nz\r\n0\r\n${field}\r\n` +
  `GET / HTTP/1.1\r\n${host}Connection: close\r\n\r\n`;
const rows = [
  ['a trailer Range', '/survey_qr.png', true, 'Range: bytes=0-10\r\n'],
  ['a trailer Host without a Host header', '/', false, host],
  ['a trailer Connection: close', '/', true, 'Connection: close\r\n'],
];
// Sends the bytes, reads until the server closes, gives the status of every answer.
const exchange = (raw) =>
  new Promise((resolve) => {
    const chunks = [];
    const socket = connect({ port, host: '127.0.0.1' }, () => socket.write(raw));
    socket.setTimeout(15_000, () => socket.destroy());
    socket.on('data', (d) => chunks.push(d));
    socket.on('error', () => {});
    socket.on('close', () => {
      const text = Buffer.concat(chunks).toString('latin1');
      resolve([...text.matchAll(/HTTP\/1\.1 (\d{3}) /g)].map((m) => m[1]).join(' ') || 'none');
    });
  });
for (const [what, target, withHost, field] of rows) {
  const answers = await exchange(chunkedGet(target, withHost, field));
  const without = await exchange(chunkedGet(target, withHost, ''));
  console.log(`${what}: ${answers} (without it: ${without})`);
}
NODE
) || fail "the trailer requests could not be sent"
echo "$trailers" | sed 's/^/windows-test:   /'
expected_trailers=$'a trailer Range: 200 200 (without it: 200 200)\na trailer Host without a Host header: 400 (without it: 400)\na trailer Connection: close: 200 200 (without it: 200 200)'
[ "$trailers" = "$expected_trailers" ] || fail "a trailer field was taken for a header"

wait "$slow" || true
slow_answer=$(cat "$work/slow")
echo "windows-test:   a header sent a byte every 2 s: $slow_answer"
[[ $slow_answer =~ ^408\ after\ (29|30|31|32|33)\ s$ ]] || fail "the slow header was not cut off at its deadline: $slow_answer"
kill -0 "$pid" 2>/dev/null || fail "the program ended after the broken requests"

code=$(curl -sS --max-time 10 -o "$work/closing" -w '%{http_code}' "$url/shutdown") || fail "GET /shutdown failed"
[ "$code" = 200 ] || fail "GET /shutdown answered $code"
[ "$(cat "$work/closing")" = "$closing" ] || fail "GET /shutdown answered '$(cat "$work/closing")'"

status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program exited with status $status"
[ ! -s "$work/out" ] || fail "the program wrote to standard output"
# The opener reported success, so the address was not printed either.
[ ! -s "$work/err" ] || fail "the program wrote to standard error"
[ "$(wc -l <"$work/opened.txt")" -eq 1 ] || fail "the browser was opened more than once"

# The browser stand-in still runs, yet nothing may listen on the port any
# more: a new connection is refused at once (curl's status 7).
kill -0 "$(cat "$work/opener/pid")" 2>/dev/null || fail "the browser stand-in did not linger"
status=0
curl -sS --max-time 5 -o /dev/null "$url/" 2>/dev/null || status=$?
[ "$status" -eq 7 ] || fail "after the end the port still answered (curl status $status)"
# None of the program's sockets reached the browser.
! grep -q 'socket:' "$work/opener/fds" || fail "the browser was given sockets: $(grep 'socket:' "$work/opener/fds")"
echo "windows-test: $opened served /, the script and /shutdown, exit status 0, the port closed behind it ($((SECONDS - ran)) s run, $((SECONDS - started)) s in all)"
