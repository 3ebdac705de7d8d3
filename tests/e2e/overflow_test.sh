# More colours than free slots: ctview writes its message below the shell's lines and
# waits for one key before it shows the first page; Esc then ends it normally.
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

# Still waiting: nothing of the page yet, and the program has not ended.
sleep 0.5
e2e_shows 'Ende des Textes' && e2e_fail "the page showed before the key"
e2e_capture | grep -q '^exit=' && e2e_fail "ctview ended before the key"

e2e_keys x
e2e_wait_for 'Ende des Textes'
e2e_shows "$message" && e2e_fail "the first page should start on a cleared screen"
e2e_keys Escape
e2e_wait_for_line 'exit=0'
