#!/usr/bin/env bash
# Fails when the GoogleTest program, run under Wine, holds a test that none of the
# registered filters (the remaining arguments) would run.
set -euo pipefail
program=$1
shift
listing=$(wine "$program" --gtest_list_tests </dev/null | tr -d '\r')
suite=
held=0
unregistered=0
while IFS= read -r line; do
  line=${line%%  #*}  # "  # GetParam() = ..." and "  # TypeParam = ..." notes
  if [[ $line != "  "* ]]; then
    suite=$line
    continue
  fi
  name=$suite${line#  }
  [[ $name == *DISABLED_* ]] && continue
  held=$((held + 1))
  for filter in "$@"; do
    # shellcheck disable=SC2053  # the filter is a pattern, as GoogleTest reads it
    [[ $name == $filter ]] && continue 2
  done
  echo "not registered: $name" >&2
  unregistered=$((unregistered + 1))
done <<<"$listing"
echo "$held tests in the program, $# registered, $unregistered not registered"
((held > 0 && unregistered == 0))
