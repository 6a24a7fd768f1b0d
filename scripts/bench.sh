#!/usr/bin/env bash
# Whole-process benchmark of quillmarsh-cli: each list at the full range against `cp` of
# a file of the same bytes, offset 99999999 against offset 0, a request of ten million
# rows against `cp` of its bytes, searches over 100 million positions (`find`) against a
# plain one-core loop (on every core, and on one), the searches players ask most against
# the ★ search on one core and over every count on two cores, a search that a limit ends
# early against a short one, UTF-8 output with and without a name that has no mapping, the
# peak resident memory of every run, and the web edition's command line (WebAssembly under
# Node, build-web/) against the native one on one core.
# Runs of the two programs alternate, so that a change in the machine's load hits both,
# each after a sync; each figure is the median over the runs. Not part of the tests.
#
#   scripts/bench.sh [runs] [long-runs] [find-runs]
#                                            (defaults 30, 5 and 5; 0 leaves out the
#                                            ten-million-row requests or the searches)
#   QUILLMARSH_BUILD=build-bench scripts/bench.sh   another build folder (default build)
#   BENCH_LISTS="fixed dome" scripts/bench.sh       some lists only
#   JOBS=n scripts/bench.sh                         n compile jobs (default: one per core);
#                                            the searches measured use every core all the same
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/jobs.sh
runs=${1:-30}
long_runs=${2:-5}
find_runs=${3:-5}
build=${QUILLMARSH_BUILD:-build}
lists=${BENCH_LISTS:-"fixed wild egg egg-final delivery dome"}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target quillmarsh-cli plain_colour_loop >/dev/null
cli="$root/$build/quillmarsh-cli"
plain_loop="$root/$build/bench/plain_colour_loop"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmarsh-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
for slot in $(seq 0 11); do printf 'slot%02d\r\n' "$slot"; done >yasei.txt

request=(--seed=0123456789ABCDEF --omote-id=12345 --ura-id=54321)
full=(--first=0 --last=9990)
ten_million=(--first=-9999999 --offset=9999999 --last=9990)

list_args() {  # list name as this script knows it -> the command line's arguments
    case $1 in
        egg-final) echo egg --final-only ;;
        *) echo "$1" ;;
    esac
}

# Microseconds that a command takes, start to exit, its output thrown away.
elapsed_us() {
    local start=$EPOCHREALTIME end
    "$@" >/dev/null
    end=$EPOCHREALTIME
    echo $(( ${end/./} - ${start/./} ))
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# compare RUNS "label" -- command A -- command B: alternates A and B, prints the medians
# of A, of B and of the ratio A/B taken pair by pair.
compare() {
    local n=$1 label=$2
    shift 3
    local a=() b=()
    while [[ $1 != -- ]]; do a+=("$1"); shift; done
    shift
    b=("$@")
    local ta tb ratios=() times_a=() times_b=()
    for ((i = 0; i < n; i++)); do
        # Each run starts with the disk quiet: no run pays for the write-back of the one before.
        sync
        ta=$(elapsed_us "${a[@]}")
        sync
        tb=$(elapsed_us "${b[@]}")
        times_a+=("$ta")
        times_b+=("$tb")
        ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN {printf "%.4f", a / b}')")
    done
    local ma mb mr
    ma=$(printf '%s\n' "${times_a[@]}" | median)
    mb=$(printf '%s\n' "${times_b[@]}" | median)
    mr=$(printf '%s\n' "${ratios[@]}" | median)
    printf '%-34s %10.1f ms %10.1f ms %8.3f\n' "$label" "$(awk -v t="$ma" 'BEGIN {print t / 1000}')" \
        "$(awk -v t="$mb" 'BEGIN {print t / 1000}')" "$mr"
    echo "$mr" >"$work/last-ratio"
    echo "$ma $mb" >"$work/last-medians"
}

peak_rss_kb() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}

verdict() {  # ratio limit -> ok / MISSED, or - when not measured
    awk -v r="$1" -v l="$2" 'BEGIN {print (r == "nan") ? "-" : (r <= l) ? "ok" : "MISSED"}'
}

echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo), $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs: $runs (ten-million-row requests: $long_runs)"
echo
printf '%-34s %13s %13s %8s\n' "comparison" "median A" "median B" "A/B"

