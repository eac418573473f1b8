#!/usr/bin/env bash
# Runs clang-tidy with the checks of the repo's .clang-tidy over the project's own sources in a
# build's compile database, several files at once, and fails on any finding. Each finding is
# printed once, even when a header shows it to many files.
#
#   scripts/gates/tidy.sh [BUILD_DIR] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-build}"
jobs="${2:-$(nproc)}"
# clang-tidy 19 or later reads all of the code (floating-point template arguments among it).
tidy="${CLANG_TIDY:-clang-tidy-19}"
[[ "$build" = /* ]] || build="$root/$build"
db="$build/compile_commands.json"
if [[ ! -f "$db" ]]; then
  echo "tidy gate: no compile database at $db (configure the build first)" >&2
  exit 1
fi

# The project's own translation units: what the database lists under the source folders.
mapfile -t files < <(python3 - "$db" "$root" <<'EOF'
import json, os, sys
db, root = sys.argv[1], os.path.realpath(sys.argv[2])
own = ("app", "engine", "game", "tools", "tests", "bench")
seen = set()
for entry in json.load(open(db)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] in own and path not in seen and os.path.exists(path):
        seen.add(path)
        print(path)
EOF
)

out=$(mktemp)
trap 'rm -f "$out"' EXIT
header_filter="^${root}/(app|engine|game|tools|tests|bench)/"
status=0
printf '%s\0' "${files[@]}" |
  xargs -0 -n 2 -P "$jobs" "$tidy" -p "$build" --quiet --extra-arg=-Wno-error --header-filter="$header_filter" >"$out" 2>&1 ||
  status=$?

findings=$(grep -E '^/.*: (warning|error): ' "$out" | sed "s|^${root}/||" | sort -u || true)
if [[ -n "$findings" ]]; then
  echo "$findings"
  echo "tidy gate: $(echo "$findings" | wc -l) finding(s) in ${#files[@]} files" >&2
  exit 1
fi
if [[ $status -ne 0 ]]; then
  cat "$out" >&2
  echo "tidy gate: clang-tidy failed (status $status) without a finding to show" >&2
  exit 1
fi
echo "tidy gate: ${#files[@]} files, no finding"
