#!/usr/bin/env bash
# Installing: `cmake --install` puts the programs, the manual pages, the sample, the copyright
# file and the shell completions where a Unix tool's belong, and the Debian package that cpack
# builds carries the right metadata, passes lintian, and installs into programs that run,
# pages that man shows without a warning and completions that bash and zsh load by themselves.
# The package is installed by dpkg into a folder of the test's own, with a database of its own,
# so the test leaves the machine's packages alone and may run beside another.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
sample="$source_dir/samples/farben.txt"
[[ -x "$E2E_BUILD/fontconv" ]] || e2e_fail "$E2E_BUILD/fontconv is not built"
[[ -f "$E2E_BUILD/CPackConfig.cmake" ]] || e2e_fail "no CPackConfig.cmake in $E2E_BUILD"
[[ -f "$sample" ]] || e2e_fail "no bundled sample $sample"
bash_completion_loader=/usr/share/bash-completion/bash_completion
[[ -f "$bash_completion_loader" ]] || e2e_fail "bash-completion is not installed"
for tool in cpack dpkg dpkg-deb man groff perl lintian readelf zsh; do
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

# expect_no_sections PROGRAM SECTION...: PROGRAM lacks each SECTION (.symtab: stripped).
expect_no_sections() {
    local sections program=$1 section
    shift
    sections=$(readelf -SW "$program") || e2e_fail "readelf cannot read $program"
    for section in "$@"; do
        ! grep -qF " $section " <<<"$sections" || e2e_fail "$program still has a $section section"
    done
}

# expect_copyright FILE: Debian's machine-readable format, the holder and the licence text of
# LICENSE, word for word.
expect_copyright() {
    local file=$1 holder
    e2e_expect_equal "copyright format" \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$(head -n 1 "$file")"
    holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
    grep -qxF "Copyright: $holder" "$file" || e2e_fail "$file does not name '$holder'"
    grep -qx 'License: Expat' "$file" || e2e_fail "$file does not name the MIT (Expat) licence"
    diff <(sed -n '/^Permission/,$p' "$source_dir/LICENSE") \
        <(sed -n '/^License: Expat$/,$p' "$file" | tail -n +2 | sed 's/^ //; s/^\.$//') >/dev/null ||
        e2e_fail "the licence text in $file differs from LICENSE"
}

# --- cmake --install --------------------------------------------------------------------

prefix="$E2E_WORK/prefix"
cmake --install "$E2E_BUILD" --strip --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
    e2e_fail "cmake --install failed: $(cat "$E2E_WORK/install.log")"
# Under a prefix other than the system's, the completions go where bash-completion looks in
# every data folder, and where zsh looks for /usr/local (its site-functions).
completions=(share/bash-completion/completions/ctview share/bash-completion/completions/fontconv
             share/zsh/site-functions/_ctview share/zsh/site-functions/_fontconv)
zsh -fc 'print -l $fpath' | grep -qx /usr/local/share/zsh/site-functions ||
    e2e_fail "zsh does not look in /usr/local/share/zsh/site-functions"
pages=(share/man/man1/ctview.1 share/man/man1/fontconv.1
       share/man/de/man1/ctview.1 share/man/de/man1/fontconv.1)
expect_files "$prefix" bin/ctview bin/fontconv "${pages[@]}" \
    share/doc/ctview/farben.txt share/doc/ctview/copyright "${completions[@]}"
[[ -x "$prefix/bin/ctview" && -x "$prefix/bin/fontconv" ]] || e2e_fail "installed programs are not executable"
expect_no_sections "$prefix/bin/ctview" .symtab
expect_no_sections "$prefix/bin/fontconv" .symtab
expect_copyright "$prefix/share/doc/ctview/copyright"
cmp -s "$sample" "$prefix/share/doc/ctview/farben.txt" || e2e_fail "installed sample differs"
for page in "${pages[@]}"; do
    expect_man_clean "$prefix/$page"
done
# What the manual's FILES names under the prefix is there, whatever the prefix, in both
# languages.
for page in man1/ctview.1 de/man1/ctview.1; do
    named=$(MANWIDTH=200 man -l "$prefix/share/man/$page" 2>/dev/null |
        sed -n '/^\(FILES\|DATEIEN\)/,/^[A-Z]/p' | grep -o '\(prefix\|Präfix\)/[^ ]*' || true)
    [[ -n "$named" ]] || e2e_fail "the FILES of $page name nothing under the prefix"
    for path in $named; do
        [[ -f "$prefix/${path#*/}" ]] || e2e_fail "$page names $path, not installed"
    done
