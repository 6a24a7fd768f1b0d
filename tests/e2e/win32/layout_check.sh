# Sourced by the Win32 window tests, after they define fail().
#
# Every control of a window apart from every other, and wide enough for its text at its
# own font with padding, as read_texts measures them: $1 is read_texts' output, $2 the
# window, $3 the fewest controls it must have measured (default 1).
check_layout() {
  local problems
  problems=$(awk -v what="$2" -v fewest="${3:-1}" '
    $1 == "layout" { n++; id[n] = $2; l[n] = $3; t[n] = $4; r[n] = $5; b[n] = $6; need[n] = $7 }
    END {
      if (n < fewest) printf "%s: only %d controls were measured\n", what, n
      for (i = 1; i <= n; i++) {
        if (need[i] > r[i] - l[i])
          printf "%s: control %s at %d,%d needs %d pixels for its text, and has %d\n", what, id[i], l[i], t[i], need[i], r[i] - l[i]
        for (j = i + 1; j <= n; j++)
          if (l[i] < r[j] && l[j] < r[i] && t[i] < b[j] && t[j] < b[i])
            printf "%s: controls %s at %d,%d and %s at %d,%d overlap\n", what, id[i], l[i], t[i], id[j], l[j], t[j]
      }
    }' <<<"$1")
  if [[ -n $problems ]]; then
    while IFS= read -r line; do fail "$line"; done <<<"$problems"
  else
    echo "ok: $2: no control overlaps another, and every text fits its control"
  fi
}
