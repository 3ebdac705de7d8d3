# The keys a pager's users type, in an 80 x 24 window (a page of 24 rows, no status row):
# each case starts the viewer afresh, sends its keys and then "=", whose line in the last
# row tells where the page stands once every key before it has been read. Then the help
# screen, a message that the next key clears, and the palette panel through a resize.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"

for ((i = 1; i <= 200; i++)); do printf 'Zeile %d\r\n' "$i"; done >seiten.txt

e2e_start_shell
e2e_tmux resize-window -t e2e -x 80 -y 24

# keys (tmux key names, split at blanks) | the lines the page shows then
cases=(
    "Space|25-48"
    "Space Space b|25-48"
    "j j j k|3-26"
    "G|177-200"
    "> g|1-24"
    "G <|1-24"
    "G k|176-199"
    "4 0 g|40-63"
    "1 5 0 G|150-173"
    "9 9 9 g|177-200"
    "0 g|1-24"
    "5 0 %|100-123"
    "1 0 0 %|177-200"
    "Space 7 x j|26-49"
    "x Left F1 Enter B J H|1-24"
)
for case in "${cases[@]}"; do
    IFS='|' read -r keys lines <<<"$case"
    e2e_type 'ctview seiten.txt; echo "exit=$?"'
    e2e_wait_for_line '  Zeile 1'
    read -ra key_list <<<"$keys"
    e2e_keys "${key_list[@]}" =
    e2e_wait_for_line "  seiten.txt  Zeilen $lines von 200" ||
        e2e_fail "keys $keys"
    e2e_keys Escape
    e2e_wait_for_line 'exit=0'
    e2e_clear
done

e2e_type 'ctview seiten.txt; echo "exit=$?"'
e2e_wait_for_line '  Zeile 1'

# Digits show as they are typed; Esc after them forgets them and stays.
e2e_keys 4 2
e2e_wait_for_line '  42'
e2e_keys Escape
e2e_wait_for_line '  Zeile 24'
e2e_keys j
e2e_wait_for_line '  Zeile 25'
expect_row 1 '  Zeile 2'
e2e_keys k

# The help screen lists the keys over the page; the key that closes it does nothing else.
e2e_keys h
e2e_wait_for '┌─ Tasten '
e2e_shows 'Bild auf, ab, b, Leertaste' || e2e_fail "the help screen lacks the page keys"
e2e_shows 'rückwärts suchen' || e2e_fail "the help screen lacks the search"
e2e_keys Escape
e2e_wait_gone 'Tasten'
expect_row 1 '  Zeile 1'
e2e_keys h
e2e_wait_for '┌─ Tasten '
e2e_keys j
e2e_wait_gone 'Tasten'
expect_row 1 '  Zeile 1'

# "=" stays until the next key, which then acts.
e2e_keys =
e2e_wait_for_line '  seiten.txt  Zeilen 1-24 von 200'
e2e_keys j
e2e_wait_for_line '  Zeile 2'
expect_row 24 '  Zeile 25'

# The palette panel stays open through a change of the window's height, drawn anew for it.
e2e_keys P
e2e_wait_for '│           │'
e2e_tmux resize-window -t e2e -x 80 -y 22
e2e_wait_for_line '  Zeile 23'
e2e_shows '│           │' || e2e_fail "the resize closed the panel"
e2e_tmux resize-window -t e2e -x 80 -y 24
e2e_wait_for_line '  Zeile 25'
e2e_shows '│           │' || e2e_fail "the second resize closed the panel"
e2e_keys Down
e2e_wait_gone '│           │'
expect_row 1 '  Zeile 2'

e2e_keys Escape
e2e_wait_for_line 'exit=0'
