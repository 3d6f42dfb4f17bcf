#!/usr/bin/env bash
# Installs what is missing, builds Linkfold in Release and starts it in a data
# folder: the one given, or ~/Linkfold. The folder is created when needed,
# once there is a display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
data=${1:-$HOME/Linkfold}

bash "$here/scripts/setup.sh" run
bash "$here/scripts/build.sh" "$here/build/app" -DCMAKE_BUILD_TYPE=Release -DLINKFOLD_BUILD_TESTS=OFF

# Nothing is created where no window can open.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display here, so the window cannot open." >&2
  echo "To try it on a virtual display:  apt-get install xvfb (as root), then  xvfb-run -a bash scripts/run.sh \"$data\"" >&2
  exit 1
fi

mkdir -p "$data"
data=$(cd "$data" && pwd)
echo "Linkfold keeps its catalogue in $data and writes the page to $data/menu.htm"
exec "$here/build/app/src/ui/linkfold" "$data"
