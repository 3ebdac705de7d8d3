# The palette panel over a real page: one row per slot in the slot's own colour, free rows
# framed in the colour in force, the page visible around it; the key that closes it, Esc
# included, does nothing else.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"

{
    # Attribute code a reserves slot 10; the two definitions take slots 1 and 2.
    printf '\xa1ahellgr\x81n \xa2000128255blau \xa2255000128rosa\r\n'
    for ((i = 2; i <= 40; i++)); do printf 'Zeile %-2d .......................................\r\n' "$i"; done
} >panel.txt

free='│           │'
defined='│ rgb █████ │'
reserved_a='│   a █████ │'
blue='0;130;255'
pink='255;0;130'
green='85;255;85'

e2e_start_shell COLORTERM=truecolor
e2e_type 'ctview panel.txt; echo "exit=$?"'
e2e_wait_for 'hellgrün'

e2e_keys P
e2e_wait_for "$reserved_a"
# The panel hides the first 13 characters of each page row: the rest stays visible.
rest='...................................'
expect_row 6 "  $defined$rest"
expect_colour 6 3 "$blue"
expect_colour 6 9 "$blue"
expect_row 7 "  $defined$rest"
expect_colour 7 3 "$pink"
# Free rows take the colour of the nearest used slot above them.
for row in 8 9 10 11 12 13 14; do
    expect_row "$row" "  $free$rest"
    expect_colour "$row" 3 "$pink"
done
expect_row 15 "  $reserved_a$rest"
expect_colour 15 3 "$green"
for row in 16 17 18 19 20; do expect_colour "$row" 15 "$green"; done
expect_row 5 '  Zeile 5  .......................................'
expect_row 21 '  Zeile 21 .......................................'
expect_colour 21 3 "$pink"

# Esc closes the panel and nothing else: the same page, without the panel.
e2e_keys Escape
e2e_wait_gone "$reserved_a"
expect_row 6 '  Zeile 6  .......................................'
expect_row 1 '  hellgrün blau rosa'

# Down closes it too, without moving; the next Down moves.
e2e_keys p
e2e_wait_for "$reserved_a"
e2e_keys Down
e2e_wait_gone "$reserved_a"
expect_row 1 '  hellgrün blau rosa'
e2e_keys Down
e2e_wait_for_line '  Zeile 2  .......................................'
expect_row 1 '  Zeile 2  .......................................'

e2e_keys Escape
e2e_wait_for_line 'exit=0'
