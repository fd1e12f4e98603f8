#!/bin/sh
# Builds the Debian package of 솔빛 (optional; the two set-up commands do not need it):
# installs what is missing, builds build-package/ from scratch in release mode and runs
# cpack. The package lands in build-package/ as solbit_VERSION_ARCH.deb; install it with
#   sudo apt-get install ./build-package/solbit_*.deb
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
sh "$ROOT/tools/install-deps.sh"
rm -rf "$ROOT/build-package"
cmake -S "$ROOT" -B "$ROOT/build-package" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$ROOT/build-package" -j2
(cd "$ROOT/build-package" && cpack -G DEB)
ls -l "$ROOT"/build-package/solbit_*.deb
