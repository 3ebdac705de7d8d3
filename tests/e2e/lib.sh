# Shared harness for the end-to-end scripts: each script runs the real programs in a private
# tmux server of its own (a unique socket, no configuration file), in one 80 x 25 pane.
#
# Use:
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1"                  # build folder; sets E2E_BUILD, E2E_WORK, the trap
#   e2e_start_shell                # a plain shell in the pane, prompt "$ "
#   e2e_type "ctview nosuchfile; echo \"exit=\$?\""   # types a line and presses Enter
#   e2e_wait_for "exit=1"          # polls the pane until the text shows (deadline)
#   e2e_capture / e2e_capture_colour
# or, without a shell:
#   e2e_start_command "$E2E_BUILD/ctview file"; e2e_wait_exit; e2e_exit_status
#
# Every function fails the script through e2e_fail with a message that says what was
# expected and what the pane showed.
#
# E2E_WRAPPER, when set, is a command line that runs the programs under test, e.g.
#   E2E_WRAPPER="valgrind --error-exitcode=97 --log-file=/tmp/vg/%p.log"
# E2E_BUILD then names a folder that mirrors the build folder, with ctview and fontconv
# started through the wrapper. The wrapper must not write to the terminal.
# E2E_WRAPPER_NO_STOPS=1 says that under the wrapper a program cannot be stopped (valgrind
# never stops for SIGTSTP): e2e_stops_work is then false and the tests leave those cases out.
# E2E_WRAPPER_LOST_SIGNALS names the signals (as kill -l does, space-separated) that never
# reach a program under the wrapper (valgrind ignores SIGSTKFLT and keeps SIGRTMAX for
# itself): e2e_signal_reaches is then false for them.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SOCKET="ctview-e2e-$(basename "${0%.sh}")-$$-${RANDOM}"
E2E_TARGET="e2e:0.0"

e2e_tmux() {
    tmux -L "$E2E_SOCKET" -f /dev/null "$@"
}

e2e_cleanup() {
    e2e_tmux kill-server >/dev/null 2>&1 || true
    if [[ -n "${E2E_WORK:-}" && -d "$E2E_WORK" ]]; then rm -rf "$E2E_WORK"; fi
    if [[ -n "${E2E_WRAPPED:-}" && -d "$E2E_WRAPPED" ]]; then rm -rf "$E2E_WRAPPED"; fi
}

