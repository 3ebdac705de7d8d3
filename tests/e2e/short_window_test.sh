# Windows of today's terminals: 80 x 24 and 80 x 20 show a page of that many rows that
# pages by its own height, ends with the last line in its last row and scrolls a coded
# line that wraps past it; the palette panel stays in rows 6 to 20; a resize changes the
# page's height, keeping the top line and then clamping it; a window with a row to spare
# below 25 shows the status row; a window too small says which key quits, and q does.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"

for ((i = 1; i <= 100; i++)); do printf 'Zeile %d\r\n' "$i"; done >hundert.txt
{
    for ((i = 1; i <= 23; i++)); do printf 'Zeile %d\r\n' "$i"; done
    printf '\xa1e%s\r\n' "$(printf '%0100d' 0 | tr 0 w)"
    printf 'Zeile 25\r\n'
} >umbruch.txt

# A pane of ROWS rows that runs ctview on FILE, then shows its exit status.
start_viewer() {
    local rows=$1 file=$2
    e2e_stop_server
    e2e_tmux new-session -d -s e2e -x 80 -y "$rows" \
        "cd '$E2E_WORK' && '$E2E_BUILD/ctview' $file; echo \"exit=\$?\"; read -r _" ||
        e2e_fail "cannot start tmux"
}
resize() {
    e2e_tmux resize-window -t e2e -x "$1" -y "$2" || e2e_fail "cannot resize"
}
press() {
    e2e_keys "$1"
    e2e_wait_for_line "  $2"
}
rows_shown() { e2e_capture | grep -c .; }

# 24 rows: the first page, Page Down by 24, End with line 100 in row 24.
start_viewer 24 hundert.txt
e2e_wait_for_line '  Zeile 1'
expect_row 24 '  Zeile 24'
e2e_shows braucht && e2e_fail "a notice at 80 x 24"
press NPage 'Zeile 25'
expect_row 1 '  Zeile 25'
expect_row 24 '  Zeile 48'
press End 'Zeile 100'
expect_row 1 '  Zeile 77'
expect_row 24 '  Zeile 100'
press Up 'Zeile 76'
expect_row 1 '  Zeile 76'
press End 'Zeile 77'

# The panel keeps rows 6 to 20.
e2e_keys P
e2e_wait_for_line "  │           │"
expect_row 5 '  Zeile 81'
for row in 6 13 20; do expect_row "$row" "  │           │"; done
expect_row 21 '  Zeile 97'
press Escape 'Zeile 82'

# 24 -> 30: a page of 25 rows, the top line 77 clamped to 76, the status row below it.
resize 80 30
e2e_wait_for 'Zeilen 76-100 von 100'
expect_row 1 '  Zeile 76'
expect_row 25 '  Zeile 100'
expect_row 26 '  hundert.txt  Zeilen 76-100 von 100  Esc/q Ende  h Hilfe  P Palette'
expect_colour 26 3 '5;248'
press Home 'Zeile 1'
e2e_wait_for 'Zeilen 1-25 von 100'
# 30 -> 24: the top line is kept, the status row goes.
press Down 'Zeile 2'
resize 80 24
# The shrunk pane shows the old frame's lower part until the page is drawn again.
e2e_wait_gone 'Zeilen 2-26'
e2e_wait_for_line '  Zeile 2'
expect_row 1 '  Zeile 2'
expect_row 24 '  Zeile 25'

# 20 rows: pages of 20, End puts line 100 in row 20.
resize 80 20
e2e_wait_gone 'Zeile 25'
e2e_wait_for_line '  Zeile 2'
expect_row 20 '  Zeile 21'
press NPage 'Zeile 22'
expect_row 1 '  Zeile 22'
expect_row 20 '  Zeile 41'
press End 'Zeile 81'
expect_row 20 '  Zeile 100'

# 19 rows: the notice, which says that q quits; q does, with status 0.
resize 80 19
e2e_wait_for 'Esc oder q beendet ctview.'
e2e_shows 'ctview braucht 80 x 25, das Fenster hat 80 x 19' || e2e_fail "no notice at 80 x 19"
e2e_keys q
e2e_wait_for_line 'exit=0'

# A coded line that wraps past the last row of a 24-row page scrolls the page by a row.
start_viewer 24 umbruch.txt
e2e_wait_for_line "  $(printf '%078d' 0 | tr 0 w)"
expect_row 1 '  Zeile 2'
expect_row 22 '  Zeile 23'
expect_row 23 "  $(printf '%078d' 0 | tr 0 w)"
expect_row 24 "$(printf '%022d' 0 | tr 0 w)"
expect_colour 24 1 '5;227'
e2e_keys q
e2e_wait_for_line 'exit=0'

# 25 rows exactly: the page as always, no status row.
start_viewer 25 hundert.txt
e2e_wait_for_line '  Zeile 25'
e2e_expect_equal "rows shown at 80 x 25" 25 "$(rows_shown)"
press NPage 'Zeile 26'
expect_row 25 '  Zeile 50'
e2e_keys Q
e2e_wait_for_line 'exit=0'
echo "short windows: ok"
