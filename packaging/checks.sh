#!/usr/bin/env bash
# Checks of the installed application, run by ctest:
#   checks.sh manual-pages PAGE...             each page formats without a warning
#   checks.sh menu-start DESKTOP_FILE SCRATCH  the menu entry starts linkfold in ~/Linkfold
#   checks.sh no-network-libraries PROGRAM...  no program loads an HTTP or TLS library
#   checks.sh package BUILD_DIR SCRATCH VERSION
#       builds the Debian package with cpack, checks its dependencies and
#       files (the licence as its copyright file among them, the manual pages
#       gzipped), validates the unpacked desktop entry and metainfo, and runs
#       the unpacked linkfold-cli (its check through the unpacked helper).
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

manual_pages() {
  for page in "$@"; do
    local warnings
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "$page: $warnings"
    LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page" | grep -q "^NAME$" || fail "$page has no NAME section"
  done
  echo "manual pages format cleanly: $*"
}

# The arguments of a desktop entry's Exec value, one a line: the entry's
# escapes undone, then its quoting read the way the shell reads double
# quotes (the same rules: \" \` \$ \\ inside quotes).
exec_arguments() {
  local value
  value=$(sed -n 's/^Exec=//p' "$1")
  [ -n "$value" ] || fail "$1 has no Exec line"
  value=${value//\\\\/\\}
  case $value in *%*) fail "Exec holds a field code, which this entry does not use: $value" ;; esac
  eval "set -- $value"
  printf '%s\n' "$@"
}

menu_start() {
  local desktop=$1 scratch=$2
  rm -rf "$scratch"
  mkdir -p "$scratch/home" "$scratch/bin"
  # A stand-in for the window program that tells where it was started.
  printf '#!/bin/sh\npwd > "%s/started-in"\n' "$scratch" >"$scratch/bin/linkfold"
  chmod +x "$scratch/bin/linkfold"
  local -a argv
  mapfile -t argv < <(exec_arguments "$desktop")
  for round in created existing; do
    rm -f "$scratch/started-in"
    HOME="$scratch/home" PATH="$scratch/bin:/usr/bin:/bin" "${argv[@]}" </dev/null
    [ -d "$scratch/home/Linkfold" ] || fail "~/Linkfold was not created ($round)"
    [ "$(cat "$scratch/started-in" 2>/dev/null)" = "$scratch/home/Linkfold" ] ||
      fail "linkfold did not start in ~/Linkfold ($round)"
    touch "$scratch/home/Linkfold/category.dat"
  done
  [ -f "$scratch/home/Linkfold/category.dat" ] || fail "a second start changed the folder"
  echo "the menu entry starts linkfold in ~/Linkfold: ${argv[*]}"
}

# The HTTP and TLS libraries and what they bring: only the helper
# linkfold-check loads them.
network_libraries='lib(curl|ssl|crypto|nghttp2|ngtcp2|nghttp3|ssh2?|ldap|lber|gssapi|krb5|k5crypto|rtmp|psl|gnutls|sasl2)[-._]'

no_network_libraries() {
  local program loaded
  for program in "$@"; do
    loaded=$(ldd "$program") || fail "ldd cannot read $program"
    ! grep -Eq "^\s*$network_libraries" <<<"$loaded" ||
      fail "$program loads a network library: $(grep -E "^\s*$network_libraries" <<<"$loaded" | awk '{ print $1 }' | tr '\n' ' ')"
    echo "$(basename "$program") loads $(wc -l <<<"$loaded") libraries, none for HTTP or TLS"
  done
}

# The manual pages as Debian installs them: only gzipped (gzip -9n: the
# highest level, no file name or time in the header), each whole and
# formatting with a NAME section.
gzipped_manual_pages() {
  local folder=$1 page header
  shift
  for page in "$@"; do
    [ ! -e "$folder/$page" ] || fail "the manual page $page is installed uncompressed"
    [ -s "$folder/$page.gz" ] || fail "the manual page $page.gz is missing"
    gzip -t "$folder/$page.gz" || fail "$page.gz is not a whole gzip file"
    # The header: magic 1f 8b, method 8, flags 0 (no name), time 0, extra flags 2 (-9).
    header=$(od -An -tx1 -N10 "$folder/$page.gz" | tr -d ' \n')
    [ "${header:0:18}" = 1f8b08000000000002 ] ||
      fail "$page.gz was not made by gzip -9n (header $header)"
    zcat "$folder/$page.gz" | LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou | grep "^NAME$" >/dev/null ||
      fail "$page.gz does not format as a manual page"
    echo "manual page gzipped as Debian installs it: $page.gz"
  done
}

