#!/usr/bin/env bash
# The engine's libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer),
# built on their own in build-fuzz/ (JOBS=n: n compile jobs, default one per core).
#
#   scripts/fuzz.sh ci [seconds]       replays every committed corpus, then fuzzes each
#                                      target for a while (default 30 s, all at once)
#   scripts/fuzz.sh run SECONDS [jobs] fuzzes each target for longer, new inputs kept in
#                                      build-fuzz/corpus/<target>
#   scripts/fuzz.sh merge              minimises build-fuzz/corpus/<target> and the
#                                      committed corpus into fuzz/corpus/<target>
#   scripts/fuzz.sh build              builds the targets only
# A failed check or a sanitizer report stops the target; its input is saved as
# crash-<hash> in the folder the script names, for replaying: build-fuzz/<target>_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/jobs.sh
build=$root/build-fuzz
targets=(request config yasei lists output)
declare -A max_len=([request]=512 [config]=4096 [yasei]=8192 [lists]=700 [output]=2048)

build_targets() {
    CC=clang CXX=clang++ cmake -S fuzz -B "$build" >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
}

# fuzz_all SECONDS CORPUS-ROOT [jobs]: every target at once; fails if any target found something.
fuzz_all() {
    local seconds=$1 corpus_root=$2 jobs=${3:-1} status=0
    local scratch
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillmarsh-fuzz.XXXXXX")
    local pids=()
    for target in "${targets[@]}"; do
        mkdir -p "$corpus_root/$target" "$scratch/$target"
        local fork=()
        ((jobs > 1)) && fork=(-fork="$jobs")
        TMPDIR=$scratch/$target "$build/${target}_fuzz" "${fork[@]}" -max_total_time="$seconds" \
            -max_len="${max_len[$target]}" -timeout=60 -artifact_prefix="$scratch/$target/" \
            "$corpus_root/$target" "fuzz/corpus/$target" >"$scratch/$target.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!targets[@]}"; do
        local target=${targets[$i]}
        if wait "${pids[$i]}"; then
            echo "$target: $(grep -Eo '#[0-9]+ +DONE.*' "$scratch/$target.log" | tail -1 || tail -n 1 "$scratch/$target.log")"
        else
            status=1
            echo "$target: FAILED; log and input kept in $scratch"
            grep -E 'check failed|ERROR|SUMMARY|runtime error' "$scratch/$target.log" | head -n 5 || true
            ls "$scratch/$target"/crash-* "$scratch/$target"/timeout-* "$scratch/$target"/oom-* 2>/dev/null || true
        fi
    done
    ((status == 0)) && rm -rf "$scratch"
    return $status
}

replay_all() {
    local status=0
    for target in "${targets[@]}"; do
        local inputs=("fuzz/corpus/$target"/*)
        if "$build/${target}_fuzz" -runs=0 "fuzz/corpus/$target" >"$build/replay-$target.log" 2>&1; then
            echo "$target: replayed ${#inputs[@]} inputs"
        else
            status=1
            echo "$target: REPLAY FAILED"
            grep -E 'check failed|ERROR|SUMMARY|runtime error|Running' "$build/replay-$target.log" | tail -n 5
        fi
    done
    return $status
}

case ${1:-} in
    build) build_targets ;;
    ci)
        build_targets
        replay_all
        work=$(mktemp -d "${TMPDIR:-/tmp}/quillmarsh-fuzz-ci.XXXXXX")
        trap 'rm -rf "$work"' EXIT
        fuzz_all "${2:-30}" "$work"
        ;;
    run)
        build_targets
        fuzz_all "${2:?seconds}" "$build/corpus" "${3:-1}"
        ;;
    merge)
        build_targets
        for target in "${targets[@]}"; do
            mkdir -p "$build/corpus/$target" "fuzz/corpus/$target"
            merged=$(mktemp -d)
            "$build/${target}_fuzz" -merge=1 -max_len="${max_len[$target]}" "$merged" "fuzz/corpus/$target" \
                "$build/corpus/$target" >"$build/merge-$target.log" 2>&1
            rm -f "fuzz/corpus/$target"/*
            cp "$merged"/* "fuzz/corpus/$target/"
            rm -rf "$merged"
            echo "$target: $(ls "fuzz/corpus/$target" | wc -l) inputs, $(du -sk "fuzz/corpus/$target" | cut -f1) KiB"
        done
        ;;
    *)
        sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
