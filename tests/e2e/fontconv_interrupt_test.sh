#!/usr/bin/env bash
# Ctrl-C at either prompt of fontconv, typed in a terminal: exit status 255, no message, the
# shell's prompt on a fresh line, and no output file made or changed.
# Usage: fontconv_interrupt_test.sh <build folder>
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1" fontconv

head -c 4096 /dev/urandom >"$E2E_WORK/font.bin"
printf 'old contents' >"$E2E_WORK/out.bin"
e2e_start_shell

# Interrupts fontconv after `typed` lines have been answered and checks the screen.
interrupt_at() {
    local prompt=$1 typed=$2
    e2e_clear
    e2e_type "clear; fontconv; echo \"status=\$?\""
    # capture-pane drops blanks at the ends of lines, so prompts are looked for without theirs.
    e2e_wait_for 'Eingabedatei:'
    if [ -n "$typed" ]; then
        e2e_type "$typed"
        e2e_wait_for 'Ausgabedatei:'
    fi
    e2e_keys C-c
    e2e_wait_for_line 'status=255'
    local shown
    shown=$(e2e_capture | grep -A1 -F -- "$prompt")
    e2e_expect_equal "the screen after Ctrl-C at '$prompt'" "$prompt^C"$'\n'"status=255" "$shown"
}

interrupt_at 'Eingabedatei: ' ''
interrupt_at 'Ausgabedatei: ' 'font.bin'

[ "$(cat "$E2E_WORK/out.bin")" = 'old contents' ] || e2e_fail "out.bin changed"
leftover=$(cd "$E2E_WORK" && ls -A | tr '\n' ' ')
e2e_expect_equal "files after the interrupts" 'font.bin out.bin ' "$leftover"
echo "ok"
