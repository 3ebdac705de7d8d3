# Colour text from a stream: "ctview -", no name while standard input is a pipe, and a name
# that as given is a FIFO or a pipe (/dev/stdin, <(...), a mkfifo file, taken before the
# ".txt" rule) are read to their end, while the keys come from the terminal; the filter
# reads them the same way. A "-" while standard input is the terminal is refused.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
command -v unzip >/dev/null && command -v zip >/dev/null || e2e_skip "zip and unzip are not installed"

for ((i = 1; i <= 60; i++)); do printf 'Brief Zeile %d\r\n' "$i"; done >BRIEF.TXT
zip -q archiv.zip BRIEF.TXT
rm BRIEF.TXT

# Each command line in a fresh shell: the first page, End from the terminal's keys, q.
view_stream() {
    local command_line=$1
    e2e_stop_server
    e2e_start_shell
    e2e_type "$command_line; echo \"exit=\$?\""
    e2e_wait_for_line '  Brief Zeile 1'
    e2e_keys End
    e2e_wait_for_line '  Brief Zeile 60'
    e2e_keys q
    e2e_wait_for_line 'exit=0'
}
view_stream 'unzip -p archiv.zip BRIEF.TXT | ctview'
view_stream 'unzip -p archiv.zip BRIEF.TXT | ctview -'
view_stream 'ctview - < <(unzip -p archiv.zip BRIEF.TXT)'
view_stream 'ctview <(unzip -p archiv.zip BRIEF.TXT)'
view_stream 'unzip -p archiv.zip BRIEF.TXT | ctview /dev/stdin'
mkfifo rohr
view_stream '(unzip -p archiv.zip BRIEF.TXT >rohr &); ctview rohr'

# The status row of a taller window calls the stream standard input.
e2e_stop_server
e2e_tmux new-session -d -s e2e -x 80 -y 26 \
    "cd '$E2E_WORK' && unzip -p archiv.zip BRIEF.TXT | '$E2E_BUILD/ctview'; echo \"exit=\$?\"; read -r _" ||
    e2e_fail "cannot start tmux"
e2e_wait_for '  Standardeingabe  Zeilen 1-25 von 60'
e2e_keys Escape
e2e_wait_for_line 'exit=0'

# The filter reads the stream as well, up to its first 0x1A.
printf 'oben\r\n\x1aunten\r\n' | "$E2E_BUILD/ctview" >filter.out 2>filter.err
e2e_expect_equal "filter status" 0 "$?"
grep -q 'oben' filter.out || e2e_fail "the filter lost the stream: $(cat -v filter.out)"
grep -q 'unten' filter.out && e2e_fail "the filter read past 0x1A: $(cat -v filter.out)"

# A name that names a file is still looked up as before, even with standard input a pipe.
printf 'Datei\r\n' >brief.txt
printf 'Strom\r\n' | "$E2E_BUILD/ctview" brief >named.out
grep -q 'Datei' named.out || e2e_fail "the named file was not shown: $(cat -v named.out)"

# "-" while standard input is the terminal: refused at once, in every mode, for the typed
# keys are no colour text.
refused_terminal() {
    e2e_stop_server
    e2e_start_shell
    rm -f err.txt bild.png
    e2e_type "$1 2>err.txt; echo \"exit=\$?\""
    e2e_wait_for_line 'exit=1'
    [[ $(head -n 1 err.txt) == 'ctview: Standardeingabe: ist ein Terminal' ]] ||
        e2e_fail "$1: message '$(cat err.txt)'"
}
refused_terminal 'ctview -'
refused_terminal 'ctview --html - >seite.html'
[[ -s seite.html ]] && e2e_fail "--html - from the terminal wrote a page"
refused_terminal 'ctview --png bild.png -'
[[ -e bild.png ]] && e2e_fail "--png - from the terminal wrote an image"

echo "standard input: ok"
