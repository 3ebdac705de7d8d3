# Faults in each phase of the viewer that holds the terminal: at the too-many-colours
# message (line phase, raw mode, no alternate screen), while paging (full screen) and with
# the palette panel open.
#   - killed by SIGINT, SIGTERM and SIGHUP: the program ends at once with 128 + the signal,
#     and the terminal is exactly as found (stty -g, alternate screen off, cursor shown,
#     the earlier screen content back, the colours reset);
#   - stopped by SIGTSTP: while stopped the terminal is as found, and SIGCONT brings the
#     phase back as it was; Ctrl-Z and fg in a shell with job control do the same; Ctrl-Z
#     where nothing could resume the viewer leaves it in its phase;
#   - the window made smaller than 80 x 25 and large again: the notice, then the phase back.
# Cases that terminal_restore_test.sh and full_screen_test.sh already run while paging
# (Ctrl-C, SIGTERM, SIGHUP, Ctrl-Z and fg, the resizes) are not repeated here.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
source "$(dirname "$0")/phases.sh"
e2e_start "$1"

notice='ctview braucht 80 x 25, das Fenster hat 60 x 20'

make_phase_files

# The viewer in a foreground process group of its own, as a shell with job control starts
# it, but under a parent that neither notices its stops nor resets the terminal, and that
# reports how it ended. Only what the viewer itself does shows.
cat >foreground.pl <<'SCRIPT'
use POSIX ();
$SIG{TTOU} = 'IGNORE';
my $pid = fork() // die "fork: $!";
if ($pid == 0) {
    POSIX::setpgid(0, 0);
    POSIX::tcsetpgrp(0, $$);
    $SIG{TTOU} = 'DEFAULT';
    exec @ARGV or die "exec: $!";
}
POSIX::setpgid($pid, $pid);
POSIX::tcsetpgrp(0, $pid);
waitpid($pid, 0);
my $status = $?;
POSIX::tcsetpgrp(0, POSIX::getpgrp());
exit(($status & 127) ? 128 + ($status & 127) : $status >> 8);
SCRIPT

# run_viewer.sh FILE [direct]: "direct" runs the viewer in the shell's own process group,
# which nothing outside could resume: a stop is dropped there.
cat >run_viewer.sh <<'SCRIPT'
trap : INT TERM HUP
stty -g >modes.before
echo marker-before
if [ "${2:-}" = direct ]; then ctview "$1"; else perl foreground.pl ctview "$1"; fi
echo "exit=$?"
stty -g >modes.after
read -r _ # keeps the pane alive for the checks
SCRIPT

modes_now() { stty -g -F "$(pane_tty)"; }


# The viewer sets the raw modes a moment after what it shows (and after a resume, shows
# nothing new before its key wait), so they are waited for.
expect_raw_modes() {
    e2e_poll "$E2E_TIMEOUT" "the keys to be read raw ($1)" keys_read_raw
}

# reach_phase PHASE [direct]: the viewer in PHASE under run_viewer.sh, waiting for a key.
reach_phase() {
    local phase=$1 how=${2:-}
    local -A file_of=([message]=full.txt [paging]=view.txt [panel]=panel.txt)
    e2e_stop_server
    rm -f modes.before modes.after
    e2e_start_command \
        "cd '$E2E_WORK' && PATH='$E2E_BUILD':\$PATH exec bash run_viewer.sh ${file_of[$phase]} $how" \
        COLORTERM=truecolor
    case $phase in
        paging)
            e2e_wait_for_line '  Zeile 1'
            e2e_keys PageDown ;;
        panel)
            e2e_wait_for 'Kopf blau'
            e2e_keys P ;;
    esac
    wait_in_phase "$phase"
    e2e_wait_file modes.before
}

# Hands PHASE its key and waits for the page that follows.
take_key() {
    case $1 in
        message) e2e_keys x; e2e_wait_for 'Ende des Textes' ;;
        paging) e2e_keys Down; e2e_wait_for_line '  Zeile 27' ;;
        panel) e2e_keys x; e2e_wait_gone "$phase_panel_row"; e2e_wait_for 'Kopf blau' ;;
    esac
}

