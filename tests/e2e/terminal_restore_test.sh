# Every ending leaves the terminal as it was found: the modes (stty -g the same before and
# after), the alternate screen left with the earlier screen content back, the cursor
# shown, the colours reset. Esc ends with status 0, Ctrl-C with 130, SIGTERM and SIGHUP
# as those signals do; Ctrl-Z suspends with the terminal restored and fg redraws the page.
# Without a terminal to read keys from, a clear message and status 1.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8

for n in $(seq 1 60); do printf 'Zeile %d\r\n' "$n"; done >"$E2E_WORK/view.txt"

# The viewer under a plain shell that neither resets the terminal nor gives up its command
# list when the viewer dies of a signal: a caught signal is back to its default action in
# the viewer, and the shell just goes on to report.
cat >"$E2E_WORK/run_viewer.sh" <<'SCRIPT'
trap : INT TERM HUP
stty -g >modes.before
echo marker-before
ctview view.txt
echo "exit=$?"
stty -g >modes.after
read -r _ # keeps the pane alive for the checks
SCRIPT

# Starts the viewer on view.txt and waits for its page on the alternate screen.
start_viewer() {
    e2e_stop_server
    rm -f "$E2E_WORK/modes.before" "$E2E_WORK/modes.after"
    e2e_start_command "cd '$E2E_WORK' && PATH='$E2E_BUILD':\$PATH exec bash run_viewer.sh" COLORTERM=
    wait_for_viewer
}

wait_for_viewer() {
    e2e_wait_display '#{alternate_on}' 1
    e2e_wait_for 'Zeile 1'
    e2e_expect_equal "cursor while viewing" 0 "$(e2e_display '#{cursor_flag}')"
}

# The terminal after the viewer ended with STATUS.
expect_restored() {
    local ending=$1 status=$2
    e2e_wait_for_line "exit=$status"
    e2e_wait_file "$E2E_WORK/modes.after"
    cmp -s "$E2E_WORK/modes.before" "$E2E_WORK/modes.after" ||
        e2e_fail "$ending: modes $(cat "$E2E_WORK/modes.before") became $(cat "$E2E_WORK/modes.after")"
    e2e_expect_equal "$ending: alternate screen" 0 "$(e2e_display '#{alternate_on}')"
    e2e_expect_equal "$ending: cursor shown" 1 "$(e2e_display '#{cursor_flag}')"
    e2e_shows marker-before || e2e_fail "$ending: the earlier screen content is gone"
    e2e_shows 'Zeile 1' && e2e_fail "$ending: the page is still on the screen"
    e2e_capture_colour | grep -qE $'\e\\[[0-9;]*[1-9][0-9;]*m' &&
        e2e_fail "$ending: colours left set: $(e2e_capture_colour | grep -E $'\e\\[' | cat -v)"
    echo "$ending: ok"
}

start_viewer
e2e_keys PageDown
e2e_wait_for 'Zeile 26'
e2e_keys Escape
expect_restored Esc 0

start_viewer
e2e_keys C-c
expect_restored Ctrl-C 130

start_viewer
kill -TERM "$(e2e_pid_of ctview)"
expect_restored SIGTERM 143

start_viewer
kill -HUP "$(e2e_pid_of ctview)"
expect_restored SIGHUP 129

if e2e_stops_work; then
    # Ctrl-Z needs a shell with job control: the shell gets the terminal as it was, fg brings
    # the page back.
    e2e_stop_server
    e2e_start_shell COLORTERM=
    e2e_type 'echo marker-before'
    rm -f "$E2E_WORK/modes.after"
    e2e_type 'stty -g >modes.before; ctview view.txt'
    wait_for_viewer
    e2e_keys C-z
    e2e_wait_display '#{alternate_on}' 0
    e2e_wait_for_line '$'
    e2e_expect_equal "cursor while suspended" 1 "$(e2e_display '#{cursor_flag}')"
    e2e_type 'stty -g >modes.stopped; fg; echo "exit=$?"; stty -g >modes.after'
    wait_for_viewer
    cmp -s "$E2E_WORK/modes.before" "$E2E_WORK/modes.stopped" || e2e_fail "Ctrl-Z: modes not restored"
    e2e_keys Down
    e2e_wait_for 'Zeile 26'
    e2e_keys Escape
    expect_restored "Ctrl-Z, fg, Esc" 0
else
    echo "note: Ctrl-Z not tried (the programs cannot be stopped under the wrapper)"
fi

# No terminal to read keys from: standard input is no terminal and there is no
# controlling terminal to open instead.
e2e_stop_server
e2e_start_shell
e2e_type 'setsid -w ctview view.txt </dev/null 2>err.txt; echo "exit=$?"'
e2e_wait_for_line "exit=1"
grep -q "^ctview: no terminal" "$E2E_WORK/err.txt" || e2e_fail "no terminal: message '$(cat "$E2E_WORK/err.txt")'"
e2e_expect_equal "no terminal: alternate screen" 0 "$(e2e_display '#{alternate_on}')"
echo "no terminal: ok"
