# A file that another program rewrites over and over while ctview loads and shows it, as a
# whole new content (cp, which cuts the file short first) and in place (writes over its
# bytes): in filter mode and in the viewer, every run ends with the output, a page or an
# error report, never with a crash or a sanitizer's report.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

runs_per_case=15
# Large enough to be cut in several pieces at once; one file of long lines and one of short
# ones, so that a mix of the two puts line ends where the other had none.
long_line=$(printf 'a%.0s' $(seq 98))
yes "$long_line" | head -n 160000 | sed 's/$/\r/' >long.txt
yes 'bb' | head -n 4000000 | sed 's/$/\r/' >short.txt

rewriter=
stop_rewriter() {
    if [[ -n "$rewriter" ]]; then
        kill "$rewriter" 2>/dev/null
        wait "$rewriter" 2>/dev/null
    fi
    rewriter=
}
trap 'stop_rewriter; e2e_cleanup' EXIT

# start_rewriter copy|in-place: rewrites shown.txt with the two contents in turn until
# stopped.
start_rewriter() {
    cp long.txt shown.txt
    if [[ $1 == copy ]]; then
        (while :; do cp short.txt shown.txt; cp long.txt shown.txt; done) &
    else
        (while :; do
            dd if=short.txt of=shown.txt conv=notrunc bs=1M status=none
            dd if=long.txt of=shown.txt conv=notrunc bs=1M status=none
        done) &
    fi
    rewriter=$!
}

# A report of a sanitizer, or of anything but a load failure, fails the run.
check_errors() {
    local what=$1 file=$2
    if grep -qE 'Sanitizer|runtime error|LeakSanitizer' "$file"; then
        e2e_fail "$what: $(head -c 2000 "$file")"
    fi
    if [[ -s "$file" ]] && ! grep -qE '^Error (70|15) in shown\.txt' "$file"; then
        e2e_fail "$what: unexpected report: $(head -c 500 "$file")"
    fi
}

filter_runs() {
    local how=$1 run status
    for run in $(seq "$runs_per_case"); do
        : >filter.err
        "$E2E_BUILD/ctview" shown.txt >filter.out 2>filter.err
        status=$?
        check_errors "filter, $how, run $run (status $status)" filter.err
        case $status in
            0) [[ -s filter.err ]] && e2e_fail "filter, $how, run $run: status 0 with a report" ;;
            1) [[ -s filter.err ]] || e2e_fail "filter, $how, run $run: status 1 without a report" ;;
            *) e2e_fail "filter, $how, run $run: status $status" ;;
        esac
    done
    echo "filter mode, rewritten by $how: ok"
}

# The pane's shell reports how the viewer ended and stays, so that a run that ends at once
# leaves its status to be read.
cat >run_viewer.sh <<SCRIPT
'$E2E_BUILD/ctview' shown.txt 2>viewer.err
echo "exit=\$?"
read -r _
SCRIPT

# The viewer's page shows, or the run has ended (with the error report, as checked after).
page_or_end() {
    e2e_shows 'exit=' || [[ "$(e2e_display '#{alternate_on}')" == 1 ]]
}

viewer_status() { e2e_capture | sed -n 's/^exit=\([0-9]*\)$/\1/p' | tail -n 1; }

viewer_runs() {
    local how=$1 run status
    for run in $(seq "$runs_per_case"); do
        e2e_stop_server
        : >viewer.err
        e2e_start_command "cd '$E2E_WORK' && exec bash run_viewer.sh" COLORTERM=
        e2e_poll "$E2E_TIMEOUT" "viewer, $how, run $run: a page or the end" page_or_end
        e2e_shows 'exit=' || e2e_keys Escape
        e2e_wait_for 'exit='
        status=$(viewer_status)
        check_errors "viewer, $how, run $run (status $status)" viewer.err
        case $status in
            0) ;;
            1) [[ -s viewer.err ]] || e2e_fail "viewer, $how, run $run: status 1 without a report" ;;
            *) e2e_fail "viewer, $how, run $run: status $status" ;;
        esac
    done
    echo "viewer, rewritten by $how: ok"
}

for how in copy in-place; do
    start_rewriter "$how"
    filter_runs "$how"
    viewer_runs "$how"
    stop_rewriter
done
