#!/bin/sh
# Installs the build in $1 into a fresh prefix and checks that everything a user
# needs is there: the window, necker-data (which must find its plot program
# there too), the desktop entry and the icon.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
for path in bin/necker bin/necker-data libexec/necker/necker-data-plot; do
  [ -x "$prefix/$path" ] || { echo "not installed or not executable: $path"; status=1; }
done
for path in share/applications/necker.desktop share/icons/hicolor/scalable/apps/necker.svg; do
  [ -s "$prefix/$path" ] || { echo "not installed: $path"; status=1; }
done
[ "$status" -eq 0 ] || exit "$status"

# The installed necker-data draws a plot through the installed plot program.
printf '0,0,0,0,0,0\n1,1,1,1,1,1\n' > "$prefix/run.csv"
"$prefix/bin/necker-data" import "$prefix/run.csv" "$prefix/run.nck"
env -u DISPLAY -u QT_QPA_PLATFORM \
  "$prefix/bin/necker-data" plot "$prefix/run.nck" --series 1 --size 64x48 -o "$prefix/run.png"
[ -s "$prefix/run.png" ] || { echo "installed necker-data made no plot"; exit 1; }
