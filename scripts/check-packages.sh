#!/usr/bin/env bash
# Builds Quendrel's Debian packages and checks them as a user would meet
# them, on this machine (as root: it installs and removes them again):
#   - lintian reports no error on any package; desktop-file-validate accepts
#     every desktop entry; demo/res/make_icon.py still draws the committed icons;
#   - apt-get installs the three packages; examples/two_charts builds against
#     the installed libquendrel-dev with find_package and with pkg-config and
#     runs headless; the installed quendrel runs headless, and on an X server
#     its window's class is the name of its desktop entry;
#   - man pages, desktop entries and icons are where they belong;
#   - removing the packages leaves nothing of them behind;
#   - a library-only build, top-level or as a subdirectory of another
#     project, configures with GoogleTest and Google Benchmark hidden and
#     never asks for them, cairo or a resource compiler.
#
#   scripts/check-packages.sh
#
# QUENDREL_CHECK_DIR overrides the scratch folder (build/check-packages).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scratch="${QUENDREL_CHECK_DIR:-$root/build/check-packages}"
packages=(libquendrel1 libquendrel-dev quendrel)
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "check-packages: $*" >&2
    exit 1
}
step() { echo "-- $*"; }

if [ "$(id -u)" -ne 0 ]; then
    fail "run as root: the packages are installed and removed again"
fi
for pkg in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        fail "$pkg is installed already; remove it first (apt-get purge ${packages[*]})"
    fi
done

step "building the packages"
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
rm -rf build/package/packages
cpack --preset package >/dev/null
debs=()
for pkg in "${packages[@]}"; do
    deb=$(ls build/package/packages/"${pkg}"_*_"$(dpkg --print-architecture)".deb)
    debs+=("$deb")
done
printf '   %s\n' "${debs[@]##*/}"

step "lintian"
status=0
lintian --fail-on error --display-info "${debs[@]}" >"$scratch/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian reports errors"

step "desktop entries and icons"
dpkg-deb -x "${debs[2]}" "$scratch/programs"
entries=("$scratch"/programs/usr/share/applications/*.desktop)
[ -e "${entries[0]}" ] || fail "the quendrel package has no desktop entry"
desktop-file-validate "${entries[@]}"
mkdir -p "$scratch/icons"
python3 demo/res/make_icon.py "$scratch/icons/quendrel.ico"
cmp demo/res/quendrel.ico "$scratch/icons/quendrel.ico" ||
    fail "demo/res/make_icon.py no longer draws demo/res/quendrel.ico"
for size in 16 32 48 256; do
    icon=hicolor/${size}x${size}/apps/quendrel.png
    cmp "demo/res/$icon" "$scratch/icons/$icon" || fail "demo/res/make_icon.py no longer draws demo/res/$icon"
done

step "apt-get install ./…deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[@]/#/./}" \
    >"$scratch/apt-install.log" 2>&1 || { cat "$scratch/apt-install.log"; fail "apt-get install failed"; }
# (Whole outputs go through grep: with pipefail, a grep that stops at its
# first match would fail the pipe.)
ldconfig -p | grep 'libquendrel\.so\.1 ' >/dev/null || fail "ldconfig does not know libquendrel.so.1"
for pkg in "${packages[@]}"; do
    dpkg -L "$pkg" >"$scratch/$pkg.files"
done

step "what the packages install"
# A container may leave out /usr/share/man (dpkg's path-exclude); the
# package's own list says what it holds all the same.
expect() { # package path
    grep -qx "$2" "$scratch/$1.files" || fail "$1 does not install $2"
    case "$2" in
    /usr/share/man/*) dpkg-deb -c "$(ls build/package/packages/"$1"_*.deb)" | grep " \.$2\$" >/dev/null ||
        fail "the $1 package holds no $2" ;;
    *) [ -e "$2" ] || fail "$2 is listed for $1 but not there" ;;
    esac
}
expect libquendrel1 /usr/lib/x86_64-linux-gnu/libquendrel.so.1
expect libquendrel-dev /usr/lib/x86_64-linux-gnu/libquendrel.so
expect libquendrel-dev /usr/lib/x86_64-linux-gnu/libquendrel_main.a
expect libquendrel-dev /usr/lib/x86_64-linux-gnu/pkgconfig/quendrel.pc
expect libquendrel-dev /usr/lib/x86_64-linux-gnu/cmake/Quendrel/QuendrelConfig.cmake
expect libquendrel-dev /usr/include/quendrel/chart/strip_chart_ctrl.h
expect libquendrel-dev /usr/include/quendrel/platform/afx/afx_embedded.h
# The host adapters of examples/ stay examples: no toolkit of theirs is
# asked for by any package.
for deb in "${debs[@]}"; do
    if dpkg-deb -f "$deb" Depends | grep -iE 'qt6|gtk|imgui|libgl'; then
        fail "${deb##*/} depends on a host adapter's toolkit (above)"
    fi
