# Several files named one by one, in an 80 x 24 window: ":n" and ":p" go from file to file,
# each where it was left and in its own colours; a file that cannot be loaded tells why in
# the last row and the viewer stays, ending with status 1; a file with too many colours
# shows its message the first time it is shown. Without pages, the first file alone, and
# a line that says so.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"

# Both colour definitions take slot 1: each file must show its own.
{ printf '\xa2000255000gr\x81n A\r\n'; for ((i = 2; i <= 60; i++)); do printf 'A Zeile %d\r\n' "$i"; done; } >a.txt
{ printf '\xa2255000000rot B\r\n'; for ((i = 2; i <= 40; i++)); do printf 'B Zeile %d\r\n' "$i"; done; } >b.txt
{ printf 'kurz\r\n'; head -c 2000 /dev/zero | tr '\0' x; printf '\r\n'; } >c.txt
{
    for ((k = 1; k <= 16; k++)); do printf '\xa2%03d000000Farbe %d ' "$k" "$k"; done
    printf '\r\n'
    for ((i = 2; i <= 30; i++)); do printf 'D Zeile %d\r\n' "$i"; done
} >d.txt

e2e_start_shell COLORTERM=truecolor
e2e_tmux resize-window -t e2e -x 80 -y 24
e2e_type 'ctview *.txt; echo "exit=$?"'
e2e_wait_for_line '  grün A'
expect_colour 1 3 '0;255;0'

e2e_keys j j
e2e_wait_for_line '  A Zeile 26'
e2e_keys : n
e2e_wait_for_line '  Datei 2 von 4: b.txt'
expect_row 1 '  rot B'
expect_colour 1 3 '255;0;0'
# The notice goes by itself after two seconds.
e2e_wait_for_line '  B Zeile 24' 5

e2e_keys : n
e2e_wait_for_line '  Error 15 in c.txt, line 2'
expect_row 1 '  rot B'
e2e_keys j
e2e_wait_for_line '  B Zeile 25'

# Past the file that failed, to the one with sixteen colours: its message first.
e2e_keys : n
e2e_wait_for 'Dieser Text kann nicht korrekt gezeigt werden, da er mehr als 15 Farben nutzt!'
e2e_keys x
e2e_wait_for '  Farbe 1 Farbe 2'
e2e_wait_for_line '  D Zeile 3'

# Back past c.txt: b.txt where it was left, then a.txt where it was left, green again.
e2e_keys : p
e2e_wait_for_line '  Datei 2 von 4: b.txt'
expect_row 1 '  B Zeile 2'
e2e_keys : p
e2e_wait_for_line '  Datei 1 von 4: a.txt'
expect_row 1 '  A Zeile 3'
expect_colour 1 3 '0;255;0'
e2e_keys : p
e2e_wait_for_line '  Keine vorige Datei'
e2e_keys Escape
e2e_wait_for_line 'exit=1'
e2e_clear

# All files shown without a failure end with status 0; the message of d.txt again only
# the first time it is shown, here before the first page.
e2e_type 'ctview d a; echo "exit=$?"'
e2e_wait_for 'mehr als 15 Farben nutzt!'
e2e_keys x
e2e_wait_for_line '  D Zeile 3'
e2e_keys : n : p
e2e_wait_for_line '  Datei 1 von 2: d.txt'
e2e_keys Escape
e2e_wait_for_line 'exit=0'
e2e_clear

# Without pages, the first file alone.
"$E2E_BUILD/ctview" a.txt b.txt >filtered.txt 2>said.txt ||
    e2e_fail "the filter of two files ended with $?"
e2e_expect_equal "the line about the first file" \
    'ctview: 2 Dateien genannt; ohne Seiten nimmt ctview nur die erste, a.txt.' "$(cat said.txt)"
grep -q 'A Zeile 60' filtered.txt || e2e_fail "the filter did not write a.txt"
grep -q 'B Zeile' filtered.txt && e2e_fail "the filter wrote b.txt too"
# The old rule first: words that together name one file show that file alone.
printf 'eins zwei\r\n' >'a b.txt'
"$E2E_BUILD/ctview" a b >filtered.txt 2>said.txt || e2e_fail "the filter of a b ended with $?"
grep -q 'eins zwei' filtered.txt || e2e_fail "a b did not name a b.txt"
[[ ! -s said.txt ]] || e2e_fail "a b was taken for two files: $(cat said.txt)"
exit 0
