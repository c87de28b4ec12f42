#!/usr/bin/env bash
# Runs a test program where Qt's accessibility is live: a private session bus with the
# accessibility bus on it and a virtual display. Qt's offscreen platform has no
# accessibility at all, so there its events are never raised.
# Packages: dbus, at-spi2-core, xvfb, xauth.
set -u
if [ "${PS_A11Y_INNER:-}" != 1 ]; then
  export PS_A11Y_INNER=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24 -nolisten tcp" "$0" "$@"
fi
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
status=$?
kill "$bus" 2>/dev/null
exit "$status"
