#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, and nothing that is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libwxgtk3.2-dev wx-common libexpat1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev libginac-dev
  xvfb xauth xclip fonts-liberation2 poppler-utils
  clang-format clang libclang-rt-14-dev lld
  locales xdg-utils acl
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests start the program under a German locale (a decimal comma), as a German desktop starts it.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  # Warnings of the locale sources give a non-zero status; whether the locale is there decides.
  "${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8 || true
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' || { echo "The locale de_DE.UTF-8 could not be made" >&2; exit 1; }
fi
