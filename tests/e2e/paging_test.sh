# Paging through a real file: the top line follows the arrow, page, Home and End keys,
# the colour in force above the top line is found again on every page, a coded line of 77
# visible characters is marked in column 80 and the mark stays when the page moves on;
# the colours come as 24-bit values with COLORTERM=truecolor, as the nearest of 256
# colours without it.
set -u
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cells.sh"
e2e_start "$1"

long_line=$(printf '%077d' 0 | tr 0 x)
for ((i = 1; i <= 100; i++)); do
    case $i in
        1) printf '\xa2255128000orange %d\r\n' "$i" ;;  # slot 1: (63, 32, 0)
        30) printf '\xa1crot %d\r\n' "$i" ;;            # attribute 12, the palette's own red
        52) printf '\xa1f%s\r\n' "$long_line" ;;
        *) printf 'Zeile %d\r\n' "$i" ;;
    esac
done >paging.txt

# Keys go one at a time, each after the page it answers has shown.
press() {
    e2e_keys "$1"
    e2e_wait_for_line "  $2"
}

run_pages() {
    local orange=$1 red=$2 white=$3
    e2e_wait_for_line '  orange 1'
    expect_colour 1 3 "$orange"
    expect_row 2 '  Zeile 2'
    expect_colour 2 3 "$orange"

    press NPage 'Zeile 26'
    expect_row 1 '  Zeile 26'
    expect_colour 1 3 "$orange"
    expect_row 5 '  rot 30'
    expect_colour 5 3 "$red"
    expect_colour 6 3 "$red"

    press NPage 'Zeile 51'
    expect_row 1 '  Zeile 51'
    expect_colour 1 3 "$red"
    expect_row 2 "  ${long_line}«"
    expect_colour 2 80 "$white"

    press NPage 'Zeile 100'
    expect_row 1 '  Zeile 76'
    expect_row 25 '  Zeile 100'
    # Columns 79 and 80 keep what the earlier page wrote there.
    expect_row 2 "  Zeile 77$(printf '%68s')x«"

    press NPage 'Zeile 100'
    expect_row 1 '  Zeile 76'
    press Up 'Zeile 75'
    expect_row 1 '  Zeile 75'
    press End 'Zeile 76'
    expect_row 1 '  Zeile 76'
    press PPage 'Zeile 51'
    expect_row 1 '  Zeile 51'
    press Home 'orange 1'
    press Down 'Zeile 2'
    expect_row 1 '  Zeile 2'
    expect_colour 1 3 "$orange"

    # Keys outside the table only redraw: once the palette panel has come and gone after
    # them, every one of them has been read, and the page stands where it stood.
    e2e_keys Left x Enter F1 P
    e2e_wait_for '│'
    e2e_keys x
    e2e_wait_gone '│'
    expect_row 1 '  Zeile 2'

    e2e_keys Escape
    e2e_wait_for_line 'exit=0'
    e2e_type clear
    e2e_wait_gone 'exit=0'
}

# The shell reports the exit status.
e2e_start_shell COLORTERM=truecolor
e2e_type 'ctview paging.txt; echo "exit=$?"'
run_pages '255;130;0' '255;85;85' '255;255;255'

e2e_type 'env -u COLORTERM ctview paging.txt; echo "exit=$?"'
run_pages '5;208' '5;203' '5;231'
