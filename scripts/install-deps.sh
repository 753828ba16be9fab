#!/usr/bin/env bash
# Installs every Debian package Brivo needs to build, run and test.
# Only missing packages are installed; a package that cannot be had stops the
# script with a non-zero exit code and says which one.
set -euo pipefail

PAKETI=(
  # build
  g++ cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev
  # Qt 6 and the libraries the program links
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev libqt6svg6
  qt6-translations-l10n
  qtkeychain-qt6-dev libqt6keychain1 libsecret-1-0 libsecret-1-dev
  libsqlite3-dev sqlite3 libicu-dev
  libcurl4-openssl-dev libssh-dev openssl ca-certificates
  nlohmann-json3-dev libqpdf-dev qpdf
  fonts-dejavu-core
  # tests: documents, headless GUI, credential store, upload servers
  poppler-utils xvfb xauth x11-utils imagemagick
  dbus dbus-x11 gnome-keyring libsecret-tools
  openssh-server openssh-client sshpass vsftpd nginx libnginx-mod-http-dav-ext
  apache2-utils apache2-bin python3 curl procps psmisc iproute2
)

nedostaje=()
for p in "${PAKETI[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    nedostaje+=("$p")
  fi
done

if [ ${#nedostaje[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "install-deps: missing packages (${nedostaje[*]}) and no root rights to install them" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${nedostaje[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -qq; then
  echo "install-deps: apt-get update failed" >&2
  exit 1
fi
for p in "${nedostaje[@]}"; do
  if ! apt-cache show "$p" >/dev/null 2>&1; then
    echo "install-deps: package '$p' cannot be found in the package lists" >&2
    exit 1
  fi
done
if ! $SUDO apt-get install -y -qq --no-install-recommends "${nedostaje[@]}" >/dev/null; then
  echo "install-deps: apt-get install failed for: ${nedostaje[*]}" >&2
  exit 1
fi
