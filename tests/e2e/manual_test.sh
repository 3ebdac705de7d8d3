#!/usr/bin/env bash
# The manual pages in both languages: all four pass mandoc's and man's checks without a single
# message, and every key, option and environment variable that `ctview --help` and
# `fontconv --help` name stands in the English and in the German page of that program; the
# German pages have the English pages' sections and paragraphs; and what the pages say the
# name search does with hidden files holds.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
e2e_start "$1"

[[ -x "$E2E_BUILD/fontconv" ]] || e2e_fail "$E2E_BUILD/fontconv is not built"
for tool in man mandoc; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
done

for page in "$source_dir"/man/*.1 "$source_dir"/man/de/*.1; do
    messages=$(mandoc -T lint "$page" 2>&1) || true
    [[ -z "$messages" ]] || e2e_fail "mandoc -T lint finds fault with $page: $messages"
    for locale in C.UTF-8 C; do
        messages=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
            e2e_fail "man -l $page failed: $messages"
        [[ -z "$messages" ]] || e2e_fail "man --warnings -l $page in $locale: $messages"
    done
done

# The page as text, wide enough that nothing wraps, blanks squeezed (justified lines).
page_text() { MANWIDTH=250 man -l "$1" 2>/dev/null | tr -s ' '; }

# section TEXT NAME...: the lines of the first section of TEXT called one of the NAMEs.
section() {
    local text=$1
    shift
    awk -v names="|$(IFS='|'; echo "$*")|" '
        /^[^ ]/ { inside = index(names, "|" $0 "|") > 0 }
        inside' <<<"$text"
}

# help_entries HELP HEADING: the first column of the entries below HEADING in a --help text:
# the lines indented by two blanks up to the next empty line, cut where two blanks follow.
help_entries() {
    awk -v heading="$2" '
        $0 == heading { inside = 1; next }
        inside && /^$/ { exit }
        inside && /^  [^ ]/ { sub(/^  /, ""); sub(/  .*/, ""); print }' <<<"$1"
}

# The help names the keys in German; the English page by these names (a key named by one
# character, Esc and the like are the same in both).
declare -A english_key=(
    ["Pfeil auf"]="Up" ["Pfeil ab"]="Down" ["Bild auf"]="Page Up" ["Bild ab"]="Page Down"
    ["Pos1"]="Home" ["Ende"]="End" ["Mausrad"]="mouse wheel" ["Leertaste"]="Space"
    ["Eingabetaste"]="Enter" ["Rücktaste"]="Backspace"
)

