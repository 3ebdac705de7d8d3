# Load failures end ctview with their error report on standard error, exit status 1, and
# a terminal as it was before: no alternate screen, cursor shown, line settings unchanged.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

cd "$E2E_WORK" || e2e_fail "no scratch folder"
printf 'first\r\n%s\r\n' "$(head -c 1007 /dev/zero | tr '\0' x)" >long.txt
printf '%s\r\n' "$(head -c 1006 /dev/zero | tr '\0' y)" >longest.txt
ln -s nowhere.txt dangling.txt
printf 'text\r\n' >plain.txt
printf 'secret\r\n' >secret.txt
chmod 000 secret.txt

e2e_start_shell
e2e_type 'stty -g >tty-before'
e2e_wait_for_line '$ stty -g >tty-before'

run=0
# expect_stop COMMAND REPORT: COMMAND shows REPORT as a line of its own and ends with 1.
expect_stop() {
    local command=$1 report=$2
    run=$((run + 1))
    e2e_clear
    e2e_type "clear; $command; echo \"exit$run=\$?\"; stty -g | cmp -s - tty-before && echo same$run"
    e2e_wait_for "exit$run="
    e2e_wait_for_line "$report"
    e2e_wait_for_line "exit$run=1"
    e2e_wait_for_line "same$run"
    e2e_expect_equal "alternate screen after '$command'" 0 "$(e2e_display '#{alternate_on}')"
    e2e_expect_equal "cursor shown after '$command'" 1 "$(e2e_display '#{cursor_flag}')"
}

expect_stop 'ctview long.txt' 'Error 15 in long.txt, line 2'
expect_stop 'ctview dangling.txt' 'Error 53 in dangling.txt'
expect_stop "ctview '*.txt'" 'Error 64 in *.txt'

untried=""
# As root, file modes do not stop a read: the refused open needs an ordinary user.
if [[ $(id -u) != 0 ]]; then
    expect_stop 'ctview secret.txt' 'Error 75 in secret.txt'
elif command -v setpriv >/dev/null; then
    chmod 755 "$E2E_WORK"
    expect_stop "setpriv --reuid=65534 --regid=65534 --clear-groups '$E2E_BUILD/ctview' secret.txt" \
        'Error 75 in secret.txt'
else
    untried="error 75 not tried (running as root without setpriv)"
fi

# A line of exactly the longest length loads: the viewer shows it and waits for keys.
e2e_clear
e2e_type 'clear; ctview longest.txt; echo "exit=$?"'
e2e_wait_for yyyyyyyyyy
e2e_keys Escape
e2e_wait_for_line 'exit=0'

# The other cases passed, but the suite must not count an untried one as passed.
[[ -z "$untried" ]] || e2e_skip "$untried"
