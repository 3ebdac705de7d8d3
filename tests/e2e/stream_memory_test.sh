# A stream that never ends is read until memory runs out, which ends in error 7 and not in
# a crash. A sanitized build reserves more address space than the limit allows, so there
# the case cannot be tried.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
readonly limit_kib=400000
(ulimit -v "$limit_kib" && "$E2E_BUILD/ctview" --version) >/dev/null 2>&1 ||
    e2e_skip "ctview does not start within $limit_kib KiB of address space"
report=$( (ulimit -v "$limit_kib" && yes $'Zeile\r' | "$E2E_BUILD/ctview") 2>&1 >/dev/null)
status=$?
e2e_expect_equal "report of an endless stream" "Error 7 in Standardeingabe" "$report"
e2e_expect_equal "status of an endless stream" 1 "$status"
echo "stream memory: ok"
