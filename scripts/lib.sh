# shellcheck shell=bash disable=SC2034
# Shared by scripts/setup and scripts/test: packages, build configurations, summaries.
# Source it; it sets ORVI_ROOT and ORVI_BUILD_ROOT and defines the orvi_* functions.

set -euo pipefail

ORVI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ORVI_BUILD_ROOT="${ORVI_BUILD_ROOT:-$ORVI_ROOT/build}"
ORVI_JOBS="${ORVI_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Debian packages for building and testing on Linux, and for the Windows cross build under Wine.
ORVI_NATIVE_PACKAGES=(cmake ninja-build g++ pkg-config python3 libhidapi-dev libssl-dev doxygen
                      googletest libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
                      liblcms2-dev libcpp-httplib-dev)
# Real CGATS files (the CIE illuminants and patch sets of Debian's colord) for the file readers' tests.
ORVI_NATIVE_PACKAGES+=(colord-data)
# The release build also renders the tool's pictures in headless Chromium.
ORVI_RELEASE_PACKAGES=(chromium)
# Its man page is rendered and checked there too (groff, mandoc).
ORVI_RELEASE_PACKAGES+=(groff-base mandoc)
# dpkg-dev unpacks Debian's lcms2 and cpp-httplib source packages, which the Windows build compiles.
ORVI_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 clang-14 lld-14 llvm-14
                       dpkg-dev)
# For building the Debian packages and checking them (scripts/package-test).
ORVI_PACKAGING_PACKAGES=(dpkg-dev file lintian python3-pip python3-setuptools python3-wheel)

# Every log line carries the minutes and seconds since the run began (the first script that
# sourced this file; the scripts it starts share its start), so a log shows where the time goes.
if [[ -z "${ORVI_RUN_START:-}" ]]; then
    ORVI_RUN_START="$(date +%s)"
    export ORVI_RUN_START
fi

orvi_log() {
    local elapsed=$(($(date +%s) - ORVI_RUN_START))
    printf '\n=== [%02d:%02d] %s\n' $((elapsed / 60)) $((elapsed % 60)) "$*"
}

# The packages of the arguments that are not installed.
orvi_missing_packages() {
    local package status
    for package in "$@"; do
        status="$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)"
        if [[ "$status" != installed ]]; then
            printf '%s\n' "$package"
        fi
    done
}

# Install what is missing: apt-get as root; otherwise print the command to run and stop.
orvi_require_packages() {
    local missing
    if ! command -v dpkg-query >/dev/null; then
        echo "Not a Debian system: install the equivalents of: $*" >&2
        return 0
    fi
    mapfile -t missing < <(orvi_missing_packages "$@")
    if ((${#missing[@]} == 0)); then
        return 0
    fi
    if [[ "$(id -u)" != 0 ]]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    orvi_log "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if [[ "${ORVI_APT_UPDATED:-0}" != 1 ]]; then
        apt-get update -q
        export ORVI_APT_UPDATED=1
    fi
    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

# Build directory and CMake options of each configuration, one option a line (a value may hold
# spaces).
orvi_build_dir() {
    printf '%s/%s\n' "$ORVI_BUILD_ROOT" "$1"
}

orvi_configure_options() {
    case "$1" in
    # No precompiled header (tests/CMakeLists.txt): with it GCC 12 would not warn of out-of-bounds
    # string copies in the test suites.
    release) printf '%s\n' -DCMAKE_BUILD_TYPE=Release -DORVI_BUILD_BENCH=ON -DORVI_CHECK_DOCS=ON -DORVI_RENDER_TESTS=ON \
        -DORVI_PRECOMPILE_HEADERS=OFF ;;
    # Line tables only (-g1): the sanitizers' reports name file and line, and full debug
    # information would cost a tenth of the build.
    sanitize) printf '%s\n' -DCMAKE_BUILD_TYPE=Debug -DORVI_SANITIZE=ON -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 ;;
    # ThreadSanitizer: the library, the virtual instrument and the suites that drive them from
    # several threads, and liborvi-colour's suite, optimised since instrumented code runs several
    # times slower (-O1 builds in two thirds of the time of -O2), line tables only as for
    # sanitize; no precompiled header, as for release.
    tsan) printf '%s\n' -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DORVI_SANITIZE_THREAD=ON -DORVI_BUILD_TOOLS=OFF \
        -DORVI_BUILD_EXAMPLES=OFF "-DORVI_TEST_SUITES=threads;interface;sim;colourlib" \
        -DORVI_PRECOMPILE_HEADERS=OFF ;;
    windows) printf '%s\n' -DCMAKE_BUILD_TYPE=Release "-DCMAKE_TOOLCHAIN_FILE=$ORVI_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DORVI_MSVC_IMPORT_LIBRARIES=ON -DORVI_GTEST_SOURCE_DIR=/usr/src/googletest ;;
    *)
        echo "unknown configuration: $1" >&2
        return 1
        ;;
    esac
}

