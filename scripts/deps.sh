#!/usr/bin/env bash
# Installs the Debian packages a step needs when they are missing.
#   scripts/deps.sh build|test|bench|fuzz|python|format ...
# Uses apt-get (through sudo when not root). Does nothing when all is there.
set -euo pipefail

want=()
need_locale=0
for group in "$@"; do
  case "$group" in
    build) want+=(cmake g++ make libpugixml-dev) ;;
    test)  want+=(cmake g++ make libpugixml-dev libgtest-dev locales pkg-config); need_locale=1 ;;
    bench) want+=(cmake g++ make libpugixml-dev libbenchmark-dev zlib1g-dev libboost-math-dev libfftw3-dev
                  libopenblas-dev liblapack-dev liblapacke-dev libeigen3-dev python3-scipy) ;;
    fuzz)  want+=(clang libclang-rt-14-dev) ;;
    python) want+=(pybind11-dev python3-dev python3-numpy python3-scipy python3-pytest python3-dask
                   python3-distributed) ;;
    format) want+=(clang-format git) ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 || {
    as_root apt-get update >/dev/null
    as_root apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null
  }
fi

# The locale tests need a locale with a decimal comma.
if [ "$need_locale" = 1 ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
  fi
fi
