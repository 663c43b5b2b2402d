#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run            install what is missing, build, start Tovanel
#   ./build.sh test [ARGS]    install what is missing, build, run every test (ARGS go to ctest)
#   ./build.sh build          install what is missing, build only
#   ./build.sh asan [ARGS]    the same tests built with AddressSanitizer and UBSan, in build-asan/
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  xvfb xauth openbox xdotool x11-utils imagemagick fonts-dejavu-core fonts-liberation2
  desktop-file-utils appstream appstream-compose mandoc
)
BUILD_DIR=${TOVANEL_BUILD_DIR:-build}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
      echo "build.sh: these Debian packages are missing: ${missing[*]}" >&2
      echo "build.sh: install them as root (apt-get install ${missing[*]}) or install sudo, then run again." >&2
      exit 1
    fi
  fi
  echo "build.sh: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR"
}

# Any finding stops the test at once. The fuzz short runs (label fuzz) are
# sanitized builds already, so they run in the ordinary lane only.
asan() {
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVANEL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build build-asan
  LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE fuzz "$@"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  build) install_missing; build ;;
  test)  install_missing; build; ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@" ;;
  asan)  install_missing; asan "$@" ;;
  run)
    install_missing; build
    if [ -x "$BUILD_DIR/src/app/tovanel" ]; then exec "$BUILD_DIR/src/app/tovanel"; fi
    echo "build.sh: built; the main window is not part of this build yet, so there is nothing to start." ;;
  *) echo "usage: $0 run | test [ctest args] | build | asan [ctest args]" >&2; exit 2 ;;
esac
