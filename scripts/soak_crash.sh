#!/bin/bash
# Crash soak: kills the program's work on files (SIGKILL) at random moments during an
# installation over an installed skin of 4,000 files, an addition of a 4,000-file package from an
# archive (replacing the package of that name) and an undo; starts it again, undoes where there
# is something to undo, and checks the QIP folder byte for byte (a SHA-256 manifest of every
# path, with kinds and permissions) against the states before and after the work, and that
# nothing hidden of the work is left in the QIP folder or the per-user undo store.
#
#   bash scripts/soak_crash.sh [BUILD_FOLDER] [RUNS_PER_PHASE]     (defaults: build-tests, 50)
#
# The work runs in bench/soak_worker (the windows' steps without the windows). Prints the
# figures of each phase; exits non-zero when any run ends in a wrong state or with a leftover.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build-tests}" && pwd)
runs=${2:-50}
cmake --build "$build" --target soak_worker lumeno_program_folder >/dev/null
worker=$build/bench/soak_worker
program=$build/Lumeno
staging_name='Для установки через Lumeno'
files=4000

work=$(mktemp -d /tmp/lumeno-soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# A skin folder of $files pictures and a description; $2 tells the versions apart.
make_skin() {
    local folder=$1 version=$2 i n body
    mkdir -p "$folder"
    printf 'Soak skin, version %s\r\n' "$version" >"$folder/desc.txt"
    for ((i = 0; i < files; i++)); do
        n=$((i % 23 + 1))
        printf -v body "%${n}s" ""
        printf '%s' "${body// /picture $i of version $version; }" >"$folder/f$(printf %04d $i).bmp"
    done
}

# The QIP folder every run starts from: the stock skin, the skin Big.VX installed (version A),
# its package (version B) waiting in the staging folder, and QIP's current.cfg.
template=$work/template
mkdir -p "$template/QIP/Skins/$staging_name"
cp -a "$here/examples/QIP/Skins/ICQ5" "$template/QIP/Skins/"
make_skin "$template/QIP/Skins/Big.VX" A
mkdir -p "$template/QIP/Skins/Big.VX/Smilies/Animated" "$template/QIP/Skins/Big.VX/Smilies/Static"
make_skin "$template/QIP/Skins/$staging_name/Big.VX" B
printf 'ICQ5\r\n1\r\n' >"$template/QIP/Skins/current.cfg"
make_skin "$work/archive/Big.VX" C
tar -C "$work/archive" -cf "$work/Big.tar" Big.VX

run=$work/run
root=$run/QIP
store=$run/home/.local/share/Lumeno

fresh_run() {
    rm -rf "$run"
    mkdir -p "$run/home"
    cp -a "$template/QIP" "$root"
}

worker() {
    HOME=$run/home XDG_DATA_HOME=$run/home/.local/share XDG_CONFIG_HOME=$run/home/.config \
        "$worker" "$program" "$@"
}

exec_worker() {
    HOME=$run/home XDG_DATA_HOME=$run/home/.local/share XDG_CONFIG_HOME=$run/home/.config \
        exec "$worker" "$program" "$@"
}

# Every path under the QIP folder with its kind and permissions, and every file's SHA-256.
manifest() {
    (cd "$root" && find . -mindepth 1 -printf '%y %m %P\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# Hidden names the work makes: copies and whole-file writes, additions, undo records.
leftovers() {
    find "$root" "$store" \( -name '.replace-*' -o -name '.lumeno-staging-*' -o -name '.new-*' \
        -o -name '*.undo-link' \) -print 2>/dev/null | wc -l
}

# The undo store holds only finished records (a manifest and saved copies, or an addition's listing
# of its package), the damaged ones set aside, and the lock of running copies.
stray_in_store() {
    [ -d "$store" ] || { echo 0; return; }
    find "$store" -mindepth 1 -regextype posix-extended ! -path "$store/running.lock" ! -path "$store/undo" \
        ! -regex ".*/undo/[0-9]{10}(/manifest|/saved|/saved/[0-9]+|/listing)?" ! -path "$store/undo/damaged*" -print | wc -l
}

state_of() { # before, after, or partial
    local now
    now=$(manifest)
    if [ "$now" == "$1" ]; then echo before; elif [ "$now" == "$2" ]; then echo after; else echo partial; fi
}

milliseconds() { date +%s%3N; }

# Runs the worker with COMMAND… and kills it after a random delay within 110 % of $duration ms;
# sets $killed to 1 when the kill landed before it ended.
kill_at_random() {
    local delay=$((RANDOM * 32768 + RANDOM))
    delay=$((delay % (duration * 11 / 10 + 1)))
    # exec: the worker itself is the background job, so the kill reaches it and not a subshell.
    (exec_worker "$@" >/dev/null 2>&1) &
    local pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    local status=0
    wait "$pid" || status=$?
    killed=$((status == 137 ? 1 : 0))
}

report() { # phase runs killed left_by_crash leftovers wrong states...
    printf '%-8s runs %3d | killed mid-work %3d, finished first %3d | hidden files left by the kill %3d, left after restart %d | %s | wrong %d\n' "$@"
}

timed_worker() {
    local start
    start=$(milliseconds)
    worker "$@" >/dev/null
    duration=$(($(milliseconds) - start))
}

phase() {
    local phase=$1
    local killed_count=0 left_by_crash=0 left_after=0 wrong=0 n_before=0 n_after=0 n_partial=0
    local before after installed state i
    # The states before and after the work, and how long it takes whole.
    fresh_run
    before=$(manifest)
    case $phase in
    install) timed_worker install "$root" Big.VX ;;
    add) timed_worker add "$root" "$work/Big.tar" ;;
    undo)
        worker install "$root" Big.VX >/dev/null
        installed=$(manifest)
        timed_worker undo "$root"
        ;;
    esac
    after=$(manifest)
    [ "$phase" == undo ] && before=$installed
    echo "$phase: the whole work takes $duration ms (a run of the worker, start-up included)"

    for ((i = 1; i <= runs; i++)); do
        fresh_run
        [ "$phase" == undo ] && worker install "$root" Big.VX >/dev/null
        case $phase in
        install) kill_at_random install "$root" Big.VX ;;
        add) kill_at_random add "$root" "$work/Big.tar" ;;
        undo) kill_at_random undo "$root" ;;
        esac
        killed_count=$((killed_count + killed))
        [ "$(leftovers)" -gt 0 ] && left_by_crash=$((left_by_crash + 1))
        worker start "$root" >/dev/null # started again
        state=$(state_of "$before" "$after")
        case $state in before) n_before=$((n_before + 1)) ;; after) n_after=$((n_after + 1)) ;; *) n_partial=$((n_partial + 1)) ;; esac
        local left
        left=$(($(leftovers) + $(stray_in_store)))
        # An installation or an undo cut short is undone (again); an addition is whole or not there.
        if [ "$phase" != add ]; then
            worker undo "$root" >/dev/null
            left=$((left + $(leftovers) + $(stray_in_store)))
            local expected=$before
            [ "$phase" == undo ] && expected=$after
            [ "$(manifest)" == "$expected" ] || { wrong=$((wrong + 1)); echo "  run $i: not back to the state before the installation"; }
            [ -z "$(ls -A "$store/undo" 2>/dev/null | grep -v '^damaged$')" ] || { wrong=$((wrong + 1)); echo "  run $i: a record is left after the undo"; }
        elif [ "$state" == partial ]; then
            wrong=$((wrong + 1))
            echo "  run $i: the staging folder is neither as before nor as after the addition"
        fi
        [ "$left" -gt 0 ] && { left_after=$((left_after + 1)); echo "  run $i: $left leftover(s)"; find "$root" "$store" -name '.*' | head -5; }
    done
    report "$phase" "$runs" "$killed_count" $((runs - killed_count)) "$left_by_crash" "$left_after" \
        "after restart: before $n_before, after $n_after, in between $n_partial" "$wrong"
    failures=$((failures + wrong + left_after))
}

phase install
phase add
phase undo
echo "failures: $failures"
[ "$failures" -eq 0 ]
