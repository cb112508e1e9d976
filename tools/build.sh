# Sourced by ./run and ./check, which set $root. Progress goes to standard error.

# install_packages LIST: installs those packages of the list file that are missing.
install_packages() {
    local package missing=() as_root=()
    for package in $(grep -v '^#' "$1"); do
        dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Installing ${missing[*]}"
    if ((EUID != 0)); then
        command -v sudo >/dev/null || { echo "Installing needs root: run this as root, or install sudo" && return 1; }
        as_root=(sudo)
    fi
    "${as_root[@]}" apt-get update -qq
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
} >&2

# build PRESET [TARGET]: builds in build/PRESET.
build() {
    install_packages "$root/tools/packages.txt"
    [[ -f $root/build/$1/build.ninja ]] || cmake -S "$root" --preset "$1" --log-level=WARNING
    cmake --build "$root/build/$1" --target "${2:-all}"
} >&2
