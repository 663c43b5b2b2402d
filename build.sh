#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run            install what building and running need, build the program, start it
#   ./build.sh build          install what building needs, build both programs and the benchmarks
#   ./build.sh test [ARGS]    install the test tool chain, build, run the tests (ARGS go to ctest);
#                             no test installs or removes a package
#   ./build.sh asan [ARGS]    the same tests built with AddressSanitizer and UBSan, in build-asan/
#   ./build.sh deb            the Debian package tovanel_<version>-1_<arch>.deb, in build-deb/
#   ./build.sh package        the package test: builds the package, installs it with apt-get,
#                             checks it and removes it again (needs root or sudo), in build-package/
#   ./build.sh web            the browser version, a static site, in build-web/site/
#   ./build.sh serve [PORT]   builds the site and serves it on http://localhost:PORT/ (8023)
set -euo pipefail
cd "$(dirname "$0")"

# What building both programs needs.
BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcli11-dev libical-dev libxcb1-dev libfontconfig-dev
  libpango1.0-dev libcairo2-dev libzip-dev libexpat1-dev gettext
)
# What running the window program needs beside its libraries.
RUN_PACKAGES=("${BUILD_PACKAGES[@]}" qt6-qpa-plugins fonts-dejavu-core fonts-liberation2)
BENCH_PACKAGES=(libbenchmark-dev libxcb-damage0-dev)
# The package: shlibdeps finds the dependencies, lintian checks the result.
DEB_PACKAGES=(dpkg-dev file binutils lintian)
# The browser version: emscripten compiles, CMake and Ninja drive it, libical's
# header declares what the calendar writer loads; npm installs ical.js; apt-get and
# dpkg-source fetch and unpack Debian's sources of the workbook module's libraries; msgfmt
# compiles the page's catalogs.
WEB_PACKAGES=(emscripten cmake ninja-build libical-dev python3 dpkg-dev debian-archive-keyring gettext)
# The tests, benchmarks and fuzz targets, and the tools the tests drive (the
# configure step names any of them that is missing).
TEST_PACKAGES=(
  "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
  libgtest-dev clang-14 libclang-rt-14-dev clang-format
  xvfb openbox xfwm4 xdotool x11-utils imagemagick
  desktop-file-utils appstream appstream-compose mandoc
  at-spi2-core dbus-daemon python3-pyatspi faketime
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  python3 chromium "${WEB_PACKAGES[@]}"
  poppler-utils fonts-noto-core fonts-noto-cjk libc-l10n
)
# The calendar check runs ical.js on the machine's Node.js; Debian's only where there is none.
command -v node >/dev/null || { TEST_PACKAGES+=(nodejs npm); WEB_PACKAGES+=(nodejs npm); }
BUILD_DIR=${TOVANEL_BUILD_DIR:-build}
DEB_BUILD_DIR=${TOVANEL_DEB_BUILD_DIR:-build-deb}
PACKAGE_TEST_DIR=${TOVANEL_PACKAGE_TEST_DIR:-build-package}
WEB_BUILD_DIR=${TOVANEL_WEB_BUILD_DIR:-build-web}
# emscripten's linker runs Node.js with acorn, which Debian keeps in /usr/share/nodejs.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

install_missing() { # install_missing PACKAGE...
  local missing=()
  for p in "$@"; do
    # Installed, or installed with its triggers still to run (while another dpkg runs).
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -Eq 'ok (installed|triggers-pending|triggers-awaited)' \
      || missing+=("$p")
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
  # Waits for another dpkg run on this machine instead of failing.
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
    --no-install-recommends "${missing[@]}"
}

