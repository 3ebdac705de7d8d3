# Fonts of every form through both programs: fontconv's array of a console font draws the
# image that the font itself draws in ctview --png; a code-page file and a gzip file of two
# members read whole; the warnings come once each, the refusals with their reports.
set -u
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
fonts=/usr/share/consolefonts
for font in Lat2-Terminus16.psf.gz 161.cp default8x16.psf.gz; do
    [[ -r $fonts/$font ]] || e2e_skip "no $fonts/$font"
done

fontconv() { "$E2E_BUILD/fontconv" "$@"; }
ctview() { "$E2E_BUILD/ctview" "$@"; }
# Line-drawing, shades and blocks, letters, the graphic forms of control bytes.
printf 'Alle \xcd\xcd\xba\xc9\xbb \xb0\xb1\xb2\xdb \x84\x94\x81\xe1 \x01\x02\x03 \xa1cFarbe\r\n' >text.txt

# A font stored in another order than code page 437, through its Unicode table: the same
# image from the font and from fontconv's array of it. Both warn once of what it lacks.
lacks="66 Zeichen von Codepage 437 fehlen in der Schrift"
fontconv "$fonts/Lat2-Terminus16.psf.gz" t.pix 2>stderr.txt || e2e_fail "fontconv failed: $(cat stderr.txt)"
e2e_expect_equal "fontconv's warning" \
    "fontconv: Eingabedatei \"$fonts/Lat2-Terminus16.psf.gz\": $lacks" "$(cat stderr.txt)"
ctview --png a.png --font t.pix text.txt 2>stderr.txt || e2e_fail "ctview --font t.pix: $(cat stderr.txt)"
e2e_expect_equal "no warning for the array" "" "$(cat stderr.txt)"
ctview --png b.png --font "$fonts/Lat2-Terminus16.psf.gz" text.txt 2>stderr.txt ||
    e2e_fail "ctview --font Lat2-Terminus16.psf.gz: $(cat stderr.txt)"
e2e_expect_equal "ctview's warning" \
    "ctview: Schrift $fonts/Lat2-Terminus16.psf.gz: $lacks" "$(tr -d '\n' <stderr.txt)"
cmp -s a.png b.png || e2e_fail "the array draws another image than its font"

# A font in code page 850's order, asked for 850: nothing lacks, and the image of an 850
# text is the same from the font and from its array.
if [[ -r $fonts/cp850-8x16.psf.gz ]]; then
    fontconv --codepage 850 "$fonts/cp850-8x16.psf.gz" cp850.pix 2>stderr.txt ||
        e2e_fail "fontconv --codepage 850: $(cat stderr.txt)"
    e2e_expect_equal "fontconv --codepage 850 of an 850 font" "" "$(cat stderr.txt)"
    ctview --codepage 850 --png f.png --font "$fonts/cp850-8x16.psf.gz" text.txt 2>stderr.txt &&
        ctview --codepage 850 --png g.png --font cp850.pix text.txt ||
        e2e_fail "ctview --codepage 850: $(cat stderr.txt)"
    e2e_expect_equal "ctview --codepage 850 of an 850 font" "" "$(cat stderr.txt)"
    cmp -s f.png g.png || e2e_fail "the 850 array draws another image than its font"
fi

# The single code page of a .cp file, 161, with no word; another one asked for is refused
# with what the file holds.
fontconv "$fonts/161.cp" cp.pix 2>stderr.txt || e2e_fail "fontconv 161.cp: $(cat stderr.txt)"
e2e_expect_equal "fontconv 161.cp" "" "$(cat stderr.txt)"
ctview --png c.png --font cp.pix text.txt && ctview --png d.png --font "$fonts/161.cp" text.txt ||
    e2e_fail "ctview with 161.cp failed"
cmp -s c.png d.png || e2e_fail "161.cp and its array draw different images"
ctview --png d.png --codepage 437 --font "$fonts/161.cp" text.txt 2>stderr.txt
e2e_expect_equal "ctview --codepage 437 with 161.cp: status" 1 "$?"
e2e_expect_equal "ctview --codepage 437 with 161.cp" \
    "Error 13 in Schrift $fonts/161.cp: keine 8x16-Schrift der Codepage 437; die Datei enthält 161 (8x16, 8x14, 8x8)" \
    "$(tr -d '\n' <stderr.txt)"
cmp -s c.png d.png || e2e_fail "a refused font changed the image"
fontconv --codepage 437 "$fonts/161.cp" cp437.pix 2>stderr.txt
e2e_expect_equal "fontconv --codepage 437 with 161.cp: status" 1 "$?"
e2e_expect_equal "fontconv --codepage 437 with 161.cp" \
    "fontconv: Eingabedatei \"$fonts/161.cp\": keine 8x16-Schrift der Codepage 437; die Datei enthält 161 (8x16, 8x14, 8x8)" \
    "$(cat stderr.txt)"
[[ -e cp437.pix ]] && e2e_fail "a refused font left an output"

# cat a.gz b.gz: two members, read as one.
zcat "$fonts/default8x16.psf.gz" >default.psf
head -c 2000 default.psf | gzip >two.gz
tail -c +2001 default.psf | gzip >>two.gz
fontconv default.psf one.pix && fontconv two.gz two.pix 2>stderr.txt ||
    e2e_fail "fontconv of two members: $(cat stderr.txt)"
cmp -s one.pix two.pix || e2e_fail "two gzip members give another array"

# Anything else: fontconv warns and takes the first 4096 bytes; ctview refuses.
head -c 5000 default.psf | tail -c 4500 >other.bin
fontconv other.bin other.pix 2>stderr.txt || e2e_fail "fontconv other.bin: $(cat stderr.txt)"
e2e_expect_equal "fontconv's warning for an unknown input" \
    "fontconv: Eingabedatei \"other.bin\": 4500 Bytes, nicht als Schrift erkannt; die ersten 4096 Bytes als Bitmap gelesen" \
    "$(cat stderr.txt)"
ctview --png e.png --font other.bin text.txt 2>stderr.txt
e2e_expect_equal "ctview with an unknown input: status" 1 "$?"
e2e_expect_equal "ctview with an unknown input" "Error 13 in Schrift other.bin: keine 8x16-Schrift" \
    "$(cat stderr.txt)"
exit 0
