#!/usr/bin/env bash
# Compiles every source file of the tree on its own, as a build without the unity batches
# does, as far as the compiler's checks go (-fsyntax-only: no code is made): a file that does
# not include what it uses fails here, where the test command's batches would hide it, and so
# does a warning of the compiler's front end. Configures build-alone/ for its commands.
# With files named (check-sources-alone.sh FILE...), checks those alone. With --all, checks
# the whole tree. Without either, checks the sources changed since the commit named in
# .ci/sources-alone-base (where the whole tree last passed) and those that include a header
# changed since then: on two cores without a compiler cache the whole tree takes half an hour,
# more than CI can give it. When that commit is not in the history (a shallow clone), the whole
# tree is checked. After a passing --all run, name its commit in that file.
#
# When build/ is configured as the test command's unity build, the files that it compiles on
# their own anyway (each batch's first, and those it leaves out of the batches) are left to
# it: the test command builds every one of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-alone
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

all=0
if [ "${1:-}" = --all ]; then
  all=1
  shift
fi
declare -A named=()
for file in "$@"; do
  file=$(realpath -m "$file")
  [ -f "$file" ] || { echo "FAIL: no such file: $file" >&2; exit 1; }
  named[$file]=1
done

# The sources changed since the last whole pass, and those including a header changed since.
declare -A changed=()
base=$(cat "$root/.ci/sources-alone-base" 2>/dev/null || true)
if [ $all -eq 0 ] && [ ${#named[@]} -eq 0 ] && [ -n "$base" ] &&
  git -C "$root" cat-file -e "$base^{commit}" 2>/dev/null; then
  while IFS= read -r path; do
    case $path in
      *.cpp) [ -f "$root/$path" ] && changed[$root/$path]=1 ;;
      *.h)
        while IFS= read -r includer; do
          changed[$root/$includer]=1
        done < <(cd "$root" && grep -rlE --include='*.cpp' \
                   "^#include [\"<]([^\">]*/)?$(basename "$path" | sed 's/\./\\./g')[\">]" src tests bench || true)
        ;;
    esac
  done < <(git -C "$root" diff --name-only "$base" HEAD -- src tests bench)
  changed[none]=1 # marks the mode even when nothing changed
  echo "checking the sources changed since ${base:0:12} and the includers of its changed headers"
fi

declare -A unity_alone=()
if [ ${#named[@]} -eq 0 ] && compgen -G "$root/build/CMakeFiles/*/Unity/unity_*_cxx.cxx" >/dev/null; then
  for batch in "$root"/build/CMakeFiles/*/Unity/unity_*_cxx.cxx; do
    first=$(sed -n 's/^#include "\(.*\)"$/\1/p' "$batch" | head -n 1)
    unity_alone[$first]=1
  done
  while read -r file; do
    unity_alone[$file]=1
  done < <(ninja -C "$root/build" -t commands | grep -oE " -c $root/(src|tests|bench)/[^ ]+\.cpp$" |
           sed 's/^ -c //')
fi

# The build's compile command of each source of the tree (generated code left out), checking
# only, without object or dependency files. The compiler cache keeps each check that passed,
# so that a later run checks only what changed, from any clone: paths under the tree count
# from the build folder, and the tree's place in the test programs' own paths does not matter
# to a check.
while IFS= read -r command; do
  source=${command##* }
  if [ ${#named[@]} -gt 0 ]; then
    [ -z "${named[$source]:-}" ] || printf '%s\n' "$command"
  elif [ ${#changed[@]} -gt 0 ] && [ -z "${changed[$source]:-}" ]; then
    continue
  elif [ -z "${unity_alone[$source]:-}" ]; then
    printf '%s\n' "$command"
  fi
done < <(ninja -C "$dir" -t commands | grep -E " -c $root/(src|tests|bench)/[^ ]+\.cpp$") |
  sed -E "s/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c / -fsyntax-only -Werror -c /
          s|=\\\\\"$root/|=\\\\\"/source/|g" >"$dir/check-commands"
export CCACHE_BASEDIR=$root
total=$(ninja -C "$dir" -t commands | grep -cE " -c $root/(src|tests|bench)/[^ ]+\.cpp$" || true)
checked=$(wc -l <"$dir/check-commands")
[ "$total" -gt 0 ] || { echo "FAIL: no compile commands in $dir" >&2; exit 1; }
if [ ${#named[@]} -gt 0 ]; then
  [ "$checked" -eq ${#named[@]} ] || { echo "FAIL: not every file named is a source file of the build" >&2; exit 1; }
  total=$checked
fi

# Each failure prints the compiler's words and then names its file.
# shellcheck disable=SC2016
if (cd "$dir" && xargs -d '\n' -P "$(nproc)" -n 1 sh -c '
      out=$(eval "$1" 2>&1) && exit 0
      printf "%s\n" "$out" >&2
      echo "FAIL: does not compile on its own: ${1##* }" >&2
      exit 1' sh <check-commands); then
  if [ ${#changed[@]} -gt 0 ]; then
    echo "the $checked sources changed since the last whole pass, or including a changed header," \
         "compile on their own"
  else
    echo "each of the $total source files compiles on its own ($checked checked here," \
         "$((total - checked)) by the test command's build)"
  fi
else
  echo "FAIL: not every one of the $total source files compiles on its own (above)" >&2
  exit 1
fi
