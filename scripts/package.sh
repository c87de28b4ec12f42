#!/usr/bin/env bash
# Builds the Debian packages with cpack in Release (build-rel/, or $PS_PACKAGE_BUILD_DIR; the
# start-up benchmark shares that folder):
# provider-search (the client with its menu entry, icon and AppStream data) and
# provider-search-service (the optional local reference service). Then checks the client's
# package: its file list, its control fields, dependencies computed by dpkg-shlibdeps that this
# system can satisfy (apt-get --simulate), both validators on the packaged files, and the
# program named by the menu entry's Exec line: --version without a display, and a start to
# the first painted login frame. With --install it also installs both packages (as root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PS_PACKAGE_BUILD_DIR:-$root/build-rel}
install=false
[ "${1:-}" = "--install" ] && install=true

"$root/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Only the two programs are built; cpack then installs them without building everything else.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPS_BUILD_TESTS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON -DPS_BUILD_NUMBER="${PS_BUILD_NUMBER:-1}" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${PS_JOBS:-$(nproc)}" --target provider-search provider-search-service
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)

app_id=$(sed -n 's/^#define PS_APP_ID "\(.*\)"$/\1/p' "$build/generated/program_info.h")
version=$(sed -n 's/^project(provider-search VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
release=${PS_BUILD_NUMBER:-1}
arch=$(dpkg --print-architecture)
client=$build/provider-search_${version}-${release}_${arch}.deb
service=$build/provider-search-service_${version}-${release}_${arch}.deb

fail() { echo "package check failed: $*" >&2; exit 1; }
[ -f "$client" ] || fail "no $client"
[ -f "$service" ] || fail "no $service"

# File lists: exactly these files (directories aside).
files() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $NF}' | sort; }
expected_client=$(printf '%s\n' ./usr/bin/provider-search \
  "./usr/share/applications/$app_id.desktop" \
  "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "./usr/share/metainfo/$app_id.metainfo.xml" | sort)
[ "$(files "$client")" = "$expected_client" ] ||
  fail "client files differ:"$'\n'"$(files "$client")"
[ "$(files "$service")" = "./usr/bin/provider-search-service" ] ||
  fail "service files differ:"$'\n'"$(files "$service")"

# Control fields.
field() { dpkg-deb -f "$client" "$1"; }
[ "$(field Package)" = provider-search ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-$release" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
  libqt6svg6 libqscintilla2-qt6 libqt6keychain1 libqcoro6core0 fonts-roboto-unhinted \
  fonts-material-design-icons-iconfont; do
  grep -q "\b$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$service" Package)" = provider-search-service ] || fail "service Package"
grep -q libssl3 <<<"$(dpkg-deb -f "$service" Depends)" || fail "service Depends lacks libssl3"

# Installable here: every dependency resolves.
apt-get install --simulate -qq "$client" "$service" >/dev/null 2>"$build/apt-simulate.log" ||
  fail "apt-get --simulate: $(cat "$build/apt-simulate.log")"

# The packaged files: validators, and the program the menu entry starts.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$client" "$tree"
desktop-file-validate "$tree/usr/share/applications/$app_id.desktop" | grep -E ': (error|warning):' &&
  fail "desktop-file-validate"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
exec_line=$(sed -n 's/^Exec=//p' "$tree/usr/share/applications/$app_id.desktop")
program=$tree/usr/bin/${exec_line%% *}
[ -x "$program" ] || fail "Exec names $exec_line, not in the package"
printed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version)
[ "$printed" = "Provider Search $version-$release" ] || fail "--version printed: $printed"
frame=$(XDG_CONFIG_HOME="$tree/config" QT_QPA_PLATFORM=offscreen \
  "$program" --exit-after-first-paint --service-url http://127.0.0.1:9 2>/dev/null) ||
  fail "the client did not start"
[[ "$frame" =~ ^[0-9]+$ ]] || fail "no first frame: $frame"
# The signed-in part's code (here the JSON viewer) is in the one program.
echo '{"checked": true}' >"$tree/checked.json"
viewer=$(XDG_CONFIG_HOME="$tree/config" QT_QPA_PLATFORM=offscreen \
  "$program" --view-json "$tree/checked.json" --exit-after-first-paint 2>/dev/null) ||
  fail "the client did not open the JSON viewer"
[[ "$viewer" =~ ^[0-9]+$ ]] || fail "no viewer frame: $viewer"

echo "built and checked:"
echo "  $client"
echo "  $service"
echo "  Depends: $depends"
echo "  first login frame after $frame ms (offscreen)"

if $install; then
  [ "$(id -u)" -eq 0 ] || fail "--install needs root"
  apt-get install -y -qq "$client" "$service" >/dev/null
  [ "$(env -u DISPLAY -u WAYLAND_DISPLAY provider-search --version)" = \
    "Provider Search $version-$release" ] || fail "installed program"
  echo "installed; start it from the menu entry or with: provider-search"
fi
