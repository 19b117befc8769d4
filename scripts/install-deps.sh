#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need.
# Does nothing when they are all present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  rapidjson-dev libicu-dev libfreetype-dev libstb-dev libssl-dev librlottie-dev libzxing-dev
  uuid-dev liburiparser-dev libxml2-dev libcurl4-openssl-dev libcpp-httplib-dev curl
  libsqlite3-dev sqlite3 libplist-dev
  fonts-dejavu-core
  python3 python3-vobject python3-qrcode
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
