# The three phases of the viewer that hold the terminal, as fault tests reach them: the
# too-many-colours message (full.txt), paging (view.txt) and the palette panel (panel.txt),
# with the texts that show each phase is on the screen. Sourced after lib.sh.

phase_message='Dieser Text kann nicht korrekt gezeigt werden, da er mehr als 15 Farben nutzt!'
phase_panel_row='│ rgb █████ │'

# make_phase_files: the three files, in the working folder.
make_phase_files() {
    for n in $(seq 1 60); do printf 'Zeile %d\r\n' "$n"; done >view.txt
    {
        # Attribute codes for all 15 slots, then one colour definition that finds none free.
        printf '\xa11\xa12\xa13\xa14\xa15\xa16\xa17\xa18\xa19\xa1A\xa1B\xa1C\xa1D\xa1E\xa1F codes\r\n'
        printf 'colour \xa2255000000 Ende des Textes\r\n'
    } >full.txt
    {
        printf 'Kopf \xa2000128255blau\r\n'
        for n in $(seq 2 40); do printf 'Zeile %d\r\n' "$n"; done
    } >panel.txt
}

pane_tty() { e2e_display '#{pane_tty}'; }
keys_read_raw() { stty -a -F "$(pane_tty)" | grep -q -- '-icanon'; }