# keys_of ENTRY: each key of a help entry on a line of its own. "Pfeil auf, ab" names
# "Pfeil auf" and "Pfeil ab"; "Esc, q, Q" three keys.
keys_of() {
    local entry=$1 key stem=
    local -a parts
    IFS=, read -ra parts <<<"$entry"
    for key in "${parts[@]}"; do
        key=${key# }
        if [[ -z $stem && $key == *" "* ]]; then
            stem=${key% *}
        elif [[ -n $stem && $key != *" "* && $key == [[:lower:]]?* ]]; then
            key="$stem $key"
        fi
        printf '%s\n' "$key"
    done
}

# in_section TEXT NAME WHERE: TEXT holds NAME as words of their own.
in_section() {
    grep -qwF -- "$2" <<<"$1" || e2e_fail "$3 does not name $2"
}

for program in ctview fontconv; do
    help=$("$E2E_BUILD/$program" --help) || e2e_fail "$program --help failed"
    english=$(page_text "$source_dir/man/$program.1")
    german=$(page_text "$source_dir/man/de/$program.1")

    keys=$(help_entries "$help" "Tasten:")
    [[ $program != ctview || -n $keys ]] || e2e_fail "ctview --help names no keys"
    english_keys=$(section "$english" KEYS)
    german_keys=$(section "$german" TASTEN)
    while IFS= read -r entry; do
        [[ -n $entry ]] || continue
        while IFS= read -r key; do
            name=$key
            if [[ $key == Strg-* ]]; then
                name=Ctrl-${key#Strg-}
            elif ((${#key} > 3)) && [[ $key != Esc ]]; then
                [[ -n ${english_key[$key]:-} ]] ||
                    e2e_fail "no English name known for the key '$key' of $program --help"
                name=${english_key[$key]}
            fi
            in_section "$german_keys" "$key" "the TASTEN of man/de/$program.1"
            in_section "$english_keys" "$name" "the KEYS of man/$program.1"
        done < <(keys_of "$entry")
    done <<<"$keys"

    # Options: each with a paragraph of its own (its name first on a line), "--" in the
    # synopsis.
    options=$(grep -oE '^  --[a-z-]*' <<<"$help" | sed 's/^  //')
    grep -qx -- --help <<<"$options" || e2e_fail "$program --help names no options"
    while IFS= read -r option; do
        for page in "man/$program.1" "man/de/$program.1"; do
            text=$english
            [[ $page != man/de/* ]] || text=$german
            if [[ $option == -- ]]; then
                grep -qF -- '[--]' <<<"$text" || e2e_fail "$page lacks [--] in its synopsis"
            else
                grep -qE -- "^ $option( |$)" <<<"$text" ||
                    e2e_fail "$page has no paragraph for $option"
            fi
        done
    done <<<"$options"

    while IFS= read -r variable; do
        [[ -n $variable ]] || continue
        in_section "$(section "$english" ENVIRONMENT)" "$variable" "the ENVIRONMENT of man/$program.1"
        in_section "$(section "$german" UMGEBUNG)" "$variable" "the UMGEBUNG of man/de/$program.1"
    done < <(help_entries "$help" "Umgebung:" | sed 's/ .*//')
done
# The German pages say what the English ones say: the same sections, each with the same
# paragraphs, tagged paragraphs and examples in the same order.
# page_outline PAGE: one line per section, its English or German heading, a tab, and its
# paragraph macros in order.
page_outline() {
    awk '/^\.SH/ { if (heading != "") print heading "\t" line; heading = $0; line = "" }
         /^\.(SS|TP|IP|PP|EX)( |$)/ { line = line " " substr($1, 2) }
         END { print heading "\t" line }' "$1"
}
for program in ctview fontconv; do
    # The first section whose macros differ, named by its English heading.
    differing=$(paste <(page_outline "$source_dir/man/$program.1") \
                      <(page_outline "$source_dir/man/de/$program.1" | cut -f 2) |
                awk -F '\t' '$2 != $3 { print $1; exit }')
    [[ -z $differing ]] ||
        e2e_fail "man/de/$program.1 is not in step with man/$program.1 in $differing"
    e2e_expect_equal "sections of man/de/$program.1" \
        "$(grep -c '^\.SH' "$source_dir/man/$program.1")" \
        "$(grep -c '^\.SH' "$source_dir/man/de/$program.1")"
done

# What the pages say of hidden files holds: they match like any other, by wildcards too
# (a wildcard that finds a file ends in error 64, one that finds none in the usage text),
# and count as the file of a folder; their leading "." keeps ".txt" off the name.
mkdir -p versteckt/nur leer
printf 'Hallo\r\n' >versteckt/nur/.brief.txt
printf 'Hallo\r\n' >versteckt/.brief.txt
# name_search NAME: the last line ctview writes on standard error for NAME, and its status.
name_search() {
    local output status=0
    output=$("$E2E_BUILD/ctview" "$1" 2>&1 </dev/null >/dev/null) || status=$?
    printf '%s (%s)' "$(tail -n 1 <<<"$output")" "$status"
}
e2e_expect_equal "ctview versteckt/*.txt" "Error 64 in versteckt/*.txt (1)" "$(name_search 'versteckt/*.txt')"
e2e_expect_equal "ctview versteckt/?brief.txt" "Error 64 in versteckt/?brief.txt (1)" \
    "$(name_search 'versteckt/?brief.txt')"
e2e_expect_equal "ctview leer/*.txt" "ctview: leer/*.txt: keine Datei passt dazu (1)" \
    "$(name_search 'leer/*.txt')"
e2e_expect_equal "ctview versteckt/nur/" "Error 75 in versteckt/nur/ (1)" "$(name_search versteckt/nur/)"
e2e_expect_equal "ctview leer/" "ctview: leer/: in diesem Ordner steht keine Datei (1)" \
    "$(name_search leer/)"
e2e_expect_equal "ctview versteckt/.brief" "ctview: versteckt/.brief: keine solche Datei (1)" \
    "$(name_search versteckt/.brief)"
NO_COLOR=1 "$E2E_BUILD/ctview" versteckt/.brief.txt </dev/null >shown.txt ||
    e2e_fail "ctview versteckt/.brief.txt failed"
e2e_expect_equal "ctview versteckt/.brief.txt" Hallo "$(cat shown.txt)"

echo "PASS (manual_test.sh)"
