# The web font that ctview --html --font carries, read back by fontTools (another reader
# than the browser, and a stricter one): every table's checksum and the whole file's, the
# glyph count and limits that maxp and head state, and under each code page 437 character
# the outline of its byte's pixels, the ninth column of 0xC0..0xDF included.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
python=
for candidate in python3 /usr/bin/python3; do
    "$candidate" -c 'import fontTools' 2>/dev/null && { python=$candidate; break; }
done
[[ -n $python ]] || e2e_skip "fontTools is not installed (python3-fonttools)"

cd "$E2E_WORK" || e2e_fail "no scratch folder"
"$python" - <<'PY'
font = bytearray(4096)
for b in range(256):
    for r in range(16):
        font[16 * b + r] = (b * 37 + r * 11) & 0xFF | (r & 1)
font[16 * 0xDB:16 * 0xDC] = b'\xff' * 16
font[16 * 0x20:16 * 0x21] = bytes(16)
open('font.bin', 'wb').write(font)
PY
printf 'x\r\n' >a.txt
"$E2E_BUILD/ctview" --html --font font.bin a.txt >a.html 2>stderr.txt ||
    e2e_fail "--html --font failed: $(cat stderr.txt)"

"$python" - a.html font.bin <<'PY' || e2e_fail "the web font is not the bitmap's"
import base64, io, re, struct, sys
from fontTools.ttLib import TTFont

page = open(sys.argv[1], encoding='utf-8').read()
data = base64.b64decode(re.search(r'url\(data:font/ttf;base64,([A-Za-z0-9+/=]+)\)', page)[1])
bitmap = open(sys.argv[2], 'rb').read()

if len(data) % 4 or sum(struct.unpack(f'>{len(data) // 4}I', data)) & 0xFFFFFFFF != 0xB1B0AFBA:
    sys.exit('the checksum adjustment does not make the file sum to 0xB1B0AFBA')
font = TTFont(io.BytesIO(data), checkChecksums=2)  # a table's wrong checksum raises
glyf, cmap = font['glyf'], font.getBestCmap()
order = font.getGlyphOrder()

def lit_pixels(name):
    """The pixels inside the glyph's rectangles, (x, row from the top) in a 9 x 16 cell."""
    glyph = glyf[name]
    if glyph.numberOfContours == 0:
        return set()
    points, ends, flags = glyph.getCoordinates(glyf)
    lit, start = set(), 0
    for end in ends:
        contour = points[start:end + 1]
        start = end + 1
        xs, ys = {x for x, _ in contour}, {y for _, y in contour}
        if len(contour) != 4 or len(xs) != 2 or len(ys) != 2:
            sys.exit(f'{name}: a contour that is no rectangle: {contour}')
        for x in range(min(xs) // 64, max(xs) // 64):
            for y in range(12 - max(ys) // 64, 12 - min(ys) // 64):
                if (x, y) in lit:
                    sys.exit(f'{name}: rectangles overlap at {x},{y}')
                lit.add((x, y))
    return lit

CP437_HIGH = ('ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐'
              '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0')
LOW = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼'
def character_of(byte):
    return ord(LOW[byte]) if byte < 0x20 else ord('⌂') if byte == 0x7F else \
        ord(CP437_HIGH[byte - 0x80]) if byte >= 0x80 else byte

bad = 0
for byte in range(1, 256):
    want = set()
    for row in range(16):
        bits = bitmap[16 * byte + row]
        for x in range(9):
            source = x if x < 8 else (7 if 0xC0 <= byte <= 0xDF else None)
            if source is not None and bits >> (7 - source) & 1:
                want.add((x, row))
    got = lit_pixels(cmap[character_of(byte)])
    if got != want:
        bad += 1
        print(f'byte {byte:02x}: {len(got ^ want)} pixels differ')
if cmap[0x20] != order[0x20 + 1]:
    sys.exit('the blank is not byte 0x20\'s glyph')
if len(glyf[cmap[0x2588]].getCoordinates(glyf)[1]) != 1:
    sys.exit('the full block is not one rectangle')
if font['hmtx'][cmap[ord('A')]][0] != 9 * 64 or font['head'].unitsPerEm != 16 * 64:
    sys.exit('the cell is not 9 x 16')

# What maxp and head state about the glyphs, against fontTools' own count.
stated = (font['maxp'].maxPoints, font['maxp'].maxContours, font['head'].xMax, font['head'].yMin)
font['maxp'].recalc(font)
font['head'].recalc = True
glyf_boxes = [glyf[n] for n in order if glyf[n].numberOfContours]
for g in glyf_boxes:
    g.recalcBounds(glyf)
counted = (font['maxp'].maxPoints, font['maxp'].maxContours,
           max(g.xMax for g in glyf_boxes), min(g.yMin for g in glyf_boxes))
if stated != counted:
    sys.exit(f'maxp and head state {stated}, the glyphs hold {counted}')
sys.exit(1 if bad else 0)
PY
exit 0
