#!/usr/bin/env bash
# Fails when a C++ source or header of the project differs from what clang-format (the repo's
# .clang-format) makes of it, and names the files.
set -euo pipefail
cd "$(dirname "$0")/../.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
else
  mapfile -t files < <(find app engine game tests tools bench -name '*.cpp' -o -name '*.h' | sort)
fi
existing=()
for f in "${files[@]}"; do [[ -f "$f" ]] && existing+=("$f"); done
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
if ! printf '%s\0' "${existing[@]}" | xargs -0 -n 50 -P 4 clang-format --dry-run -Werror 2>"$tmp"; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$tmp" | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /'
  echo "format gate: run clang-format -i on the files above" >&2
  exit 1
fi
echo "format gate: ${#existing[@]} files formatted"
