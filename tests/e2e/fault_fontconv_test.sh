#!/usr/bin/env bash
# fontconv writing its output where things go wrong or where the output is more than bytes,
# run in a terminal from the command line. Every row prepares a folder "out", runs
# fontconv once (or, for the signal rows, many times) and notes what the folder holds.
#   - The output file is kept: mode, owner, group, ACL, extended attributes, inode, hard
#     links and symbolic links are as before, the bytes are the new pixel array; a dangling
#     link makes its target; a writable file in a folder the user may not write is written;
#     so is a file on a file system that cannot reserve room.
#   - A failure gives one message naming the output and its cause, status 1, an older output
#     with its old bytes and nothing else in its folder: a full disk, a size limit, a
#     read-only mount, /dev/full, a link loop, a link into a missing folder.
#   - A signal during the write leaves the old output or the whole new one, never a part and
#     never a file of its own. SIGKILL, which nothing holds back, right after the room is
#     reserved leaves an older output as it was and a new one empty: the reservation keeps
#     the size.
# Use: fault_fontconv_test.sh BUILD [ROW...]: the rows named, or all. The build runs each
# row as a test of its own (one for every line "fault NAME ..." below), so that a row this
# machine cannot run (no private mounts, no ACLs or user attributes, not root) is reported
# as a skip of its own while the others pass or fail. Run with several rows, every row runs;
# the script fails when one of them failed, else ends as skipped when one was skipped.
# (tests/fontconv/failure_test.cpp adds the failures of the input and of the dialogue.)
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1" fontconv
shift
wanted=("$@")
export LC_ALL=C

cd "$E2E_WORK" || e2e_fail "no scratch folder"
# A user without rights of its own must reach the font and the programs.
chmod 755 "$E2E_WORK"
head -c 4096 /dev/zero | tr '\0' '\377' >font.bin
head -c 32768 /dev/zero | tr '\0' '\001' >expected.bin
chmod 644 font.bin expected.bin
printf 'old contents' >old.bin
head -c 32768 /dev/zero | tr '\0' 'o' >old32k.bin

