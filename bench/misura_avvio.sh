#!/usr/bin/env bash
# Start-up to the first window over a data folder of 1,000 accounts, on a private X server,
# for one or more builds taken in turns (misura_avvio.cpp says what is measured):
#   bench/misura_avvio.sh [-n RUNS] BUILD_DIR [BUILD_DIR...] [-- PROGRAM ARGUMENTS]
# Each build is installed into a program folder of its own, each with a copy of the same data.
# The measuring and generating tools come from build/ (or $STRUMENTI).
set -euo pipefail
qui=$(cd "$(dirname "$0")/.." && pwd)
strumenti=${STRUMENTI:-$qui/build/bench}
giri=10
if [ "${1:-}" = -n ]; then giri=$2; shift 2; fi
build=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do build+=("$(cd "$1" && pwd)"); shift; done
[ "${1:-}" = -- ] && shift
[ ${#build[@]} -gt 0 ] || { echo "uso: $0 [-n GIRI] CARTELLA_BUILD [CARTELLA_BUILD...] [-- ARGOMENTI]" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$strumenti/genera_dati" "$tmp/dati" 1000 10
programmi=()
for i in "${!build[@]}"; do
  cmake --install "${build[$i]}" --prefix "$tmp/$i" >/dev/null
  cp -r "$tmp/dati" "$tmp/$i/dati"
  programmi+=("$tmp/$i/corvalda")
  echo "$tmp/$i/corvalda: ${build[$i]}"
done
xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
  env -u QT_QPA_PLATFORM "$strumenti/misura_avvio" "$giri" "${programmi[@]}" -- "$@"
