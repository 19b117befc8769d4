#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the app need.
# Does nothing when they are all present.
set -euo pipefail
case "$*" in
  "") ;;
  -h | --help) sed -n '2,3s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "usage: scripts/install-deps.sh (no arguments)" >&2; exit 2 ;;
esac

packages=(
  cmake ninja-build g++ pkg-config clang-16 clang-format-16 clang-tidy-16
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  rapidjson-dev libicu-dev libfreetype-dev libstb-dev libssl-dev librlottie-dev libzxing-dev
  uuid-dev liburiparser-dev libxml2-dev libcurl4-openssl-dev libcpp-httplib-dev curl
  libsqlite3-dev sqlite3 libplist-dev libxxhash-dev libsodium-dev
  fonts-dejavu-core
  python3 python3-vobject python3-qrcode
  lua5.4
)

# A stamp says this list was found installed; it holds until the package
# database changes.
stamp_dir=${XDG_CACHE_HOME:-$HOME/.cache}/zendry
stamp="$stamp_dir/deps-$(printf '%s\n' "${packages[@]}" | sha256sum | cut -c1-16)"
[ -f "$stamp" ] && [ ! /var/lib/dpkg/status -nt "$stamp" ] && exit 0

# One query for all of them: a query a package costs seconds on every start.
installed=$(dpkg-query -W -f='${Status} ${Package}\n' "${packages[@]}" 2>/dev/null |
  sed -n 's/^install ok installed //p' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF -- "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  mkdir -p "$stamp_dir" && touch "$stamp" || true
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