# e2e_wrap_programs: points E2E_BUILD at a mirror of the build folder whose ctview and
# fontconv run the real ones under E2E_WRAPPER. Readable by all, for tests that drop
# privileges.
e2e_wrap_programs() {
    local real=$E2E_BUILD program
    local -a words
    read -ra words <<<"$E2E_WRAPPER"
    E2E_WRAPPED=$(mktemp -d "${TMPDIR:-/tmp}/ctview-e2e-wrapped.XXXXXX") ||
        e2e_fail "cannot make the wrapper folder"
    chmod 755 "$E2E_WRAPPED"
    ln -s "$real"/* "$E2E_WRAPPED"/
    for program in ctview fontconv; do
        [[ -x "$real/$program" ]] || continue
        rm -f "$E2E_WRAPPED/$program"
        printf '#!/bin/sh\nexec %s %q "$@"\n' "$(printf '%q ' "${words[@]}")" \
            "$real/$program" >"$E2E_WRAPPED/$program"
        chmod 755 "$E2E_WRAPPED/$program"
    done
    E2E_BUILD=$E2E_WRAPPED
}

# e2e_stop_server: ends the server and waits until it is gone, so that the next
# e2e_start_command starts afresh (e.g. with another environment).
e2e_stop_server() {
    local answer deadline=$((SECONDS + E2E_TIMEOUT))
    e2e_tmux kill-server >/dev/null 2>&1 || true
    # A server still on its way out may take the connection and drop it.
    while :; do
        if ! answer=$(e2e_tmux list-sessions 2>&1); then
            [[ $answer == *"no server running"* || $answer == *"error connecting"* ]] && return
        fi
        ((SECONDS < deadline)) || e2e_fail "the tmux server does not end: $answer"
        sleep 0.02
    done
}

# e2e_init BUILD_DIR [PROGRAM]: checks the program under test (ctview unless named) is
# built, makes a scratch folder, sets the trap.
e2e_init() {
    E2E_BUILD=$(cd "${1:?usage: $0 <build-dir>}" && pwd) || e2e_fail "no build folder: $1"
    [[ -x "$E2E_BUILD/${2:-ctview}" ]] || e2e_fail "$E2E_BUILD/${2:-ctview} is not built"
    command -v tmux >/dev/null || e2e_fail "tmux is not installed"
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/ctview-e2e.XXXXXX")
    # The filter's colours are under test; a NO_COLOR of the caller's would turn them off.
    unset NO_COLOR
    trap e2e_cleanup EXIT
    [[ -z "${E2E_WRAPPER:-}" ]] || e2e_wrap_programs
    trap 'exit 1' INT TERM HUP
}

# e2e_start BUILD_DIR: e2e_init, then the UTF-8 locale that the screens are compared in and
# the scratch folder as the working folder, as most scripts want them.
e2e_start() {
    e2e_init "$@"
    export LC_ALL=C.UTF-8
    cd "$E2E_WORK" || e2e_fail "no scratch folder"
}

# e2e_skip REASON: ends the script as skipped (exit 77, which CTest reports as a skip, never
# as a pass), for a case this machine cannot run.
e2e_skip() {
    echo "SKIP ($(basename "$0")): $*" >&2
    exit 77
}

e2e_fail() {
    echo "FAIL ($(basename "$0")): $*" >&2
    if e2e_tmux has-session -t e2e 2>/dev/null; then
        echo "--- pane ---" >&2
        e2e_tmux capture-pane -p -t "$E2E_TARGET" >&2 || true
        echo "------------" >&2
    fi
    exit 1
}

# e2e_start_command COMMAND [ENV=VALUE...]: runs COMMAND (a shell command line) as the
# pane's own process in a new 80 x 25 session "e2e". The pane stays after the command
# ends, so its exit status can be read.
e2e_start_command() {
    local command=$1
    shift
    local -a env_args=()
    local pair
    for pair in "$@"; do env_args+=(-e "$pair"); done
    e2e_tmux new-session -d -s e2e -x 80 -y 25 "${env_args[@]}" "$command" \; \
        set-option -t e2e remain-on-exit on ||
        e2e_fail "cannot start tmux"
}

# e2e_start_shell [ENV=VALUE...]: a plain shell in the pane with the prompt "$ ", the
# programs' folder first in PATH and the scratch folder as working directory.
e2e_start_shell() {
    e2e_start_command "cd '$E2E_WORK' && PATH='$E2E_BUILD':\$PATH PS1='$ ' exec bash --norc --noprofile -i" \
        "$@"
    e2e_wait_for_line '$'
}

# e2e_type TEXT: types TEXT literally into the pane and presses Enter.
e2e_type() {
    e2e_tmux send-keys -t "$E2E_TARGET" -l "$1" || e2e_fail "send-keys failed"
    e2e_tmux send-keys -t "$E2E_TARGET" Enter || e2e_fail "send-keys failed"
}

# e2e_clear: wipes what the pane shows (tmux's own reset, not the shell's), so that a
# wait after the next command cannot be met by what an earlier one left on the screen.
# The shell may still be writing its prompt when the reset lands, so the reset is sent
# again until the pane stays empty.
e2e_reset_pane() {
    e2e_tmux send-keys -R -t "$E2E_TARGET" \; clear-history -t "$E2E_TARGET" ||
        e2e_fail "send-keys -R failed"
    [[ -z "$(e2e_capture | tr -d ' \n')" ]]
}
e2e_clear() { e2e_poll "$E2E_TIMEOUT" "the pane to clear" e2e_reset_pane; }

# e2e_keys KEY...: sends tmux key names (Escape, Up, C-c, PageDown, ...) to the pane.
e2e_keys() {
    e2e_tmux send-keys -t "$E2E_TARGET" "$@" || e2e_fail "send-keys failed"
}

# e2e_capture: the pane's text; e2e_capture_colour: the same with its SGR escapes.
e2e_capture() {
    e2e_tmux capture-pane -p -t "$E2E_TARGET"
}
e2e_capture_colour() {
    e2e_tmux capture-pane -p -e -t "$E2E_TARGET"
}

# e2e_display FORMAT: a tmux format of the pane, e.g. '#{cursor_flag}', '#{alternate_on}'.
e2e_display() {
    e2e_tmux display-message -p -t "$E2E_TARGET" "$1"
}

# e2e_shows TEXT: true when the pane shows TEXT now (a fixed string).
e2e_shows() {
    e2e_capture | grep -qF -- "$1"
}

# e2e_poll SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds; fails the
# script with "waited for WHAT" when SECONDS have passed first.
e2e_poll() {
    local deadline=$((SECONDS + $1)) what=$2
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || e2e_fail "waited for $what"
        sleep 0.05
    done
}

e2e_shows_line() { e2e_capture | grep -qxF -- "$1"; }
e2e_shows_not() { ! e2e_shows "$1"; }
e2e_display_is() { [[ "$(e2e_display "$1")" == "$2" ]]; }
e2e_file_filled() { [[ -s "$1" ]]; }

# e2e_wait_for TEXT [SECONDS]: polls until the pane shows TEXT, fails at the deadline.
e2e_wait_for() { e2e_poll "${2:-$E2E_TIMEOUT}" "'$1'" e2e_shows "$1"; }

# e2e_wait_for_line LINE [SECONDS]: polls until some whole line of the pane is LINE
# (trailing blanks aside, which capture-pane drops).
e2e_wait_for_line() { e2e_poll "${2:-$E2E_TIMEOUT}" "a line '$1'" e2e_shows_line "$1"; }

# e2e_wait_gone TEXT [SECONDS]: polls until the pane no longer shows TEXT.
e2e_wait_gone() { e2e_poll "${2:-$E2E_TIMEOUT}" "'$1' to go" e2e_shows_not "$1"; }

# e2e_wait_display FORMAT VALUE [SECONDS]: polls until the tmux format has VALUE.
e2e_wait_display() {
    e2e_poll "${3:-$E2E_TIMEOUT}" "$1 to be '$2'" e2e_display_is "$1" "$2"
}

# e2e_wait_file PATH [SECONDS]: polls until the file PATH exists and is not empty.
e2e_wait_file() { e2e_poll "${2:-$E2E_TIMEOUT}" "the file $1" e2e_file_filled "$1"; }

# e2e_wait_exit [SECONDS]: waits until the pane's command (e2e_start_command) has ended.
e2e_wait_exit() {
    e2e_wait_display '#{pane_dead}' 1 "${1:-$E2E_TIMEOUT}"
}

# e2e_exit_status: the exit status of the pane's ended command; a command killed by a
# signal gives 128 + the signal number, as a shell reports it.
e2e_exit_status() {
    local status signal
    status=$(e2e_display '#{pane_dead_status}')
    signal=$(e2e_display '#{pane_dead_signal}')
    if [[ -n "$signal" && "$signal" != 0 ]]; then
        echo $((128 + signal))
    else
        echo "$status"
    fi
}

# e2e_expect_equal WHAT EXPECTED ACTUAL
e2e_expect_equal() {
    [[ "$2" == "$3" ]] || e2e_fail "$1: expected '$2', got '$3'"
}

# e2e_stops_work: false when the programs run under a wrapper that cannot be stopped.
e2e_stops_work() {
    [[ -z "${E2E_WRAPPER_NO_STOPS:-}" ]]
}

# e2e_signal_reaches NAME: false for a signal that the wrapper keeps from the programs.
e2e_signal_reaches() {
    [[ " ${E2E_WRAPPER_LOST_SIGNALS:-} " != *" $1 "* ]]
}

# e2e_pid_of NAME: the process id of the newest process named NAME in the pane's session;
# under E2E_WRAPPER, of the newest whose command line runs a program NAME.
e2e_pid_of() {
    local pane_pid session
    pane_pid=$(e2e_display '#{pane_pid}')
    session=$(ps -o sid= -p "$pane_pid" | tr -d ' ')
    if [[ -n "${E2E_WRAPPER:-}" ]]; then
        pgrep -n -s "$session" -f -- "/$1( |\$)"
    else
        pgrep -n -s "$session" -x "$1"
    fi
}
