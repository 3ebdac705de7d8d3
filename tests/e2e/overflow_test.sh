# More colours than free slots: ctview writes its message below the shell's lines and
# waits for one key, with the cursor hidden, before it shows the first page; Esc then ends
# it normally and the cursor shows again. The modes without pages say it in one warning
# line on standard error and end with status 0.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

message='Dieser Text kann nicht korrekt gezeigt werden, da er mehr als 15 Farben nutzt!'

cd "$E2E_WORK" || e2e_fail "no scratch folder"
# Attribute codes for all 15 slots, then one colour definition that finds none free.
printf '\xa11\xa12\xa13\xa14\xa15\xa16\xa17\xa18\xa19\xa1A\xa1B\xa1C\xa1D\xa1E\xa1F codes\r\n' >full.txt
printf 'colour \xa2255000000 Ende des Textes\r\n' >>full.txt

e2e_start_shell
e2e_type 'echo before; ctview full.txt; echo "exit=$?"'
e2e_wait_for_line "$message"
e2e_capture | grep -qx before || e2e_fail "the message should stand below the earlier lines"

# Still waiting: the keys are read raw, which the viewer sets for the message's key wait
# (and for the page just before its alternate screen); a mark written to the terminal
# from outside shows after all that the viewer wrote before it. Then nothing of the page
# yet, and the program has not ended.
pane_tty=$(e2e_display '#{pane_tty}')
keys_read_raw() { stty -a -F "$pane_tty" | grep -q -- '-icanon'; }
e2e_poll "$E2E_TIMEOUT" "the keys to be read raw" keys_read_raw
e2e_wait_display '#{cursor_flag}' 0
printf 'mark-while-waiting\r\n' >"$pane_tty"
e2e_wait_for 'mark-while-waiting'
e2e_expect_equal "alternate screen before the key" 0 "$(e2e_display '#{alternate_on}')"
e2e_shows 'Ende des Textes' && e2e_fail "the page showed before the key"
e2e_capture | grep -q '^exit=' && e2e_fail "ctview ended before the key"

e2e_keys x
e2e_wait_for 'Ende des Textes'
e2e_shows "$message" && e2e_fail "the first page should start on a cleared screen"
e2e_keys Escape
e2e_wait_for_line 'exit=0'
e2e_wait_display '#{cursor_flag}' 1

# The filter, the web page and the image: one warning line each, the output complete.
"$E2E_BUILD/ctview" full.txt >/dev/null 2>filter.err
e2e_expect_equal "the filter with too many colours: status" 0 "$?"
"$E2E_BUILD/ctview" --html full.txt >seite.html 2>html.err
e2e_expect_equal "--html with too many colours: status" 0 "$?"
grep -q 'Ende des Textes' seite.html || e2e_fail "the page lost its text"
head -c 4096 /dev/zero >font.bin
"$E2E_BUILD/ctview" --png bild.png --font font.bin full.txt 2>png.err
e2e_expect_equal "--png with too many colours: status" 0 "$?"
[[ -s bild.png ]] || e2e_fail "--png wrote no image"
for mode in filter html png; do
    [[ $(cat "$mode.err") == "$message" ]] ||
        e2e_fail "$mode: the warning is '$(cat "$mode.err")'"
done
printf 'colour \xa2255000000 und nur sie\r\n' >one.txt
"$E2E_BUILD/ctview" one.txt >/dev/null 2>one.err && "$E2E_BUILD/ctview" --html one.txt >/dev/null 2>>one.err
[[ -s one.err ]] && e2e_fail "a warning without too many colours: $(cat one.err)"
exit 0
