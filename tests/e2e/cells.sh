# Cell checks for the end-to-end scripts, on top of lib.sh: the text of a pane row and the
# foreground colour of one cell, read from capture-pane -e. Needs a UTF-8 locale, so that
# bash counts characters, not bytes.

# sgr_foreground PARAMS: applies the SGR parameters PARAMS ("38;2;r;g;b", "0", "31", ...)
# to the foreground in `fg`: "r;g;b", "5;n" for an indexed colour, "" for the default.
sgr_foreground() {
    local -a p
    local k=0
    IFS=';' read -ra p <<<"$1"
    ((${#p[@]} == 0)) && p=(0)
    while ((k < ${#p[@]})); do
        case ${p[k]} in
            ''|0|39) fg="" ;;
            38) if [[ ${p[k+1]} == 2 ]]; then fg="${p[k+2]};${p[k+3]};${p[k+4]}"; k=$((k + 4))
                else fg="5;${p[k+2]}"; k=$((k + 2)); fi ;;
            48) if [[ ${p[k+1]} == 2 ]]; then k=$((k + 4)); else k=$((k + 2)); fi ;;
            3[0-7]) fg="5;$((p[k] - 30))" ;;
            9[0-7]) fg="5;$((p[k] - 90 + 8))" ;;
        esac
        k=$((k + 1))
    done
}

# for_each_glyph LINE CALLBACK: calls CALLBACK GLYPH for every glyph of the captured LINE,
# with `fg` holding its foreground (the escapes before it applied).
for_each_glyph() {
    local line=$1 callback=$2 i=0 ch params
    while ((i < ${#line})); do
        ch=${line:i:1}
        if [[ $ch == $'\e' ]]; then
            params=${line:i+2}
            params=${params%%m*}
            i=$((i + 3 + ${#params}))
            sgr_foreground "$params"
            continue
        fi
        "$callback" "$ch" || return 0
        i=$((i + 1))
    done
}

# The foreground of the cell at ROW, COLUMN in the pane: "r;g;b", "5;n" for an indexed
# colour, or "" for the default. The colour that a capture sets carries from line to line.
colour_at() {
    local row=$1 column=$2 line fg="" r=0 c found=""
    at_column() {
        c=$((c + 1))
        if ((c == column)); then found=$fg; return 1; fi
    }
    while IFS= read -r line; do
        r=$((r + 1))
        c=0
        if ((r == row)); then
            for_each_glyph "$line" at_column
            ((c == column)) && { printf '%s\n' "$found"; return; }
            break
        fi
        for_each_glyph "$line" true
    done < <(e2e_capture_colour)
    e2e_fail "no cell at row $row, column $column"
}

# The pane's row ROW as text (trailing blanks dropped).
row_text() {
    e2e_capture | sed -n "${1}p"
}

expect_row() {
    e2e_expect_equal "row $1" "$2" "$(row_text "$1")"
}

expect_colour() {
    e2e_expect_equal "colour at row $1, column $2" "$3" "$(colour_at "$1" "$2")"
}
