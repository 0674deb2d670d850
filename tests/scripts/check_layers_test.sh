#!/usr/bin/env bash
# scripts/check-layers against small trees laid out by the real table
# (src/layers.txt): what it must refuse, and that a sound tree passes.
#   check_layers_test.sh REPO
set -uo pipefail
repo=${1:?repository}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with one unit in each place a case needs.
fresh() {
  rm -rf "$work/src"
  mkdir -p "$work/src"/{base,storage,search,ui/shell,ui/widgets,ui/editor,ui/review}
  cp "$repo/src/layers.txt" "$work/src/"
  echo '#pragma once' >"$work/src/base/Ground.h"
  printf '#pragma once\n#include "base/Ground.h"\n' >"$work/src/storage/Card.h"
  printf '#pragma once\n#include "storage/Card.h"\n' >"$work/src/search/Find.h"
  echo '#pragma once' >"$work/src/ui/shell/Theme.h"
  printf '#pragma once\n#include "ui/shell/Theme.h"\n' >"$work/src/ui/widgets/Panel.h"
  for window in editor/CardEditorWindow editor/HistoryWindow review/CardSearchWindow; do
    printf '#pragma once\n#include "ui/widgets/Panel.h"\n#include "search/Find.h"\n' >"$work/src/ui/$window.h"
    printf '#include "ui/%s.h"\n' "$window" >"$work/src/ui/$window.cpp"
  done
  printf '#include "ui/editor/CardEditorWindow.h"\n' >"$work/src/ui/editor/CardEditorWindowLayout.cpp"
}

# expect NAME FILE INCLUDE WORDS: adding the include to the file must fail
# with a line that names the file and holds the words.
expect() {
  local name=$1 file=$2 include=$3 words=$4 out
  fresh
  echo "#include \"$include\"" >>"$work/src/$file"
  if out=$("$repo/scripts/check-layers" "$work/src" 2>&1); then
    echo "FAIL $name: passed"
    failures=$((failures + 1))
  elif ! grep -q "src/$file:.*$words" <<<"$out"; then
    echo "FAIL $name: $out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

fresh
if out=$("$repo/scripts/check-layers" "$work/src" 2>&1); then
  echo "ok   a sound tree passes"
else
  echo "FAIL a sound tree: $out"
  failures=$((failures + 1))
fi

expect "a floor reaching up" storage/Card.h search/Find.h "may not include"
expect "a window-free floor reaching the windows" search/Find.h ui/widgets/Panel.h "may not include"
expect "a floor reaching sideways" search/Find.h editor/Model.h "'search' may not include"
expect "the shell reaching the widgets" ui/shell/Theme.h ui/widgets/Panel.h "'ui/shell' may not include"
expect "a widget reaching a window" ui/widgets/Panel.h ui/editor/CardEditorWindow.h "'ui/widgets' may not include"
expect "a window of another family" ui/editor/HistoryWindow.cpp ui/review/CardSearchWindow.h "'ui/editor' may not include"
expect "a window of the same family" ui/editor/HistoryWindow.cpp ui/editor/CardEditorWindow.h "another window"
expect "a folder not in the table" ui/editor/HistoryWindow.cpp ui/gadgets/Knob.h "may not include"

# A room the table does not know is named as such.
fresh
mkdir -p "$work/src/ui/gadgets"
echo '#pragma once' >"$work/src/ui/gadgets/Knob.h"
if out=$("$repo/scripts/check-layers" "$work/src" 2>&1) || ! grep -q "room 'ui/gadgets' has no place" <<<"$out"; then
  echo "FAIL an unknown room: $out"
  failures=$((failures + 1))
else
  echo "ok   an unknown room"
fi

exit $((failures > 0))