# What a row runs, in the pane's shell: its own setup ("prepare"), fontconv, then the notes.
# `out/out.bin`'s metadata are noted before and after, the bytes and the listing after.
cat >notes.sh <<'SCRIPT'
# The file itself, not a link to it; no size or times, which the write changes.
metadata() {
    [ -e "$1" ] || { echo missing; return; }
    stat -c '%i %a %u %g %h %F' "$1"
    getfacl -cp "$1" 2>/dev/null
    getfattr -d -m - --absolute-names "$1" 2>/dev/null | grep -v '^#'
}
note_before() { metadata out/out.bin >metadata.before; }
note_after() {
    metadata out/out.bin >metadata.after
    (cd out && ls -A | tr '\n' ' ') >listing.after
    if [ -f out/out.bin ]; then cat out/out.bin >bytes.after; fi
    echo "status=$status"
}
skip_row() { echo "$1" >skipped.after; echo "status=skipped"; exit; }
as_nobody() {
    if [ "$(id -u)" = 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}
private_tmpfs() {
    mkdir -p out && mount -t tmpfs -o "size=$1" tmpfs out 2>/dev/null ||
        skip_row "no private mounts"
}
# File systems that have no way to reserve room: ramfs, and ext2 of 256 KiB, which has no
# more room than it was made with.
private_ramfs() {
    mkdir -p out && mount -t ramfs ramfs out 2>/dev/null || skip_row "no private mounts"
}
private_ext2() {
    truncate -s 256k ext2.img && mkfs.ext2 -q -b 1024 -N 16 -m 0 ext2.img 2>/dev/null ||
        skip_row "no mkfs.ext2"
    mkdir -p out && mount -o loop ext2.img out 2>/dev/null || skip_row "no loop mounts"
}
# Runs a command under strace, which kills it with SIGKILL as it starts its first write at
# an offset, once the room is reserved; the shell's word on the killing goes nowhere.
killed_after_reservation() {
    { strace -o trace.log -e trace=fallocate,pwrite64 -e inject=pwrite64:signal=KILL "$@"; } \
        2>/dev/null
    local status=$?
    grep -q '^fallocate(.*= 0$' trace.log || echo "no reservation before the first write"
    return $status
}
# Fills the file system of out/ until `$1` KiB are free.
fill_to() {
    local free
    free=$(df -k --output=avail out | tail -n 1)
    head -c $(((free - $1) * 1024)) /dev/zero >out/filler
}
SCRIPT

# row NAME RUNNER SCRIPT: writes the row's script; RUNNER runs it ('unshare -m' for mounts).
declare -A row_runner
row() {
    row_runner[$1]=$2
    { echo '. ./notes.sh'; cat; } >"$1.sh"
}

row mode_owner '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin && chmod 600 out/out.bin
[ "$(id -u)" = 0 ] || skip_row "only root can give a file away"
chown 65534:65534 out/out.bin
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row acl '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin
setfacl -m u:65534:rw out/out.bin 2>/dev/null || skip_row "no ACLs on this file system"
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row xattr '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin
setfattr -n user.note -v kept out/out.bin 2>/dev/null ||
    skip_row "no user attributes on this file system"
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row hard_link '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin && ln out/out.bin out/other.bin
note_before; fontconv font.bin out/out.bin; status=$?; note_after
cmp -s out/other.bin expected.bin || echo "the other link keeps the old bytes"
SCRIPT

row through_symlink '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin && ln -s out.bin out/link.bin
note_before; fontconv font.bin out/link.bin; status=$?; note_after
[ "$(readlink out/link.bin)" = out.bin ] || echo "the link was replaced"
SCRIPT

row dangling_symlink '' <<'SCRIPT'
mkdir out && ln -s out.bin out/link.bin
note_before; fontconv font.bin out/link.bin; status=$?; note_after
[ "$(readlink out/link.bin)" = out.bin ] || echo "the link was replaced"
SCRIPT

row symlink_loop '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin && ln -s b.bin out/a.bin && ln -s a.bin out/b.bin
note_before; fontconv font.bin out/a.bin; status=$?; note_after
SCRIPT

row symlink_into_missing_folder '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin && ln -s none/new.bin out/link.bin
note_before; fontconv font.bin out/link.bin; status=$?; note_after
SCRIPT

row unwritable_folder '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin && chmod 666 out/out.bin && chmod 755 out
[ "$(id -u)" != 0 ] || command -v setpriv >/dev/null || skip_row "root without setpriv"
note_before; as_nobody fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row unwritable_folder_new '' <<'SCRIPT'
mkdir out && chmod 755 out
[ "$(id -u)" = 0 ] || skip_row "only root can run as another user"
command -v setpriv >/dev/null || skip_row "root without setpriv"
note_before; as_nobody fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row unreadable_input '' <<'SCRIPT'
mkdir out && chmod 777 out && cp font.bin out/font.bin && chmod 600 out/font.bin
[ "$(id -u)" = 0 ] || skip_row "only root can run as another user"
command -v setpriv >/dev/null || skip_row "root without setpriv"
note_before; as_nobody fontconv out/font.bin out/out.bin; status=$?; note_after
SCRIPT

row same_file '' <<'SCRIPT'
mkdir out && cp font.bin out/out.bin
note_before; fontconv out/out.bin out/out.bin; status=$?; note_after
SCRIPT

row longer_output '' <<'SCRIPT'
mkdir out && head -c 50000 /dev/zero >out/out.bin
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

# 64 KiB, of which an older output of 32 KiB and a filler take all but 12 KiB: a second
# copy would not fit, writing in place does.
row little_free_space 'unshare -m' <<'SCRIPT'
private_tmpfs 64k
cp old32k.bin out/out.bin && head -c 20480 /dev/zero >out/filler
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

# Where nothing can be reserved, the room past the old end is taken by other means; the
# older outputs are longer than the array and shorter than it.
row no_reservation_longer 'unshare -m' <<'SCRIPT'
private_ramfs
head -c 40000 /dev/zero >out/out.bin
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row no_reservation_shorter 'unshare -m' <<'SCRIPT'
private_ramfs
cp old.bin out/out.bin
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row no_reservation_disk_full 'unshare -m' <<'SCRIPT'
private_ext2
rmdir out/lost+found && cp old.bin out/out.bin && fill_to 16
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row disk_full 'unshare -m' <<'SCRIPT'
private_tmpfs 64k
cp old.bin out/out.bin && head -c 40960 /dev/zero >out/filler
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row disk_full_new 'unshare -m' <<'SCRIPT'
private_tmpfs 64k
head -c 40960 /dev/zero >out/filler
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row size_limit '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin
note_before; (ulimit -f 16; fontconv font.bin out/out.bin); status=$?; note_after
SCRIPT

row size_limit_new '' <<'SCRIPT'
mkdir out
note_before; (ulimit -f 16; fontconv font.bin out/out.bin); status=$?; note_after
SCRIPT

row read_only_mount 'unshare -m' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin
{ mount --bind out out && mount -o remount,bind,ro out; } 2>/dev/null ||
    skip_row "no private mounts"
note_before; fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row kill_after_reservation '' <<'SCRIPT'
mkdir out && cp old.bin out/out.bin
command -v strace >/dev/null || skip_row "no strace"
note_before; killed_after_reservation fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row kill_after_reservation_new '' <<'SCRIPT'
mkdir out
command -v strace >/dev/null || skip_row "no strace"
note_before; killed_after_reservation fontconv font.bin out/out.bin; status=$?; note_after
SCRIPT

row device_full '' <<'SCRIPT'
mkdir out
note_before; fontconv font.bin /dev/full; status=$?; note_after
SCRIPT

row standard_output_full '' <<'SCRIPT'
mkdir out
note_before; fontconv font.bin - >/dev/full; status=$?; note_after
SCRIPT

# A signal at a random moment of each of many runs, half of them over an older output. Each
# run must leave the older output or the whole array, and nothing else.
for signal in TERM HUP QUIT ALRM USR1; do
row "signal_$signal" '' <<SCRIPT
mkdir out; status=0
# No core files for SIGQUIT, and no word from the shell about each run it ended.
ulimit -c 0; exec 2>/dev/null
# read -t on a FIFO that never delivers waits without starting a process, which would take
# longer than a whole run of fontconv.
mkfifo wait.fifo && exec 3<>wait.fifo && rm wait.fifo
for run in \$(seq 1 120); do
    rm -f out/*
    if ((run % 2)); then cp old.bin out/out.bin; fi
    fontconv font.bin out/out.bin 2>/dev/null & pid=\$!
    printf -v delay '0.%06d' \$((RANDOM % 3000)); read -t "\$delay" -u 3
    kill -$signal \$pid 2>/dev/null; wait \$pid
    listing=\$(cd out && ls -A | tr '\n' ' ')
    if [ -n "\$listing" ] && [ "\$listing" != "out.bin " ]; then
        echo "run \$run left: \$listing"; status=2; break
    fi
    if [ -f out/out.bin ] && ! cmp -s out/out.bin expected.bin && ! cmp -s out/out.bin old.bin
    then
        echo "run \$run left a part of the array"; status=2; break
    fi
done
rm -f out/*; note_before; note_after
SCRIPT
done

can_mount=
unshare -m true 2>/dev/null && can_mount=yes
e2e_start_shell
passed=() skipped=() failed=()

# check_row NAME STATUS MESSAGE BYTES LISTING [SAME_METADATA]: runs the row NAME and checks
# the status, the one message on the screen ('' for none), out/out.bin ("old", "new" for
# the pixel array, "none" for missing, "empty", "-" unchecked), the folder's listing and, with
# SAME_METADATA "same", that out/out.bin is the same file with the same metadata as before.
# Ends the shell it runs in: as skipped when the row cannot run here, failed on a mismatch.
check_row() {
    local name=$1 status=$2 message=$3 bytes=$4 listing=$5 metadata=${6:-}
    rm -rf out ./*.after metadata.before
    [[ -z ${row_runner[$name]} || -n $can_mount ]] || e2e_skip "$name: no private mounts"
    e2e_clear
    e2e_type "clear; ${row_runner[$name]} bash $name.sh"
    # A signal row runs fontconv 120 times, which on a sanitized build of a busy machine can
    # take longer than any single wait.
    e2e_wait_for 'status=' 120
    if e2e_capture | grep -qx 'status=skipped'; then e2e_skip "$name: $(cat skipped.after)"; fi
    e2e_wait_for_line "status=$status"
    local shown
    shown=$(e2e_capture | grep -v '^status=\|^\$' | sed '/^$/d')
    e2e_expect_equal "$name: what the screen shows" "${message:+fontconv: $message}" "$shown"
    e2e_expect_equal "$name: what the folder holds" "$listing" "$(cat listing.after)"
    case $bytes in
    old) cmp -s bytes.after "$(old_bytes_of "$name")" || e2e_fail "$name: the old bytes are gone" ;;
    new) cmp -s bytes.after expected.bin || e2e_fail "$name: out.bin is not the pixel array" ;;
    none) [[ ! -e bytes.after ]] || e2e_fail "$name: out.bin was made" ;;
    empty) [[ -e bytes.after && ! -s bytes.after ]] || e2e_fail "$name: out.bin is not empty" ;;
    esac
    if [[ $metadata == same ]]; then
        e2e_expect_equal "$name: the file and its metadata" "$(cat metadata.before)" \
            "$(cat metadata.after)"
    fi
    echo "$name: ok"
    exit 0
}

# fault NAME ...: the row NAME, when it is wanted, checked as check_row says in a shell of
# its own, so that the rows after a failing one still run.
fault() {
    local name=$1
    if ((${#wanted[@]})) && [[ " ${wanted[*]} " != *" $name "* ]]; then return; fi
    (check_row "$@")
    case $? in
    0) passed+=("$name") ;;
    77) skipped+=("$name") ;;
    *) failed+=("$name") ;;
    esac
}
old_bytes_of() { if [[ $1 == little_free_space ]]; then echo old32k.bin; else echo old.bin; fi; }

fault mode_owner 0 '' new 'out.bin ' same
fault acl 0 '' new 'out.bin ' same
fault xattr 0 '' new 'out.bin ' same
fault hard_link 0 '' new 'other.bin out.bin ' same
fault through_symlink 0 '' new 'link.bin out.bin ' same
fault dangling_symlink 0 '' new 'link.bin out.bin '
fault symlink_loop 1 \
    'Ausgabedatei "out/a.bin": zu viele Ebenen symbolischer Links' \
    old 'a.bin b.bin out.bin ' same
fault symlink_into_missing_folder 1 \
    'Ausgabedatei "out/link.bin": Datei oder Verzeichnis nicht gefunden' \
    old 'link.bin out.bin ' same
fault unwritable_folder 0 '' new 'out.bin ' same
fault unwritable_folder_new 1 'Ausgabedatei "out/out.bin": keine Berechtigung' none ''
fault unreadable_input 1 'Eingabedatei "out/font.bin": keine Berechtigung' none 'font.bin '
fault same_file 0 '' new 'out.bin ' same
fault longer_output 0 '' new 'out.bin ' same
fault little_free_space 0 '' new 'filler out.bin ' same
fault no_reservation_longer 0 '' new 'out.bin ' same
fault no_reservation_shorter 0 '' new 'out.bin ' same
fault no_reservation_disk_full 1 \
    'Ausgabedatei "out/out.bin": kein Platz mehr auf dem Gerät' \
    old 'filler out.bin ' same
fault disk_full 1 'Ausgabedatei "out/out.bin": kein Platz mehr auf dem Gerät' \
    old 'filler out.bin ' same
fault disk_full_new 1 'Ausgabedatei "out/out.bin": kein Platz mehr auf dem Gerät' \
    none 'filler '
fault size_limit 1 'Ausgabedatei "out/out.bin": Datei zu groß' old 'out.bin ' same
fault size_limit_new 1 'Ausgabedatei "out/out.bin": Datei zu groß' none ''
fault read_only_mount 1 'Ausgabedatei "out/out.bin": Dateisystem nur lesbar' \
    old 'out.bin ' same
fault kill_after_reservation 137 '' old 'out.bin ' same
fault kill_after_reservation_new 137 '' empty 'out.bin '
fault device_full 1 'Ausgabedatei "/dev/full": kein Platz mehr auf dem Gerät' none ''
fault standard_output_full 1 'Standardausgabe: kein Platz mehr auf dem Gerät' none ''
fault signal_TERM 0 '' - ''
fault signal_HUP 0 '' - ''
fault signal_QUIT 0 '' - ''
fault signal_ALRM 0 '' - ''
fault signal_USR1 0 '' - ''

ran=$((${#passed[@]} + ${#skipped[@]} + ${#failed[@]}))
((${#wanted[@]} == 0 || ran == ${#wanted[@]})) || e2e_fail "no such row among: ${wanted[*]}"
((${#failed[@]} == 0)) || e2e_fail "rows failed: ${failed[*]}; not run here: ${skipped[*]:-none}"
((${#skipped[@]} == 0)) || e2e_skip "not run here: ${skipped[*]}; ${#passed[@]} rows ok"
echo "ok"
