#!/usr/bin/env bash
# Copies the chosen screenshots from build/screenshots/ (written by the UI tests) to
# docs/screenshots/, where the README and the AppStream data take them from. Run the UI tests
# first (./scripts/test.sh, or ctest -L ui in build/). Lists the chosen ones not written yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
from=${PS_BUILD_DIR:-$root/build}/screenshots
to=$root/docs/screenshots

# The chosen pictures in the README's order, each in the light and the dark theme
# ({screen}_light.png, {screen}_dark.png): the one place that names them.
SCREENS=(
  login           # the login screen
  dashboard                 # the demo patient's dashboard
  search_doctors            # a doctor search with results
  detail_doctor             # a doctor's detail
  scheduling_time_slot_wide # the scheduling flow at the day and time step
)

mkdir -p "$to"
missing=()
for screen in "${SCREENS[@]}"; do
  for theme in light dark; do
    name=${screen}_${theme}.png
    if [ -f "$from/$name" ]; then
      cp "$from/$name" "$to/$name"
      echo "copied $name"
    else
      missing+=("$name")
    fi
  done
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "not written yet by the tests (left out): ${missing[*]}" >&2
fi
