#!/usr/bin/env bash
# Ctrl-C at either prompt of fontconv, typed in a terminal: exit status 255, no message, the
# shell's prompt on a fresh line, and no output file made or changed.
# Usage: fontconv_interrupt_test.sh <build folder>
set -u

build=${1:?usage: $0 <build folder>}
fontconv=$(cd "$build" && pwd)/fontconv
[ -x "$fontconv" ] || { echo "FAIL: no program at $fontconv"; exit 1; }

socket=fontconv-interrupt-$$
work=$(mktemp -d)
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null; rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
screen() { tmx capture-pane -p -t main; }

# Waits until the screen shows `text` (a fixed string); false after about five seconds.
wait_for() {
    local tries
    for tries in $(seq 50); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}

head -c 4096 /dev/urandom > "$work/font.bin"
printf 'old contents' > "$work/out.bin"

tmx new -d -s main -x 80 -y 25 -c "$work" "env PS1='$ ' bash --norc --noprofile"
# capture-pane drops blanks at the ends of lines, so prompts are looked for without theirs.
wait_for '$' || fail "no shell prompt"

# Interrupts fontconv after `typed` lines have been answered and checks the screen.
interrupt_at() {
    local prompt=$1 typed=$2
    tmx send-keys -t main "clear; '$fontconv'; echo \"status=\$?\"" Enter
    wait_for 'Eingabedatei:' || { fail "no input prompt"; return; }
    if [ -n "$typed" ]; then
        tmx send-keys -t main "$typed" Enter
        wait_for 'Ausgabedatei:' || { fail "no output prompt"; return; }
    fi
    tmx send-keys -t main C-c
    if ! wait_for 'status='; then
        fail "fontconv did not end on Ctrl-C at '$prompt'"
        screen
        return
    fi
    local shown
    shown=$(screen | grep -A1 -F -- "$prompt")
    local expected="$prompt^C"$'\n'"status=255"
    if [ "$shown" != "$expected" ]; then
        fail "Ctrl-C at '$prompt': expected"$'\n'"$expected"$'\n'"but the screen shows:"
        screen
    fi
}

interrupt_at 'Eingabedatei: ' ''
interrupt_at 'Ausgabedatei: ' 'font.bin'

[ "$(cat "$work/out.bin")" = 'old contents' ] || fail "out.bin changed"
leftover=$(cd "$work" && ls -A | tr '\n' ' ')
[ "$leftover" = 'font.bin out.bin ' ] || fail "files after the interrupts: $leftover"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "ok"
