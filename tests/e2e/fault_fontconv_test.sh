# fontconv typed in a terminal when its output cannot be written: a disk that fills up, a
# file size limit on a new output, a folder that may not be written to (as a user without
# the right, and as a read-only mount, which stops root too) and standard output on
# /dev/full. Each time one message names the output and the cause, the status is 1, an
# older output keeps its contents and nothing else is left in its folder.
# (tests/fontconv/failure_test.cpp runs the output named /dev/full and the size limit
# over an older output.)
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1" fontconv

cd "$E2E_WORK" || e2e_fail "no scratch folder"
# A user without rights of its own must reach the font and the programs.
chmod 755 "$E2E_WORK"
head -c 4096 /dev/urandom >font.bin
chmod 644 font.bin
printf 'old contents' >old.bin

# Each case is a script that prepares a folder "out", runs fontconv with the dialogue from
# the terminal, and then notes what the folder holds, from within any mount of its own.
cat >finish.sh <<'SCRIPT'
ls -A out | tr '\n' ' ' >listing.after
if [ -f out/out.bin ]; then cat out/out.bin >kept.after; fi
echo "status=$status"
SCRIPT

cat >disk_full.sh <<'SCRIPT'
mkdir out && mount -t tmpfs -o size=64k tmpfs out || { echo "status=skipped"; exit; }
cp old.bin out/out.bin
head -c 40960 /dev/zero >out/filler
fontconv; status=$?
. ./finish.sh
SCRIPT

cat >size_limit.sh <<'SCRIPT'
mkdir out
(ulimit -f 16; fontconv); status=$?
. ./finish.sh
SCRIPT

# Root writes wherever it likes: it runs fontconv as the user nobody.
cat >unwritable_folder.sh <<'SCRIPT'
mkdir out && cp old.bin out/out.bin && chmod 666 out/out.bin && chmod 555 out
as_user=
[ "$(id -u)" = 0 ] && as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
$as_user fontconv; status=$?
chmod 755 out
. ./finish.sh
SCRIPT

cat >read_only_mount.sh <<'SCRIPT'
mkdir out && cp old.bin out/out.bin
mount --bind out out && mount -o remount,bind,ro out || { echo "status=skipped"; exit; }
fontconv; status=$?
. ./finish.sh
SCRIPT

cat >standard_output_full.sh <<'SCRIPT'
mkdir out
fontconv >/dev/full; status=$?
. ./finish.sh
SCRIPT

e2e_start_shell

# fault CASE RUNNER OUTPUT_NAME MESSAGE KEPT LISTING: runs CASE.sh through RUNNER, answers
# font.bin and OUTPUT_NAME, and checks the message, the status and the folder "out".
fault() {
    local case=$1 runner=$2 output_name=$3 message=$4 kept=$5 listing=$6
    rm -rf out listing.after kept.after
    e2e_clear
    e2e_type "clear; $runner bash $case.sh"
    e2e_wait_for 'Eingabedatei:'
    e2e_type font.bin
    e2e_wait_for 'Ausgabedatei:'
    e2e_type "$output_name"
    e2e_wait_for 'status='
    if e2e_capture | grep -qx 'status=skipped'; then
        echo "$case: skipped (no mounts here)"
        return
    fi
    e2e_wait_for_line 'status=1'
    e2e_capture | grep -qxF -- "fontconv: $message" ||
        e2e_fail "$case: no message 'fontconv: $message'"
    local messages
    messages=$(e2e_capture | grep -c '^fontconv:')
    e2e_expect_equal "$case: messages" 1 "$messages"
    e2e_expect_equal "$case: what the folder holds" "$listing" "$(cat listing.after)"
    if [[ -n "$kept" ]]; then
        e2e_expect_equal "$case: the older output" "$kept" "$(cat kept.after)"
    fi
    echo "$case: ok"
}

can_mount=
command -v unshare >/dev/null && unshare -m true 2>/dev/null && can_mount=yes
if [[ -n $can_mount ]]; then
    fault disk_full 'unshare -m' out/out.bin \
        'Ausgabedatei "out/out.bin": No space left on device' 'old contents' 'filler out.bin '
    fault read_only_mount 'unshare -m' out/out.bin \
        'Ausgabedatei "out/out.bin": Read-only file system' 'old contents' 'out.bin '
else
    echo "note: disk_full and read_only_mount not tried (no private mounts here)"
fi
fault size_limit '' out/new.bin 'Ausgabedatei "out/new.bin": File too large' '' ''
if [[ $(id -u) != 0 ]] || command -v setpriv >/dev/null; then
    fault unwritable_folder '' out/out.bin \
        'Ausgabedatei "out/out.bin": Permission denied' 'old contents' 'out.bin '
else
    echo "note: unwritable_folder not tried (running as root without setpriv)"
fi
fault standard_output_full '' '' 'Standardausgabe: No space left on device' '' ''
