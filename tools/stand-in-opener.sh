# The stand-in for the browser opener, for the shell tools (sourced by
# bench.sh, release-test.sh and windows-test.sh). Put first on PATH, it
# notes the lesson address that the launcher (or, under Wine, winebrowser)
# gives it instead of opening a browser.

# stand_in_opener DIR RECORD [LINGER_SECONDS]
#   Writes DIR/xdg-open, which appends its argument to RECORD. With
#   LINGER_SECONDS it stays on that long, like a browser that was not
#   running yet, after noting its process id in DIR/pid and the descriptors
#   it was given in DIR/fds (from a subshell, so that the shell's own
#   redirection is not among them).
stand_in_opener() {
  local dir=$1 record=$2 linger=${3:-}
  mkdir -p "$dir"
  {
    echo '#!/bin/sh'
    if [ -n "$linger" ]; then
      echo "(exec > '$dir/fds'; ls -l /proc/\$\$/fd)"
      echo "echo \$\$ > '$dir/pid'"
    fi
    echo "printf '%s\\n' \"\$1\" >> '$record'"
    if [ -n "$linger" ]; then echo "exec sleep $linger"; fi
  } >"$dir/xdg-open"
  chmod +x "$dir/xdg-open"
}