done
programs=(quendrel quendrel-plot)
for program in "${programs[@]}"; do
    expect quendrel "/usr/bin/$program"
    expect quendrel "/usr/share/man/man1/$program.1.gz"
    expect quendrel "/usr/share/applications/$program.desktop"
done
for size in 16 32 48 256; do
    expect quendrel "/usr/share/icons/hicolor/${size}x${size}/apps/quendrel.png"
done
for pkg in "${packages[@]}"; do
    expect "$pkg" "/usr/share/doc/$pkg/copyright"
    expect "$pkg" "/usr/share/doc/$pkg/changelog.Debian.gz"
done

# two_charts repeats its timers for as long as its window is open, so on the
# headless backend it runs until it is stopped: two seconds of that (ended by
# timeout, status 124) show that it runs.
run_two_charts() { # program
    local status=0
    QUENDREL_BACKEND=headless timeout 2 "$1" || status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || fail "$1 ended with status $status"
    ldd "$1" | grep -E '=> (/usr)?/lib/x86_64-linux-gnu/libquendrel\.so\.1 ' >/dev/null ||
        fail "$1 does not use the installed libquendrel.so.1"
}

step "what libquendrel.so.1 exports"
# The global namespace is the interface; of quendrel:: only the two calls
# that code compiled into programs makes (cmake/libquendrel.map).
nm -DC --defined-only /usr/lib/x86_64-linux-gnu/libquendrel.so.1 | cut -d' ' -f3- >"$scratch/exports"
grep -c . "$scratch/exports" | sed 's/^/   /; s/$/ symbols/'
# A name is inside a namespace when it, or what follows its return type or
# "typeinfo for" and the like, begins with it (not a parameter's type).
if grep -E '^([^(]* )?(quendrel|chart_model|std|__gnu_cxx)::' "$scratch/exports" |
    grep -vE '^quendrel::(res::register_resources|backend::install_backend_from_environment)\(' ; then
    fail "libquendrel.so.1 exports the internals above"
fi

step "the embedding face is exported"
for call in 'CEmbeddedSurface::Create(int, int)' 'AfxPumpReady()' 'AfxGetWakeDescriptor()' \
    'AfxCreateEmbeddedBackend()'; do
    grep -qF "$call" "$scratch/exports" || fail "libquendrel.so.1 does not export $call"
done

step "examples/embed_sdl with find_package"
cmake -S examples/embed_sdl -B "$scratch/embed_sdl-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    >/dev/null
cmake --build "$scratch/embed_sdl-cmake" >/dev/null
ldd "$scratch/embed_sdl-cmake/embed_sdl" | grep -q 'libquendrel\.so\.1 ' ||
    fail "embed_sdl does not use the installed libquendrel.so.1"

step "examples/two_charts with find_package"
cmake -S examples/two_charts -B "$scratch/two_charts-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    >/dev/null
cmake --build "$scratch/two_charts-cmake" >/dev/null
run_two_charts "$scratch/two_charts-cmake/two_charts"

step "examples/two_charts with pkg-config"
cp -r examples/two_charts "$scratch/two_charts-pkg-config"
make -s -C "$scratch/two_charts-pkg-config" >/dev/null
run_two_charts "$scratch/two_charts-pkg-config/two_charts"