# Hands PHASE its key and ends the viewer with Esc.
finish_phase() {
    take_key "$1"
    e2e_keys Escape
}

# Waits until the screen shows PHASE as it stands before any key.
wait_in_phase() {
    case $1 in
        message)
            e2e_wait_for_line "$phase_message"
            e2e_expect_equal "message: alternate screen" 0 "$(e2e_display '#{alternate_on}')" ;;
        paging)
            e2e_wait_display '#{alternate_on}' 1
            e2e_wait_for_line '  Zeile 26'
            e2e_expect_equal "paging: cursor" 0 "$(e2e_display '#{cursor_flag}')" ;;
        panel)
            e2e_wait_display '#{alternate_on}' 1
            e2e_wait_for "$phase_panel_row"
            e2e_expect_equal "panel: cursor" 0 "$(e2e_display '#{cursor_flag}')" ;;
    esac
    expect_raw_modes "$1"
}

# expect_as_found WHAT STATUS [scrolled]: the terminal after the viewer ended with STATUS:
# as found, in the terminal's own colours. "scrolled" looks for the earlier content in the
# pane's history as well: tmux itself scrolls the top line away when a narrower window
# rewraps the line that the cursor stands on.
expect_as_found() {
    local what=$1 status=$2 row
    local -a earlier=(-S 0)
    [[ ${3:-} == scrolled ]] && earlier=(-S -)
    e2e_wait_for_line "exit=$status"
    e2e_wait_file modes.after
    cmp -s modes.before modes.after ||
        e2e_fail "$what: modes $(cat modes.before) became $(cat modes.after)"
    e2e_expect_equal "$what: alternate screen" 0 "$(e2e_display '#{alternate_on}')"
    e2e_expect_equal "$what: cursor shown" 1 "$(e2e_display '#{cursor_flag}')"
    e2e_tmux capture-pane -p "${earlier[@]}" -t "$E2E_TARGET" | grep -qx marker-before ||
        e2e_fail "$what: the earlier screen content is gone"
    e2e_shows 'Zeile' && e2e_fail "$what: the page is still on the screen"
    e2e_shows 'Ende des Textes' && e2e_fail "$what: the page is still on the screen"
    row=$(e2e_capture | grep -nx "exit=$status" | cut -d: -f1)
    e2e_expect_equal "$what: colour of the text after the viewer" "" "$(colour_at "$row" 1)"
    echo "$what: ok"
}

# Killed by each ending signal in each phase.
for phase in message paging panel; do
    for signal in INT TERM HUP; do
        # terminal_restore_test.sh ends the paging viewer with SIGTERM and SIGHUP.
        [[ $phase == paging && $signal != INT ]] && continue
        reach_phase "$phase"
        kill -s "$signal" "$(e2e_pid_of ctview)"
        expect_as_found "SIG$signal at $phase" $((128 + $(kill -l "$signal")))
    done
done

# Stopped and continued from outside, with no shell to tidy up after it: while stopped the
# terminal must be as found; continued, the phase is back and takes its key.
e2e_stops_work || echo "note: SIGTSTP, Ctrl-Z and fg not tried (no stops under the wrapper)"
for phase in message paging panel; do
    e2e_stops_work || break
    reach_phase "$phase"
    pid=$(e2e_pid_of ctview)
    kill -s TSTP "$pid"
    e2e_wait_display '#{alternate_on}' 0
    deadline=$((SECONDS + E2E_TIMEOUT))
    until [[ $(ps -o stat= -p "$pid") == T* ]]; do
        ((SECONDS < deadline)) || e2e_fail "SIGTSTP at $phase: the viewer did not stop"
        sleep 0.05
    done
    e2e_expect_equal "stopped at $phase: modes" "$(cat modes.before)" "$(modes_now)"
    e2e_expect_equal "stopped at $phase: cursor shown" 1 "$(e2e_display '#{cursor_flag}')"
    e2e_capture | grep -qx marker-before || e2e_fail "stopped at $phase: the earlier screen is not back"
    kill -s CONT "$pid"
    wait_in_phase "$phase"
    finish_phase "$phase"
    expect_as_found "SIGTSTP, SIGCONT at $phase" 0
