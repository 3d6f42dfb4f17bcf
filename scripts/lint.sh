#!/usr/bin/env bash
# The static checks: clang-tidy (the checks .clang-tidy names) over every C++
# file of src/, tests/ and bench/ that the Release build compiles, and the
# format check (scripts/format.sh). Lists each finding once, then how many
# of each check; exits non-zero on any finding.
#   lint.sh [BUILD_FOLDER]    the folder it configures for the compile
#                             commands (build/lint when none is given); nothing
#                             is built there
# It takes long (a quarter of an hour or more on two cores), so the test
# command leaves it out.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
dir=${1:-build/lint}
bash scripts/setup.sh test

status=0
echo "== Format"
bash scripts/format.sh || status=1

echo "== clang-tidy"
# Only the compile commands are needed; cmake's output only when it fails.
mkdir -p "$dir"
if ! cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLINKFOLD_BUILD_BENCHMARKS=ON \
     -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  echo "Configuring $dir failed (the output above is in $dir/configure.log)." >&2
  exit 1
fi
dir=$(cd "$dir" && pwd)

# The project's own sources, not what the build generates (Qt's moc files).
files=$(python3 - "$dir/compile_commands.json" "$here" <<'EOF'
import json, os, sys
commands, root = sys.argv[1], sys.argv[2]
own = (os.path.join(root, d) + os.sep for d in ("src", "tests", "bench"))
prefixes = tuple(own)
for f in sorted({os.path.join(c["directory"], c["file"]) for c in json.load(open(commands))}):
    if f.startswith(prefixes):
        print(f)
EOF
)
count=$(printf '%s\n' "$files" | wc -l)
echo "Checking $count files ($(nproc) at a time)"
log="$dir/clang-tidy.log"
# A file's own findings and those in the project's headers it includes; a
# header's findings come once for every file that includes it.
tidy=0
printf '%s\n' "$files" |
  xargs -d '\n' -n 1 -P "$(nproc)" clang-tidy -p "$dir" --quiet \
    --header-filter="^$here/(src|tests|bench)/" >"$log" 2>"$dir/clang-tidy.stderr" || tidy=$?

findings=$(grep -E "^$here/[^:]+:[0-9]+:[0-9]+: (warning|error): " "$log" | cut -c $((${#here} + 2))- | sort -u || true)
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  echo
  echo "Findings per check:"
  printf '%s\n' "$findings" | sed -n 's/.*\[\([^]]*\)\]$/\1/p' | sort | uniq -c | sort -rn
  echo "$(printf '%s\n' "$findings" | wc -l) findings in all (with their notes in $log)."
  status=1
elif [ "$tidy" != 0 ]; then
  tail -n 20 "$dir/clang-tidy.stderr" >&2
  echo "clang-tidy failed (the end of its messages above; all of them in $dir/clang-tidy.stderr)." >&2
  status=1
else
  echo "No findings."
fi
exit $status
