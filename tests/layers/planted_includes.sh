#!/usr/bin/env bash
# scripts/check-layers against include lines planted in a scratch copy of
# src/: the copy as it is passes, and each planted upward include (one per
# case) fails with a line naming the file and the folders.
#   planted_includes.sh SOURCE_ROOT
set -uo pipefail
root="$1"
check="$root/scripts/check-layers"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fresh() {
  rm -rf "$scratch/src"
  cp -r "$root/src" "$scratch/src"
}

fail=0
fresh
if ! out="$("$check" "$scratch" 2>&1)"; then
  echo "the unchanged copy fails:"
  echo "$out"
  fail=1
fi

# file to plant in | include line | expected in the report
cases=(
  'fighter/HealthScript.cpp|#include "match/GUIManager.h"|src/fighter/HealthScript.cpp:1: fighter may not include match/GUIManager.h (match is above it)'
  'fighter/SwapColorOnHit.cpp|#include "weapons/PickUpWeapon.h"|fighter may not include weapons/PickUpWeapon.h (weapons is above it)'
  'state/BadLogic.cpp|#include "menu/StartManager.h"|state may not include menu/StartManager.h (menu is above it)'
  'weapons/PickUpWeapon.cpp|#include "fx/SlowMotionScript.h"|weapons may not include fx/SlowMotionScript.h (fx is above it)'
  'fx/CameraScript.cpp|#include "match/EnemiesManager.h"|fx may not include match/EnemiesManager.h (match is above it)'
  'ads/AdController.cpp|#include "menu/Confirmation.h"|ads may not include menu/Confirmation.h (menu is above it)'
  'match/GUIManager.cpp|#include "menu/StartManager.h"|match may not include menu/StartManager.h (menu is above it)'
  'menu/StartManager.cpp|#include "app/asset_dir.h"|menu may not include "app/asset_dir.h" (not a game or platform header)'
  'platform/core/world.cpp|#include "state/BadLogic.h"|core may not include "state/BadLogic.h" (outside the platform)'
  'extra/Thing.cpp|#include "state/BadLogic.h"|src/extra: a game folder outside the stated order'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$c"
  fresh
  mkdir -p "$(dirname "$scratch/src/$file")"
  { echo "$include"; cat "$scratch/src/$file" 2>/dev/null; } >"$scratch/src/$file.new"
  mv "$scratch/src/$file.new" "$scratch/src/$file"
  if out="$("$check" "$scratch" 2>&1)"; then
    echo "planted in $file, passed: $include"
    fail=1
  elif ! grep -qF -- "$expected" <<<"$out"; then
    echo "planted in $file, the report lacks \"$expected\":"
    echo "$out"
    fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "planted_includes: ${#cases[@]} planted includes refused, the unchanged copy passes"
exit "$fail"
