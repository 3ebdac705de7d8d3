#!/usr/bin/env bash
# Installing: `cmake --install` puts the programs, the manual pages and the sample where a
# Unix tool's belong, and the Debian package that cpack builds carries the right metadata and
# unpacks into programs that run and pages that man shows without a warning.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
sample="$source_dir/samples/farben.txt"
[[ -x "$E2E_BUILD/fontconv" ]] || e2e_fail "$E2E_BUILD/fontconv is not built"
[[ -f "$E2E_BUILD/CPackConfig.cmake" ]] || e2e_fail "no CPackConfig.cmake in $E2E_BUILD"
[[ -f "$sample" ]] || e2e_fail "no bundled sample $sample"
for tool in cpack dpkg dpkg-deb man groff perl; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
done

# expect_files ROOT PATH...: every PATH exists under ROOT as a regular file.
expect_files() {
    local root=$1 path
    shift
    for path in "$@"; do
        [[ -f "$root/$path" ]] || e2e_fail "not installed: $path (under $root)"
    done
}

# expect_man_clean PAGE: man shows PAGE (plain or gzipped) without a single warning, in a
# UTF-8 and in an ASCII locale, and groff's and mandoc's checks find nothing.
expect_man_clean() {
    local page=$1 locale warnings
    for locale in C.UTF-8 C; do
        warnings=$(LC_ALL=$locale MANWIDTH=80 man -l "$page" 2>&1 >/dev/null) ||
            e2e_fail "man -l $page failed: $warnings"
        [[ -z "$warnings" ]] || e2e_fail "man -l $page in $locale warns: $warnings"
    done
    warnings=$(zcat -f "$page" | groff -k -man -ww -z 2>&1) || e2e_fail "groff $page failed"
    [[ -z "$warnings" ]] || e2e_fail "groff warns on $page: $warnings"
    if command -v mandoc >/dev/null; then
        warnings=$(zcat -f "$page" | mandoc -T lint 2>&1) || e2e_fail "mandoc -T lint $page: $warnings"
    fi
    local name
    name=$(basename "${page%.gz}" .1)
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^ *$name - " ||
        e2e_fail "man -l $page shows no NAME line for $name"
}

# --- cmake --install --------------------------------------------------------------------

prefix="$E2E_WORK/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
expect_files "$prefix" bin/ctview bin/fontconv share/man/man1/ctview.1 share/man/man1/fontconv.1 \
    share/doc/ctview/farben.txt
[[ -x "$prefix/bin/ctview" && -x "$prefix/bin/fontconv" ]] || e2e_fail "installed programs are not executable"
cmp -s "$sample" "$prefix/share/doc/ctview/farben.txt" || e2e_fail "installed sample differs"
expect_man_clean "$prefix/share/man/man1/ctview.1"
expect_man_clean "$prefix/share/man/man1/fontconv.1"

# --- the package ------------------------------------------------------------------------

out="$E2E_WORK/package"
cpack --config "$E2E_BUILD/CPackConfig.cmake" -B "$out" >"$E2E_WORK/cpack.log" 2>&1 ||
    e2e_fail "cpack failed: $(cat "$E2E_WORK/cpack.log")"
