# Sourced by the set-up scripts: installs the Debian packages Quendrel builds,
# runs and tests with, when they are missing.

QUENDREL_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-extra libpng-dev
    llvm clang libclang-rt-14-dev
    libgtest-dev googletest libbenchmark-dev libcairo2-dev
    xvfb xdotool imagemagick x11-utils locales-all valgrind iputils-ping
)

quendrel_install_missing() {
    local missing=()
    local pkg
    for pkg in "${QUENDREL_PACKAGES[@]}"; do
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