done

# Ctrl-Z where nothing could resume the viewer: the system drops the stop, and the viewer
# must go on in its phase, not on the shell's screen with the keys echoed.
for phase in message paging panel; do
    reach_phase "$phase" direct
    e2e_keys C-z
    # Its key, read as it comes and not echoed, shows that the phase outlasted Ctrl-Z.
    take_key "$phase"
    expect_raw_modes "after Ctrl-Z at $phase"
    e2e_expect_equal "after Ctrl-Z at $phase: alternate screen" 1 "$(e2e_display '#{alternate_on}')"
    e2e_expect_equal "after Ctrl-Z at $phase: cursor" 0 "$(e2e_display '#{cursor_flag}')"
    e2e_shows '^Z' && e2e_fail "after Ctrl-Z at $phase: the key was echoed"
    e2e_keys Escape
    expect_as_found "Ctrl-Z with no shell to resume at $phase" 0
done

# Ctrl-Z and fg in a shell with job control (while paging: terminal_restore_test.sh).
for phase in message panel; do
    e2e_stops_work || break
    e2e_stop_server
    rm -f modes.before modes.stopped modes.after
    e2e_start_shell COLORTERM=truecolor
    e2e_type 'echo marker-before'
    if [[ $phase == message ]]; then
        e2e_type 'stty -g >modes.before; ctview full.txt'
    else
        e2e_type 'stty -g >modes.before; ctview panel.txt'
        e2e_wait_for 'Kopf blau'
        e2e_keys P
    fi
    wait_in_phase "$phase"
    e2e_keys C-z
    e2e_wait_display '#{alternate_on}' 0
    e2e_wait_for_line '$'
    e2e_expect_equal "Ctrl-Z at $phase: cursor shown" 1 "$(e2e_display '#{cursor_flag}')"
    e2e_type 'stty -g >modes.stopped; fg; echo "exit=$?"; stty -g >modes.after'
    [[ $phase == message ]] || wait_in_phase "$phase"
    expect_raw_modes "fg at $phase"
    cmp -s modes.before modes.stopped || e2e_fail "Ctrl-Z at $phase: modes not restored"
    e2e_keys x
    if [[ $phase == message ]]; then e2e_wait_for 'Ende des Textes'; else e2e_wait_gone "$phase_panel_row"; fi
    e2e_keys Escape
    expect_as_found "Ctrl-Z, fg at $phase" 0
done

# The window smaller than 80 x 25 and large again (while paging: full_screen_test.sh).
reach_phase message
e2e_tmux resize-window -t e2e -x 60 -y 20
# Esc is the message's key here: had the resize ended the wait instead, Esc would end
# the viewer, and the page below would never come.
e2e_keys Escape
e2e_wait_for "$notice"
e2e_shows 'Ende des Textes' && e2e_fail "resized at message: a cut-off page beside the notice"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for 'Ende des Textes'
e2e_keys Escape
expect_as_found "resized at message" 0 scrolled

reach_phase panel
e2e_tmux resize-window -t e2e -x 60 -y 20
e2e_wait_for "$notice"
e2e_shows "$phase_panel_row" && e2e_fail "resized at panel: a cut-off panel beside the notice"
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "$phase_panel_row"
e2e_wait_for 'Kopf blau'
# The resizes were no key: the panel still waits for one.
e2e_keys x
e2e_wait_gone "$phase_panel_row"
e2e_shows 'Kopf blau' || e2e_fail "resized at panel: the page is gone with the panel"
e2e_keys Escape
expect_as_found "resized at panel" 0
