# A pipe pays for no terminal: while ctview writes the file to a pipe (coloured, plain or
# as a web page), it holds no /dev/tty open and catches none of the signals that the
# viewer's terminal console handles; it ends quietly when the reader goes, and as the
# signal ends a process when one comes. Run in a pane, so that there is a controlling
# terminal that could be opened.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
# A wrapper such as valgrind catches every signal itself.
[[ -z "${E2E_WRAPPER:-}" ]] || e2e_skip "the wrapper's own signal handlers hide the program's"

# Far more than a pipe holds, even one the writer enlarges to a MiB, so that the writer
# waits while it is looked at.
for ((i = 0; i < 1000; i++)); do printf '\xa1cZeile %d \xa2255128000orange\r\n' "$i"; done >block.txt
for ((i = 0; i < 200; i++)); do cat block.txt; done >big.txt
mkfifo out.fifo

# The signals whose handlers the terminal console installs.
terminal_signals=(HUP INT QUIT TERM TSTP CONT WINCH)

# expect_no_terminal WHAT PID: PID, blocked on the full pipe, has nothing of a terminal.
expect_no_terminal() {
    local what=$1 pid=$2 caught signal number link
    caught=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status") ||
        e2e_fail "$what: no status of process $pid"
    for signal in "${terminal_signals[@]}"; do
        number=$(kill -l "$signal")
        (( (16#$caught >> (number - 1)) & 1 )) && e2e_fail "$what: SIG$signal is caught (SigCgt $caught)"
    done
    for link in /proc/"$pid"/fd/*; do
        [[ $(readlink "$link") == /dev/tty ]] && e2e_fail "$what: /dev/tty is open as ${link##*/}"
    done
    echo "$what: ok"
}

# run_into_fifo WHAT COMMAND [SIGNAL]: runs COMMAND (writing to out.fifo) in the pane, reads
# a little of its output, looks at it while it waits on the pipe, then closes the pipe, or
# sends SIGNAL first.
run_into_fifo() {
    local what=$1 command=$2 signal=${3:-} pid status=0
    e2e_clear
    e2e_type "$command; echo \"exit=\$?\""
    exec 3<out.fifo
    # Output has come: start-up, where a console would have been made, is over.
    head -c 4096 <&3 >/dev/null
    pid=$(e2e_pid_of ctview) || e2e_fail "$what: no ctview running"
    expect_no_terminal "$what" "$pid"
    if [[ -n $signal ]]; then
        kill -s "$signal" "$pid"
        status=$((128 + $(kill -l "$signal")))
    fi
    exec 3<&-
    e2e_wait_for_line "exit=$status"
}

e2e_start_shell COLORTERM=truecolor
run_into_fifo "coloured filter" "ctview big > out.fifo"
run_into_fifo "plain filter" "NO_COLOR=1 ctview big > out.fifo"
run_into_fifo "web page" "ctview --html big > out.fifo"
run_into_fifo "filter, terminated" "ctview big > out.fifo" TERM
