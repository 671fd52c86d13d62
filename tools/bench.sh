#!/usr/bin/env bash
# Benchmarks the launcher against nginx serving the same lesson files from
# disk, side by side on this machine and loopback only: throughput and
# latency under wrk at 1, 8 and 32 connections for the script and for "/",
# cold start, peak memory and program size. Prints a table with the ratio
# launcher/nginx for each figure.
# Usage: tools/bench.sh LAUNCHER DIST_DIR
#   BENCH_SECONDS per wrk run (3), BENCH_REPEATS runs per row (3), BENCH_START_RUNS (15);
#   then the first contentful paint of "/" against a bare React page (tools/bench-paint.mjs):
#   BENCH_PAINT_RUNS contexts per page (9), BENCH_PAINT=0 to skip it;
#   then each click of a walk through the lesson at 4x CPU slowdown against the
#   bare page's click (tools/bench-clicks.mjs): BENCH_CLICKS_RUNS walks per page
#   (5), BENCH_CLICKS_TRACE=DIR to trace each click too, BENCH_CLICKS=0 to skip it
set -euo pipefail

launcher=$(realpath "${1:?usage: $0 LAUNCHER DIST_DIR}")
dist=$(realpath "${2:?usage: $0 LAUNCHER DIST_DIR}")
seconds=${BENCH_SECONDS:-3}
here=$(cd "$(dirname "$0")" && pwd)
script_path=/$(node "$here/lesson-files.mjs" script)
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d /tmp/mossbeam-bench.XXXXXX)
launcher_pid=
nginx_pid=
# Both servers run under /usr/bin/time, which does not pass signals on:
# stop the servers themselves, and time then ends with them.
stop_under_time() {
  local pid=$1
  [ -n "$pid" ] || return 0
  pkill -TERM -P "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop_under_time "$launcher_pid"
  [ -s "$work/nginx/nginx.pid" ] && kill -QUIT "$(cat "$work/nginx/nginx.pid")" 2>/dev/null || true
  stop_under_time "$nginx_pid"
  rm -rf "$work"
}
trap cleanup EXIT

die() { echo "bench: $*" >&2; exit 1; }

# A stand-in browser opener that records the address the launcher picked.
. "$here/stand-in-opener.sh"
stand_in_opener "$work/opener" "$work/opened.txt"

free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  die "no free port found"
}

nginx_port=$(free_port)
mkdir -p "$work/nginx/logs"
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 1024; }
http {
  types { text/html html; text/css css; text/javascript js; image/png png; }
  charset utf-8;
  charset_types text/css text/javascript;
  access_log off;
  sendfile on;
  tcp_nopush on;
  tcp_nodelay on;
  keepalive_timeout 65;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $dist;
  }
}
CONF

# --- start both under /usr/bin/time for their peak memory
PATH="$work/opener:$PATH" /usr/bin/time -v -o "$work/launcher.time" "$launcher" &
launcher_pid=$!
/usr/bin/time -v -o "$work/nginx.time" "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!

for _ in $(seq 1 100); do [ -s "$work/opened.txt" ] && break; sleep 0.05; done
[ -s "$work/opened.txt" ] || die "the launcher never opened its address"
launcher_url=$(head -n1 "$work/opened.txt")
nginx_url=http://127.0.0.1:$nginx_port
for _ in $(seq 1 100); do curl -s -o /dev/null "$nginx_url/" && break; sleep 0.05; done

# Both must serve the very same bytes, or the comparison means nothing.
for path in / "$script_path"; do
  file=$dist${path%/}
  [ "$path" = / ] && file=$dist/index.html
  for url in "$launcher_url" "$nginx_url"; do
    curl -sS -o "$work/got" "$url$path" || die "GET $url$path failed"
    cmp -s "$work/got" "$file" || die "$url$path does not serve $file"
  done
done

# wrk prints latency with units; the table wants milliseconds.
to_ms() {
  awk -v v="$1" 'BEGIN {
    n = v + 0; u = v; sub(/^[0-9.]+/, "", u)
    if (u == "us") n /= 1000; else if (u == "s") n *= 1000; else if (u == "m") n *= 60000
    printf "%.3f", n }'
}

# The machine may be busy with other work, so each row is the median of a
# few short runs, launcher and nginx taking turns.
repeats=${BENCH_REPEATS:-3}

# One wrk run: prints "requests/s p50_ms p99_ms errors".
wrk_once() {
  local url=$1 conns=$2 threads=$(( $2 < 2 ? 1 : 2 )) out
  out=$(wrk -t"$threads" -c"$conns" -d"${seconds}s" --latency "$url")
  local rps p50 p99 errors
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(awk '/Non-2xx|Socket errors/ {print "yes"}' <<<"$out" | head -n1)
  echo "${rps:-0} $(to_ms "${p50:-0}") $(to_ms "${p99:-0}") ${errors:-no}"
}

