# ctview as a filter: with standard output no terminal it writes the whole file as UTF-8
# lines in 24-bit colour. Shown with cat, the lines look as the viewer's page rows do; a
# reader that stops early ends it quietly; start-up failures are reported as always.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"

{
    printf 'Hallo Welt\r\n'
    printf '\xa1cRot und \xa2255128000orange\r\n'
    printf 'weiter orange\tmit Tab\r\n'
    printf '\r\n'
    printf '\xa12gr\x81n \xa2000000255blau\xa1\r\n'
    printf 'schwarz\xa17 grau\r\n'
    printf '\xa1e\r\n'
    printf '\xdb\xb0\xb1\xb2 Bl\x94cke \x01\x02\r\n'
    printf '%s\r\n' "$(printf '%0100d' 0)"
} >sample.txt

# The text and colours of one captured line (its escapes applied to the foreground `fg`,
# which a capture carries from line to line): each glyph, with "<r;g;b>" before every glyph
# whose foreground differs from that of the glyph before it. Blanks carry no colour (the
# viewer pads its rows in the colour in force), and trailing blanks are dropped.
normalise_line() {
    local out="" tagged=""
    tag_glyph() {
        if [[ $1 != ' ' && $fg != "$tagged" ]]; then
            out+="<$fg>"
            tagged=$fg
        fi
        out+=$1
    }
    for_each_glyph "$1" tag_glyph
    printf '%s\n' "${out%"${out##*[! ]}"}"
}

normalise() {
    local line fg=""
    while IFS= read -r line; do normalise_line "$line"; done
}

expected_rows() {
    cat <<'EOF'
<255;255;255>Hallo Welt
<255;85;85>Rot und <255;130;0>orange
<255;130;0>weiter orange○mit Tab

<0;170;0>grün <0;0;255>blau
<0;0;0>schwarz <170;170;170>grau

<255;255;85>█░▒▓ Blöcke ☺☻
EOF
}

e2e_start_shell COLORTERM=truecolor
e2e_type 'ctview sample > out.ans; echo "exit=$?"'
e2e_wait_for_line 'exit=0'

# The bytes: each line opens with its colour and ends with a reset; a line of codes only
# opens in the colour in force at its start; no line is cut at 76 columns.
e2e_expect_equal "lines written" 9 "$(wc -l <out.ans)"
e2e_expect_equal "line of codes only" $'\e[38;2;170;170;170m\e[0m' "$(sed -n 7p out.ans)"
e2e_expect_equal "long line" $'\e[38;2;255;255;85m'"$(printf '%0100d' 0)"$'\e[0m' \
    "$(sed -n 9p out.ans)"

e2e_clear
e2e_type 'clear; cat out.ans; echo shown'
e2e_wait_for_line 'shown'
shown=$(e2e_capture_colour | head -8 | normalise)
e2e_expect_equal "cat of the rendition" "$(expected_rows)" "$shown"

# The viewer itself, its rows from column 3 on, shows the same.
e2e_clear
e2e_type 'clear; ctview sample; echo "exit=$?"'
e2e_wait_for 'Hallo Welt'
viewed=$(e2e_capture_colour | head -8 | normalise | sed 's/^  //')
e2e_keys Escape
e2e_wait_for_line 'exit=0'
e2e_expect_equal "viewer rows" "$shown" "$viewed"

# More colours than slots: the message as a warning line on standard error, no key
# awaited; the surplus definition keeps the colour in force.
printf '\xa11\xa12\xa13\xa14\xa15\xa16\xa17\xa18\xa19\xa1A\xa1B\xa1C\xa1D\xa1E\xa1F\xa1cX\xa2255000000Y\r\n' >full.txt
e2e_clear
e2e_type 'clear; ctview full > full.ans 2>full.err; echo "exit=$?"'
e2e_wait_for_line 'exit=0'
e2e_expect_equal "the warning" \
    'Dieser Text kann nicht korrekt gezeigt werden, da er mehr als 15 Farben nutzt!' \
    "$(cat full.err)"
e2e_expect_equal "surplus definition" $'\e[38;2;255;85;85mXY\e[0m' "$(cat full.ans)"

# A reader that stops early: no message, status 0.
for ((i = 0; i < 20000; i++)); do printf 'Zeile %d mit etwas Text\r\n' "$i"; done >big.txt
e2e_clear
e2e_type 'clear; ctview big | head -3; echo "exit=${PIPESTATUS[0]}"'
e2e_wait_for_line 'exit=0'
e2e_expect_equal "pane after head" "$(printf '%s\n' 'Zeile 0 mit etwas Text' \
    'Zeile 1 mit etwas Text' 'Zeile 2 mit etwas Text' 'exit=0')" \
    "$(e2e_capture | sed -n '1,4p')"
e2e_capture | grep -qi 'error\|pipe' && e2e_fail "a closed pipe should end quietly"

# No file: the usage screen on standard error, nothing on standard output, status 1.
e2e_clear
e2e_type 'clear; ctview nosuch | cat; echo "exit=${PIPESTATUS[0]}"'
e2e_wait_for_line 'exit=1'
e2e_wait_for_line 'Es muß eine Textdatei als Parameter angegeben werden!'
e2e_type 'ctview nosuch 2>/dev/null | wc -c'
e2e_wait_for_line '0'
exit 0
