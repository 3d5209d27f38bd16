#!/usr/bin/env bash
# Installs what the build, the program and the tests need, and only what is missing:
# the Debian packages of scripts/deps.txt, then the npm packages of package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while read -r line; do
  [[ -z "$line" || "$line" == \#* ]] && continue
  # "package|command": a command of that name already installed (Node.js from another source,
  # with its own npm) stands for the package.
  pkg=${line%%|*}
  if [[ "$line" == *"|"* ]] && command -v "${line#*|}" >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done < scripts/deps.txt

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm ci only when the installed tree is not the locked one.
if ! cmp -s package-lock.json node_modules/.wobblin-lock 2>/dev/null; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.wobblin-lock
fi
