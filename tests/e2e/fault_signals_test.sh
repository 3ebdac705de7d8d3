# Every catchable signal whose default action ends a process, sent in each phase that holds
# the terminal (the too-many-colours message, paging, the palette panel open): the viewer
# ends as that signal ends a process (status 128 + its number) and leaves the terminal as
# found: stty -g the same, alternate screen off, cursor shown, the earlier screen content
# back, the colours reset. SIGINT, SIGTERM and SIGHUP: fault_viewer_test.sh.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
source "$(dirname "$0")/phases.sh"
e2e_start "$1"


make_phase_files

# The viewer under a plain shell that reports how it ended and resets nothing. No core
# files from the signals that dump one.
cat >run_viewer.sh <<'SCRIPT'
ulimit -c 0
stty -g >modes.before
echo marker-before
ctview "$1"
echo "exit=$?"
stty -g >modes.after
read -r _ # keeps the pane alive for the checks
SCRIPT


# reach_phase PHASE: the viewer in PHASE, with the keys read raw, waiting for a key.
reach_phase() {
    local phase=$1
    local -A file_of=([message]=full.txt [paging]=view.txt [panel]=panel.txt)
    e2e_stop_server
    rm -f modes.before modes.after
    e2e_start_command \
        "cd '$E2E_WORK' && PATH='$E2E_BUILD':\$PATH exec bash run_viewer.sh ${file_of[$phase]}" \
        COLORTERM=truecolor
    case $phase in
        message)
            e2e_wait_for_line "$phase_message" ;;
        paging)
            e2e_wait_display '#{alternate_on}' 1
            e2e_wait_for_line '  Zeile 1' ;;
        panel)
            e2e_wait_for 'Kopf blau'
            e2e_keys P
            e2e_wait_for "$phase_panel_row" ;;
    esac
    e2e_poll "$E2E_TIMEOUT" "the keys to be read raw ($phase)" keys_read_raw
    e2e_wait_file modes.before
}

# expect_as_found WHAT STATUS: the terminal after the viewer ended with STATUS.
expect_as_found() {
    local what=$1 status=$2 row
    e2e_wait_for_line "exit=$status"
    e2e_wait_file modes.after
    cmp -s modes.before modes.after ||
        e2e_fail "$what: modes $(cat modes.before) became $(cat modes.after)"
    e2e_expect_equal "$what: alternate screen" 0 "$(e2e_display '#{alternate_on}')"
    e2e_expect_equal "$what: cursor shown" 1 "$(e2e_display '#{cursor_flag}')"
    e2e_capture | grep -qx marker-before || e2e_fail "$what: the earlier screen content is gone"
    e2e_shows 'Zeile' && e2e_fail "$what: the page is still on the screen"
    row=$(e2e_capture | grep -nx "exit=$status" | cut -d: -f1)
    e2e_expect_equal "$what: colour of the text after the viewer" "" "$(colour_at "$row" 1)"
}

# POLL is IO where both name one signal; PWR, STKFLT and the real-time signals (tried at
# both ends and in between) exist on some systems only.
signals=(QUIT PIPE USR1 USR2 ALRM VTALRM PROF XCPU XFSZ ABRT TRAP IO SYS PWR STKFLT RTMIN RTMIN+5 RTMAX)
for signal in "${signals[@]}"; do
    number=$(kill -l "$signal" 2>/dev/null) || { echo "SIG$signal: none here"; continue; }
    e2e_signal_reaches "$signal" || { echo "SIG$signal: skipped, lost under the wrapper"; continue; }
    for phase in message paging panel; do
        reach_phase "$phase"
        kill -s "$signal" "$(e2e_pid_of ctview)"
        expect_as_found "SIG$signal at $phase" $((128 + number))
    done
    echo "SIG$signal: ok"
done
