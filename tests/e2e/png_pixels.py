#!/usr/bin/env python3
"""Reads PNG images with nothing but zlib, for tests that check what an image shows.

  png_pixels.py size IMAGE                    width and height
  png_pixels.py count IMAGE RRGGBB...         how many pixels have exactly each colour
  png_pixels.py run IMAGE RRGGBB...           the longest row of pixels of exactly each colour
  png_pixels.py same IMAGE IMAGE              exit 0 when both show the same pixels
  png_pixels.py cells IMAGE FONT CHECKS       exit 0 when each cell shows its glyph of FONT
  png_pixels.py page SHOT IMAGE TEXT ROWS     exit 0 when the web page's cells are the image's

CHECKS is a file of lines "ROW COLUMN BYTE INK PAPER" (BYTE a code page 437 byte in hex,
INK and PAPER as RRGGBB): the 9 x 16 cell at that row and column must show the byte's
glyph, the ninth column blank except for 0xC0..0xDF, which repeat the eighth. FONT is a
bare 4096-byte bitmap or a PSF 1 font (gzip or not), read through its Unicode table.
"""
import gzip
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: no PNG signature')
    at, idat, header = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0]:
            sys.exit(f'{path}: bad CRC in {kind!r}')
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        sys.exit(f'{path}: only 8-bit RGB or RGBA without interlace is read here')
    step = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return rows


CP437_HIGH = ('ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐'
              '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0')


def character_of(byte):
    if byte >= 0x80:
        return ord(CP437_HIGH[byte - 0x80])
    return byte


def read_font(path):
    data = open(path, 'rb').read()
    if data[:2] == b'\x1f\x8b':
        data = gzip.decompress(data)
    if len(data) == 4096:
        return [data[16 * b:16 * b + 16] for b in range(256)]
    if data[:2] != b'\x36\x04' or data[3] != 16:
        sys.exit(f'{path}: neither a bitmap nor a PSF 1 font of 8 x 16')
    count = 512 if data[2] & 1 else 256
    glyphs = [data[4 + 16 * g:4 + 16 * g + 16] for g in range(count)]
    chosen = {}
    if data[2] & 2:
        table = data[4 + 16 * count:]
        glyph, sequences = 0, False
        for at in range(0, len(table) - 1, 2):
            unit = table[at] | table[at + 1] << 8
            if unit == 0xFFFF:
                glyph, sequences = glyph + 1, False
            elif unit == 0xFFFE:
                sequences = True
            elif not sequences:
                chosen.setdefault(unit, glyph)
    return [glyphs[chosen.get(character_of(b), b)] for b in range(256)]


def check_cells(rows, font, checks):
    bad = 0
    for line in open(checks):
        if not line.strip():
            continue
        row, column, byte, ink, paper = line.split()
        row, column, byte = int(row), int(column), int(byte, 16)
        ink, paper = bytes.fromhex(ink), bytes.fromhex(paper)
        for y in range(16):
            bits = font[byte][y]
            for x in range(9):
                source = x if x < 8 else (7 if 0xC0 <= byte <= 0xDF else None)
                lit = source is not None and bits >> (7 - source) & 1
                want = tuple(ink if lit else paper)
                got = rows[(row - 1) * 16 + y][(column - 1) * 9 + x]
                if got != want:
                    bad += 1
                    if bad <= 5:
                        print(f'cell {row},{column} byte {byte:02x} pixel {x},{y}: {got} not {want}')
    return bad == 0


def compare_page(shot, image, text, rows):
    """The cells of the first ROWS lines of a page's screenshot (its text from the top left,
    8 pixels in) against the image of the same screen, whose rows start in column 3. Only
    the cells the lines hold count: the page has nothing after a line's end."""
    lines = open(text, encoding='utf-8').read().split('\n')
    bad = 0
    for row in range(rows):
        for column in range(min(76, len(lines[row]))):
            for y in range(16):
                for x in range(9):
                    got = shot[8 + row * 16 + y][8 + column * 9 + x]
                    want = image[row * 16 + y][(column + 2) * 9 + x]
                    if got != want:
                        bad += 1
                        if bad <= 5:
                            print(f'line {row + 1} cell {column + 1} pixel {x},{y}: {got} not {want}')
    return bad == 0


def main():
    command, image = sys.argv[1], sys.argv[2]
    rows = read_png(image)
    if command == 'size':
        print(len(rows[0]), len(rows))
    elif command == 'count':
        for colour in sys.argv[3:]:
            wanted = tuple(bytes.fromhex(colour))
            print(colour, sum(row.count(wanted) for row in rows))
    elif command == 'run':
        for colour in sys.argv[3:]:
            wanted, longest = tuple(bytes.fromhex(colour)), 0
            for row in rows:
                length = 0
                for pixel in row:
                    length = length + 1 if pixel == wanted else 0
                    longest = max(longest, length)
            print(colour, longest)
    elif command == 'same':
        sys.exit(0 if rows == read_png(sys.argv[3]) else 1)
    elif command == 'cells':
        sys.exit(0 if check_cells(rows, read_font(sys.argv[3]), sys.argv[4]) else 1)
    elif command == 'page':
        sys.exit(0 if compare_page(rows, read_png(sys.argv[3]), sys.argv[4], int(sys.argv[5])) else 1)
    else:
        sys.exit(f'unknown command {command}')


if __name__ == '__main__':
    main()
