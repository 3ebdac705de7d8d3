# The command line as today's users try it: --help and --version on standard output with
# status 0, "--" ends the options, an unknown option is refused, the line after the usage
# screen says why nothing matched, the wildcards match as the old directory search did, the
# ".txt" rule looks at the last part of the path only, and q leaves like Esc.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
ctview=$E2E_BUILD/ctview

# --help: German, on standard output, nothing on standard error, status 0.
help=$("$ctview" --help 2>help.err)
e2e_expect_equal "status of --help" 0 "$?"
[[ -s help.err ]] && e2e_fail "--help wrote to standard error: $(cat help.err)"
for part in "Aufruf:" "Tasten:" "Esc, q, Q" "<(BEFEHL)" "20 bis 24 Zeilen" "Filter:" "COLORTERM" "NO_COLOR" "TERM" "--version" \
        "Schnellansicht für farbig formatierte Texte"; do
    grep -qF -- "$part" <<<"$help" || e2e_fail "--help does not tell of '$part': $help"
done

version=$("$ctview" --version 2>&1)
e2e_expect_equal "status of --version" 0 "$?"
[[ $version =~ ^ctview\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "--version printed '$version'"

# An unknown option: one complaint on standard error, nothing else, status 1.
"$ctview" --hilfe >out.txt 2>err.txt
e2e_expect_equal "status of an unknown option" 1 "$?"
[[ -s out.txt ]] && e2e_fail "an unknown option wrote to standard output"
grep -qF 'unbekannte Option »--hilfe«' err.txt || e2e_fail "no complaint: $(cat err.txt)"

# The missing name's line, last on standard error after the usage screen.
missing_line() {
    "$ctview" "$@" >/dev/null 2>err.txt
    local status=$?
    e2e_expect_equal "status for '$*'" 1 "$status"
    tail -n 1 err.txt
}
mkdir -p ordner.txt texte
ln -s /dev/null geraet.txt
e2e_expect_equal "no such file" "ctview: weg.txt: keine solche Datei" "$(missing_line weg)"
e2e_expect_equal "a folder" "ctview: ordner.txt: ist ein Ordner" "$(missing_line ordner.txt)"
e2e_expect_equal "a device" "ctview: geraet.txt: ist keine gewöhnliche Datei" \
    "$(missing_line geraet)"
e2e_expect_equal "wildcards" "ctview: *.doc: keine Datei passt dazu" "$(missing_line '*.doc')"
# A folder named without a dot gets ".txt" like any name; the line says what it is.
e2e_expect_equal "a folder without a dot" "ctview: texte.txt: keine solche Datei; texte ist ein Ordner" \
    "$(missing_line texte)"
# A name that ends in "/" looks for any file in that folder.
e2e_expect_equal "an empty folder" "ctview: texte/: in diesem Ordner steht keine Datei" \
    "$(missing_line texte/)"
e2e_expect_equal "no such folder" "ctview: weg/: kein solcher Ordner" "$(missing_line weg/)"

# The old search's wildcards: a "?" at the end of a name part also matches no character, and
# what follows a "*" in its part is ignored. Such a name passes the check, and its load
# stops as any name with wildcards does.
mkdir -p suche
printf 'x\r\n' >suche/a.txt
for pattern in 'suche/a?.txt' 'suche/*x.txt' 'suche/A??.T*Q'; do
    report=$("$ctview" "$pattern" 2>&1 >/dev/null)
    e2e_expect_equal "report for $pattern" "Error 64 in $pattern" "$report"
done
e2e_expect_equal "a ? that needs a character" "ctview: suche/a?b.txt: keine Datei passt dazu" \
    "$(missing_line 'suche/a?b.txt')"
# A folder that holds a file passes the check; the folder itself is then opened, which fails.
report=$("$ctview" suche/ 2>&1 >/dev/null)
e2e_expect_equal "report for suche/" "Error 75 in suche/" "$report"

# In the viewer: "./brief" and "../texte/brief" open brief.txt, also below a dotted folder;
# "-- --help" opens the file "--help.txt"; q and Q leave with status 0.
mkdir -p .archiv texte
printf 'Brief im Archiv\r\n' >.archiv/brief.txt
printf 'Brief hier\r\n' >brief.txt
printf 'Brief in texte\r\n' >texte/brief.txt
printf 'Hilfe als Datei\r\n' >--help.txt
view_then_leave() {
    local name=$1 shows=$2 key=$3
    e2e_stop_server
    e2e_start_command "cd '$E2E_WORK/texte' && '$ctview' $name; echo \"exit=\$?\"; read -r _"
    e2e_wait_for_line "  $shows"
    e2e_keys "$key"
    e2e_wait_for_line "exit=0"
}
view_then_leave ./brief 'Brief in texte' q
view_then_leave ../brief 'Brief hier' Q
view_then_leave ../.archiv/brief 'Brief im Archiv' q
view_then_leave '-- ../--help' 'Hilfe als Datei' Escape
echo "command line: ok"
