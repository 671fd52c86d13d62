#!/usr/bin/env bash
# The two halves of `make test` side by side: the web app's checks and its
# browser suites on one side, the native program's (sanitizer build, Wine,
# release) on the other. Each half mostly waits, on a browser, Wine or a
# deadline, so together they keep both cores busy. Every line is shown as it
# comes, marked with its half, and kept whole in build/test-logs/HALF.log.
# The first half to fail stops the other, and the run ends by saying which
# check failed and where its log is.
# Usage: tools/test-lanes.sh LAUNCHER (already built: neither half makes it again)
set -uo pipefail
launcher=$1
root=$(cd "$(dirname "$0")/.." && pwd)
logs=$root/build/test-logs
mkdir -p "$logs"
rm -rf "$root/build/walk-faults"

half() {
  make --no-print-directory -C "$root" -o "$launcher" "test-$1-side" 2>&1 | tee "$logs/$1.log" | sed -u "s/^/[$1] /"
}

# Each half in its own process group, so stopping it stops its browsers and servers too.
set -m
half web &
web=$!
half native &
native=$!
set +m
declare -A name=([$web]=web [$native]=native)
stop() { kill -TERM -- "-$web" "-$native" 2>/dev/null; }
trap 'stop; exit 130' INT TERM

failed=
for _ in 1 2; do
  wait -n -p ended
  status=$?
  if [ "$status" -ne 0 ]; then
    failed=${name[$ended]}
    stop
    break
  fi
done
wait 2>/dev/null

if [ -z "$failed" ]; then
  echo "make test: every check passed (logs in $logs)"
  exit 0
fi
log=$logs/$failed.log
check=$(grep -oE '\*\*\* \[[^]]*: [^]]+\] Error' "$log" | head -n1 | sed -E 's/.*: ([^]]+)\] Error/\1/')
echo "make test: FAILED in the $failed half, at ${check:-its first check} (the other half was stopped)." >&2
grep -E ' FAIL ' "$log" | sed -E 's/\x1b\[[0-9;]*m//g' | sort -u | head -n5 | sed 's/^/  /' >&2
echo "  its whole log: $log" >&2
if compgen -G "$root/build/walk-faults/*.png" >/dev/null; then
  echo "  pictures of the states a walk found at fault: $root/build/walk-faults/" >&2
fi
exit 1
