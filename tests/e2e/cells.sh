# Cell checks for the end-to-end scripts, on top of lib.sh: the text of a pane row and the
# foreground colour of one cell, read from capture-pane -e. Needs a UTF-8 locale, so that
# bash counts characters, not bytes.

# The foreground of the cell at ROW, COLUMN in the pane: "r;g;b", "5;n" for an indexed
# colour, or "" for the default. The colour that a capture sets carries from line to line.
colour_at() {
    local row=$1 column=$2 line ch params fg="" r=0 c i k
    local -a p
    while IFS= read -r line; do
        r=$((r + 1))
        c=0
        i=0
        while ((i < ${#line})); do
            ch=${line:i:1}
            if [[ $ch == $'\e' ]]; then
                params=${line:i+2}
                params=${params%%m*}
                i=$((i + 3 + ${#params}))
                IFS=';' read -ra p <<<"$params"
                ((${#p[@]} == 0)) && p=(0)
                k=0
                while ((k < ${#p[@]})); do
                    case ${p[k]} in
                        ''|0|39) fg="" ;;
                        38) if [[ ${p[k+1]} == 2 ]]; then fg="${p[k+2]};${p[k+3]};${p[k+4]}"; k=$((k + 4))
                            else fg="5;${p[k+2]}"; k=$((k + 2)); fi ;;
                        48) if [[ ${p[k+1]} == 2 ]]; then k=$((k + 4)); else k=$((k + 2)); fi ;;
                    esac
                    k=$((k + 1))
                done
                continue
            fi
            c=$((c + 1))
            if ((r == row && c == column)); then
                printf '%s\n' "$fg"
                return
            fi
            i=$((i + 1))
        done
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
