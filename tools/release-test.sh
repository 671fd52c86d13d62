#!/usr/bin/env bash
# Checks the release folder as a teacher would receive it: exactly the four
# files and their checksums; the Windows program's icon, version strings,
# console title and imports (and that it is the very file the Wine run
# passed); the Linux program static and working with an emptied environment
# and even with nothing around it at all; the web zip holding the lesson
# files and playing in Chromium from a sub-folder of a plain web server.
# Usage: tools/release-test.sh RELEASE_DIR DIST_DIR WINE_TESTED.exe
set -euo pipefail

release=$(realpath "${1:?usage: $0 RELEASE_DIR DIST_DIR WINE_TESTED.exe}")
dist=$(realpath "${2:?}")
wine_tested=$(realpath "${3:?}")
tools=$(dirname "$(realpath "$0")")
closing='已关闭体验版，可以关闭浏览器页面。'
title='Mossbeam · 冒泡排序试用版 — 关闭此窗口即结束本次体验'
names=$(node "$tools/lesson-files.mjs")
mapfile -t web_files <<<"$names"

work=$(mktemp -d /tmp/mossbeam-release.XXXXXX)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "release-test: $*" >&2
  exit 1
}

# ---- The folder and its checksums.
listing=$(cd "$release" && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
[ "$listing" = 'SHA256SUMS mossbeam-linux-x64 mossbeam-web.zip mossbeam-windows-x64.exe ' ] || fail "release/ holds: $listing"
(cd "$release" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(awk '{print $2}' "$release/SHA256SUMS" | sort | tr '\n' ' ')" = 'mossbeam-linux-x64 mossbeam-web.zip mossbeam-windows-x64.exe ' ] ||
  fail "SHA256SUMS does not list exactly the three files"

# ---- The Windows program.
exe=$release/mossbeam-windows-x64.exe
node "$tools/check-windows-resources.mjs" "$exe" "$work/icon.png" || fail "the Windows program's resources"
"$tools/check-windows-imports.sh" "$exe" >/dev/null || fail "the Windows program's imports"
# (Whole outputs into variables: grep -q would end a pipe early, and pipefail would count that.)
imports=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -qw SetConsoleTitleW <<<"$imports" || fail "the Windows program never sets its console title"
# The title is a wide string in the program; look for its UTF-16 bytes.
needle=$(printf '%s' "$title" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -d ' \n')
bytes=$(od -An -tx1 -v "$exe" | tr -d ' \n')
[[ $bytes == *"$needle"* ]] || fail "the console title '$title' is not in the Windows program"
cmp -s "$exe" "$wine_tested" || fail "$exe is not the program that passed the Wine run ($wine_tested)"
echo "release-test: the Windows program carries its icon, version, console title and system imports, and is the one Wine ran"

# ---- The Linux program.
linux=$release/mossbeam-linux-x64
[[ $(file -b "$linux") == *'statically linked'* ]] || fail "the Linux program is not static: $(file -b "$linux")"

# Serves the lesson, then ends on /shutdown; OPENED is where the address shows up.
run_linux() {
  local label=$1 opened=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 1 100); do
    [ -s "$opened" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$label: the program ended at once: $(cat "$work/err")"
    sleep 0.05
  done
  url=$(head -n1 "$opened")
  [[ $url =~ ^http://127\.0\.0\.1:[0-9]+$ ]] || fail "$label: the address is '$url'"
  code=$(curl -sS --max-time 10 -o "$work/page" -w '%{http_code} %{content_type}' "$url/") || fail "$label: GET / failed"
  [ "$code" = '200 text/html; charset=utf-8' ] || fail "$label: GET / answered '$code'"
  cmp -s "$work/page" "$dist/index.html" || fail "$label: GET / did not serve the page document"
  script=$(node "$tools/lesson-files.mjs" script)
  code=$(curl -sS --max-time 10 -o "$work/script" -w '%{http_code} %{content_type}' "$url/$script") || fail "$label: GET /$script failed"
  [ "$code" = '200 text/javascript; charset=utf-8' ] || fail "$label: GET /$script answered '$code'"
  cmp -s "$work/script" "$dist/$script" || fail "$label: GET /$script did not serve the script"
  [ "$(curl -sS --max-time 10 "$url/shutdown")" = "$closing" ] || fail "$label: /shutdown did not answer the closing text"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "$label: exit status $status"
  [ ! -s "$work/out" ] || fail "$label: the program wrote to standard output"
}

# Nothing in the environment but a stand-in opener on PATH.
. "$tools/stand-in-opener.sh"
stand_in_opener "$work/opener" "$work/opened.txt"
run_linux 'emptied environment' "$work/opened.txt" env -i PATH="$work/opener" "$linux"
[ "$(wc -l <"$work/opened.txt")" -eq 1 ] || fail "emptied environment: the browser was opened more than once"
[ ! -s "$work/err" ] || fail "emptied environment: the program wrote to standard error: $(cat "$work/err")"

# A root folder holding nothing but the program: no libraries, no /etc, no
# /dev, no opener, so the address goes to standard error.
mkdir "$work/bare"
cp "$linux" "$work/bare/mossbeam"
if [ "$(id -u)" -eq 0 ]; then bare=("$(command -v chroot)" "$work/bare" /mossbeam); else bare=("$(command -v unshare)" -r --root="$work/bare" /mossbeam); fi
run_linux 'empty root' "$work/err" env -i "${bare[@]}"
echo "release-test: the Linux program is static and serves and ends with an emptied environment and in an empty root"

# ---- The web zip.
mkdir -p "$work/site/lessons"
unzip -q "$release/mossbeam-web.zip" -d "$work/site/lessons"
found=$(cd "$work/site/lessons" && find . -type f -printf '%P\n' | sort | tr '\n' ' ')
want=$(printf 'mossbeam-web/%s\n' "${web_files[@]}" | sort | tr '\n' ' ')
[ "$found" = "$want" ] || fail "the zip holds $found"
for f in "${web_files[@]}"; do cmp -s "$dist/$f" "$work/site/lessons/mossbeam-web/$f" || fail "the zip's $f differs from the built one"; done
MOSSBEAM_WEB_SITE="$work/site" MOSSBEAM_WEB_PATH=/lessons/mossbeam-web/ \
  npx vitest run --config vitest.e2e.config.ts e2e/release.test.ts || fail "the web folder in Chromium"
echo "release-test: all passed"
