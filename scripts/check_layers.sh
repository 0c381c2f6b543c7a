#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own layer, so the folders
# keep depending one way: platform <- common <- net, kit <- catalog, datafolder <- games,
# installed, selfupdate <- launcher, screens, operations <- app. Folders of one layer may
# include each other; tests/ and bench/ may include anything.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
layer() {
  case "$1" in
    platform) echo 0 ;;
    common) echo 1 ;;
    net | kit) echo 2 ;;
    catalog | datafolder) echo 3 ;;
    games | installed | selfupdate) echo 4 ;;
    launcher | screens | operations) echo 5 ;;
    app) echo 6 ;;
    *) echo "" ;;
  esac
}
bad=0
for folder in platform common net kit catalog datafolder games installed selfupdate launcher screens operations app; do
  [ -d "$folder" ] || continue
  own=$(layer "$folder")
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    theirs=$(layer "$target")
    [ -n "$theirs" ] || continue
    if [ "$theirs" -gt "$own" ]; then
      echo "layering: $file includes $target/ (a layer above $folder/)" >&2
      bad=1
    fi
  done < <(grep -rHE '^\s*#\s*include "[a-z_]+/' "$folder" --include='*.h' --include='*.cpp' --include='*.in' || true)
done
if [ "$bad" -ne 0 ]; then
  exit 1
fi
echo "layering: every include points down or sideways"
