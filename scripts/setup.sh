#!/usr/bin/env bash
# Installs what Linkfold needs and is missing. Quiet when everything is there.
#   setup.sh run    what building and starting the program needs
#   setup.sh test   that, plus what the tests need (browser, fuzzing, npm driver)
#                   and the format and static checks
#   setup.sh bench  that, plus a packaged link checker that the check benchmark
#                   measures Linkfold against (the tests do not need it)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-test}

packages=(g++ cmake ninja-build qt6-base-dev fonts-liberation pkgconf libcli11-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libicu-dev libidn2-dev)
if [ "$what" = test ] || [ "$what" = bench ]; then
  packages+=(libgtest-dev libbenchmark-dev chromium xvfb xauth clang libclang-rt-14-dev libcpp-httplib-dev libxcb1-dev)
  # The format check and the static checks (scripts/format.sh, scripts/lint.sh).
  packages+=(clang-format clang-tidy)
  # Clicks and keys for the real window on a virtual display (a lost display).
  packages+=(xdotool)
  # Fonts for names in every script where the browser draws the page (the
  # picture in the README): Chinese and Japanese, and emoji.
  packages+=(fonts-droid-fallback fonts-noto-color-emoji)
  # The installed application's checks: desktop entry and metainfo validators,
  # the manual pages' formatter, and the Debian package's dependency finder.
  packages+=(desktop-file-utils appstream groff-base dpkg-dev)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi
if [ "$what" = bench ]; then
  packages+=(linkchecker)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Linkfold needs these Debian packages; install them as root:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The browser tests' driver and the accessibility rules they check the page
# against, as package-lock.json pins them.
if { [ "$what" = test ] || [ "$what" = bench ]; } && [ -f "$here/tests/browser/package.json" ] &&
   { [ ! -d "$here/tests/browser/node_modules/playwright-core" ] ||
     [ ! -d "$here/tests/browser/node_modules/axe-core" ]; }; then
  echo "Installing the browser test driver and axe-core (npm)"
  (cd "$here/tests/browser" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi
