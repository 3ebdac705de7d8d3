#!/usr/bin/env bash
# fontconv's dialogue typed in a terminal: what the screen shows and the bytes written, both
# to a named file and, with standard output redirected, to standard output.
# Usage: fontconv_dialogue_test.sh <build folder>
set -u

build=${1:?usage: $0 <build folder>}
fontconv=$(cd "$build" && pwd)/fontconv
[ -x "$fontconv" ] || { echo "FAIL: no program at $fontconv"; exit 1; }

socket=fontconv-dialogue-$$
work=$(mktemp -d)
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null; rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
screen() { tmx capture-pane -p -t main; }

# Waits until the screen shows `text` (a fixed string); false after about five seconds.
wait_for() {
    local tries
    for tries in $(seq 50); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Runs `command_line` on a cleared screen, types one name at each prompt, and compares the
# screen's first lines with `expected`.
converse() {
    local command_line=$1 input_name=$2 output_name=$3 expected=$4
    tmx send-keys -t main "clear; $command_line; echo \"status=\$?\"" Enter
    # capture-pane drops blanks at the ends of lines, so prompts are looked for without theirs.
    wait_for 'Eingabedatei:' || { fail "no input prompt"; screen; return; }
    tmx send-keys -t main -l "$input_name"
    tmx send-keys -t main Enter
    wait_for 'Ausgabedatei:' || { fail "no output prompt"; screen; return; }
    tmx send-keys -t main -l "$output_name"
    tmx send-keys -t main Enter
    wait_for 'status=' || { fail "fontconv did not end"; screen; return; }
    local shown
    shown=$(screen | head -n "$(printf '%s\n' "$expected" | wc -l)")
    if [ "$shown" != "$expected" ]; then
        fail "screen after '$command_line': expected"$'\n'"$expected"$'\n'"but it shows:"
        screen
    fi
}

banner='Parlo-Font Konverter, Edition Beta, Datenstruktur [256][8][16]'
head -c 4096 /dev/zero | tr '\0' '\377' > "$work/font.bin"
head -c 32768 /dev/zero | tr '\0' '\001' > "$work/expected.bin"

tmx new -d -s main -x 80 -y 25 -c "$work" "env PS1='$ ' bash --norc --noprofile"
wait_for '$' || fail "no shell prompt"

converse "'$fontconv'" 'font.bin' 'out.bin' \
"$banner
Eingabedatei: font.bin
Ausgabedatei: out.bin
status=0
\$"
cmp -s "$work/out.bin" "$work/expected.bin" || fail "out.bin is not the pixel array"

converse "'$fontconv' > piped.bin" 'font.bin' '' \
"$banner
Eingabedatei: font.bin
Ausgabedatei:
status=0
\$"
cmp -s "$work/piped.bin" "$work/expected.bin" || fail "standard output is not the pixel array"

converse "'$fontconv'" 'missing.bin' 'out.bin' \
"$banner
Eingabedatei: missing.bin
Ausgabedatei: out.bin
fontconv: Eingabedatei \"missing.bin\": No such file or directory
status=1
\$"
cmp -s "$work/out.bin" "$work/expected.bin" || fail "out.bin changed by a failed run"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "ok"
