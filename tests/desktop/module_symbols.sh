#!/usr/bin/env bash
# The executable and the session module must not both define a symbol: a definition in both
# means two copies of the same code and state (a global initialised twice, a theme or a
# context of each its own). Inline and template code (weak, unique) may repeat.
set -euo pipefail
program=$1 module=$2
# (The linker's own section markers are in every shared object.)
defined() {
  nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ {print $3}' |
    grep -vxE '__bss_start|_edata|_end|_init|_fini' | sort -u
}
both=$(comm -12 <(defined "$program") <(defined "$module"))
if [ -n "$both" ]; then
  echo "defined in both $program and $module:" >&2
  c++filt <<<"$both" | head -40 >&2
  exit 1
fi
# The module really leans on the executable: it uses the context and widgets defined there.
needs=$(nm -D --undefined-only "$module" | awk '{print $2}' | sort -u)
from_program=$(comm -12 <(defined "$program") <(echo "$needs"))
grep -q "webContext" <<<"$(c++filt <<<"$from_program")" || {
  echo "the module does not take webContext() from the executable" >&2
  exit 1
}
# The executable does not load the module's libraries before its first frame.
for library in libQt6Network libqscintilla2 libqt6keychain libgumbo libQt6Svg; do
  if readelf -d "$program" | grep NEEDED | grep -q "$library"; then
    echo "$program needs $library at start-up" >&2
    exit 1
  fi
done
echo "disjoint: $(wc -l <<<"$from_program") symbols the module takes from the executable"
