#!/usr/bin/env bash
# The menu entry and the AppStream metainfo as the desktop's own tools judge
# them. Usage: Desktop_Files_Test.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
desktop=$1 metainfo=$2

out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out"; exit 1; }
# desktop-file-validate exits 0 on hints and warnings too: take none.
if [ -n "$out" ]; then
  echo "$out"
  exit 1
fi
# No network here: the URLs are checked for form only.
appstreamcli validate --no-net "$metainfo"
echo "desktop entry and metainfo: valid"
