# ctview --codepage 850: a text with every byte whose character differs between code pages
# 437 and 850, and a colour code among them, shows the characters of 850 on the terminal,
# in the filter, the plain text and the web page; the colour code stays a colour code, and
# a search typed in them finds them. The expected characters come from the system's own
# conversion (iconv), as the program's do.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

differing=$'\x9b\x9d\x9e\xa9\xb5\xb6\xb7\xb8\xbd\xbe\xc6\xc7\xcf\xd0\xd1\xd2\xd3\xd4\xd5\xd6'
differing+=$'\xd7\xd8\xdd\xde\xe0\xe2\xe3\xe4\xe5\xe7\xe8\xe9\xea\xeb\xec\xed\xee\xef\xf0\xf2'
differing+=$'\xf3\xf4\xf5\xf7\xf9\xfb\xfc'
printf '\xa1c%s\r\n' "$differing" >cp850.txt
expected=$(printf '%s' "$differing" | iconv -f IBM850 -t UTF-8) || e2e_fail "no iconv for IBM850"
[[ $expected == *ø* && $expected == *ı* ]] || e2e_fail "iconv gives no code page 850: $expected"

e2e_start_shell COLORTERM=truecolor
e2e_type 'ctview --codepage 850 cp850.txt; echo "exit=$?"'
e2e_wait_for "$expected"
e2e_keys Escape
e2e_wait_for_line 'exit=0'

# A search typed in the characters of 850 finds them, on a later page.
{
    for line in $(seq 1 30); do printf 'Zeile %d\r\n' "$line"; done
    printf 'Ziel \xd5\x9b hier\r\n'
} >search.txt
e2e_clear
e2e_type 'ctview --codepage 850 search.txt; echo "exit=$?"'
e2e_wait_for 'Zeile 24'
e2e_keys /
e2e_tmux send-keys -t "$E2E_TARGET" -l 'ıø'
e2e_wait_for '/ıø'
e2e_keys Enter
e2e_wait_for 'Ziel ıø hier'
e2e_keys Escape
e2e_wait_for_line 'exit=0'

e2e_clear
e2e_type 'ctview --codepage 850 cp850.txt > out.ans; echo "filter=$?"'
e2e_wait_for_line 'filter=0'
e2e_expect_equal "the filter's line" $'\e[38;2;255;85;85m'"$expected"$'\e[0m' "$(cat out.ans)"

e2e_type 'NO_COLOR=1 ctview --codepage 850 cp850.txt > out.txt; echo "plain=$?"'
e2e_wait_for_line 'plain=0'
e2e_expect_equal "the plain line" "$expected" "$(cat out.txt)"

e2e_type 'ctview --html --codepage 850 cp850.txt > out.html; echo "html=$?"'
e2e_wait_for_line 'html=0'
grep -qF "$expected" out.html || e2e_fail "the web page lacks the characters of 850: $(cat out.html)"

# Without the option the same bytes are code page 437's.
e2e_type 'ctview cp850.txt > out437.ans; echo "cp437=$?"'
e2e_wait_for_line 'cp437=0'
grep -qF "$(printf '%s' "$differing" | iconv -f IBM437 -t UTF-8)" out437.ans ||
    e2e_fail "without --codepage the text is no code page 437: $(cat out437.ans)"

e2e_type 'ctview --codepage 12345 cp850.txt; echo "unknown=$?"'
e2e_wait_for_line 'unknown=1'
e2e_shows 'Codepage 12345 kennt dieses System nicht' || e2e_fail "no word on the unknown code page"
echo "ok"