declare -A summary
for list in $lists; do
    read -r -a args <<<"$(list_args "$list")"
    "$cli" "${args[@]}" "${request[@]}" "${full[@]}" --output=list.txt >/dev/null
    cp list.txt same-bytes.txt
    bytes=$(stat -c %s list.txt)
    compare "$runs" "$list full range vs cp ($((bytes / 1024)) KiB)" -- \
        "$cli" "${args[@]}" "${request[@]}" "${full[@]}" --output=list.txt -- cp same-bytes.txt copy.txt
    summary[$list.full]=$(cat "$work/last-ratio")
    compare "$runs" "$list offset 99999999 vs 0" -- \
        "$cli" "${args[@]}" "${request[@]}" --first=0 --last=9990 --offset=99999999 --output=list.txt -- \
        "$cli" "${args[@]}" "${request[@]}" --first=0 --last=9990 --offset=0 --output=list.txt
    summary[$list.offset]=$(cat "$work/last-ratio")
    summary[$list.rss]=$(peak_rss_kb "$cli" "${args[@]}" "${request[@]}" "${full[@]}" --output=list.txt)
done
rm -f list.txt same-bytes.txt copy.txt

((long_runs > 0)) || lists_long=""
for list in ${lists_long-$lists}; do
    read -r -a args <<<"$(list_args "$list")"
    "$cli" "${args[@]}" "${request[@]}" "${ten_million[@]}" --output=long.txt >/dev/null
    cp long.txt same-bytes.txt
    bytes=$(stat -c %s long.txt)
    compare "$long_runs" "$list 10M rows vs cp ($((bytes / 1048576)) MiB)" -- \
        "$cli" "${args[@]}" "${request[@]}" "${ten_million[@]}" --output=long.txt -- cp same-bytes.txt copy.txt
    summary[$list.long]=$(cat "$work/last-ratio")
    summary[$list.long_rss]=$(peak_rss_kb "$cli" "${args[@]}" "${request[@]}" "${ten_million[@]}" --output=long.txt)
    rm -f long.txt same-bytes.txt copy.txt
done

# The wild list as UTF-8 (ten million rows) with a yasei.txt whose first name holds a
# character that has no mapping (the bytes 85 40), against the same names
# without it: a character that becomes U+FFFD costs one character's work.
if ((long_runs > 0)); then
    mkdir -p mapped unmapped
    cp yasei.txt mapped/
    { printf 'slot\x85\x40\r\n'; tail -n +2 yasei.txt; } >unmapped/yasei.txt
    utf8_wild=(wild "${request[@]}" "${ten_million[@]}" --encoding=utf-8 --output="$work/long.txt")
    compare "$long_runs" "wild utf-8 10M, unmapped vs mapped" -- \
        env -C unmapped "$cli" "${utf8_wild[@]}" -- env -C mapped "$cli" "${utf8_wild[@]}"
    summary[utf8.unmapped]=$(cat "$work/last-ratio")
    rm -rf mapped unmapped long.txt
fi

