# ctview --html --png --out: a site of a few colour-text files. Each file's page and image
# are what --html and --png write for it alone; index.html links every page and shows every
# first screen, with line and colour counts; a file that fails is listed with its report,
# reported in one line on standard error, and ends the run with status 1 while the others
# are written; a name given twice is converted once. In Chromium the index shows the
# thumbnails. While standard error is a terminal a progress line shows, and is cleared.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
source "$(dirname "$0")/browser.sh"
pixels="$(cd "$(dirname "$0")" && pwd)/png_pixels.py"

cd "$E2E_WORK" || e2e_fail "no scratch folder"
mkdir archiv && cd archiv || e2e_fail "no folder"
blocks=$(printf '\xdb%.0s' $(seq 30))
printf '\xa2255128000%s orange\r\nzweite Zeile\r\n' "$blocks" >BRIEF.TXT
{ printf '\xa1c%s rot\r\n' "$blocks"; for i in $(seq 2 60); do printf 'Zeile %d\r\n' "$i"; done; } >Lang.Txt
printf '\xa2000000255blau \xa2000255000gr\xfcn <&>\r\n' >"mit blank.txt"
printf 'x%.0s' $(seq 1 1100) >kaputt.txt
head -c 4096 /dev/zero | tr '\0' '\377' >font.bin

ctview() { "$E2E_BUILD/ctview" "$@"; }
ctview --html --png --out ../site --font font.bin BRIEF.TXT brief ./Brief.txt Lang.Txt "mit blank.txt" \
    kaputt.txt fehlt 2>../stderr.txt
e2e_expect_equal "a site with failures: status" 1 "$?"
cd .. || e2e_fail "no folder"
[[ $(cat stderr.txt) == $'Error 15 in kaputt.txt, line 1\nctview: fehlt.txt: keine solche Datei' ]] ||
    e2e_fail "the failures reported: '$(cat stderr.txt)'"
[[ $(ls site | tr '\n' ' ') == "BRIEF.txt.html BRIEF.txt.png Lang.txt.html Lang.txt.png index.html mit blank.txt.html mit blank.txt.png " ]] ||
    e2e_fail "the site holds $(ls site | tr '\n' ' ')"

# Each page and image as the export of the file alone writes it.
for name in BRIEF.TXT Lang.Txt "mit blank.txt"; do
    base=${name%.*}.$(tr 'A-Z' 'a-z' <<<"${name##*.}")
    (cd archiv && ctview --html --font font.bin "$name" >../alone.html &&
        ctview --png ../alone.png --font font.bin "$name") ||
        e2e_fail "the export of $name alone failed"
    cmp -s alone.html "site/$base.html" || e2e_fail "the page of $name is not its --html"
    cmp -s alone.png "site/$base.png" || e2e_fail "the image of $name is not its --png"
done

python3 - site/index.html <<'PY' || e2e_fail "the index is not as it should be"
import html.parser, os, sys
class Index(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.images, self.tags, self.text = [], [], set(), []
    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        attrs = dict(attrs)
        if tag == 'a': self.links.append(attrs['href'])
        if tag == 'img': self.images.append(attrs['src'])
    def handle_data(self, data):
        self.text.append(data)
page = Index()
page.feed(open(sys.argv[1], encoding='utf-8').read())
from urllib.parse import unquote
folder = os.path.dirname(sys.argv[1])
pages = sorted(set(unquote(link) for link in page.links))
if pages != ['BRIEF.txt.html', 'Lang.txt.html', 'mit blank.txt.html']:
    sys.exit(f'links to {pages}')
if sorted(unquote(src) for src in page.images) != ['BRIEF.txt.png', 'Lang.txt.png', 'mit blank.txt.png']:
    sys.exit(f'thumbnails {page.images}')
for target in pages + [unquote(src) for src in page.images]:
    if not os.path.isfile(os.path.join(folder, target)):
        sys.exit(f'{target} is linked but missing')
if 'script' in page.tags or 'link' in page.tags:
    sys.exit('the index fetches or runs something')
text = ' '.join(page.text)
for wanted in ['BRIEF.TXT', '2 Zeilen, 1 Farbe', 'Lang.Txt', '60 Zeilen, 0 Farben',
               'mit blank.txt', '1 Zeile, 2 Farben', 'kaputt.txt', 'Error 15 in kaputt.txt, line 1',
               'ctview: fehlt.txt: keine solche Datei']:
    if wanted not in text:
        sys.exit(f'the index lacks "{wanted}": {text}')
PY

# --png alone: images, no pages and no index; --page all: every page of each file.
ctview --png --page all --out bilder --font archiv/font.bin archiv/Lang.Txt archiv/BRIEF.TXT 2>stderr.txt ||
    e2e_fail "--png --page all --out failed: $(cat stderr.txt)"
[[ -s stderr.txt ]] && e2e_fail "a site of two files says: $(cat stderr.txt)"
[[ $(ls bilder | tr '\n' ' ') == "BRIEF.txt-1.png Lang.txt-1.png Lang.txt-2.png Lang.txt-3.png " ]] ||
    e2e_fail "--page all into the folder wrote $(ls bilder | tr '\n' ' ')"
(cd archiv && ctview --png ../seite3.png --page 3 --font font.bin Lang.Txt) || e2e_fail "--page 3 failed"
cmp -s seite3.png bilder/Lang.txt-3.png || e2e_fail "page 3 in the folder is not --page 3"

# Of files that all exist a site says nothing: no progress into a file, no word of taking
# only the first file.
[[ ! -s stderr.txt ]] || e2e_fail "a site of files that all exist wrote '$(cat stderr.txt)'"
e2e_start_shell
e2e_tmux pipe-pane -t "$E2E_TARGET" "cat >>'$E2E_WORK/pane.bytes'"
e2e_type "clear; '$E2E_BUILD/ctview' --html --out fortschritt archiv/BRIEF.TXT archiv/Lang.Txt; echo \"exit=\$?\""
e2e_wait_for_line 'exit=0'
e2e_shows '2/2' && e2e_fail "the progress line was not cleared"
grep -q '2/2 archiv/' pane.bytes || e2e_fail "no progress line was shown"
e2e_stop_server

# Chromium shows the index with its thumbnails: the orange blocks of BRIEF.TXT's screen,
# scaled to half, are there in their colour.
browser_start
browse --window-size=1200,700 --screenshot="$E2E_WORK/index.png" "file://$E2E_WORK/site/index.html" \
    >/dev/null || e2e_fail "no screenshot of the index"
read -r _ orange < <(python3 "$pixels" count index.png ff8200)
((orange >= 30 * 4 * 8 / 2)) || e2e_fail "the index shows no thumbnail: $orange orange pixels"
exit 0
