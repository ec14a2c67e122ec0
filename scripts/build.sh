#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --asan). Prints the build folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build"
EXTRA=()
if [ "${1:-}" = "--asan" ]; then
  BUILD_DIR="$ROOT/build-asan"
  EXTRA=(-DKORVINA_SANITIZE=ON -DKORVINA_BUILD_BENCH=OFF)
fi
"$ROOT/scripts/deps.sh" >&2
# Always configure: folders join the build when they gain a CMakeLists.txt.
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${EXTRA[@]}" >/dev/null
cmake --build "$BUILD_DIR" --parallel >&2
echo "$BUILD_DIR"