# Searches that keep few rows: bound by computing rows, measured against one core's loop
# over the same positions with the same colour test, and against each other.
if ((find_runs > 0)); then
    hundred_million=(--from=0 --to=99999999)
    find_fixed=("$cli" find fixed --star "${request[@]}" "${hundred_million[@]}" --output=found.txt)
    compare "$find_runs" "find fixed --star 100M vs plain loop" -- "${find_fixed[@]}" -- \
        "$plain_loop" 0123456789ABCDEF 0 99999999 12345 54321
    summary[find.fixed]=$(cat "$work/last-ratio")
    for view in final per-step; do
        boxes=()
        [[ $view == final ]] && boxes=(--final-only)
        compare "$find_runs" "find egg $view --star vs fixed" -- \
            "$cli" find egg "${boxes[@]}" --star "${request[@]}" "${hundred_million[@]}" --output=found.txt -- \
            "${find_fixed[@]}"
        summary[find.egg-$view]=$(cat "$work/last-ratio")
        summary[find.egg-$view.rss]=$(peak_rss_kb "$cli" find egg "${boxes[@]}" --star "${request[@]}" "${hundred_million[@]}" --output=found.txt)
    done
    summary[find.rss]=$(peak_rss_kb "${find_fixed[@]}")
    # One core, as a player's machine with few cores meets a search: the last core of the machine.
    core=$(($(nproc) - 1))
    compare "$find_runs" "one core: find fixed --star vs loop" -- taskset -c "$core" "${find_fixed[@]}" -- \
        taskset -c "$core" "$plain_loop" 0123456789ABCDEF 0 99999999 12345 54321
    summary[find.one-core]=$(cat "$work/last-ratio")
    # The questions players ask most, each against the ★ search on the same core over the
    # same counts; then each over every count on two cores, as a small laptop has.
    asked=("dome --lineup=0,1,2" "egg --final-only --nature=3,10 --inherit=S,A" "wild --slot=12 --nature=3 --sync"
           "delivery --min=31,0,31,31,31,31")
    for question in "${asked[@]}"; do
        read -r -a filter <<<"$question"
        compare "$find_runs" "one core: ${filter[0]} vs fixed --star" -- \
            taskset -c "$core" "$cli" find "${filter[@]}" "${request[@]}" "${hundred_million[@]}" --output=found.txt -- \
            taskset -c "$core" "${find_fixed[@]}"
        summary[asked.${filter[0]}]=$(cat "$work/last-ratio")
        summary[asked.${filter[0]}.rows]=$(taskset -c "$core" "$cli" find "${filter[@]}" "${request[@]}" "${hundred_million[@]}" --output=found.txt)
    done
    # The web edition: the ★ and the dome line-up searches in WebAssembly under Node against
    # the native program, both on the same core; then both over no count, so that the
    # search itself is told apart from the start of each program (Node's own is most of it).
    web_cli=${QUILLMARSH_WEB_CLI:-$root/build-web/quillmarsh-cli.js}
    if [[ ! -f $web_cli ]] && command -v emcmake >/dev/null; then
        bash "$root/scripts/web.sh" --no-serve >/dev/null
    fi
    if [[ -f $web_cli ]]; then
        for question in "fixed --star" "dome --lineup=0,1,2"; do
            read -r -a filter <<<"$question"
            web=(taskset -c "$core" node "$web_cli" find "${filter[@]}" "${request[@]}" --output=found.txt)
            here=(taskset -c "$core" "$cli" find "${filter[@]}" "${request[@]}" --output=found.txt)
            compare "$find_runs" "one core: wasm ${filter[0]} vs native" -- "${web[@]}" "${hundred_million[@]}" -- \
                "${here[@]}" "${hundred_million[@]}"
            summary[web.${filter[0]}]=$(cat "$work/last-ratio")
            read -r web_whole here_whole <"$work/last-medians"
            compare "$find_runs" "one core: wasm ${filter[0]} no count" -- "${web[@]}" --from=0 --to=0 -- \
                "${here[@]}" --from=0 --to=0
            read -r web_start here_start <"$work/last-medians"
            summary[web.${filter[0]}.search]=$(awk -v a="$web_whole" -v a0="$web_start" -v b="$here_whole" -v b0="$here_start" \
                'BEGIN {printf "%.3f", (a - a0) / (b - b0)}')
            summary[web.${filter[0]}.start]=$(awk -v t="$web_start" 'BEGIN {printf "%.0f", t / 1000}')
        done
    fi
    two_cores="$((core - 1)),$core"
    every_count=(--from=0 --to=2147483647)
    for question in "fixed --star" "${asked[@]}"; do
        read -r -a filter <<<"$question"
        times=()
        for ((i = 0; i < find_runs; i++)); do
            sync
            times+=("$(elapsed_us taskset -c "$two_cores" "$cli" find "${filter[@]}" "${request[@]}" "${every_count[@]}" --output=found.txt)")
        done
        summary[whole.${filter[0]}]=$(printf '%s\n' "${times[@]}" | median)
        summary[whole.${filter[0]}.bytes]=$(stat -c %s found.txt)
    done
    # The next colour-variant egg: the first lies within the first 100000 counts, so a limit
    # of one over every count must cost about what the first 200000 counts do.
    next_egg=("$cli" find egg --final-only --star --limit=1 "${request[@]}" --from=0 --output=found.txt)
    "${next_egg[@]}" --to=2147483647 | grep -Eq 'at count [0-9]{1,5};' || { echo "the first egg is not within 100000 counts" >&2; exit 1; }
    compare "$find_runs" "--limit=1 over 2^31 vs 200000 counts" -- "${next_egg[@]}" --to=2147483647 -- \
        "${next_egg[@]}" --to=200000
    summary[find.limit]=$(cat "$work/last-ratio")
    rm -f found.txt
    echo
    echo "find fixed --star / plain loop: ${summary[find.fixed]} $(verdict "${summary[find.fixed]}" 0.5) (target <= 0.5)"
    echo "one core, find fixed --star / plain loop: ${summary[find.one-core]} $(verdict "${summary[find.one-core]}" 1.5) (target <= 1.5)"
    echo "--limit=1 over counts 0 to 2147483647 / over 0 to 200000: ${summary[find.limit]} $(verdict "${summary[find.limit]}" 3.0) (target <= 3)"
    for question in "${asked[@]}"; do
        read -r -a filter <<<"$question"
        echo "one core, find $question / find fixed --star: ${summary[asked.${filter[0]}]}" \
            "$(verdict "${summary[asked.${filter[0]}]}" 1.5) (target <= 1.5, never above 3: $(verdict "${summary[asked.${filter[0]}]}" 3.0));" \
            "${summary[asked.${filter[0]}.rows]#found.txt: }"
    done
    for question in "fixed --star" "${asked[@]}"; do
        read -r -a filter <<<"$question"
        echo "two cores, counts 0 to 2147483647, find $question:" \
            "$(awk -v t="${summary[whole.${filter[0]}]}" 'BEGIN {printf "%.2f s", t / 1e6}')," \
            "$((summary[whole.${filter[0]}.bytes] / 1048576)) MiB written"
    done
    for view in final per-step; do
        echo "find egg $view --star / find fixed --star: ${summary[find.egg-$view]} $(verdict "${summary[find.egg-$view]}" 4.0) (target <= 4)," \
            "peak RSS ${summary[find.egg-$view.rss]} KiB"
    done
    for question in "fixed --star" "dome --lineup=0,1,2"; do
        read -r -a filter <<<"$question"
        [[ -n ${summary[web.${filter[0]}]:-} ]] || continue
        echo "one core, find $question over 100M, WebAssembly (Node) / native: the search ${summary[web.${filter[0]}.search]}" \
            "$(verdict "${summary[web.${filter[0]}.search]}" 2.0) (target <= 2); the whole program ${summary[web.${filter[0]}]}," \
            "of which Node's start and the engine's load ${summary[web.${filter[0]}.start]} ms"
    done
    echo "find fixed --star peak RSS: ${summary[find.rss]} KiB $(verdict "${summary[find.rss]}" 5120) (target <= 4096 KiB plus 1 MiB of piece buffers)"