# The deb-src twins of the system's own apt sources (the same archives and suites).
orvi_deb_src_sources() {
    local kind="$1" file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*."$kind"; do
        [[ -f "$file" ]] || continue
        if [[ "$kind" == list ]]; then
            sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file"
        else
            sed 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb-src/' "$file"
            echo
        fi
    done
}

# A Debian source package, unpacked once into the build root as sources/NAME/source: Debian has
# no MinGW packages of Little CMS and cpp-httplib, so the Windows build compiles these sources.
# A private apt configuration reads the source indexes, so the system's apt setup stays as it is
# and root is not needed. Arguments: the source package, a file of it that shows it is there.
orvi_fetch_debian_source() {
    local name="$1" marker="$2"
    local root="$ORVI_BUILD_ROOT/sources/$name"
    if [[ -f "$root/source/$marker" ]]; then
        return 0
    fi
    orvi_log "Fetching Debian's $name source package into $root"
    rm -rf "$root"
    mkdir -p "$root/apt/lists/partial" "$root/apt/cache/archives/partial" "$root/apt/parts" \
        "$root/download"
    orvi_deb_src_sources list >"$root/apt/parts/deb-src.list"
    orvi_deb_src_sources sources >"$root/apt/parts/deb-src.sources"
    local apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$root/apt/parts"
               -o "Dir::State::Lists=$root/apt/lists" -o "Dir::Cache=$root/apt/cache")
    "${apt[@]}" update && (cd "$root/download" && "${apt[@]}" source "$name") || return 1
    local unpacked
    unpacked="$(find "$root/download" -mindepth 1 -maxdepth 1 -type d -name "$name-*" | head -n 1)"
    [[ -n "$unpacked" ]] && mv "$unpacked" "$root/source"
}

# CLI11 is header-only, but its CMake package names the host's /usr/include, which the MinGW
# compiler must not search: the cross build gets a prefix of its own holding only CLI11.
orvi_cli11_prefix() {
    local prefix="$ORVI_BUILD_ROOT/sources/cli11"
    mkdir -p "$prefix/include" "$prefix/share/cmake"
    ln -sfn /usr/include/CLI "$prefix/include/CLI"
    ln -sfn /usr/share/cmake/CLI11 "$prefix/share/cmake/CLI11"
    printf '%s\n' "$prefix"
}

# Configure and build one configuration (incrementally when it was built before); extra
# arguments go to cmake --build.
orvi_build() {
    local config="$1"
    shift
    local dir options=()
    dir="$(orvi_build_dir "$config")"
    orvi_configure_options "$config" >/dev/null || return 1
    mapfile -t options < <(orvi_configure_options "$config")
    if [[ "$config" == windows ]]; then
        orvi_fetch_debian_source lcms2 src/cmscgats.c || return 1
        orvi_fetch_debian_source cpp-httplib httplib.h || return 1
        options+=("-DORVI_LCMS2_SOURCE_DIR=$ORVI_BUILD_ROOT/sources/lcms2/source")
        options+=("-DORVI_HTTPLIB_SOURCE_DIR=$ORVI_BUILD_ROOT/sources/cpp-httplib/source")
        options+=("-DCLI11_DIR=$(orvi_cli11_prefix)/share/cmake/CLI11")
    fi
    orvi_log "Building $config in $dir"
    mkdir -p "$dir"
    local log="$dir/build.log" status=0
    {
        cmake -S "$ORVI_ROOT" -B "$dir" -G Ninja -DORVI_WERROR=ON "${options[@]}" &&
            cmake --build "$dir" --parallel "$ORVI_JOBS" "$@"
    } >"$log" 2>&1 || status=$?
    # The console gets what is not a progress line: warnings and errors in full.
    grep -v -E '^\[[0-9]+/[0-9]+\] |^-- ' "$log" || true
    if ((status == 0)); then
        echo "built $config (log: $log)"
    else
        echo "building $config FAILED (log: $log)"
    fi
    return "$status"
}

# Run the suite of one configuration. Every test's line goes to a log file; the console shows
# CTest's summary (skipped tests named at its end) and, after a failure, the failing tests again
# with their output in full.
orvi_ctest() {
    local dir log status=0
    dir="$(orvi_build_dir "$1")"
    log="$dir/test.log"
    orvi_log "Testing $1 (every test's line: $log)"
    mkdir -p "$dir"
    orvi_ctest_run "$dir" --parallel "$ORVI_JOBS" --no-tests=error >"$log" 2>&1 || status=$?
    # The summary: from CTest's "N% tests passed" line to the end (failed and skipped named).
    sed -n '/tests passed, /,$p' "$log"
    if ((status != 0)); then
        if grep -q 'tests passed, ' "$log"; then
            orvi_log "Failed tests of $1, again, with their output"
            orvi_ctest_run "$dir" --rerun-failed --output-on-failure || true
        else
            cat "$log" # CTest itself failed: show all it said
        fi
    fi
    return "$status"
}

orvi_ctest_run() {
    local dir="$1"
    shift
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
        TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
        ctest --test-dir "$dir" --output-on-failure "$@"
}
