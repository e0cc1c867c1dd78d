# Shared by start.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${INKSKIFF_BUILD_DIR:-$TOP/build}

# Installs the Debian packages given as arguments that are not installed yet.
ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

BUILD_PACKAGES=(g++ make cmake pkg-config qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libqt5sql5-psql libsodium-dev
                libxlsxwriter-dev libcsv-dev libzint-dev libsqlite3-dev libminizip-dev libqt5charts5-dev libqt5svg5-dev
                fonts-wqy-microhei qttranslations5-l10n)

# Configures and builds the given targets, everything when none is given.
build() {
    cmake -S "$TOP" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$BUILD" -j"$(nproc)" "${targets[@]}"
}

# The documents folder as the toolkit finds it (XDG user dirs, else ~/Documents).
documents_dir() {
    local conf="${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs" line=""
    [ -f "$conf" ] && line=$(grep -E '^XDG_DOCUMENTS_DIR=' "$conf" | tail -n1 || true)
    if [ -n "$line" ]; then
        line=${line#XDG_DOCUMENTS_DIR=}
        line=${line%\"}; line=${line#\"}
        echo "${line/\$HOME/$HOME}"
    else
        echo "$HOME/Documents"
    fi
}
