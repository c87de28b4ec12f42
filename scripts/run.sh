#!/usr/bin/env bash
# Installs what is missing, builds, starts the local reference service on a free port and
# the client against it. Arguments go to the client.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only the two programs it starts; the test command builds the tests and benchmarks.
PS_TARGETS="provider-search provider-search-service" "$root/scripts/build.sh"
build=${PS_BUILD_DIR:-$root/build}

data=${PS_SERVICE_DATA:-$root/build/service-data}
mkdir -p "$data"
portfile=$(mktemp)
"$build/service/provider-search-service" --port 0 --data "$data" >"$portfile" 2>"$build/service.log" &
service=$!
trap 'kill $service 2>/dev/null || true; rm -f "$portfile"' EXIT
for _ in $(seq 1 100); do
  [ -s "$portfile" ] && break
  sleep 0.1
done
port=$(head -n1 "$portfile")
if [ -z "$port" ]; then
  echo "The reference service did not start; see $build/service.log" >&2
  exit 1
fi
echo "Reference service on http://127.0.0.1:$port (log: $build/service.log)"

# The demo patient of the reference service, unless the installation sets other defaults.
export PS_DEFAULT_LOGIN_EMAIL=${PS_DEFAULT_LOGIN_EMAIL:-maria.garcia@example.com}
export PS_DEFAULT_LOGIN_PASSWORD=${PS_DEFAULT_LOGIN_PASSWORD:-Demo-Patient-1}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: running the client offscreen." >&2
  export QT_QPA_PLATFORM=offscreen
fi
"$build/src/provider-search" --service-url "http://127.0.0.1:$port" "$@"