package() {
  local build=$1 scratch=$2 version=$3
  rm -rf "$scratch"
  mkdir -p "$scratch/out" "$scratch/root"
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack could not build the package"; }
  local deb
  deb=$(find "$scratch/out" -maxdepth 1 -name 'linkfold_*.deb')
  [ -f "$deb" ] || fail "no package in $scratch/out"
  echo "package: $(basename "$deb")"

  [ "$(dpkg-deb -f "$deb" Package)" = linkfold ] || fail "the package is not named linkfold"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  dpkg-deb -x "$deb" "$scratch/root"
  local root=$scratch/root/usr

  # Every library the programs link comes from a package the package depends
  # on; so do the Qt platform plugins (the window opens through one), the
  # font the windows are laid out for, and the certificate authorities
  # linkfold-cli check trusts.
  local -a needed=(libqt6widgets6 qt6-qpa-plugins fonts-liberation ca-certificates)
  local program library path owner
  for program in bin/linkfold bin/linkfold-cli libexec/linkfold/linkfold-check; do
    ! ldd "$root/$program" | grep -q "not found" || fail "$program lacks a library: $(ldd "$root/$program")"
    for library in $(readelf -d "$root/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      path=$(ldd "$root/$program" | awk -v lib="$library" '$1 == lib { print $3 }')
      owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null ||
              dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null) ||
        fail "no package owns $path, which $program links"
      needed+=("${owner%%:*}")
    done
  done
  for package in $(printf '%s\n' "${needed[@]}" | sort -u); do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package"
  done
  echo "the dependencies cover: $(printf '%s\n' "${needed[@]}" | sort -u | tr '\n' ' ')"
  no_network_libraries "$root/bin/linkfold" "$root/bin/linkfold-cli"
  local -a files=(
    bin/linkfold bin/linkfold-cli libexec/linkfold/linkfold-check
    share/applications/org.example.Linkfold.desktop
    share/icons/hicolor/scalable/apps/org.example.Linkfold.svg
    share/metainfo/org.example.Linkfold.metainfo.xml
    share/man/man1/linkfold.1.gz share/man/man1/linkfold-cli.1.gz
    share/doc/linkfold/copyright
  )
  for file in "${files[@]}"; do
    [ -s "$root/$file" ] || fail "the package lacks /usr/$file"
  done
  [ -x "$root/bin/linkfold" ] && [ -x "$root/bin/linkfold-cli" ] && [ -x "$root/libexec/linkfold/linkfold-check" ] ||
    fail "the programs are not executable"
  desktop-file-validate "$root/share/applications/org.example.Linkfold.desktop" ||
    fail "the packaged desktop entry is not valid"
  appstreamcli validate --no-net "$root/share/metainfo/org.example.Linkfold.metainfo.xml" ||
    fail "the packaged metainfo is not valid"
  grep -q "<image>.*/docs/main-window.png</image>" "$root/share/metainfo/org.example.Linkfold.metainfo.xml" ||
    fail "the metainfo names no screenshot"
  # The licence: the copyright file is the MIT licence, and the metainfo names it.
  grep -q "^MIT License$" "$root/share/doc/linkfold/copyright" &&
    grep -q "^Copyright (c) 2026 The Linkfold developers$" "$root/share/doc/linkfold/copyright" &&
    grep -q "^Permission is hereby granted, free of charge" "$root/share/doc/linkfold/copyright" ||
    fail "/usr/share/doc/linkfold/copyright is not the MIT licence of the Linkfold developers"
  grep -q "<project_license>MIT</project_license>" "$root/share/metainfo/org.example.Linkfold.metainfo.xml" ||
    fail "the metainfo names no project licence"
  echo "licence: $(head -n 1 "$root/share/doc/linkfold/copyright"), $(sed -n 3p "$root/share/doc/linkfold/copyright")"

  gzipped_manual_pages "$root/share/man/man1" linkfold.1 linkfold-cli.1

  local out help
  out=$("$root/bin/linkfold-cli" --version) || fail "linkfold-cli --version failed"
  echo "linkfold-cli --version: $out"
  [ "$out" = "linkfold-cli $version" ] || fail "linkfold-cli --version printed \"$out\""
  help=$("$root/bin/linkfold-cli" --help) || fail "linkfold-cli --help failed"
  for word in "Usage: linkfold-cli" build list import-bookmarks export-bookmarks --dir --version; do
    grep -qF -- "$word" <<<"$help" || fail "linkfold-cli --help does not mention $word"
  done
  echo "linkfold-cli --help: $(head -n 1 <<<"$help")"
  # check finds the helper in libexec/linkfold/: a link to a loopback port
  # gets a verdict (whatever it is), not a missing helper.
  mkdir -p "$scratch/folder"
  printf '<DL><DT><A HREF="http://127.0.0.1:9/">Loopback</A></DL>\n' >"$scratch/bookmarks.html"
  "$root/bin/linkfold-cli" --dir "$scratch/folder" import-bookmarks "$scratch/bookmarks.html" >/dev/null 2>&1 ||
    fail "linkfold-cli import-bookmarks failed"
  local status=0
  out=$(no_proxy='*' "$root/bin/linkfold-cli" --dir "$scratch/folder" check --timeout 5 2>&1) || status=$?
  [ "$status" -le 1 ] || fail "linkfold-cli check found no helper (status $status): $out"
  echo "linkfold-cli check through the packaged helper: $(tail -n 1 <<<"$out")"
  # The manual page names every command the help text lists.
  local command described=0
  for command in $(sed -n '/^Commands:/,/^Options:/s/^  \([a-z][a-z-]*\)\( .*\)\?$/\1/p' <<<"$help"); do
    described=$((described + 1))
    zcat "$root/share/man/man1/linkfold-cli.1.gz" | grep "^\.B $(sed 's/-/\\\\-/g' <<<"$command")\b" >/dev/null ||
      fail "the manual page of linkfold-cli does not describe its command $command"
    echo "manual page describes: $command"
  done
  [ "$described" -gt 0 ] || fail "no command found in linkfold-cli --help"
}

what=${1:-}
shift || true
case $what in
  manual-pages) manual_pages "$@" ;;
  menu-start) menu_start "$@" ;;
  no-network-libraries) no_network_libraries "$@" ;;
  package) package "$@" ;;
  *) fail "usage: checks.sh manual-pages|menu-start|no-network-libraries|package ..." ;;
esac
