#!/usr/bin/env bash
# Runs clang-tidy with the checks of the repo's .clang-tidy over the project's own sources in a
# build's compile database, several files at once, and fails on any finding. Each finding is
# printed once, even when a header shows it to many files.
#
#   scripts/gates/tidy.sh [BUILD_DIR] [JOBS] [SINCE]
#
# With SINCE (a git revision, e.g. main) only the translation units changed since the commit where
# the current branch left SINCE are checked, committed or not: each changed source file, and for
# each changed header the source file of the same name and every one that includes it, as the
# dependency files of the last build list them (make check's quick pass).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-build}"
jobs="${2:-$(nproc)}"
since="${3:-}"
# clang-tidy 19 or later reads all of the code (floating-point template arguments among it).
tidy="${CLANG_TIDY:-clang-tidy-19}"
[[ "$build" = /* ]] || build="$root/$build"
db="$build/compile_commands.json"
if [[ ! -f "$db" ]]; then
  echo "tidy gate: no compile database at $db (configure the build first)" >&2
  exit 1
fi

changed=""
if [[ -n "$since" ]]; then
  base=$(git -C "$root" merge-base "$since" HEAD)
  changed=$( { git -C "$root" diff --name-only "$base" -- '*.cpp' '*.h';
               git -C "$root" ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
  if [[ -z "$changed" ]]; then
    echo "tidy gate: no C++ file changed since $since"
    exit 0
  fi
fi

# The project's own translation units: what the database lists under the source folders (with
# SINCE, only the changed ones).
mapfile -t files < <(CHANGED="$changed" python3 - "$db" "$root" <<'EOF'
import json, os, shlex, sys
db, root = sys.argv[1], os.path.realpath(sys.argv[2])
own = ("app", "engine", "game", "tools", "tests", "bench")
changed = [c for c in os.environ["CHANGED"].splitlines() if c]
headers = [c for c in changed if c.endswith(".h")]
wanted = {os.path.splitext(c)[0] + ".cpp" for c in changed} if changed else None


changed_headers = {os.path.realpath(os.path.join(root, h)) for h in headers}


def includes_changed_header(entry, path):
    """Whether the translation unit includes a changed header, directly or not: by the dependency
    file its last compile wrote, or, before any compile, by its own include lines."""
    if not changed_headers:
        return False
    words = shlex.split(entry.get("command", "")) or entry.get("arguments", [])
    output = entry.get("output") or next((b for a, b in zip(words, words[1:]) if a == "-o"), None)
    if output:
        try:
            deps = open(os.path.join(entry["directory"], output + ".d"), encoding="utf-8").read()
            listed = {os.path.realpath(os.path.join(entry["directory"], d))
                      for d in deps.replace("\\\n", " ").split() if not d.endswith(":")}
            return bool(listed & changed_headers)
        except OSError:
            pass
    try:
        text = open(path, encoding="utf-8").read()
    except OSError:
        return False
    return any('#include "%s"' % h in text or '#include "%s"' % h[len("tests/"):] in text for h in headers)


seen = set()
for entry in json.load(open(db)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if wanted is not None and rel not in wanted and not includes_changed_header(entry, path):
        continue
    if rel.split(os.sep)[0] in own and path not in seen and os.path.exists(path):
        seen.add(path)
        print(path)
EOF
)
if [[ ${#files[@]} -eq 0 ]]; then
  echo "tidy gate: no translation unit among the files changed since $since"
  exit 0
fi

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
