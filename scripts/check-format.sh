#!/usr/bin/env bash
# Fails when a C++ file git tracks is not laid out as .clang-format says, and names each one.
#   bash scripts/check-format.sh          check
#   bash scripts/check-format.sh --fix    lay the drifting files out
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$formatter" ]; then
  echo "check-format: clang-format is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
drift=()
while IFS= read -r f; do
  "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1 || drift+=("$f")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#drift[@]} -eq 0 ]; then
  exit 0
fi
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${drift[@]}"
  printf 'laid out: %s\n' "${drift[@]}"
  exit 0
fi
echo "Not laid out as .clang-format says (bash scripts/check-format.sh --fix):" >&2
printf '  %s\n' "${drift[@]}" >&2
exit 1
