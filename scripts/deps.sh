# Sourced by the set-up scripts: installs the Debian packages Quendrel needs,
# when they are missing.
#
#   quendrel_install_missing build        what builds and runs the library
#                                         and the programs
#   quendrel_install_missing build test   and what the tests, benchmarks,
#                                         fuzzing and packaging checks need

# Building libquendrel and the programs, and running them.
QUENDREL_BUILD_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libx11-dev libxext-dev libfreetype-dev libfontconfig-dev libpng-dev
    libsimdjson-dev
    llvm
    fonts-liberation fonts-dejavu-extra
)

# The tests, benchmarks, fuzzing, the memcheck run and the packaging checks,
# and the toolkits the host adapters of examples/ are built and run with.
QUENDREL_TEST_PACKAGES=(
    clang libclang-rt-14-dev clang-tidy python3-yaml
    libgtest-dev googletest libbenchmark-dev libcairo2-dev
    xvfb xdotool imagemagick x11-utils locales-all valgrind iputils-ping
    dpkg-dev file lintian desktop-file-utils python3
    qt6-base-dev libgtk-4-dev libimgui-dev libgl-dev libgl1-mesa-dri
)

quendrel_install_missing() {
    local sets=("$@")
    if [ ${#sets[@]} -eq 0 ]; then
        sets=(build test)
    fi
    local wanted=()
    local set
    for set in "${sets[@]}"; do
        case "$set" in
        build) wanted+=("${QUENDREL_BUILD_PACKAGES[@]}") ;;
        test) wanted+=("${QUENDREL_TEST_PACKAGES[@]}") ;;
        *)
            echo "quendrel_install_missing: no package set '$set' (build, test)" >&2
            return 2
            ;;
        esac
    done
    local missing=()
    local pkg
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}
