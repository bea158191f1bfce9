#!/usr/bin/env bash
# The set-up's package step, with apt-get stood in for: a package the
# machine has never heard of (dpkg-query fails for it, as on a fresh
# machine) is installed, not taken for an error that ends the set-up
# without a word; installed packages are left alone.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

for tool in apt-get npm; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$tool" "$tmp" >"$tmp/$tool"
  chmod +x "$tmp/$tool"
done
printf '#!/bin/sh\necho 0\n' >"$tmp/id"
chmod +x "$tmp/id"
export PATH="$tmp:$PATH"

# shellcheck source=/dev/null
source "$root/scripts/setup.sh"
VARO_PACKAGES=(bash varo-no-such-package)
varo_install_packages >"$tmp/out"

grep -qx 'apt-get .* install -y -qq varo-no-such-package' "$tmp/calls" || {
  echo "the unknown package was not installed; apt-get saw:" >&2
  cat "$tmp/calls" >&2
  exit 1
}
grep -q '== installing: varo-no-such-package$' "$tmp/out"
echo "set-up installs what dpkg has never heard of"
