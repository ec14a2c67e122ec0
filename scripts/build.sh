#!/usr/bin/env bash
# Configures and builds into build/ (a debug build), build-asan/ with --asan (sanitizers) or
# build-release/ with --release (optimised, where benchmark figures mean something). Prints the
# build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build"
TYPE=Debug
EXTRA=()
case "${1:-}" in
  --asan)
    BUILD_DIR="$ROOT/build-asan"
    EXTRA=(-DKORVINA_SANITIZE=ON -DKORVINA_BUILD_BENCH=OFF)
    ;;
  --release)
    BUILD_DIR="$ROOT/build-release"
    TYPE=Release
    ;;
esac
"$ROOT/scripts/deps.sh" >&2
# Always configure: folders join the build when they gain a CMakeLists.txt.
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" "${EXTRA[@]}" >/dev/null
cmake --build "$BUILD_DIR" --parallel >&2
echo "$BUILD_DIR"
