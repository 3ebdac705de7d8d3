# A file cut short by another program while the viewer shows it: the lost part reads as
# blank lines, paging goes on over it, and Esc still ends with status 0 and the terminal as
# it was found.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8

# Many pages of the file's mapping, so that the end lies far past what is kept.
for n in $(seq 1 20000); do printf 'Zeile %d\r\n' "$n"; done >"$E2E_WORK/cut.txt"

cat >"$E2E_WORK/run_viewer.sh" <<'SCRIPT'
stty -g >modes.before
ctview shown.txt
echo "exit=$?"
stty -g >modes.after
read -r _ # keeps the pane alive for the checks
SCRIPT

# Opens the palette panel and closes it again, which leaves the page as it was: once the
# panel has come and gone, every key before it has been read and its page is shown.
settle() {
    e2e_keys P
    e2e_wait_for '│'
    e2e_keys x
    e2e_wait_gone '│'
}

for kept in 1000 0; do
    e2e_stop_server
    rm -f "$E2E_WORK/modes.before" "$E2E_WORK/modes.after"
    cp "$E2E_WORK/cut.txt" "$E2E_WORK/shown.txt"
    e2e_start_command "cd '$E2E_WORK' && PATH='$E2E_BUILD':\$PATH exec bash run_viewer.sh" COLORTERM=
    e2e_wait_display '#{alternate_on}' 1
    e2e_wait_for_line '  Zeile 1'

    truncate -s "$kept" "$E2E_WORK/shown.txt"
    # The last page lies wholly past the cut: blank rows, and no line numbers on them.
    e2e_keys End
    e2e_wait_gone 'Zeile 1'
    e2e_keys PageUp
    settle
    e2e_shows 'Zeile' && e2e_fail "kept $kept: lines past the cut show text"
    e2e_keys Home
    if ((kept > 0)); then
        e2e_wait_for_line '  Zeile 1'
    else
        settle
        e2e_shows 'Zeile' && e2e_fail "kept 0: the first page shows text"
    fi
    e2e_expect_equal "kept $kept: still viewing" 1 "$(e2e_display '#{alternate_on}')"

    e2e_keys Escape
    e2e_wait_for_line 'exit=0'
    e2e_wait_file "$E2E_WORK/modes.after"
    cmp -s "$E2E_WORK/modes.before" "$E2E_WORK/modes.after" ||
        e2e_fail "kept $kept: modes $(cat "$E2E_WORK/modes.before") became $(cat "$E2E_WORK/modes.after")"
    e2e_expect_equal "kept $kept: alternate screen" 0 "$(e2e_display '#{alternate_on}')"
    e2e_expect_equal "kept $kept: cursor shown" 1 "$(e2e_display '#{cursor_flag}')"
    echo "cut to $kept bytes: ok"
done
