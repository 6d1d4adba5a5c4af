#!/usr/bin/env bash
# Holds the platform's code to the naming rule of docs/naming.md with
# clang-tidy's readability-identifier-naming (rules in platform/.clang-tidy).
#
#   scripts/check-naming.sh        lists violations; exits 1 when there are any
#   scripts/check-naming.sh --fix  renames every violating name, with all its
#                                  uses in the whole tree (tests, chart, demo
#                                  included), then says what is left
#
# Needs build/release/compile_commands.json (cmake --preset release) and the
# clang-tidy package (scripts/deps.sh).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/release"
jobs="$(nproc)"

if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-naming: no $build/compile_commands.json; run: cmake --preset release" >&2
    exit 2
fi

config="$(cat "$root/platform/.clang-tidy")"
header_filter="$root/platform/.*"

# Lists violations in platform sources and the platform headers they include.
check() {
    local out
    # run-clang-tidy colours its output; the colours are taken out.
    out="$(run-clang-tidy -p "$build" -quiet -j "$jobs" -header-filter "$header_filter" \
        "$root/platform/.*\\.cpp$" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' |
        grep -E '^/.*: (warning|error): .*\[readability-identifier-naming' | sed "s|^$root/||" | sort -u || true)"
    if [ -n "$out" ]; then
        printf '%s\n' "$out"
        echo "check-naming: $(printf '%s\n' "$out" | wc -l) violation(s)" >&2
        return 1
    fi
    echo "check-naming: no violations" >&2
}

# Renames: the rule is applied to every translation unit so that uses outside
# the platform follow, but only names declared in the platform are renamed.
fix() {
    local dir
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' RETURN
    run-clang-tidy -p "$build" -quiet -j "$jobs" -config "$config" \
        -header-filter "$header_filter" -export-fixes "$dir/all.yaml" >/dev/null 2>&1 || true
    python3 - "$dir/all.yaml" "$dir/fixes/platform.yaml" "$root/platform/" <<'PY'
import os, sys, yaml
source, target, platform = sys.argv[1:]
with open(source) as f:
    doc = yaml.safe_load(f) or {}
kept = [d for d in doc.get("Diagnostics") or []
        if d.get("DiagnosticName") == "readability-identifier-naming"
        and d.get("DiagnosticMessage", {}).get("FilePath", "").startswith(platform)]
doc["Diagnostics"] = kept
os.makedirs(os.path.dirname(target), exist_ok=True)
with open(target, "w") as f:
    yaml.safe_dump(doc, f)
print(f"check-naming: {len(kept)} rename(s) to apply", file=sys.stderr)
files = sorted({r["FilePath"] for d in kept
                for r in d.get("DiagnosticMessage", {}).get("Replacements") or []})
with open(os.path.join(os.path.dirname(os.path.dirname(target)), "files"), "w") as f:
    f.write("".join(p + "\n" for p in files))
PY
    clang-apply-replacements "$dir/fixes"
    # Longer or shorter names move comments and line breaks: the touched files
    # are laid out again by the repository's .clang-format.
    if [ -s "$dir/files" ]; then
        xargs -d '\n' clang-format -i <"$dir/files"
    fi
}

case "${1:-}" in
"") check ;;
--fix)
    fix
    check || true
    ;;
*)
    echo "usage: $0 [--fix]" >&2
    exit 2
    ;;
esac
