#!/usr/bin/env bash
# Reads the patient-facing texts of every layer above the core into the translation files:
# translations/provider-search_es.ts (every text) and provider-search_en.ts (only the plural
# forms of the English sources). Entries whose text left the sources are dropped; new ones
# come in unfinished, for a translator to complete (Qt Linguist or by hand).
# With a folder argument it writes updated copies there instead (the completeness test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
out=${1:-$root/translations}
mkdir -p "$out"
if [ "$out" != "$root/translations" ]; then
  cp "$root"/translations/provider-search_*.ts "$out"/
fi
cd "$root"
sources=(src/services src/style src/platform src/widgets src/viewmodels src/json_viewer src/shell
         src/screens src/app src/main.cpp)
"$lupdate" -silent -no-obsolete -locations none -I src "${sources[@]}" -ts "$out/provider-search_es.ts"
"$lupdate" -silent -no-obsolete -locations none -pluralonly -I src "${sources[@]}" \
  -ts "$out/provider-search_en.ts"