# Median of each figure over the runs on stdin; "yes" if any run saw errors.
median_of() {
  awk -v n="$repeats" '
    { r[NR] = $1; a[NR] = $2; b[NR] = $3; if ($4 != "no") e = "yes" }
    function med(x,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (x[j] < x[i]) { t = x[i]; x[i] = x[j]; x[j] = t }
      return x[int((n + 1) / 2)]
    }
    END { print med(r), med(a), med(b), (e ? e : "no") }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "-"; else printf "%.2f", a / b }'; }

# Warm both up (page cache, first-touch allocations) before measuring.
echo "bench: $repeats x ${seconds}s per server and row; this takes about $((12 * repeats * seconds / 60 + 1)) minutes" >&2
wrk -t2 -c8 -d1s "$launcher_url$script_path" >/dev/null
wrk -t2 -c8 -d1s "$nginx_url$script_path" >/dev/null

rows=()
for path in "$script_path" /; do
  for conns in 1 8 32; do
    l_runs=() n_runs=()
    for _ in $(seq 1 "$repeats"); do
      l_runs+=("$(wrk_once "$launcher_url$path" "$conns")")
      n_runs+=("$(wrk_once "$nginx_url$path" "$conns")")
    done
    read -r l_rps l_p50 l_p99 l_err < <(printf '%s\n' "${l_runs[@]}" | median_of)
    read -r n_rps n_p50 n_p99 n_err < <(printf '%s\n' "${n_runs[@]}" | median_of)
    [ "$l_err" = no ] || die "the launcher answered errors for $path at $conns connections"
    [ "$n_err" = no ] || die "nginx answered errors for $path at $conns connections"
    rows+=("$(printf '%-26s %5s | %10.0f %10.0f %6s | %8.3f %8.3f %6s | %8.3f %8.3f %6s' \
      "$path" "$conns" "$l_rps" "$n_rps" "$(ratio "$l_rps" "$n_rps")" \
      "$l_p50" "$n_p50" "$(ratio "$l_p50" "$n_p50")" "$l_p99" "$n_p99" "$(ratio "$l_p99" "$n_p99")")")
  done
done

# --- stop both; their peak memory is known once they have ended
curl -s -o /dev/null "$launcher_url/shutdown"
wait "$launcher_pid" || die "the launcher did not end cleanly"
launcher_pid=
kill -QUIT "$(cat "$work/nginx/nginx.pid")"
wait "$nginx_pid" || true
nginx_pid=
rss_of() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }
l_rss=$(rss_of "$work/launcher.time")
n_rss=$(rss_of "$work/nginx.time")

# --- cold start: exec until the listener accepts, median of several runs
start_runs=${BENCH_START_RUNS:-15}
l_start=$(PATH="$work/opener:$PATH" node "$here/bench-start.mjs" "$start_runs" "$launcher")
n_start=$(node "$here/bench-start.mjs" "$start_runs" "$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf")

l_size=$(stat -c %s "$launcher")
n_size=$(stat -c %s "$nginx_bin")
lesson_size=$(cd "$dist" && node "$here/lesson-files.mjs" | xargs cat | wc -c)

echo
echo "launcher vs nginx on 127.0.0.1, median of $repeats wrk runs of ${seconds}s per row, $(nproc) cores, load average $(cut -d" " -f1-3 /proc/loadavg)"
printf '%-26s %5s | %10s %10s %6s | %8s %8s %6s | %8s %8s %6s\n' path conns \
  'req/s L' 'req/s N' ratio 'p50ms L' 'p50ms N' ratio 'p99ms L' 'p99ms N' ratio
printf '%s\n' "${rows[@]}"
echo
printf '%-34s %12s %12s %6s\n' '' launcher nginx ratio
printf '%-34s %12s %12s %6s\n' 'cold start, exec to accepting (ms)' "$l_start" "$n_start" "$(ratio "$l_start" "$n_start")"
printf '%-34s %12s %12s %6s\n' 'peak RSS under load (KiB)' "$l_rss" "$n_rss" "$(ratio "$l_rss" "$n_rss")"
printf '%-34s %12s %12s %6s\n' 'program size (bytes)' "$l_size" "$n_size" "$(ratio "$l_size" "$n_size")"
echo "(nginx's peak RSS is its largest process, master or worker; its size excludes shared libraries and"
echo " the $lesson_size bytes of lesson files it reads from disk, which the launcher carries inside.)"

# --- first paint of the home page against a bare React page built the same way
if [ "${BENCH_PAINT:-1}" != 0 ] || [ "${BENCH_CLICKS:-1}" != 0 ]; then
  (cd "$here/.." && npx vite build --config tools/bench-react/vite.config.ts --logLevel error) || die "the bare React page did not build"
fi
echo
if [ "${BENCH_PAINT:-1}" = 0 ]; then
  echo "(first-paint comparison skipped: BENCH_PAINT=0)"
else
  node "$here/bench-paint.mjs" "$dist" "$here/../build/bench-react" || die "the first-paint comparison failed"
fi

# --- each click of a walk through the lesson, on a CPU slowed 4x, against the bare page's click
echo
if [ "${BENCH_CLICKS:-1}" = 0 ]; then
  echo "(click comparison skipped: BENCH_CLICKS=0)"
else
  node "$here/bench-clicks.mjs" "$launcher" "$here/../build/bench-react" || die "the click comparison failed"
fi
