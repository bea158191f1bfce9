# Shared set-up of scripts/test and scripts/run: packages, the SQLite
# amalgamation, configure and build. Sourced, not run.
set -euo pipefail

VARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VARO_BUILD="${VARO_BUILD:-$VARO_ROOT/build}"
# Extra configure options (scripts/test --sanitize adds its own).
VARO_CMAKE_ARGS=("${VARO_CMAKE_ARGS[@]+"${VARO_CMAKE_ARGS[@]}"}")

VARO_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qtbase5-dev qtbase5-dev-tools qtbase5-private-dev libqt5svg5-dev libqt5webkit5-dev
  qtmultimedia5-dev libqt5multimedia5-plugins
  gstreamer1.0-plugins-good gstreamer1.0-alsa
  libcurl4-openssl-dev zlib1g-dev libbenchmark-dev libxcb1-dev
  libzxing-dev libzbar-dev poppler-utils
  xvfb xauth fontconfig fonts-wqy-microhei python3-fonttools imagemagick
  ca-certificates
)

varo_install_packages() {
  local missing=() installed
  # One query for all of them (one per package costs seconds). dpkg-query
  # fails for a package it has never heard of, as on a fresh machine: that
  # one is simply not listed, and so missing.
  installed="$({ dpkg-query -W -f='${Package} ${Status}\n' "${VARO_PACKAGES[@]}" 2>/dev/null || true; } |
               sed -n 's/^\([^ :]*\)\(:[^ ]*\)\{0,1\} install ok installed$/\1/p')"
  for p in "${VARO_PACKAGES[@]}"; do
    [[ $'\n'"$installed"$'\n' == *$'\n'"$p"$'\n'* ]] || missing+=("$p")
  done
  # npm usually comes with the machine's own Node.js; Debian's only when absent.
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
      echo "missing packages and not root: ${missing[*]}" >&2
      return 1
    fi
    varo_apt update -qq
    DEBIAN_FRONTEND=noninteractive varo_apt install -y -qq "${missing[@]}" >/dev/null
  fi
}

# apt-get, waiting (bounded) while another package manager holds its lock
# instead of failing at once: a fresh machine often runs its own updates at
# boot. VARO_APT_LOCK_WAIT sets the bound in seconds.
varo_apt() {
  local waited=0 limit="${VARO_APT_LOCK_WAIT:-900}" err rc
  err="$(mktemp)"
  while :; do
    rc=0
    apt-get -o DPkg::Lock::Timeout=60 "$@" 2>"$err" || rc=$?
    if [ "$rc" -eq 0 ]; then
      cat "$err" >&2
      rm -f "$err"
      return 0
    fi
    if ! grep -qiE 'could not (get|open) lock|unable to acquire|is another process using it' "$err" ||
       [ "$waited" -ge "$limit" ]; then
      cat "$err" >&2
      rm -f "$err"
      [ "$waited" -ge "$limit" ] && echo "== the package manager's lock was still held after ${waited} s" >&2
      return "$rc"
    fi
    echo "== another package manager holds the lock; waiting (${waited} s of ${limit} s)" >&2
    sleep 10
    waited=$((waited + 10))
  done
}

# Configures and builds; with arguments, only those targets (and what they
# need). Compiler warnings are errors unless VARO_WERROR=0.
varo_build() {
  "$VARO_ROOT/scripts/fetch-sqlite"
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  local opts=()
  # The cache folder fetch-sqlite used is the one the build reads.
  [ -n "${VARO_SQLITE_CACHE:-}" ] && opts+=(-DVARO_SQLITE_DIR="$VARO_SQLITE_CACHE")
  # Warnings are errors here as in CI, which also keeps the compile flags, and
  # so the compiler cache, the same for both.
  if [ "${VARO_WERROR:-1}" = 1 ]; then opts+=(-DVARO_WERROR=ON); else opts+=(-DVARO_WERROR=OFF); fi
  # Ninja for a new build folder; one made earlier keeps its generator.
  if [ ! -e "$VARO_BUILD/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    opts+=(-G Ninja)
  fi
  # Configured once per set of options: later builds re-run the configure step
  # by themselves when a build file changed.
  local args=(-DCMAKE_BUILD_TYPE=Release "${opts[@]+"${opts[@]}"}" "${VARO_CMAKE_ARGS[@]+"${VARO_CMAKE_ARGS[@]}"}")
  local stamp="$VARO_BUILD/varo-configure-args"
  if [ ! -e "$VARO_BUILD/CMakeCache.txt" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${args[*]}" ]; then
    cmake -S "$VARO_ROOT" -B "$VARO_BUILD" "${args[@]}" >/dev/null
    printf '%s' "${args[*]}" >"$stamp"
  fi
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$VARO_BUILD" -j"$jobs" "${targets[@]+"${targets[@]}"}"
}
