#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need. Quick when they are
# all present already: it only calls apt-get for what is missing.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config ccache
    juce-modules-source juce-tools
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libvorbis-dev libogg-dev libflac-dev libpng-dev libjpeg-dev zlib1g-dev
    # tests and benchmarks
    googletest libgtest-dev libbenchmark-dev xvfb xauth x11-utils
    # fuzzing and thread-sanitiser builds
    clang libclang-rt-dev
    # end-to-end tests: a dummy JACK server, recorders, an LV2 host and a VST3 host
    jackd2 jack-capture jalv ardour sox python3 python3-numpy
    # window screenshots and keys sent to the real window
    imagemagick xdotool libxtst-dev
    # network namespaces of the tests' own (a failing network without touching the machine's)
    iproute2 util-linux
    # a window manager, so the window tests also run as on a desktop
    openbox
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
