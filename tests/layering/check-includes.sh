#!/usr/bin/env bash
# Fails when an include points up a layer: backend is the bottom, platform
# sits on it, app on both. backend never sees a GUI or GLib header, and the
# media readers never reach into the library store above them.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2
bad=0
check() {  # <folder> <pattern> <why>
  local hits
  hits=$(grep -rnE --include='*.cpp' --include='*.h' "$2" "$1" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "$3:"
    echo "$hits"
    bad=1
  fi
}
check backend '#include "(app|platform)/' "backend includes a higher layer"
check backend '#include <(gtk|gdk|webkit2|gio|glib)[/.]' "backend includes a GUI or GLib header"
check platform '#include "app/' "platform includes app"
for low in backend/media backend/text backend/util backend/json; do
  check "$low" '#include "backend/library/' "$low includes the library store above it"
done
exit $bad
