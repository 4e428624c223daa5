#!/usr/bin/env bash
# `make manual`: the manual's pictures taken anew from the real program, on a
# demo company, under a private X server, then the manual rebuilt. The
# pictures are committed, so that a build needs no display.
# Usage: doc/kilavuz/resimler.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime

"$build/savu-cli" demo --db "$work/data/Deneme_Nakliyat.sqlite" --ledger-rows 2000 >/dev/null
cat >"$work/savu.ini" <<INI
[MSSQL]
Motor=sqlite
Firma=Deneme_Nakliyat
VeriKlasoru=$work/data
GunlukYedekSayisi=0
INI

out=$work/resimler
xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/savu" --config "$work/savu.ini" --kilavuz-resimleri "$out"

rm -f "$here"/resimler/*.png
cp "$out"/*.png "$here/resimler/"
echo "$(ls "$here"/resimler/*.png | wc -l) resim, $(du -sh "$here/resimler" | cut -f1): $here/resimler"
cmake --build "$build" --target kilavuz
