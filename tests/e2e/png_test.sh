# ctview --png: the image is decoded here on its own (zlib alone) and chosen cells are
# compared pixel by pixel with the font's bits, in the colours the file gives them. The
# same font as fontconv writes it gives the same image; a failure leaves the image alone.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
pixels="$(cd "$(dirname "$0")" && pwd)/png_pixels.py"
command -v python3 >/dev/null || e2e_skip "python3 is not installed"

cd "$E2E_WORK" || e2e_fail "no scratch folder"
{
    printf '\xa1cAB\xc4\xc4\xdb <&>\r\n'
    printf 'x\xa2255128000yz\r\n'
    for i in $(seq 3 30); do printf 'Zeile %d\r\n' "$i"; done
} >bild.txt

# A font made up here, every glyph its own pattern, the eighth column lit in some rows so
# that the ninth column's rule shows.
python3 - <<'EOF'
font = bytearray(4096)
for b in range(256):
    for r in range(16):
        font[16 * b + r] = (b * 37 + r * 11) & 0xFF | (r & 1)
open('font.bin', 'wb').write(font)
EOF

ctview() { "$E2E_BUILD/ctview" "$@"; }
status_of() { "$@" 2>stderr.txt; echo $?; }

[[ $(status_of ctview --png bild.png --font font.bin bild.txt) == 0 ]] ||
    e2e_fail "ctview --png failed: $(cat stderr.txt)"
[[ $(python3 "$pixels" size bild.png) == "720 400" ]] ||
    e2e_fail "the image is $(python3 "$pixels" size bild.png), not 720 x 400"

# Row, column, byte, ink, paper: the page starts in column 3; 0xA1 c is colour 12; the
# definition 255128000 takes slot 1, shown as (v x 255 + 31) / 63 of its 6-bit values.
cat >first.cells <<'EOF'
1 1 20 ffffff 000000
1 3 41 ff5555 000000
1 4 42 ff5555 000000
1 5 c4 ff5555 000000
1 7 db ff5555 000000
1 9 3c ff5555 000000
1 10 26 ff5555 000000
2 3 78 ff5555 000000
2 4 79 ff8200 000000
2 5 7a ff8200 000000
2 6 20 ff8200 000000
25 3 5a ff8200 000000
EOF
python3 "$pixels" cells bild.png font.bin first.cells || e2e_fail "the first page's cells differ"

# Page 2 of 30 lines: one Page Down reaches line 6.
ctview --png seite2.png --page 2 --font font.bin bild.txt 2>stderr.txt ||
    e2e_fail "--page 2 failed: $(cat stderr.txt)"
printf '1 3 5a ff8200 000000\n1 9 36 ff8200 000000\n' >second.cells
python3 "$pixels" cells seite2.png font.bin second.cells || e2e_fail "page 2 shows no line 6"

# --page all: every page Page Down reaches, each the image --page k draws, byte for byte.
# Coded lines of 78 to 160 visible characters leave marks in columns 1, 2, 79 and 80 that
# later frames keep, so each image depends on the pages before it. 260 lines: 11 pages.
for i in $(seq 1 260); do
    printf '\xa1%x%s\r\n' $((i % 15 + 1)) "$(printf 'z%.0s' $(seq 1 $((i * 7 % 160 + 1))))"
done >lang.txt
mkdir seiten
ctview --png seiten/lang.png --page all --font font.bin lang.txt 2>stderr.txt ||
    e2e_fail "--page all failed: $(cat stderr.txt)"
[[ $(ls seiten | tr '\n' ' ') == "$(printf 'lang-%02d.png ' $(seq 1 11))" ]] ||
    e2e_fail "--page all wrote $(ls seiten | tr '\n' ' ')"
for k in $(seq 1 11); do
    ctview --png einzeln.png --page "$k" --font font.bin lang.txt 2>stderr.txt ||
        e2e_fail "--page $k failed: $(cat stderr.txt)"
    cmp -s einzeln.png "seiten/lang-$(printf %02d "$k").png" ||
        e2e_fail "page $k of --page all is not --page $k"
done
cmp -s seiten/lang-10.png seiten/lang-11.png && e2e_fail "the last two pages are one"
[[ $(status_of ctview --png fehlt/lang.png --page all --font font.bin lang.txt) == 1 ]] ||
    e2e_fail "--page all into a missing folder did not end with status 1"
[[ $(cat stderr.txt) == "Error 76 in fehlt/lang-01.png" ]] ||
    e2e_fail "--page all into a missing folder: '$(cat stderr.txt)'"

# fontconv's pixel array of the same font.
printf 'font.bin\nfont.arr\n' | "$E2E_BUILD/fontconv" >/dev/null 2>&1 ||
    e2e_fail "fontconv failed"
[[ $(stat -c %s font.arr) == 32768 ]] || e2e_fail "fontconv wrote no pixel array"
ctview --png array.png --font font.arr bild.txt 2>stderr.txt ||
    e2e_fail "the pixel array font failed: $(cat stderr.txt)"
python3 "$pixels" same bild.png array.png || e2e_fail "the pixel array gives another image"

# "-" is standard output: the same image, no file named "-"; a full disk there is a report.
ctview --png - --font font.bin bild.txt >piped.png 2>stderr.txt ||
    e2e_fail "--png - failed: $(cat stderr.txt)"
python3 "$pixels" same bild.png piped.png || e2e_fail "--png - gives another image"
[[ -e - ]] && e2e_fail "--png - wrote a file named -"
ctview --png - --font font.bin bild.txt >/dev/full 2>stderr.txt
e2e_expect_equal "--png - to a full disk: status" 1 "$?"
[[ $(cat stderr.txt) == "Error 61 in Standardausgabe" ]] ||
    e2e_fail "--png - to a full disk: report '$(cat stderr.txt)'"
# Standard output the terminal: refused, nothing written.
e2e_start_shell
e2e_type "ctview --png - --font font.bin bild.txt 2>err.txt; echo \"exit=\$?\""
e2e_wait_for_line 'exit=1'
[[ $(head -n 1 err.txt) == 'ctview: Standardausgabe: ist ein Terminal' ]] ||
    e2e_fail "--png - on the terminal: message '$(cat err.txt)'"
e2e_shows 'PNG' && e2e_fail "--png - wrote the image on the terminal"
e2e_stop_server

# Failures: a message, status 1, the image as it was, no file left beside it.
printf 'alt' >alt.png
for font in bild.txt fehlt.psf; do
    [[ $(status_of ctview --png alt.png --font "$font" bild.txt) == 1 ]] ||
        e2e_fail "a bad font $font did not end with status 1"
    grep -q '^Error ' stderr.txt || e2e_fail "no report for $font: $(cat stderr.txt)"
    [[ $(cat alt.png) == alt ]] || e2e_fail "a failure changed the image"
done
[[ $(status_of ctview --png fehlt/alt.png --font font.bin bild.txt) == 1 ]] ||
    e2e_fail "a missing folder did not end with status 1"
ls -A | grep -q '^\.ctview' && e2e_fail "a temporary file was left: $(ls -A)"

# The system's console font, where it is installed, read here through its own table.
system_font=/usr/share/consolefonts/default8x16.psf.gz
[[ -f $system_font ]] || e2e_skip "no $system_font to compare with"
ctview --png system.png bild.txt 2>stderr.txt || e2e_fail "no image in the system's font"
python3 "$pixels" cells system.png "$system_font" first.cells ||
    e2e_fail "the system font's cells differ"
exit 0
