# Line ends as a user meets them: a file converted on Unix (line feeds, no carriage return)
# shows one line per row; a DOS file keeps a stray line feed inside its line, shown as its
# glyph; the filter mode writes the same lines.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

{
    for n in $(seq 1 29); do
        if ((n == 2)); then printf 'Zeile 2 \xa1cRot\n'; else printf 'Zeile %d\n' "$n"; fi
    done
    printf 'Zeile 30'
} >unix.txt
printf 'eins\r\nmit \n drin\r\nzwei\r\n' >dos.txt

e2e_start_command "cd '$E2E_WORK' && '$E2E_BUILD/ctview' unix.txt" COLORTERM=
e2e_wait_for_line '  Zeile 1'
e2e_shows_line '  Zeile 2 Rot' || e2e_fail "unix: the coded line: $(e2e_capture | head -3)"
e2e_shows_line '  Zeile 25' || e2e_fail "unix: no line of its own per row: $(e2e_capture)"
e2e_keys End
e2e_wait_for_line '  Zeile 30'
e2e_shows_line '  Zeile 5' && e2e_fail "unix: End kept the first lines: $(e2e_capture)"
e2e_keys Escape
e2e_stop_server
echo "line feeds end the lines of a Unix file: ok"

e2e_start_command "cd '$E2E_WORK' && '$E2E_BUILD/ctview' dos.txt" COLORTERM=
e2e_wait_for_line '  eins'
e2e_shows_line '  mit ◙ drin' || e2e_fail "dos: the stray line feed: $(e2e_capture | head -4)"
e2e_shows_line '  zwei' || e2e_fail "dos: the line after it: $(e2e_capture | head -4)"
e2e_keys Escape
e2e_stop_server
echo "a DOS file keeps its stray line feed: ok"

e2e_expect_equal "filter, unix lines" 30 "$("$E2E_BUILD/ctview" unix.txt | wc -l)"
e2e_expect_equal "filter, dos lines" 3 "$("$E2E_BUILD/ctview" dos.txt | wc -l)"
echo "filter mode: ok"
