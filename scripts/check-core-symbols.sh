#!/usr/bin/env bash
# Fails when the core library's archive needs a symbol that only the interface side has:
# one that a Qt widget library defines (QWidget, QMessageBox, QDialog, QApplication …) or one
# of the interface library's own. Usage: check-core-symbols.sh CORE.a UI.a PENDING WIDGETLIB.so...
# PENDING names the core's objects (regex, e.g. "Stock") still allowed to show messages.
set -euo pipefail
core=$1
ui=$2
pending=${3:-}
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

nm -A --undefined-only "$core" | { if [ -n "$pending" ]; then grep -Ev ":($pending)\.cpp\.o:" || true; else cat; fi; } |
  awk 'NF >= 2 {print $NF}' | sort -u >"$tmp/undefined"
nm --defined-only "$core" | awk 'NF >= 3 {print $3}' | sort -u >"$tmp/defined"
comm -23 "$tmp/undefined" "$tmp/defined" >"$tmp/needed"
if [ ! -s "$tmp/needed" ] || [ ! -s "$tmp/defined" ]; then
  echo "no symbols read from $core" >&2
  exit 1
fi

for lib in "$@"; do
  nm -D --defined-only "$lib" | awk 'NF >= 3 && $2 != "A" {sub(/@.*/, "", $3); print $3}'
done | sort -u >"$tmp/widgets"
# Strong definitions only: inline and template code is defined weakly in both libraries.
nm --defined-only "$ui" | awk 'NF >= 3 && $2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$tmp/interface"

comm -12 "$tmp/needed" "$tmp/widgets" >"$tmp/bad_widgets"
comm -12 "$tmp/needed" "$tmp/interface" >"$tmp/bad_interface"
status=0
if [ -s "$tmp/bad_widgets" ]; then
  echo "the core library needs Qt Widgets symbols:"
  c++filt <"$tmp/bad_widgets" | sed 's/^/  /'
  status=1
fi
if [ -s "$tmp/bad_interface" ]; then
  echo "the core library needs symbols of the interface library:"
  c++filt <"$tmp/bad_interface" | sed 's/^/  /'
  status=1
fi
[ $status -eq 0 ] && echo "core library: $(wc -l <"$tmp/needed") undefined symbols, none from Qt Widgets or the interface"
exit $status