fi

echo
printf '%-10s %12s %12s %12s %14s %14s\n' list "full/cp" "offset" "10M/cp" "RSS full KiB" "RSS 10M KiB"
for list in $lists; do
    summary[$list.long]=${summary[$list.long]:-nan} summary[$list.long_rss]=${summary[$list.long_rss]:-nan}
    printf '%-10s %7.3f %-4s %7.3f %-4s %7.3f %-4s %9s %-4s %9s %-4s\n' "$list" \
        "${summary[$list.full]}" "$(verdict "${summary[$list.full]}" 1.5)" \
        "${summary[$list.offset]}" "$(verdict "${summary[$list.offset]}" 1.1)" \
        "${summary[$list.long]}" "$(verdict "${summary[$list.long]}" 2.0)" \
        "${summary[$list.rss]}" "$(verdict "${summary[$list.rss]}" 4096)" \
        "${summary[$list.long_rss]}" "$(verdict "${summary[$list.long_rss]}" 4096)"
done
echo "targets: full range <= 1.5x cp, offset 99999999 <= 1.1x offset 0, 10M rows <= 2x cp, peak RSS <= 4096 KiB"
if ((long_runs > 0)); then
    echo "wild utf-8, a name with an unmapped character / without: ${summary[utf8.unmapped]}" \
        "$(verdict "${summary[utf8.unmapped]}" 1.5) (target <= 1.5)"
fi
