#!/usr/bin/env bash
# Fails unless the given .exe imports only DLLs that every Windows has, so
# the one file can be handed out without anything beside it.
# Usage: tools/check-windows-imports.sh PROGRAM.exe
set -euo pipefail

exe=${1:?usage: $0 PROGRAM.exe}
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || objdump=objdump

# Lower-case names of the system DLLs a console program of ours may use.
system_dlls=' kernel32.dll msvcrt.dll ucrtbase.dll ws2_32.dll mswsock.dll advapi32.dll user32.dll shell32.dll bcrypt.dll ntdll.dll iphlpapi.dll crypt32.dll secur32.dll '

headers=$("$objdump" -p "$exe")
mapfile -t imports < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z')
if [ ${#imports[@]} -eq 0 ]; then
  echo "$exe: no import table found" >&2
  exit 1
fi
bad=()
for dll in "${imports[@]}"; do
  case "$system_dlls" in *" $dll "*) ;; *) bad+=("$dll") ;; esac
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "$exe imports DLLs that are not part of Windows: ${bad[*]}" >&2
  exit 1
fi
if ! grep -q 'Subsystem.*Windows CUI' <<<"$headers"; then
  echo "$exe is not a console program" >&2
  exit 1
fi
echo "$exe: imports only ${imports[*]}"