done
for page in "${pages[@]}"; do
    MANWIDTH=80 man -l "$prefix/$page" 2>/dev/null | sed -n '/^COPYRIGHT/,/^[A-Z]/p' | grep -q 'MIT' ||
        e2e_fail "$page names no MIT licence in a COPYRIGHT section"
done
# man shows the German pages under a German locale and the English ones otherwise. The
# machine need not have a German locale: one is made from the locales' sources.
command -v localedef >/dev/null && [[ -f /usr/share/i18n/locales/de_DE ]] ||
    e2e_fail "no locale sources to make a German locale from (package locales)"
locales="$E2E_WORK/locales"
mkdir -p "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" >/dev/null 2>&1 ||
    e2e_fail "localedef cannot make de_DE.UTF-8"
# expect_man_language MANPATH SUFFIX: which page man finds for each program and locale.
expect_man_language() {
    local name locale folder
    for name in ctview fontconv; do
        for locale in de_DE.UTF-8 C.UTF-8; do
            folder=man1
            [[ $locale != de_* ]] || folder=de/man1
            e2e_expect_equal "man -w $name under $locale" "$1/$folder/$name.1$2" \
                "$(env -u LANGUAGE LOCPATH="$locales" LC_ALL=$locale MANPATH="$1" man -w "$name" 2>&1)"
        done
    done
}
expect_man_language "$prefix/share/man" ""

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
for page in "$source_dir"/man/*.1 "$source_dir"/man/de/*.1; do
    grep -q "^\.TH [A-Z]* 1 [0-9-]* \"ctview $version\"" "$page" ||
        e2e_fail "$(basename "$page") does not name version $version in its .TH line"
done
# The package's version is its changelog's newest entry: the project's version and a revision.
package_version=$(sed -n '1s/^ctview (\([^)]*\)).*/\1/p' "$source_dir/packaging/changelog.Debian.in")
[[ "$package_version" =~ ^"$version"-[0-9]+$ ]] ||
    e2e_fail "the changelog's newest entry '$package_version' is not version $version"
e2e_expect_equal "package file name" "ctview_${package_version}_${architecture}.deb" "$(basename "$deb")"

