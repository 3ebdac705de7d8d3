# The terminal it runs on: with standard output a terminal, TERM unset, empty or "dumb" ends
# the run with a message on standard error and status 1 before anything is drawn, while the
# filter is unaffected. NO_COLOR (any non-empty value) makes the filter write plain UTF-8,
# so that grep and wc see the words that colour codes split in the file; it and a dumb
# terminal also keep colour from the lines on standard error.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
ctview=$E2E_BUILD/ctview

{
    printf 'Schnell\xa1cansicht Zeile 1\r\n'
    printf '\xa2255128000Schnellansicht Zeile 2\r\n'
    printf 'ohne Farbe\r\n'
} >brief.txt

# In a pane of its own, as the user's terminal would run it.
dumb_terminal() {
    local environment=$1 first_line=$2
    e2e_stop_server
    e2e_start_command "cd '$E2E_WORK' && $environment '$ctview' brief; echo \"exit=\$?\"; read -r _"
    e2e_wait_for_line 'exit=1'
    e2e_expect_equal "message for $environment" \
        "$(printf '%s\n' "$first_line" 'Den Text ohne Farben zeigt »NO_COLOR=1 ctview DATEI | cat«.' 'exit=1')" \
        "$(e2e_capture | sed '/^$/d')"
    e2e_capture_colour | grep -q $'\e' && e2e_fail "escapes sent to a dumb terminal: $(e2e_capture_colour | cat -v)"
}
dumb_terminal 'env TERM=dumb' 'ctview: ein Terminal mit TERM=dumb kann keine Seiten zeigen.'
dumb_terminal 'env -u TERM' 'ctview: TERM ist nicht gesetzt, also kann ctview keine Seiten zeigen.'
dumb_terminal 'env TERM=' 'ctview: TERM ist nicht gesetzt, also kann ctview keine Seiten zeigen.'

# The usage screen on standard error, a terminal, while the filter's output goes to a pipe:
# coloured as the original showed it, but plain for NO_COLOR and for a dumb terminal.
usage_colours() {
    local environment=$1
    e2e_stop_server
    e2e_start_command "cd '$E2E_WORK' && $environment '$ctview' | cat; echo \"exit=\$?\"; read -r _"
    e2e_wait_for_line 'exit=0'
    e2e_capture | grep -q 'Es mu' || e2e_fail "no usage screen for $environment: $(e2e_capture)"
    e2e_capture_colour | grep -q $'\e\\[[0-9;]*m'
}
usage_colours env || e2e_fail "the usage screen lost its colours: $(e2e_capture_colour | cat -v)"
for environment in 'env TERM=dumb' 'env NO_COLOR=1'; do
    usage_colours "$environment" && e2e_fail "colour for $environment: $(e2e_capture_colour | cat -v)"
done

# The filter needs no terminal, whatever TERM says.
TERM=dumb "$ctview" brief >dumb.ans 2>dumb.err
e2e_expect_equal "filter status with TERM=dumb" 0 "$?"
[[ -s dumb.err ]] && e2e_fail "the filter complained: $(cat dumb.err)"
grep -q $'\e\\[38;2;' dumb.ans || e2e_fail "the filter lost its colours: $(cat -v dumb.ans)"

# NO_COLOR: the words whole, not one escape; an empty NO_COLOR keeps the colours.
e2e_expect_equal "grep -c with NO_COLOR" 2 "$(NO_COLOR=1 "$ctview" brief | grep -c Schnellansicht)"
NO_COLOR=1 "$ctview" brief >plain.txt
e2e_expect_equal "plain text" \
    "$(printf '%s\n' 'Schnellansicht Zeile 1' 'Schnellansicht Zeile 2' 'ohne Farbe')" "$(cat plain.txt)"
grep -q $'\e' plain.txt && e2e_fail "escapes with NO_COLOR: $(cat -v plain.txt)"
NO_COLOR= "$ctview" brief | grep -q $'\e\\[38;2;' || e2e_fail "an empty NO_COLOR dropped the colours"
echo "environment: ok"
