# Debian's headless Chromium for the tests of web pages, sourced after e2e_init:
#   browser_start        # finds and tries the browser, or skips the script
#   browse FLAGS... URL  # runs it once with its quiet flags; messages go to browser.log
# Pages are drawn one CSS pixel to a screen pixel.
browser_start() {
    command -v python3 >/dev/null || e2e_skip "python3 is not installed"
    BROWSER=$(command -v chromium || command -v chromium-browser) || e2e_skip "no chromium"
    mkdir -p "$E2E_WORK/profile"
    BROWSER_FLAGS=(--headless --disable-gpu --disable-quic --no-first-run
                   --disable-background-networking --disable-component-update --disable-sync
                   --user-data-dir="$E2E_WORK/profile" --hide-scrollbars
                   --force-device-scale-factor=1)
    # Its sandbox refuses to start as root, and only there is it left out.
    [[ $(id -u) == 0 ]] && BROWSER_FLAGS+=(--no-sandbox)
    browse --dump-dom about:blank >"$E2E_WORK/blank.html" && grep -q '<body' "$E2E_WORK/blank.html" ||
        e2e_skip "chromium cannot start here: $(tail -n 3 "$E2E_WORK/browser.log")"
}

browse() { timeout 120 "$BROWSER" "${BROWSER_FLAGS[@]}" "$@" 2>>"$E2E_WORK/browser.log"; }
