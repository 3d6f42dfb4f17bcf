#!/usr/bin/env bash
# Configures and builds one build folder. build.sh FOLDER [cmake options...]
# Shows the build's progress while there is something to build: on a terminal
# one line that follows the steps, otherwise a line at every tenth of them.
# Says nothing when everything is up to date; compiler messages and errors are
# always shown.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift

# cmake's own output only when it fails: the folder's configure.log keeps it.
configure() {
  mkdir -p "$dir"
  if ! "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "Configuring $dir failed (the output above is in $dir/configure.log)." >&2
    exit 1
  fi
}
if [ ! -f "$dir/CMakeCache.txt" ]; then
  echo "Configuring $dir"
  configure cmake -S "$here" -B "$dir" -G Ninja "$@"
else
  configure cmake "$dir" "$@"
fi

# Reads ninja's lines: "[done/total] what" for each step, anything else is a
# compiler's or ninja's message. cmake's checks before the build (globbed
# folders, a regenerated build) and "no work to do" are not steps.
progress() {
  local line done total tenth shown=0 started=0 terminal=0 width=80
  if [ -t 1 ]; then
    terminal=1
    width=$(tput cols 2>/dev/null || echo 80)
  fi
  while IFS= read -r line; do
    case $line in
      "ninja: no work to do." | "["*"] Re-checking globbed directories"* | "["*"] Re-running CMake"* | "-- "*)
        continue ;;
    esac
    if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]]; then
      done=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      if [ $started = 0 ]; then
        echo "Building in $dir"
        started=1 tenth=0
      fi
      if [ $terminal = 1 ]; then
        printf '\r\033[K%s' "${line:0:$((width - 1))}"
        shown=1
      elif [ $((done * 10 / total)) -gt "$tenth" ] || [ "$done" = "$total" ]; then
        tenth=$((done * 10 / total))
        echo "  $line"
      fi
    else
      [ $shown = 1 ] && printf '\n'
      shown=0
      echo "$line"
    fi
  done
  [ $shown = 1 ] && printf '\n'
  return 0
}

cmake --build "$dir" 2>&1 | progress
