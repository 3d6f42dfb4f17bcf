#!/usr/bin/env bash
# The C++ files of src/, tests/ and bench/ as clang-format writes them (the
# style is .clang-format at the root).
#   format.sh          lists the files that differ from it; exits 1 when any do
#   format.sh --apply  rewrites those files in place
# The test command and scripts/lint.sh run the check.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

# Debian 12's clang-format is version 14; another version may lay some lines
# out differently, so version 14 is taken when it is there under its own name.
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "clang-format is not installed: bash scripts/setup.sh test" >&2
  exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files and new ones not ignored: what a commit would take.
  while IFS= read -r -d '' f; do [ -f "$f" ] && files+=("$f"); done < <(
    git ls-files -z --cached --others --exclude-standard -- \
      'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find src tests bench \( -name node_modules -prune \) -o \( -name '*.cpp' -o -name '*.h' \) -type f -print0)
fi

if [ "${1:-}" = --apply ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i
  exit 0
elif [ $# -gt 0 ]; then
  echo "usage: format.sh [--apply]" >&2
  exit 2
fi

# The names of the files that differ; each run writes its names only when it
# has ended, one line each, so that the parallel runs do not mix their lines.
check='out=$("$0" --dry-run --Werror --ferror-limit=1 "$@" 2>&1) && exit 0
names=$(printf "%s\n" "$out" | sed -n "s/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p")
if [ -z "$names" ]; then printf "failed %s\n" "$(printf "%s\n" "$out" | head -n 1)"; exit 0; fi
printf "%s\n" "$names" | sort -u | sed "s/^/differs /"'
results=$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" bash -c "$check" "$formatter" | sort)
failed=$(printf '%s\n' "$results" | sed -n 's/^failed //p')
differing=$(printf '%s\n' "$results" | sed -n 's/^differs //p')
if [ -n "$failed" ]; then
  printf '%s\n' "$failed" | head -n 20 >&2
  echo "clang-format failed (its first message above)." >&2
  exit 2
elif [ -n "$differing" ]; then
  version=$("$formatter" --version | sed -n 's/.*version \([0-9.]*\).*/\1/p')
  echo "These $(printf '%s\n' "$differing" | wc -l) files are not formatted as .clang-format says (clang-format $version):"
  printf '%s\n' "$differing" | sed 's/^/  /'
  echo "bash scripts/format.sh --apply rewrites them."
  exit 1
fi
echo "Every one of ${#files[@]} C++ files is formatted as .clang-format says."
