# Exports that leave nothing behind: a terminating signal at any moment of --png leaves no
# temporary file and the image either as it was or the whole new one; a file size limit
# ends every output mode with the report of a full disk and status 1, no image changed; an
# image in a folder where no file may be made but that may itself be written is written in
# place; a terminal under any name is refused as the image.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

cd "$E2E_WORK" || e2e_fail "no scratch folder"
for i in $(seq 1 200); do
    printf '\xa1%x Zeile %d \xdb\xdb\xa2%03d128000 \xc4\xc4\r\n' $((i % 8)) "$i" $((i % 7))
done >bild.txt
ctview() { "$E2E_BUILD/ctview" "$@"; }
ctview --png neu.png bild.txt 2>stderr.txt || e2e_fail "--png failed: $(cat stderr.txt)"
debris() { ls -A | grep '^\.ctview' | tr '\n' ' '; }
printf 'alt' >alt.bytes
is_old() { cmp -s "$1" alt.bytes; }

# Signals at random moments, from the start of the program to past its end: no file is
# left beside the image, which is the old one or the whole new one.
signals=(TERM INT HUP QUIT USR1 ALRM)
for try in $(seq 1 100); do
    printf 'alt' >bild.png
    "$E2E_BUILD/ctview" --png bild.png bild.txt 2>/dev/null &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 30)))"
    kill -s "${signals[RANDOM % ${#signals[@]}]}" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [[ -z $(debris) ]] || e2e_fail "try $try left $(debris)"
    is_old bild.png || cmp -s bild.png neu.png ||
        e2e_fail "try $try left an image that is neither the old nor the new one"
done

# The same for --page all, whose images are written on several threads.
mkdir seiten
for try in $(seq 1 30); do
    "$E2E_BUILD/ctview" --png seiten/bild.png --page all bild.txt 2>/dev/null &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 60)))"
    kill -s "${signals[RANDOM % ${#signals[@]}]}" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    left=$(ls -A seiten | grep '^\.ctview' | tr '\n' ' ')
    [[ -z $left ]] || e2e_fail "--page all, try $try, left $left"
done

# And for a site, whose files are written on several threads.
for i in 1 2 3 4 5 6; do cp bild.txt "teil$i.txt"; done
for try in $(seq 1 20); do
    "$E2E_BUILD/ctview" --html --png --out site teil*.txt 2>/dev/null &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % 80)))"
    kill -s "${signals[RANDOM % ${#signals[@]}]}" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    left=$( (ls -A site 2>/dev/null; ls -A) | grep '^\.ctview' | tr '\n' ' ')
    [[ -z $left ]] || e2e_fail "a site, try $try, left $left"
done

# A size limit of one block: each mode reports a full disk, status 1.
printf 'alt' >bild.png
expect_limit() {
    local name=$1 report=$2 status
    shift 2
    (ulimit -f 1; "$@" 2>stderr.txt)
    status=$?
    e2e_expect_equal "$name under a size limit: status" 1 "$status"
    [[ $(cat stderr.txt) == "$report" ]] || e2e_fail "$name under a size limit: '$(cat stderr.txt)'"
}
expect_limit filter 'Error 61 in Standardausgabe' sh -c "'$E2E_BUILD/ctview' bild.txt >text.out"
expect_limit --html 'Error 61 in Standardausgabe' sh -c "'$E2E_BUILD/ctview' --html bild.txt >seite.out"
expect_limit --png 'Error 61 in bild.png' ctview --png bild.png bild.txt
expect_limit '--png -' 'Error 61 in Standardausgabe' sh -c "'$E2E_BUILD/ctview' --png - bild.txt >bild.out"
is_old bild.png || e2e_fail "a size limit changed the image"
[[ -z $(debris) ]] || e2e_fail "a size limit left $(debris)"

# A folder closed to its user, an image in it that the user may write: written in place.
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; then
    as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    chmod 755 "$E2E_WORK"
    chown 65534 bild.txt
elif [[ $(id -u) != 0 ]]; then
    as_user() { "$@"; }
else
    as_user() { return 77; }
fi
mkdir zu && printf 'alt' >zu/bild.png
[[ $(id -u) == 0 ]] && chown 65534:65534 zu/bild.png
chmod 555 zu
inode=$(stat -c %i zu/bild.png)
as_user "$E2E_BUILD/ctview" --png zu/bild.png bild.txt 2>stderr.txt
status=$?
if ((status != 77)); then
    e2e_expect_equal "an image in a closed folder: status ($(cat stderr.txt))" 0 "$status"
    cmp -s zu/bild.png neu.png || e2e_fail "the image in a closed folder is not the new one"
    e2e_expect_equal "the image in a closed folder: its inode" "$inode" "$(stat -c %i zu/bild.png)"
    # Room for the new image may not be had: the old one stays whole.
    chmod 755 zu && printf 'alt' >zu/bild.png && chmod 555 zu
    (ulimit -f 1; as_user "$E2E_BUILD/ctview" --png zu/bild.png bild.txt 2>stderr.txt)
    e2e_expect_equal "in place under a size limit: report" 'Error 61 in zu/bild.png' "$(cat stderr.txt)"
    is_old zu/bild.png || e2e_fail "a failed write in place changed the image"
fi
chmod 755 zu

# A terminal, under its own name or as /dev/stdout, is refused like "--png -".
e2e_start_shell
for name in /dev/tty /dev/stdout; do
    e2e_type "clear; '$E2E_BUILD/ctview' --png $name bild.txt 2>err.txt; echo \"exit=\$?\""
    e2e_wait_for_line 'exit=1'
    [[ $(head -n 1 err.txt) == "ctview: $name: ist ein Terminal" ]] ||
        e2e_fail "--png $name on the terminal: '$(cat err.txt)'"
    e2e_shows 'PNG' && e2e_fail "--png $name wrote the image on the terminal"
done
exit 0
