# Shared set-up of scripts/test and scripts/run: packages, the SQLite
# amalgamation, configure and build. Sourced, not run.
set -euo pipefail

VARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VARO_BUILD="${VARO_BUILD:-$VARO_ROOT/build}"
# Extra configure options (scripts/test --sanitize adds its own).
VARO_CMAKE_ARGS=("${VARO_CMAKE_ARGS[@]+"${VARO_CMAKE_ARGS[@]}"}")

VARO_PACKAGES=(
  build-essential cmake pkg-config ccache
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5webkit5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  gstreamer1.0-plugins-good gstreamer1.0-alsa
  libcurl4-openssl-dev libbenchmark-dev
  libzxing-dev zbar-tools poppler-utils
  xvfb xauth fontconfig fonts-wqy-microhei python3-fonttools imagemagick
  ca-certificates
)

varo_install_packages() {
  local missing=()
  for p in "${VARO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm usually comes with the machine's own Node.js; Debian's only when absent.
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
      echo "missing packages and not root: ${missing[*]}" >&2
      return 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

varo_build() {
  "$VARO_ROOT/scripts/fetch-sqlite"
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  local sqlite=()
  # The cache folder fetch-sqlite used is the one the build reads.
  [ -n "${VARO_SQLITE_CACHE:-}" ] && sqlite=(-DVARO_SQLITE_DIR="$VARO_SQLITE_CACHE")
  cmake -S "$VARO_ROOT" -B "$VARO_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${sqlite[@]+"${sqlite[@]}"}" "${VARO_CMAKE_ARGS[@]+"${VARO_CMAKE_ARGS[@]}"}" >/dev/null
  cmake --build "$VARO_BUILD" -j"$jobs"
}