configure() { # configure CMAKE_ARGS...: the ordinary build, in $BUILD_DIR
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Both programs and the benchmarks. A build directory made here has no tests
# (and needs none of their packages); one made by `test` keeps them.
build() {
  if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then configure -DTOVANEL_BENCH=ON; else
    configure -DBUILD_TESTING=OFF -DTOVANEL_BENCH=ON
  fi
  cmake --build "$BUILD_DIR"
}

# The tests, and the benchmarks so that they cannot rot unnoticed.
test_() {
  configure -DBUILD_TESTING=ON -DTOVANEL_BENCH=ON -DTOVANEL_PACKAGE_TEST=OFF
  cmake --build "$BUILD_DIR"
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@"
}

# Only the program: a build directory made here has no tests or benchmarks
# (and needs none of their packages); one made by `test` keeps them, built
# when `test` runs.
run() {
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    configure -DBUILD_TESTING=OFF -DTOVANEL_BENCH=OFF
  fi
  cmake --build "$BUILD_DIR" --target tovanel
  exec "$BUILD_DIR/src/app/tovanel"
}

# Any finding stops the test at once. The fuzz short runs (label fuzz) are
# sanitized builds already, and the build without Qt (label rebuild) compiles
# the same code again, so they run in the ordinary lane only; the
# chart's drawing by Chromium (label chromium) tests the browser, and the
# chart's XML test runs the same code under the sanitizers.
asan() {
  local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTOVANEL_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build build-asan
  LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE 'fuzz|chromium|rebuild' "$@"
}

# deb_test alone, in a configuration of its own: it builds the package with
# `deb` into its own folder, so nothing here is compiled first.
package() {
  cmake -S . -B "$PACKAGE_TEST_DIR" -G Ninja -DBUILD_TESTING=OFF -DTOVANEL_BENCH=OFF -DTOVANEL_PACKAGE_TEST=ON >/dev/null
  ctest --test-dir "$PACKAGE_TEST_DIR" --output-on-failure --no-tests=error
}

# A Release build with Debian's hardening flags, stripped by CPack; lintian
# must find no error.
deb() {
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  # Installed under /usr, as the package is: the program finds its catalogs there.
  cmake -S . -B "$DEB_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTOVANEL_BENCH=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DCMAKE_STRIP="$PWD/packaging/strip.sh" >/dev/null
  cmake --build "$DEB_BUILD_DIR"
  rm -f "$DEB_BUILD_DIR"/tovanel_*.deb
  (cd "$DEB_BUILD_DIR" && cpack -G DEB >/dev/null)
  local package
  package=$(ls "$DEB_BUILD_DIR"/tovanel_*.deb)
  echo "build.sh: built $package"
  local report
  report=$(lintian --display-info "$package" 2>&1 | grep -v '^running with root privileges') || true
  [ -n "$report" ] && echo "$report"
  if grep -q '^E: ' <<<"$report"; then
    echo "build.sh: lintian found errors in $package" >&2
    exit 1
  fi
}

# The static site: build-web/site/ holds every file a static host serves.
web() {
  emcmake cmake -S src/web -B "$WEB_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$WEB_BUILD_DIR"
  echo "build.sh: the site is in $WEB_BUILD_DIR/site/"
}

serve() {
  web
  exec python3 src/web/serve.py "$WEB_BUILD_DIR/site" "${1:-8023}"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  build)   install_missing "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"; build ;;
  test)    install_missing "${TEST_PACKAGES[@]}"; test_ "$@" ;;
  asan)    install_missing "${TEST_PACKAGES[@]}"; asan "$@" ;;
  run)     install_missing "${RUN_PACKAGES[@]}"; run ;;
  deb)     install_missing "${BUILD_PACKAGES[@]}" "${DEB_PACKAGES[@]}"; deb ;;
  package) install_missing "${BUILD_PACKAGES[@]}" "${DEB_PACKAGES[@]}"; package ;;
  web)     install_missing "${WEB_PACKAGES[@]}"; web ;;
  serve)   install_missing "${WEB_PACKAGES[@]}"; serve "$@" ;;
  *) echo "usage: $0 run | build | test [ctest args] | asan [ctest args] | deb | package | web | serve [port]" >&2
     exit 2 ;;
esac
