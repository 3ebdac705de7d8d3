# The usage screen in a real terminal: written below the prompt on standard error, one
# line in colour 10, one empty line, three lines in colour 7, the colours reset before the
# shell's prompt comes back; exit status 1. Also the error report's unfinished line ended
# before the prompt.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8

readonly title="▄▄ parlo0 ▄▄▄ schnellansicht für farbig formatierte texte ▄▄▄▄▄▄▄▄▄ kor/un ▄▄"
readonly usage_lines=(
    "$title"
    ""
    "Es muß eine Textdatei als Parameter angegeben werden!"
    "Dann kann mit den Pfeil- und Bild-Tasten geblättert werden."
    "Mit der Taste [P] kann die Palette der benutzten Farben angezeigt werden."
)

# The pane's lines from the one after the line that shows TEXT, COUNT of them.
lines_after() {
    e2e_capture | grep -F -A "$2" -- "$1" | tail -n "$2"
}

# A new pane with only a prompt, without COLORTERM or with the given environment.
fresh_shell() {
    e2e_stop_server
    e2e_start_shell "${@:-COLORTERM=}"
}

# The usage screen, then the line that says what was looked for and why nothing matched.
expect_usage_below() {
    local command_line=$1 missing=$2 expected
    expected=$(printf '%s\n' "${usage_lines[@]}" "$missing" "exit=1")
    e2e_expect_equal "lines below '$command_line'" "$expected" "$(lines_after "$command_line" 7)"
}

# Without COLORTERM: the nearest of the 256 colours, 83 for colour 10, 248 for colour 7.
fresh_shell
e2e_type 'echo before'
e2e_type 'ctview nosuchfile; echo "exit=$?"'
e2e_wait_for_line "exit=1"
expect_usage_below 'ctview nosuchfile;' 'ctview: nosuchfile.txt: keine solche Datei'
e2e_shows before || e2e_fail "the usage screen cleared the screen"
colour=$(e2e_capture_colour)
grep -qF $'\e[38;5;83m▄▄ parlo0' <<<"$colour" || e2e_fail "title not in colour 10 (38;5;83)"
grep -qF $'\e[38;5;248mEs muß' <<<"$colour" || e2e_fail "text not in colour 7 (38;5;248)"
# The prompt's line shows in the terminal's own colour again.
grep -F 'exit=1' <<<"$colour" | grep -qE $'^(\e\\[(0|39)m)+exit=1$' ||
    e2e_fail "colours not reset before the prompt: $(grep -F 'exit=1' <<<"$colour" | cat -v)"
grep -qE $'\e\\[([0-9]*;)*(48|4[0-7])[;m]' <<<"$colour" && e2e_fail "a background colour was set"

# An empty command line names no file, not even where a file ".txt" exists.
fresh_shell
: >"$E2E_WORK/.txt"
e2e_type 'ctview; echo "exit=$?"'
e2e_wait_for_line "exit=1"
expect_usage_below 'ctview; echo' 'ctview: keine Datei genannt'
rm "$E2E_WORK/.txt"

# Standard error redirected: no usage on the terminal, and no colour codes in the file.
fresh_shell
e2e_type 'ctview nosuchfile 2>usage.out; echo "exit=$?"'
e2e_wait_for_line "exit=1"
e2e_expect_equal "terminal below the command" "exit=1" "$(lines_after 'usage.out;' 1)"
grep -q $'\e' "$E2E_WORK/usage.out" && e2e_fail "colour codes written to a file"
e2e_expect_equal "usage in the file" \
    "$(printf '%s\n' "${usage_lines[@]}" 'ctview: nosuchfile.txt: keine solche Datei')" \
    "$(cat "$E2E_WORK/usage.out")"

# The error report ends no line; the prompt still starts on a fresh one.
: >"$E2E_WORK/brief.txt"
fresh_shell
e2e_type "ctview '*.txt'; echo \"exit=\$?\""
e2e_wait_for_line "exit=1"
report=$(lines_after "ctview '*.txt'" 2)
[[ "$(head -n 1 <<<"$report")" == "Error 64"* ]] || e2e_fail "no error report: $report"
e2e_expect_equal "line after the report" "exit=1" "$(tail -n 1 <<<"$report")"

# With COLORTERM=truecolor the DAC values themselves, widened to 8 bits.
fresh_shell COLORTERM=truecolor
e2e_type 'ctview nosuchfile; echo "exit=$?"'
e2e_wait_for_line "exit=1"
colour=$(e2e_capture_colour)
grep -qF $'\e[38;2;85;255;85m▄▄ parlo0' <<<"$colour" || e2e_fail "title not in 24-bit colour 10"
grep -qF $'\e[38;2;170;170;170mEs muß' <<<"$colour" || e2e_fail "text not in 24-bit colour 7"
echo "usage screen: ok"
