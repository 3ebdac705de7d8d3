# A window resized while ctview is stopped: after fg the page has the window's new height,
# with the status row when a row is to spare, and a window too small shows the notice.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"
e2e_stops_work || e2e_skip "the programs cannot be stopped under the wrapper"

for ((i = 1; i <= 100; i++)); do printf 'Zeile %d\r\n' "$i"; done >hundert.txt

resize() {
    e2e_tmux resize-window -t e2e -x 80 -y "$1" || e2e_fail "cannot resize"
}
rows_shown() { e2e_capture | grep -c .; }
# Stops the viewer, resizes the window to ROWS rows while the shell holds it, resumes.
resize_while_stopped() {
    e2e_keys C-z
    e2e_wait_display '#{alternate_on}' 0
    resize "$1"
    e2e_clear
    e2e_type 'fg; echo "exit=$?"'
    e2e_wait_display '#{alternate_on}' 1
}

e2e_tmux new-session -d -s e2e -x 80 -y 26 \
    "cd '$E2E_WORK' && PATH='$E2E_BUILD':\$PATH PS1='$ ' exec bash --norc --noprofile -i" ||
    e2e_fail "cannot start tmux"
e2e_wait_for_line '$'
e2e_type 'ctview hundert.txt'
e2e_wait_for 'Zeilen 1-25 von 100'
e2e_keys End
e2e_wait_for 'Zeilen 76-100 von 100'

# 26 -> 22: a page of 22 rows from the same top line, no status row.
resize_while_stopped 22
e2e_wait_for_line '  Zeile 76'
e2e_wait_for_line '  Zeile 97'
expect_row 1 '  Zeile 76'
expect_row 22 '  Zeile 97'
e2e_shows 'Zeilen' && e2e_fail "a status row at 80 x 22"

# 22 -> 26: 25 rows and the status row again.
resize_while_stopped 26
e2e_wait_for 'Zeilen 76-100 von 100'
expect_row 25 '  Zeile 100'

# 26 -> 19: the notice instead of the page; q still quits.
resize_while_stopped 19
e2e_wait_for 'Esc oder q beendet ctview.'
e2e_shows 'Zeile' && e2e_fail "the page at 80 x 19"
e2e_keys q
e2e_wait_for_line 'exit=0'
echo "resize while stopped: ok"
