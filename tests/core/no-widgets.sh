#!/bin/sh
# Fails when the core's test program needs Qt Widgets (or the other widget libraries) to run.
needed=$(readelf -d "$1" | grep NEEDED) || { echo "cannot read $1"; exit 1; }
if echo "$needed" | grep -E 'Qt6(Widgets|PrintSupport|Charts)'; then
    echo "$1 links a widget library"
    exit 1
fi
