# Searching a real file in an 80 x 24 window: "/" and "?" with the text typed in UTF-8, "n"
# and "N", the case rule, a word that a colour code splits, matches shown in reverse, the
# message when nothing is found; then a search through 2,000,000 lines stopped with Esc
# and with Ctrl-C once its progress shows, the page staying where it was.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"

for ((i = 1; i <= 200; i++)); do
    case $i in
        3) printf 'Rech\xa1anung vom M\x84rz\r\n' ;;      # a code splits the word
        60) printf 'zweite rechnung hier\r\n' ;;
        100) printf 'Gr\x81\xe1e an M\x81ller\r\n' ;;     # Grüße an Müller
        190) printf 'letzte RECHNUNG\r\n' ;;
        *) printf 'Zeile %d\r\n' "$i" ;;
    esac
done >suche.txt

e2e_start_shell COLORTERM=truecolor
e2e_tmux resize-window -t e2e -x 80 -y 24

# keys (the search text typed literally; "\r" for Enter, "~" for n, "^" for N, "G" for End)
# | row 1, or the last row where it starts with "!"
cases=(
    "/Rechnung\r|  Rechnung vom März"
    "/rechnung\r~|  zweite rechnung hier"
    "/rechnung\r~~|  Zeile 177"
    "/rechnung\r~~~|!  Nicht gefunden: rechnung"
    "G?rechnung\r|  zweite rechnung hier"
    "G?rechnung\r^|  Zeile 177"
    "G?rechnung\r~~|!  Nicht gefunden: rechnung"
    "/RECHNUNG\r|  Zeile 177"
    "/Rechnung\r~|!  Nicht gefunden: Rechnung"
    "/müller\r|  Grüße an Müller"
    "/GRÜSSE\r|!  Nicht gefunden: GRÜSSE"
    "/grüße\r|  Grüße an Müller"
    "/nichts\r|!  Nicht gefunden: nichts"
    "/zwie\b\beite\r|  zweite rechnung hier"
)
for case in "${cases[@]}"; do
    IFS='|' read -r keys expected <<<"$case"
    e2e_type 'ctview suche.txt; echo "exit=$?"'
    e2e_wait_for_line '  Zeile 1'
    rest=$keys
    while [[ -n $rest ]]; do
        case $rest in
            '\r'*) e2e_keys Enter; rest=${rest:2} ;;
            '\b'*) e2e_keys BSpace; rest=${rest:2} ;;
            '~'*) e2e_keys n; rest=${rest:1} ;;
            '^'*) e2e_keys N; rest=${rest:1} ;;
            *) e2e_tmux send-keys -t "$E2E_TARGET" -l "${rest:0:1}"; rest=${rest:1} ;;
        esac
    done
    if [[ $expected == '!'* ]]; then
        e2e_wait_for_line "${expected:1}"
    else
        e2e_keys =
        e2e_wait_for ' von 200'
        expect_row 1 "$expected"
    fi
    e2e_keys Escape
    e2e_wait_for_line 'exit=0'
    e2e_clear
done

# row_is ROW TEXT: whether row ROW of the pane shows TEXT.
row_is() { [[ "$(row_text "$1")" == "$2" ]]; }

# The prompt in the last row, with the cursor after the text; matches in reverse colours.
e2e_type 'ctview suche.txt; echo "exit=$?"'
e2e_wait_for_line '  Zeile 1'
e2e_tmux send-keys -t "$E2E_TARGET" -l '/rechnung'
e2e_wait_for_line '  /rechnung'
e2e_expect_equal "cursor shown" 1 "$(e2e_display '#{cursor_flag}')"
e2e_expect_equal "cursor column" 11 "$(e2e_display '#{cursor_x}')"
e2e_keys Enter
# The found line comes to the top: the first page shows it too, further down.
e2e_poll "$E2E_TIMEOUT" "the match in row 1" row_is 1 '  Rechnung vom März'
e2e_wait_display '#{cursor_flag}' 0
expect_colour 1 3 '0;0;0'    # "R", its white swapped to the background
expect_colour 1 10 '0;0;0'   # "g", after the code: still the match
expect_colour 1 12 '85;255;85'  # "v", in the code's colour 10
e2e_keys n
e2e_wait_for_line '  zweite rechnung hier'
expect_colour 1 10 '0;0;0'
expect_colour 1 3 '85;255;85'  # the colour that line 3's code left
# Esc gives up a prompt and stays.
e2e_tmux send-keys -t "$E2E_TARGET" -l '/Zeile'
e2e_wait_for_line '  /Zeile'
e2e_keys Escape
e2e_wait_for_line '  Zeile 83'
expect_row 1 '  zweite rechnung hier'
e2e_keys Escape
e2e_wait_for_line 'exit=0'
e2e_clear

# A file of 2,000,000 lines that every line nearly matches at every place, searched on one
# processor: the progress shows after half a second, Esc and Ctrl-C stop it, the page stays.
command -v taskset >/dev/null || e2e_skip "taskset is not installed"
line=$(printf 'a%.0s' {1..59})b
line=$line$line
yes "$line" | head -n 2000000 >gross.txt
text=$(printf 'a%.0s' {1..60})
for stop in Escape C-c; do
    e2e_type "taskset -c 0 ctview gross.txt; echo \"exit=\$?\""
    e2e_wait_for "  ${line:0:76}"
    e2e_keys j
    e2e_tmux send-keys -t "$E2E_TARGET" -l "/$text"
    e2e_keys Enter
    e2e_wait_for 'Suche läuft: ' 20
    # A key typed during the search waits for it to end; the stop does not.
    e2e_keys j "$stop"
    e2e_wait_gone 'Suche läuft' 20
    # Stopped, not run to its end: no message that nothing was found.
    expect_row 24 "  ${line:0:76}"
    e2e_keys =
    e2e_wait_for_line '  gross.txt  Zeilen 3-26 von 2000000'
    e2e_keys Escape
    e2e_wait_for_line 'exit=0'
    e2e_clear
done

# Outside a search, Ctrl-C still ends the viewer at once (under a shell that goes on to
# report it).
e2e_type '(trap : INT; ctview suche.txt; echo "exit=$?")'
e2e_wait_for_line '  Zeile 1'
e2e_keys C-c
e2e_wait_for_line 'exit=130'
