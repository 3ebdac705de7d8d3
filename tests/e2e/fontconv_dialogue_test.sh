#!/usr/bin/env bash
# fontconv's dialogue typed in a terminal: what the screen shows and the bytes written, both
# to a named file and, with standard output redirected, to standard output. Then its command
# line in the terminal: no dialogue, and a terminal refused as the font's source or the
# array's target, whether it stands for an empty name or is named.
# Usage: fontconv_dialogue_test.sh <build folder>
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1" fontconv

# expect_screen WHAT EXPECTED: the screen's first lines are EXPECTED. The shell's next
# prompt ends the expected screen, so it is complete once it matches.
expect_screen() {
    local lines shown deadline=$((SECONDS + E2E_TIMEOUT))
    lines=$(printf '%s\n' "$2" | wc -l)
    until shown=$(e2e_capture | head -n "$lines"); [ "$shown" = "$2" ]; do
        ((SECONDS < deadline)) || break
        sleep 0.05
    done
    e2e_expect_equal "$1" "$2" "$shown"
}

# start_dialogue COMMAND_LINE: runs it on a cleared screen, up to its first prompt.
start_dialogue() {
    e2e_clear
    e2e_type "clear; $1; echo \"status=\$?\""
    # capture-pane drops blanks at the ends of lines, so prompts are looked for without theirs.
    e2e_wait_for 'Eingabedatei:'
}

# Runs `command_line` on a cleared screen, types one name at each prompt, and compares the
# screen's first lines with `expected`.
converse() {
    local command_line=$1 input_name=$2 output_name=$3 expected=$4
    start_dialogue "$command_line"
    e2e_type "$input_name"
    e2e_wait_for 'Ausgabedatei:'
    e2e_type "$output_name"
    expect_screen "the screen after '$command_line'" "$expected"
}

banner='Parlo-Font Konverter, Edition Beta, Datenstruktur [256][8][16]'
head -c 4096 /dev/zero | tr '\0' '\377' >"$E2E_WORK/font.bin"
head -c 32768 /dev/zero | tr '\0' '\001' >"$E2E_WORK/expected.bin"
e2e_start_shell

converse "fontconv" 'font.bin' 'out.bin' \
"$banner
Eingabedatei: font.bin
Ausgabedatei: out.bin
status=0
\$"
cmp -s "$E2E_WORK/out.bin" "$E2E_WORK/expected.bin" || e2e_fail "out.bin is not the pixel array"

converse "fontconv > piped.bin" 'font.bin' '' \
"$banner
Eingabedatei: font.bin
Ausgabedatei:
status=0
\$"
cmp -s "$E2E_WORK/piped.bin" "$E2E_WORK/expected.bin" || e2e_fail "standard output is not the pixel array"

converse "fontconv" 'missing.bin' 'out.bin' \
"$banner
Eingabedatei: missing.bin
Ausgabedatei: out.bin
fontconv: Eingabedatei \"missing.bin\": Datei oder Verzeichnis nicht gefunden
status=1
\$"
cmp -s "$E2E_WORK/out.bin" "$E2E_WORK/expected.bin" || e2e_fail "out.bin changed by a failed run"

converse "fontconv" '' 'new.bin' \
"$banner
Eingabedatei:
Ausgabedatei: new.bin
fontconv: Standardeingabe: ist ein Terminal
status=1
\$"

converse "fontconv" 'font.bin' '' \
"$banner
Eingabedatei: font.bin
Ausgabedatei:
fontconv: Standardausgabe: ist ein Terminal
status=1
\$"

# Ctrl-D ends the input without echoing a line end: the next text starts on a line of its
# own all the same, at once or behind a name typed without Enter.
start_dialogue "fontconv"
e2e_keys C-d
expect_screen "the screen after Ctrl-D at the first prompt" "$banner
Eingabedatei:
Ausgabedatei:
fontconv: Standardeingabe: ist ein Terminal
status=1
\$"
start_dialogue "fontconv"
e2e_type 'font.bin'
e2e_wait_for 'Ausgabedatei:'
e2e_tmux send-keys -t "$E2E_TARGET" -l 'ended.bin' || e2e_fail "send-keys failed"
# The first Ctrl-D hands over the name, the second ends the input.
e2e_keys C-d C-d
expect_screen "the screen after a name ended by Ctrl-D" "$banner
Eingabedatei: font.bin
Ausgabedatei: ended.bin
status=0
\$"
cmp -s "$E2E_WORK/ended.bin" "$E2E_WORK/expected.bin" || e2e_fail "ended.bin is not the pixel array"

# run COMMAND_LINE EXPECTED: the screen after a command that asks nothing.
# The shell's prompt ends the expected screen, so it is complete once it matches.
run() {
    local shown deadline=$((SECONDS + E2E_TIMEOUT))
    e2e_clear
    e2e_type "clear; $1; echo \"status=\$?\""
    e2e_wait_for 'status='
    until shown=$(e2e_capture | sed '/^$/d'); [ "$shown" = "$2" ]; do
        ((SECONDS < deadline)) || break
        sleep 0.05
    done
    e2e_expect_equal "the screen after '$1'" "$2" "$shown"
}
run "fontconv font.bin cl.bin" 'status=0
$'
cmp -s "$E2E_WORK/cl.bin" "$E2E_WORK/expected.bin" || e2e_fail "cl.bin is not the pixel array"
run "fontconv - new.bin" 'fontconv: Standardeingabe: ist ein Terminal
status=1
$'
run "fontconv font.bin -" 'fontconv: Standardausgabe: ist ein Terminal
status=1
$'
run "fontconv /dev/tty new.bin" 'fontconv: Eingabedatei "/dev/tty": ist ein Terminal
status=1
$'
run "fontconv font.bin /dev/tty" 'fontconv: Ausgabedatei "/dev/tty": ist ein Terminal
status=1
$'
# Names from a pipe are not echoed: the prompts' line is ended all the same.
run "printf 'font.bin\\npiped2.bin\\n' | fontconv" "$banner
Eingabedatei: Ausgabedatei:
status=0
\$"
cmp -s "$E2E_WORK/piped2.bin" "$E2E_WORK/expected.bin" ||
    e2e_fail "piped2.bin is not the pixel array"
run "printf 'missing.bin\\nnew.bin\\n' | fontconv" "$banner
Eingabedatei: Ausgabedatei:
fontconv: Eingabedatei \"missing.bin\": Datei oder Verzeichnis nicht gefunden
status=1
\$"
[[ ! -e "$E2E_WORK/new.bin" ]] || e2e_fail "new.bin was made"
echo "ok"