step "the installed quendrel"
# Headless, the demonstration runs on the real clock until it is told to
# stop; SIGTERM ends it in order, with status 0.
QUENDREL_BACKEND=headless quendrel &
pid=$!
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "quendrel, headless, ended with status $status after SIGTERM"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY quendrel --version) ||
    fail "quendrel --version ended with status $?"
[ "$version" = "quendrel 1.0.0" ] || fail "quendrel --version printed '$version'"

step "the installed quendrel-plot"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY quendrel-plot --version) ||
    fail "quendrel-plot --version ended with status $?"
[ "$version" = "quendrel-plot 1.0.0" ] || fail "quendrel-plot --version printed '$version'"
seq 200 | env -u DISPLAY quendrel-plot --exit-at-end --png "$scratch/seq.png" ||
    fail "quendrel-plot --png ended with status $?"
file "$scratch/seq.png" | grep -q 'PNG image data' || fail "quendrel-plot --png wrote no PNG"
ldd /usr/bin/quendrel-plot | grep -q 'libquendrel\.so\.1 ' || fail "quendrel-plot does not use libquendrel.so.1"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
    source scripts/xvfb.sh
    xvfb_start "$scratch/display" "$scratch/xvfb.log"
    quendrel &
    pid=$!
    window=$(xvfb_find_window '^Quendrel$' "$pid") || window=""
    class=$([ -n "$window" ] && xprop -id "$window" WM_CLASS || true)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    xvfb_stop
    wanted=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/quendrel.desktop)
    [ "$class" = "WM_CLASS(STRING) = \"$wanted\", \"$wanted\"" ] ||
        fail "quendrel's window has '$class', its desktop entry wants '$wanted'"
fi

step "removing the packages"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "${packages[@]}" >"$scratch/apt-purge.log" 2>&1 ||
    { cat "$scratch/apt-purge.log"; fail "apt-get purge failed"; }
for pkg in "${packages[@]}"; do
    if dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'installed'; then
        fail "$pkg is still installed"
    fi
    while read -r path; do
        # Folders such as /usr/share/applications belong to others as well.
        if [ -e "$path" ] && [ ! -d "$path" ]; then
            fail "$path of $pkg is left behind"
        fi
    done <"$scratch/$pkg.files"
done
for folder in /usr/include/quendrel /usr/lib/x86_64-linux-gnu/cmake/Quendrel \
    /usr/share/doc/libquendrel1 /usr/share/doc/libquendrel-dev /usr/share/doc/quendrel; do
    [ ! -e "$folder" ] || fail "$folder is left behind"
done
if ldconfig -p | grep 'libquendrel\.so\.1 ' >/dev/null; then
    fail "ldconfig still knows libquendrel.so.1"
fi

step "a library-only build asks for nothing it does not use"
hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=TRUE)
never_found() { # build folder
    if grep -E '^(GTest_DIR|benchmark_DIR|CAIRO_[A-Z_]*|QUENDREL_LLVM_RC|QUENDREL_WINDRES)[:=]' \
        "$1/CMakeCache.txt"; then
        fail "the library-only configure in $1 looked for the above"
    fi
}
cmake -S . -B "$scratch/library-only" -G Ninja -DQUENDREL_BUILD_TESTS=OFF \
    -DQUENDREL_BUILD_BENCH=OFF -DQUENDREL_BUILD_EXAMPLES=OFF -DQUENDREL_BUILD_PROGRAMS=OFF \
    --no-warn-unused-cli "${hidden[@]}" >/dev/null
never_found "$scratch/library-only"
mkdir -p "$scratch/uses-quendrel"
cat >"$scratch/uses-quendrel/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(UsesQuendrel LANGUAGES CXX)
add_subdirectory("$root" quendrel)
add_executable(uses_quendrel "$root/examples/two_charts/two_charts.cpp")
target_link_libraries(uses_quendrel PRIVATE Quendrel::quendrel)
EOF
cmake -S "$scratch/uses-quendrel" -B "$scratch/uses-quendrel/build" -G Ninja --no-warn-unused-cli "${hidden[@]}" \
    >/dev/null
never_found "$scratch/uses-quendrel/build"

echo "check-packages: all checks passed"
