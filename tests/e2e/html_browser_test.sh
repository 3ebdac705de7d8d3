# ctview --html in a real browser: a headless Chromium shows the page of a fixture. Full
# blocks in the colours the file gives them show exactly those colours on the screenshot;
# the page's text, as the browser parsed it, is the file's text as the filter writes it;
# a "<script>" in the file stays text and runs nothing.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
source "$(dirname "$0")/browser.sh"
pixels="$(cd "$(dirname "$0")" && pwd)/png_pixels.py"
browser_start

cd "$E2E_WORK" || e2e_fail "no scratch folder"
blocks=$(printf '\xdb%.0s' $(seq 12))
{
    printf '\xa2255128000%s orange\r\n' "$blocks"
    printf '\xa1c%s rot\r\n' "$blocks"
    printf '\xa2000000255%s blau\r\n' "$blocks"
    printf '%s wieder blau\r\n' "$blocks"
    printf '\xa1e%s oben\r\n' "$(printf '\xdf%.0s' $(seq 12))"
    printf '\xa1b%s unten\r\n' "$(printf '\xdc%.0s' $(seq 12))"
    printf '\xa1f<script>document.body.textContent = "SKRIPT LIEF"</script>\r\n'
    printf '&amp; "doppelt" '"'"'einfach'"'"' <b>fett?</b>\r\n'
    printf '\xc9\xcd\xcd\xbb \xda\xc4\xbf \x01\x7f\r\n'
} >seite.txt

"$E2E_BUILD/ctview" --html seite.txt >seite.html 2>stderr.txt ||
    e2e_fail "ctview --html failed: $(cat stderr.txt)"

browse --window-size=900,300 --screenshot="$E2E_WORK/shot.png" "file://$E2E_WORK/seite.html" \
    >/dev/null || e2e_fail "no screenshot: $(tail -n 3 browser.log)"
# A block is a cell of a dozen by some 19 pixels; a dozen make far more than this many of
# exactly their colour, which edges and smoothing cannot.
least=1000
while read -r colour count; do
    ((count >= least)) || e2e_fail "only $count pixels of exactly #$colour"
done < <(python3 "$pixels" count shot.png ff8200 ff5555 0000ff)
# Neighbouring blocks, full, upper and lower halves, join without a seam: a dozen in a row
# are one row of pixels of their colour, at least nine to a cell.
while read -r colour length; do
    ((length >= 12 * 9)) || e2e_fail "a seam between blocks of #$colour: rows of only $length pixels"
done < <(python3 "$pixels" run shot.png ff8200 ff5555 0000ff ffff55 55ffff)
# Rows 3 and 4 are blue, twice as many blocks as either of the others.
read -r _ blue < <(python3 "$pixels" count shot.png 0000ff)
read -r _ red < <(python3 "$pixels" count shot.png ff5555)
((blue > red * 3 / 2)) || e2e_fail "the colour did not carry to the next line: $blue blue, $red red"

browse --dump-dom "file://$E2E_WORK/seite.html" >dom.html || e2e_fail "no DOM dumped"
"$E2E_BUILD/ctview" seite.txt | sed 's/\x1b\[[0-9;]*m//g' >plain.txt
python3 - dom.html plain.txt <<'EOF' || e2e_fail "the page's text is not the file's"
import html.parser, sys

class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.depth, self.text, self.tags = 0, [], []
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == 'pre':
            self.depth += 1
    def handle_endtag(self, tag):
        if tag == 'pre':
            self.depth -= 1
    def handle_data(self, data):
        if self.depth:
            self.text.append(data)

page = Page()
page.feed(open(sys.argv[1], encoding='utf-8').read())
text = ''.join(page.text)
plain = open(sys.argv[2], encoding='utf-8').read()
if 'script' in page.tags or 'b' in page.tags:
    sys.exit(f'the file made elements: {sorted(set(page.tags))}')
if text != plain:
    print('page:', repr(text[:300]), '\nfile:', repr(plain[:300]))
    sys.exit(1)
EOF
grep -q 'SKRIPT LIEF</body>' dom.html && e2e_fail "the file's script ran"
exit 0
