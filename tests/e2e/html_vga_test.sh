# ctview --html --vga and --html --font: the page carries the 8x16 font made into a web
# font, and Chromium draws its first 25 lines cell for cell, pixel for pixel, as the image
# export draws the same screen: every byte's glyph (but the two that share a character with
# another and the four the format takes), the ninth column of the line-drawing glyphs, the
# colours of codes and definitions.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
source "$(dirname "$0")/browser.sh"
pixels="$(cd "$(dirname "$0")" && pwd)/png_pixels.py"
browser_start

cd "$E2E_WORK" || e2e_fail "no scratch folder"
# A font made up here, every glyph its own pattern, the eighth column lit in every other
# row, so that a glyph shown in its neighbour's place or a ninth column wrongly lit shows.
python3 - <<'PY'
font = bytearray(4096)
for b in range(256):
    for r in range(16):
        font[16 * b + r] = (b * 37 + r * 11) & 0xFF | (r & 1)
open('font.bin', 'wb').write(font)

# 0x00 shows the blank's character, 0x0D and 0x1A end lines and data, 0xA1 and 0xA2 open
# codes; every other byte stands on the first lines, each line in a colour of its own.
shown = [b for b in range(256) if b not in (0x00, 0x0D, 0x1A, 0xA1, 0xA2)]
colours = [b'\xa1c', b'\xa2255128000', b'\xa1e', b'\xa2000064255', b'\xa19']
text = bytearray()
for i in range(0, len(shown), 60):
    text += colours[i // 60] + bytes(shown[i:i + 60]) + b'\r\n'
for n in range(30):
    text += b'\xa1%x' % (n % 16) + b'Zeile %d \xdb\xdb\xdf\xdc \xc4\xc5\xcd\xb3' % n + b'\r\n'
open('alle.txt', 'wb').write(text)
PY
NO_COLOR=1 "$E2E_BUILD/ctview" alle.txt >alle.plain || e2e_fail "the filter failed"

shoot() {
    browse --window-size=760,420 --screenshot="$E2E_WORK/$2" "file://$E2E_WORK/$1" >/dev/null ||
        e2e_fail "no screenshot of $1: $(tail -n 3 browser.log)"
}

"$E2E_BUILD/ctview" --html --font font.bin alle.txt >alle.html 2>stderr.txt ||
    e2e_fail "--html --font failed: $(cat stderr.txt)"
grep -q 'src:url(data:font/ttf;base64,' alle.html || e2e_fail "the page carries no font"
"$E2E_BUILD/ctview" --png alle.png --font font.bin alle.txt 2>stderr.txt ||
    e2e_fail "--png failed: $(cat stderr.txt)"
shoot alle.html alle.shot.png
python3 "$pixels" page alle.shot.png alle.png alle.plain 25 ||
    e2e_fail "the page in the made-up font differs from the image"

# --vga: the console's own font, where it is installed.
if [[ -f /usr/share/consolefonts/default8x16.psf.gz ]]; then
    "$E2E_BUILD/ctview" --html --vga alle.txt >vga.html 2>stderr.txt ||
        e2e_fail "--html --vga failed: $(cat stderr.txt)"
    "$E2E_BUILD/ctview" --png vga.png alle.txt 2>stderr.txt || e2e_fail "--png failed"
    shoot vga.html vga.shot.png
    python3 "$pixels" page vga.shot.png vga.png alle.plain 25 ||
        e2e_fail "the page in the console font differs from the image"
fi

# A font that cannot be read: the report, status 1, and no page at all.
"$E2E_BUILD/ctview" --html --font fehlt.psf alle.txt >fehlt.html 2>stderr.txt
e2e_expect_equal "--html with a missing font: status" 1 "$?"
grep -q '^Error 53 in Schrift fehlt.psf' stderr.txt || e2e_fail "report: $(cat stderr.txt)"
[[ -s fehlt.html ]] && e2e_fail "a page was written without its font"
exit 0