dpkg-deb -I "$deb" >"$E2E_WORK/info" || e2e_fail "dpkg-deb -I cannot read the package"
field() { dpkg-deb -f "$deb" "$1"; }
e2e_expect_equal "Package" ctview "$(field Package)"
e2e_expect_equal "Version" "$package_version" "$(field Version)"
e2e_expect_equal "Architecture" "$architecture" "$(field Architecture)"
e2e_expect_equal "Section" utils "$(field Section)"
maintainer=$(field Maintainer)
[[ "$maintainer" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
    e2e_fail "Maintainer is not 'Name <address>': '$maintainer'"
e2e_expect_equal "Maintainer" \
    "$(sed -n 's/^CTVIEW_PACKAGE_MAINTAINER:STRING=//p' "$E2E_BUILD/CMakeCache.txt")" "$maintainer"
depends=$(field Depends)
for library in libc6 libstdc++6; do
    [[ "$depends" == *"$library ("* ]] || e2e_fail "Depends lacks $library: '$depends'"
done
description=$(field Description)
(($(wc -l <<<"$description") >= 2)) || e2e_fail "Description has no long text: '$description'"
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./md5sums | grep -q '^[0-9a-f]\{32\}  usr/bin/ctview$' ||
    e2e_fail "the package has no md5sums for its files"

# lintian as a distribution runs it, info tags included: nothing but the overrides the
# package carries, each with its reason.
lintian --display-info --show-overrides "$deb" >"$E2E_WORK/lintian.out" 2>"$E2E_WORK/lintian.err" ||
    e2e_fail "lintian failed: $(cat "$E2E_WORK/lintian.err" "$E2E_WORK/lintian.out")"
# A sanitized build leaves out fortify, whose checked copies would hide what the sanitizers
# report: its package is for the tests alone.
tolerated='^[NO]:( |$)'
! grep -qx 'CTVIEW_SANITIZE:BOOL=ON' "$E2E_BUILD/CMakeCache.txt" ||
    tolerated+='|^I: ctview: hardening-no-fortify-functions '
! grep -vE "$tolerated" "$E2E_WORK/lintian.out" || e2e_fail "lintian finds fault with the package"
# The overrides the package carries are those lintian applied (an unused one is an info tag),
# each below the comment that gives its reason; a build type may need more than another.
overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/ctview) ||
    e2e_fail "the package carries no lintian overrides"
grep -qx 'ctview: initial-upload-closes-no-bugs' <<<"$overrides" ||
    e2e_fail "the package lacks the override for its first upload: $overrides"
e2e_expect_equal "lintian overrides" "$(grep -v '^#' <<<"$overrides" | sed 's/^/O: /; s/ \[.*//' | sort)" \
    "$(grep '^O: ' "$E2E_WORK/lintian.out" | sed 's/ \[.*//' | sort)"
awk '!/^#/ && previous !~ /^#/ { unexplained = 1 } { previous = $0 } END { exit unexplained }' \
    <<<"$overrides" || e2e_fail "a lintian override has no reason above it: $overrides"

# dpkg installs the package into a folder and a database of the test's own; the Depends are
# those of the machine's libraries, which the test does not install.
root="$E2E_WORK/root"
dpkg_db="$E2E_WORK/dpkg"
mkdir -p "$root" "$dpkg_db/info" "$dpkg_db/updates" "$dpkg_db/triggers"
touch "$dpkg_db/status" "$dpkg_db/available"
private_dpkg() { dpkg --admindir="$dpkg_db" --instdir="$root" --force-not-root "$@"; }
private_dpkg --force-depends -i "$deb" >"$E2E_WORK/dpkg.log" 2>&1 ||
    e2e_fail "dpkg -i failed: $(cat "$E2E_WORK/dpkg.log")"
e2e_expect_equal "package state" "install ok installed" \
    "$(dpkg-query --admindir="$dpkg_db" -W -f='${Status}' ctview)"
expect_files "$root" usr/bin/ctview usr/bin/fontconv usr/share/doc/ctview/farben.txt \
    usr/share/man/man1/ctview.1.gz usr/share/man/man1/fontconv.1.gz \
    usr/share/man/de/man1/ctview.1.gz usr/share/man/de/man1/fontconv.1.gz \
    usr/share/doc/ctview/copyright usr/share/doc/ctview/changelog.Debian.gz \
    usr/share/lintian/overrides/ctview
# Under the system's prefix: bash-completion's own folder, and Debian zsh's vendor-completions.
bash_completions=$(pkg-config --variable=completionsdir bash-completion) ||
    e2e_fail "pkg-config does not know bash-completion"
zsh -fc 'print -l $fpath' | grep -qx /usr/share/zsh/vendor-completions ||
    e2e_fail "zsh does not look in /usr/share/zsh/vendor-completions"
expect_files "$root" "${bash_completions#/}/ctview" "${bash_completions#/}/fontconv" \
    usr/share/zsh/vendor-completions/_ctview usr/share/zsh/vendor-completions/_fontconv
cmp -s "$sample" "$root/usr/share/doc/ctview/farben.txt" || e2e_fail "packaged sample differs"
expect_no_sections "$root/usr/bin/ctview" .symtab .comment
expect_no_sections "$root/usr/bin/fontconv" .symtab .comment
expect_copyright "$root/usr/share/doc/ctview/copyright"
e2e_expect_equal "the changelog's newest entry signed by" "$maintainer" \
    "$(zcat "$root/usr/share/doc/ctview/changelog.Debian.gz" | sed -n 's/^ -- \(.*>\)  .*/\1/p' | head -n 1)"

# Pages compressed the way Debian's tools do it, without a file name or a time stamp.
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/de/man1/*.1.gz \
    "$root"/usr/share/doc/ctview/changelog.Debian.gz; do
    gzip -t "$page" || e2e_fail "$page is no gzip file"
    e2e_expect_equal "gzip time stamp of $(basename "$page")" "00000000" \
        "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' \n')"
    [[ $page != *.1.gz ]] || expect_man_clean "$page"
done
expect_man_language "$root/usr/share/man" .gz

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
timeout 20 env -u NO_COLOR "$root/usr/bin/ctview" "$root/usr/share/doc/ctview/farben.txt" \
    </dev/null >"$filtered" 2>"$E2E_WORK/ctview.err" || status=$?
((status != 124)) || e2e_fail "ctview with its output in a file did not end"
e2e_expect_equal "ctview filter exit status" 0 "$status"
[[ ! -s "$E2E_WORK/ctview.err" ]] || e2e_fail "ctview filter wrote to stderr: $(cat "$E2E_WORK/ctview.err")"
[[ -s "$filtered" ]] || e2e_fail "ctview wrote no filter output"
iconv -f UTF-8 -t UTF-8 "$filtered" >/dev/null 2>&1 || e2e_fail "filter output is not UTF-8"
# Lines of the sample: line ends are CR or CR LF, the data ends at the first 0x1A.
expected_lines=$(perl -0777 -ne 's/\x1a.*//s; $n = () = /\r\n?/g;
                                 $n++ if length && !/\r\n?\z/; print $n' "$sample")
e2e_expect_equal "filter output lines" "$expected_lines" "$(wc -l <"$filtered")"
grep -q $'\e\\[38;2;[0-9]*;[0-9]*;[0-9]*m' "$filtered" || e2e_fail "filter output has no 24-bit colour"
! grep -qv $'\e\\[0m$' "$filtered" || e2e_fail "a filter output line does not end with a reset"
# The markers 0xA1 and 0xA2 never show as text: their glyphs mean a code was not consumed.
! grep -q $'\xc3\xad\\|\xc3\xb3' "$filtered" || e2e_fail "filter output shows code markers"

# --- the packaged completions -----------------------------------------------------------

folder="$E2E_WORK/folder"
mkdir -p "$folder/TEXTE/Alt" "$folder/zwei"
touch "$folder/BRIEF.TXT" "$folder/Brief2.txt" "$folder/bruno.dat" "$folder/mein brief.txt" \
    "$folder/font.bin" "$folder/TEXTE/NOTIZ.TXT" "$folder/TEXTE/bild.png" \
    "$folder/zwei/Brief.txt" "$folder/zwei/BRIEF.TXT"

# expect_completion EXPECTED COMMAND WORD...: what the packaged bash completion of COMMAND
# offers for the words (the last one being completed) in $folder, the offers joined by "|".
expect_completion() {
    local expected=$1 offered
    shift
    offered=$(cd "$folder" && LC_ALL=C bash --norc --noprofile -c '
        source "$1" || exit 2
        shift
        [[ $(complete -p "$1") =~ -F\ ([^ ]+) ]] || exit 3
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMPREPLY=()
        "${BASH_REMATCH[1]}" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        IFS="|"
        printf "%s" "${COMPREPLY[*]}"' \
        _ "$root$bash_completions/$1" "$@") ||
        e2e_fail "the completion of $1 failed ($?)"
    e2e_expect_equal "completion of '$*'" "$expected" "$offered"
}

# ctview's names as ctview finds them: without regard to case, typed lower case kept where
# it names one entry alone, .txt first, then folders, then the rest.
expect_completion 'brief.txt|brief2.txt|bruno.dat' ctview br
expect_completion 'BRIEF.TXT|Brief2.txt|bruno.dat' ctview BR
expect_completion 'BRIEF.TXT|Brief2.txt|mein brief.txt|TEXTE|zwei|bruno.dat|font.bin' ctview ''
expect_completion 'texte/' ctview te
expect_completion 'texte/notiz.txt' ctview texte/n
expect_completion 'texte/NOTIZ.TXT|texte/Alt/|texte/bild.png' ctview texte/
expect_completion 'zwei/BRIEF.TXT|zwei/Brief.txt' ctview zwei/br
expect_completion 'mein brief.txt' ctview 'mein\ b'
expect_completion '--png|--page' ctview --p
expect_completion '--html|--png|--page|--font|--out|--codepage|--vga|--help|--version|--' ctview -
expect_completion '' ctview -- --h
expect_completion 'all' ctview --page ''
expect_completion '' ctview --page 2
expect_completion '850|852|857|860|861|863|865|866' ctview --codepage 8
expect_completion 'TEXTE|zwei' ctview --out ''
expect_completion 'TEXTE/Alt' ctview --html --out TEXTE/
expect_completion '--out' ctview --png --o
expect_completion '' ctview --help ''
# The image and the font are opened as given: their names keep their own spelling.
expect_completion 'TEXTE/bild.png|TEXTE/Alt|TEXTE/NOTIZ.TXT' ctview --png TEXTE/
expect_completion '' ctview --png texte/
# fontconv: its two names, or an option alone; "--" is no name.
expect_completion '--help|--version|--codepage|--' fontconv --
expect_completion '437' fontconv --codepage 4
expect_completion 'font.bin' fontconv --codepage 850 fo
expect_completion '--codepage|--' fontconv font.bin --
expect_completion '' fontconv --codepage 850 font.bin out fo
expect_completion 'font.bin' fontconv fo
expect_completion 'font.bin' fontconv font.bin fo
expect_completion '' fontconv font.bin out fo
expect_completion 'font.bin' fontconv -- font.bin fo
expect_completion '' fontconv -- font.bin out fo
expect_completion 'font.bin' fontconv font.bin -- fo
expect_completion '' fontconv --version ''

# A fresh interactive bash loads the packaged completion by itself, from the data folders it
# is told of, and Tab completes the name that ctview then opens.
typed="$E2E_WORK/typed"
mkdir -p "$typed" "$E2E_WORK/home"
printf '\xa1cHallo vom Brief\r\n' >"$typed/BRIEF.TXT"
touch "$typed/notiz.dat"
printf 'source %q\nPS1="$ "\n' "$bash_completion_loader" >"$E2E_WORK/bashrc"
printf 'fpath=(%q $fpath)\nautoload -Uz compinit\ncompinit -u -D\nPS1="%%%% "\n' \
    "$root/usr/share/zsh/vendor-completions" >"$E2E_WORK/home/.zshrc"
session_env=$(printf '%q ' HOME="$E2E_WORK/home" PATH="$root/usr/bin:/usr/bin:/bin" \
                XDG_DATA_DIRS="$root/usr/share" ZDOTDIR="$E2E_WORK/home")

e2e_start_command "cd '$typed' && exec env $session_env bash --rcfile '$E2E_WORK/bashrc' -i"
e2e_wait_for_line '$'
e2e_tmux send-keys -t "$E2E_TARGET" -l 'ctview br' && e2e_keys Tab
e2e_wait_for_line '$ ctview brief.txt'
e2e_keys Enter
e2e_wait_for 'Hallo vom Brief'
e2e_keys Escape
e2e_wait_for_line '$'
e2e_tmux send-keys -t "$E2E_TARGET" -l 'fontconv --v' && e2e_keys Tab
e2e_wait_for_line '$ fontconv --version'
e2e_stop_server

e2e_start_command "cd '$typed' && exec env $session_env zsh -i"
e2e_wait_for_line '%'
e2e_tmux send-keys -t "$E2E_TARGET" -l 'ctview br' && e2e_keys Tab
e2e_wait_for_line '% ctview BRIEF.TXT'
e2e_keys C-u
e2e_tmux send-keys -t "$E2E_TARGET" -l 'ctview --ve' && e2e_keys Tab
e2e_wait_for_line '% ctview --version'
e2e_keys C-u
e2e_tmux send-keys -t "$E2E_TARGET" -l 'ctview --vg' && e2e_keys Tab
e2e_wait_for_line '% ctview --vga'
e2e_tmux send-keys -t "$E2E_TARGET" -l ' --png - --page a' && e2e_keys Tab
e2e_wait_for_line '% ctview --vga --png - --page all'
e2e_tmux send-keys -t "$E2E_TARGET" -l ' --codepage 43' && e2e_keys Tab
e2e_wait_for_line '% ctview --vga --png - --page all --codepage 437'
e2e_stop_server

# --- removal ----------------------------------------------------------------------------

private_dpkg -r ctview >"$E2E_WORK/dpkg.log" 2>&1 || e2e_fail "dpkg -r failed: $(cat "$E2E_WORK/dpkg.log")"
left=$(find "$root" -mindepth 1 -not -type d)
[[ -z "$left" ]] || e2e_fail "dpkg -r left files behind: $left"
