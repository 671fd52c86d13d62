#!/usr/bin/env bash
# Puts together what a teacher hands out: the Windows program, the static
# Linux program, the lesson as a web folder in a zip, and their checksums.
# The folder is emptied first, so it holds exactly these four files.
# Usage: tools/make-release.sh RELEASE_DIR WINDOWS.exe LINUX_PROGRAM DIST_DIR
set -euo pipefail

release=${1:?usage: $0 RELEASE_DIR WINDOWS.exe LINUX_PROGRAM DIST_DIR}
exe=$(realpath "${2:?}")
linux=$(realpath "${3:?}")
dist=$(realpath "${4:?}")
names=$(node "$(dirname "$0")/lesson-files.mjs")
mapfile -t web_files <<<"$names"

rm -rf "$release"
mkdir -p "$release"
release=$(realpath "$release")
install -m 0755 "$exe" "$release/mossbeam-windows-x64.exe"
install -m 0755 "$linux" "$release/mossbeam-linux-x64"

# Fixed times, modes and order make the same lesson give the same zip, so
# its checksum changes only when the lesson does.
stage=$(mktemp -d /tmp/mossbeam-web.XXXXXX)
trap 'rm -rf "$stage"' EXIT
epoch=$(git -C "$(dirname "$0")" log -1 --format=%ct 2>/dev/null || echo 315532800)
mkdir -p "$stage/mossbeam-web/assets"
for f in "${web_files[@]}"; do install -m 0644 "$dist/$f" "$stage/mossbeam-web/$f"; done
entries=(mossbeam-web/ mossbeam-web/assets/)
for f in "${web_files[@]}"; do entries+=("mossbeam-web/$f"); done
for e in "${entries[@]}"; do touch -d "@$epoch" "$stage/$e"; done
(cd "$stage" && TZ=UTC zip -q -X -9 "$release/mossbeam-web.zip" "${entries[@]}")

(cd "$release" && sha256sum mossbeam-windows-x64.exe mossbeam-linux-x64 mossbeam-web.zip >SHA256SUMS)
echo "release: $(cd "$release" && ls | tr '\n' ' ')in $release"
