# The full-screen phase: a window smaller than 80 x 25 shows a short notice instead of a
# cut-off page and the page comes back when the window is large enough again; Ctrl-L
# repaints a screen that something else has scribbled on.
set -u
source "$(dirname "$0")/lib.sh"
e2e_init "$1"
export LC_ALL=C.UTF-8

for n in $(seq 1 60); do printf 'Zeile %d\r\n' "$n"; done >"$E2E_WORK/view.txt"
e2e_start_command "cd '$E2E_WORK' && '$E2E_BUILD/ctview' view.txt; echo \"exit=\$?\"; read -r _"
e2e_wait_display '#{alternate_on}' 1
e2e_wait_for 'Zeile 25'

e2e_tmux resize-window -t e2e -x 60 -y 20
e2e_wait_for 'ctview braucht 80 x 25, das Fenster hat 60 x 20'
e2e_shows 'Zeile' && e2e_fail "a cut-off page shows beside the notice"
e2e_tmux resize-window -t e2e -x 79 -y 30
e2e_wait_for 'das Fenster hat 79 x 30'

e2e_tmux resize-window -t e2e -x 100 -y 30
e2e_wait_for 'Zeile 25'
e2e_shows 'ctview braucht' && e2e_fail "the notice stays after the window grew"
e2e_shows 'Zeile 26' && e2e_fail "more than 25 rows shown"
# The page is on screen before and after the last resize: the status row below it, which
# only the taller window has, says when the repaint for 80 x 25 is done.
e2e_wait_for 'Zeilen 1-25 von 60'
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_gone 'Zeilen 1-25 von 60'
e2e_shows 'Zeile 25' || e2e_fail "the page is gone after the window shrank to 80 x 25"
echo "resize: ok"

# Text written to the terminal behind the viewer's back is gone after Ctrl-L.
printf '\e[12;30Hscribble' >"$(e2e_display '#{pane_tty}')"
e2e_wait_for scribble
e2e_keys C-l
e2e_wait_gone scribble
e2e_shows 'Zeile 12' || e2e_fail "the page is not back after Ctrl-L"
echo "Ctrl-L: ok"

e2e_keys Escape
e2e_wait_for_line 'exit=0'