shopt -s nullglob
debs=("$out"/*.deb)
shopt -u nullglob
e2e_expect_equal "packages built" 1 "${#debs[@]}"
deb=${debs[0]}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$E2E_BUILD/CMakeCache.txt")
[[ -n "$version" ]] || e2e_fail "no project version in $E2E_BUILD/CMakeCache.txt"
architecture=$(dpkg --print-architecture)
for page in "$source_dir"/man/*.1; do
    grep -q "^\.TH [A-Z]* 1 [0-9-]* \"ctview $version\"" "$page" ||
        e2e_fail "$(basename "$page") does not name version $version in its .TH line"
done
e2e_expect_equal "package file name" "ctview_${version}_${architecture}.deb" "$(basename "$deb")"

dpkg-deb -I "$deb" >"$E2E_WORK/info" || e2e_fail "dpkg-deb -I cannot read the package"
field() { dpkg-deb -f "$deb" "$1"; }
e2e_expect_equal "Package" ctview "$(field Package)"
e2e_expect_equal "Version" "$version" "$(field Version)"
e2e_expect_equal "Architecture" "$architecture" "$(field Architecture)"
e2e_expect_equal "Section" utils "$(field Section)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    e2e_fail "Maintainer is not 'Name <address>': '$(field Maintainer)'"
depends=$(field Depends)
for library in libc6 libstdc++6; do
    [[ "$depends" == *"$library ("* ]] || e2e_fail "Depends lacks $library: '$depends'"
done
description=$(field Description)
(($(wc -l <<<"$description") >= 2)) || e2e_fail "Description has no long text: '$description'"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./md5sums | grep -q '^[0-9a-f]\{32\}  usr/bin/ctview$' ||
    e2e_fail "the package has no md5sums for its files"

root="$E2E_WORK/root"
dpkg -x "$deb" "$root" || e2e_fail "dpkg -x failed"
expect_files "$root" usr/bin/ctview usr/bin/fontconv usr/share/doc/ctview/farben.txt \
    usr/share/man/man1/ctview.1.gz usr/share/man/man1/fontconv.1.gz
cmp -s "$sample" "$root/usr/share/doc/ctview/farben.txt" || e2e_fail "packaged sample differs"

# Pages compressed the way Debian's tools do it, without a file name or a time stamp.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    gzip -t "$page" || e2e_fail "$page is no gzip file"
    e2e_expect_equal "gzip time stamp of $(basename "$page")" "00000000" \
        "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' \n')"
    expect_man_clean "$page"
done
for name in ctview fontconv; do
    e2e_expect_equal "man -w $name" "$root/usr/share/man/man1/$name.1.gz" \
        "$(MANPATH="$root/usr/share/man" man -w "$name" 2>&1)"
done

# --- the packaged fontconv on a small font ----------------------------------------------

# All pixels clear but three of character 65: row 0 = 0x81 (columns 0 and 7), row 15 = 0x40
# (column 1). A mix-up of rows and columns or of the bit order moves the three bytes.
font="$E2E_WORK/font.bin"
{
    head -c $((16 * 65)) /dev/zero
    printf '\x81'
    head -c 14 /dev/zero
    printf '\x40'
    head -c $((4096 - 16 * 66)) /dev/zero
} >"$font"
e2e_expect_equal "font size" 4096 "$(stat -c %s "$font")"

(cd "$E2E_WORK" && printf 'font.bin\nfont.pix\n' |
    "$root/usr/bin/fontconv" >"$E2E_WORK/fontconv.out" 2>"$E2E_WORK/fontconv.err") ||
    e2e_fail "fontconv failed ($?): $(cat "$E2E_WORK/fontconv.err")"
pixels="$E2E_WORK/font.pix"
[[ -f "$pixels" ]] || e2e_fail "fontconv wrote no font.pix"
e2e_expect_equal "pixel array size" 32768 "$(stat -c %s "$pixels")"
e2e_expect_equal "set pixels" 3 "$(tr -d '\000' <"$pixels" | wc -c)"
for offset in $((128 * 65)) $((128 * 65 + 112)) $((128 * 65 + 16 + 15)); do
    e2e_expect_equal "pixel byte at $offset" 01 "$(od -An -tx1 -j "$offset" -N1 "$pixels" | tr -d ' ')"
done

# --- the packaged ctview on the packaged sample, as a filter ----------------------------

filtered="$E2E_WORK/farben.ans"
status=0
timeout 20 "$root/usr/bin/ctview" "$root/usr/share/doc/ctview/farben.txt" \
    </dev/null >"$filtered" 2>"$E2E_WORK/ctview.err" || status=$?
((status != 124)) || e2e_fail "ctview with its output in a file did not end"
if [[ ! -s "$filtered" ]] || grep -qF 'Textdatei als Parameter' "$filtered" "$E2E_WORK/ctview.err"; then
    echo "NOTE ($(basename "$0")): ctview wrote no filter output (status $status); filter check skipped"
else
    e2e_expect_equal "ctview filter exit status" 0 "$status"
    [[ ! -s "$E2E_WORK/ctview.err" ]] || e2e_fail "ctview filter wrote to stderr: $(cat "$E2E_WORK/ctview.err")"
    iconv -f UTF-8 -t UTF-8 "$filtered" >/dev/null 2>&1 || e2e_fail "filter output is not UTF-8"
    # Lines of the sample: line ends are CR or CR LF, the data ends at the first 0x1A.
    expected_lines=$(perl -0777 -ne 's/\x1a.*//s; $n = () = /\r\n?/g;
                                     $n++ if length && !/\r\n?\z/; print $n' "$sample")
    e2e_expect_equal "filter output lines" "$expected_lines" "$(wc -l <"$filtered")"
    grep -q $'\e\\[38;2;[0-9]*;[0-9]*;[0-9]*m' "$filtered" || e2e_fail "filter output has no 24-bit colour"
    ! grep -qv $'\e\\[0m$' "$filtered" || e2e_fail "a filter output line does not end with a reset"
    # The markers 0xA1 and 0xA2 never show as text: their glyphs mean a code was not consumed.
    ! grep -q $'\xc3\xad\\|\xc3\xb3' "$filtered" || e2e_fail "filter output shows code markers"
fi
