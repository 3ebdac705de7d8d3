#include "console/presenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_colour.h"
#include "tests/console/emulated_terminal.h"

namespace console {
namespace {

constexpr TerminalSize full_size{25, 80};

int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class PresenterTest : public ::testing::Test {
protected:
    std::string present(TerminalSize size = full_size, ColourMode mode = ColourMode::indexed256) {
        return presenter.present(make_frame(screen, palette, mode, size));
    }

    // Also feeds the bytes to `terminal`, which must then show exactly the frame: where
    // several encodings are equally short, any of them may be sent.
    std::string present_shown() {
        const Frame frame = make_frame(screen, palette, ColourMode::indexed256, full_size);
        const std::string bytes = presenter.present(frame);
        terminal.feed(bytes);
        EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
        EXPECT_EQ(terminal.differences_from(frame), std::vector<std::string>{});
        return bytes;
    }

    TextScreen screen;
    VideoPalette palette;
    Presenter presenter;
    EmulatedTerminal terminal{Strictness::strict};
};

TEST_F(PresenterTest, FirstFrameRepaintsEverythingThenNothingWhenUnchanged) {
    screen.write_text("hello");
    const std::string first = present();
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(first.find("hello"), std::string::npos);
    EXPECT_EQ(count_of(first, "38;5;"), 1);  // one foreground for the whole screen
    EXPECT_EQ(present(), "");
}

TEST_F(PresenterTest, OnlyChangedCellsAreSentWithOneMovePerRun) {
    present_shown();
    screen.place_cursor(3, 5);
    screen.write_text("abc");
    screen.place_cursor(3, 20);
    screen.write_text("d");
    screen.place_cursor(4, 1);
    screen.write_text("e");
    // Column 20 is as near by CHA as by CUF 12; the next row's start by CR LF.
    const std::string bytes = present_shown();
    EXPECT_EQ(bytes.size(), std::string_view("\x1b[3;5Habc\x1b[20Gd\r\ne").size()) << bytes;
    EXPECT_EQ(count_of(bytes, "\x1b["), 2) << bytes;
}

TEST_F(PresenterTest, AFewUnchangedCellsAreWrittenAgainRatherThanMovedOver) {
    screen.write_text("ab  cd");
    present();
    screen.place_cursor(1, 1);
    screen.write_text("xy  zw");
    EXPECT_EQ(present(), "\x1b[Hxy  zw");
}

TEST_F(PresenterTest, RewritingTheSameTextSendsNothing) {
    screen.write_text("same");
    present();
    screen.place_cursor(1, 1);
    screen.write_text("same");
    EXPECT_EQ(present(), "");
}

TEST_F(PresenterTest, ColourIsSentOncePerRunAndAgainOnlyWhereItChanges) {
    present_shown();
    screen.set_attribute(make_attribute(10, 0));
    screen.write_text("green");
    screen.set_attribute(make_attribute(7, 1));
    screen.write_text("on blue");
    // Foreground and background go in one sequence, in either order.
    const std::string bytes = present_shown();
    EXPECT_EQ(bytes.size(),
              std::string_view("\x1b[H\x1b[38;5;83mgreen\x1b[38;5;248;48;5;19mon blue").size())
        << bytes;
    EXPECT_EQ(count_of(bytes, "\x1b["), 3) << bytes;
}

TEST_F(PresenterTest, CellsAreDrawnAsCodePage437Glyphs) {
    present();
    screen.write_text("\xDC\x01\x81");
    EXPECT_EQ(present(), "\x1b[H\xE2\x96\x84\xE2\x98\xBA\xC3\xBC");
}

TEST_F(PresenterTest, ReprogrammingTheDacRecoloursTheCellsThatShowIt) {
    screen.set_attribute(make_attribute(12, 0));
    screen.write_text("red");
    present();
    palette.set_dac_entry(palette.dac_index(12), 0, 0, 63);
    EXPECT_EQ(present(), "\x1b[H\x1b[38;5;21mred");
}

TEST_F(PresenterTest, ABlankThatOnlyChangesItsForegroundSendsNothing) {
    present();
    screen.set_attribute(make_attribute(12, 0));
    screen.place_cursor(4, 1);
    screen.write_text("   ");
    EXPECT_EQ(present(), "");
}

TEST_F(PresenterTest, BlanksToTheRowEndAreErasedAtOnce) {
    screen.place_cursor(2, 1);
    screen.write_text("a long line of text here");
    present();
    screen.place_cursor(2, 1);
    screen.write_text("short                   ");
    EXPECT_EQ(present(), "\x1b[2Hshort\x1b[K");
}

TEST_F(PresenterTest, ALoneUnchangedCellBetweenChangesIsWrittenRatherThanMovedOver) {
    screen.write_text("ab cd");
    present();
    screen.place_cursor(1, 1);
    screen.write_text("xy zw");
    EXPECT_EQ(present(), "\x1b[Hxy zw");
}

TEST_F(PresenterTest, InvalidateRepaintsEverything) {
    present();
    presenter.invalidate();
    EXPECT_EQ(present().rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

TEST_F(PresenterTest, SmallWindowShowsANoticeUntilThePageFitsAgain) {
    screen.write_text("page");
    present();
    const std::string notice = present({24, 80});
    EXPECT_EQ(notice,
              "\x1b[0m\x1b[H\x1b[2Jctview braucht 80 x 25, das Fenster hat 80 x 24\r\n"
              "Ab 80 x 20 zeigt es k\u00FCrzere Seiten. Esc oder q beendet ctview.");
    EXPECT_EQ(present({24, 80}), "");
    EXPECT_EQ(present({20, 30}),
              "\x1b[0m\x1b[H\x1b[2Jctview braucht 80 x 25, das Fe\r\n"
              "Ab 80 x 20 zeigt es k\u00FCrzere Se");  // cut at the edge
    EXPECT_EQ(present({1, 30}), "\x1b[0m\x1b[H\x1b[2Jctview braucht 80 x 25, das Fe");
    const std::string back = present({30, 100});
    EXPECT_EQ(back.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(back.find("page"), std::string::npos);
}

TEST_F(PresenterTest, AShorterTextModeFitsAShorterWindow) {
    screen.set_rows(20);
    screen.place_cursor(20, 1);
    screen.write_text("last row");
    const std::string page = present({20, 80});
    EXPECT_NE(page.find("last row"), std::string::npos);
    EXPECT_EQ(page.find("braucht"), std::string::npos);
    EXPECT_NE(present({19, 80}).find("braucht"), std::string::npos);
    EXPECT_NE(present({20, 79}).find("braucht"), std::string::npos);
}

TEST_F(PresenterTest, TheStatusRowShowsBelowThePageOnlyWhereARowIsSpare) {
    screen.set_attribute(make_attribute(15, 0));
    screen.write_text("page");
    const auto with_status = [&](TerminalSize size, std::string_view status) {
        return presenter.present(make_frame(screen, palette, ColourMode::indexed256, size, status));
    };
    EXPECT_EQ(with_status(full_size, "Zeilen 1-25").find("Zeilen"), std::string::npos);
    const Frame frame = make_frame(screen, palette, ColourMode::indexed256, {26, 80}, "Zeilen");
    EXPECT_EQ(frame.page_rows, 25);
    EXPECT_EQ(frame.rows, 26);
    EXPECT_EQ(frame.cells[25 * 80].glyph, 'Z');
    EXPECT_EQ(frame.cells[25 * 80 + 6].glyph, ' ');
    EXPECT_NE(with_status({26, 80}, "Zeilen 1-25").find("Zeilen 1-25"), std::string::npos);
    EXPECT_EQ(with_status({26, 80}, "Zeilen 1-25"), "");
    EXPECT_EQ(with_status({40, 100}, "Zeilen 1-25"), "");
    const std::string changed = with_status({26, 80}, "Zeilen 2-26");
    EXPECT_EQ(changed.find("page"), std::string::npos) << "the page itself was sent again";
    EXPECT_NE(changed.find('2'), std::string::npos);
    // Attribute 7 redefined by the file does not tint the status row.
    palette.set_dac_entry(palette.dac_index(7), 63, 0, 0);
    EXPECT_EQ(with_status({26, 80}, "Zeilen 2-26").find("38;5;196"), std::string::npos);
}

TEST_F(PresenterTest, AHighlightSwapsTheColoursAndTheTypingCursorShowsWhereAsked) {
    screen.set_attribute(make_attribute(14, 0));
    screen.write_text("ab");
    screen.set_attribute(make_attribute(14, 0) | highlight_bit);
    screen.write_text("cd");
    const Frame lit = make_frame(screen, palette, ColourMode::truecolour, full_size, {},
                                 CursorPlace{25, 7});
    EXPECT_EQ(lit.cells[2].foreground, lit.cells[0].background);
    EXPECT_EQ(lit.cells[2].background, lit.cells[0].foreground);
    const std::string bytes = presenter.present(lit);
    terminal.feed(bytes);
    EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    EXPECT_EQ(terminal.differences_from(lit), std::vector<std::string>{});
    // The cursor goes where text is typed, after everything else, and shows.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "\x1b[?25h");
    // Unchanged, nothing goes out; without the cursor, it hides again.
    EXPECT_EQ(presenter.present(lit), "");
    EXPECT_EQ(presenter.present(make_frame(screen, palette, ColourMode::truecolour, full_size)),
              "\x1b[?25l");
    // A cursor outside the window's page and status row is not shown.
    EXPECT_FALSE(make_frame(screen, palette, ColourMode::truecolour, full_size, {},
                            CursorPlace{26, 1})
                     .cursor);
}

TEST_F(PresenterTest, TrueColourSendsTheDacValuesWidened) {
    screen.set_attribute(make_attribute(10, 0));
    screen.write_text("x");
    const std::string first = present(full_size, ColourMode::truecolour);
    EXPECT_NE(first.find("38;2;85;255;85"), std::string::npos) << first;
    EXPECT_NE(first.find("48;2;0;0;0"), std::string::npos) << first;
}

TEST_F(PresenterTest, ARowOfManyRunsSetsEachColourOnce) {
    present();
    for (int run = 0; run < 20; ++run) {
        screen.set_attribute(make_attribute(run % 2 == 0 ? 10 : 12, 0));
        screen.write_text("ab");
    }
    const std::string row = present();
    EXPECT_EQ(count_of(row, "\x1b[38;5;"), 2) << row;
}

TEST_F(PresenterTest, ARowBeginsInTheColoursThatTheRowBeforeEndedIn) {
    present();
    for (int line = 0; line < 2; ++line) {
        screen.place_cursor(line + 1, 1);
        for (int run = 0; run < 20; ++run) {
            screen.set_attribute(make_attribute(run % 2 == 0 ? 10 : 12, 0));
            screen.write_text("ab");
        }
    }
    EXPECT_EQ(count_of(present(), "\x1b[38;5;"), 3);
}

// Frames drawn at random from a few glyphs and colours, in runs as a coloured text has them.
struct FrameMaker {
    int foregrounds = 12;
    int backgrounds = 1;
    int longest_run = 4;
    int blank_percent = 10;
    bool indexed = false;
    std::mt19937 random{7};

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Foregrounds are numbered from 0, backgrounds from 40.
    TerminalColour colour(int which) {
        if (indexed) return TerminalColour{16 + which * 3, {}};
        const auto part = [&](int factor) { return static_cast<std::uint8_t>(which * factor); };
        return TerminalColour{-1, {part(23), part(71), part(131)}};
    }

    std::uint8_t glyph() {
        static constexpr std::uint8_t odd_ones[] = {0x00, 0x81, 0xC4, 0xFF, 0x01};
        if (below(100) < blank_percent) return ' ';
        if (below(10) == 0) return odd_ones[below(5)];
        return static_cast<std::uint8_t>('A' + below(26));
    }

    // Some rows end in blanks of one background, as short lines do.
    Frame frame() {
        Frame frame;
        for (int row = 0; row < screen_rows; ++row) {
            const int blank_end = below(3) == 0 ? below(screen_columns) : screen_columns;
            const TerminalColour end_background = colour(40 + below(backgrounds));
            for (int column = 0; column < screen_columns;) {
                const TerminalColour foreground = colour(below(foregrounds));
                const TerminalColour background = colour(40 + below(backgrounds));
                for (int run = 1 + below(longest_run); run > 0 && column < screen_columns;
                     --run, ++column) {
                    ShownCell& cell =
                        frame.cells[static_cast<std::size_t>(row * screen_columns + column)];
                    cell = column < blank_end ? ShownCell{glyph(), foreground, background}
                                              : ShownCell{' ', foreground, end_background};
                }
            }
        }
        return frame;
    }

    // A few cells changed: glyphs, colours, and blanks that only change their foreground.
    Frame edited(Frame frame) {
        for (int edit = below(40); edit > 0; --edit) {
            ShownCell& cell =
                frame.cells[static_cast<std::size_t>(below(screen_rows * screen_columns))];
            cell.glyph = glyph();
            cell.foreground = colour(below(foregrounds));
            if (below(4) == 0) cell.background = colour(40 + below(backgrounds));
        }
        frame.cells.back().glyph = glyph();
        return frame;
    }

    // The page moved on by a row.
    Frame scrolled(const Frame& frame) {
        Frame next = this->frame();
        std::copy(frame.cells.begin() + screen_columns, frame.cells.end(), next.cells.begin());
        return next;
    }

    // The page moved by `up` rows (down where negative), new rows coming in, as the viewer
    // moves it: the two outer columns on each side often keep what they showed in place.
    Frame moved(const Frame& frame, int up) {
        Frame next = this->frame();
        next.size = frame.size;
        next.page_rows = frame.page_rows;
        next.rows = frame.rows;
        for (int row = 1; row <= frame.page_rows; ++row) {
            const int from = row + up;
            if (from < 1 || from > frame.page_rows) continue;
            const bool keeps_outer_columns = below(2) == 0;
            for (int column = 1; column <= screen_columns; ++column) {
                const bool outer = column <= 2 || column >= screen_columns - 1;
                const int source = outer && keeps_outer_columns ? row : from;
                next.cells[cell_at(row, column)] = frame.cells[cell_at(source, column)];
            }
        }
        return below(2) == 0 ? edited(next) : next;
    }

    static std::size_t cell_at(int row, int column) {
        return static_cast<std::size_t>((row - 1) * screen_columns + column - 1);
    }
};

struct EmulationCase {
    const char* name;
    FrameMaker maker;
};

// Every frame, fed through the terminal after the ones before it, leaves the terminal showing
// exactly that frame, whether or not a line feed also returns; the same frame again sends
// nothing.
TEST(PresenterEmulation, EveryFrameShowsExactlyAsMade) {
    const EmulationCase cases[]{
        {"dense", {}},
        {"dense, 256 colours", {.indexed = true}},
        {"few colours, long runs", {.foregrounds = 2, .longest_run = 20}},
        {"one colour", {.foregrounds = 1, .longest_run = 80}},
        {"backgrounds and blanks",
         {.foregrounds = 3, .backgrounds = 3, .longest_run = 6, .blank_percent = 50}},
        {"all blanks", {.foregrounds = 4, .backgrounds = 2, .blank_percent = 100}},
    };
    for (const EmulationCase& c : cases) {
        for (const bool line_feed_returns : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (line_feed_returns ? ", line feed returns" : ""));
            FrameMaker maker = c.maker;
            Presenter presenter;
            EmulatedTerminal terminal(Strictness::strict, {screen_rows, screen_columns},
                                      line_feed_returns);
            const auto show = [&](const Frame& frame) {
                terminal.feed(presenter.present(frame));
                EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
                EXPECT_EQ(terminal.differences_from(frame), std::vector<std::string>{});
                EXPECT_EQ(presenter.present(frame), "");
            };
            Frame frame = maker.frame();
            show(frame);
            const std::function<Frame(const Frame&)> steps[]{
                [&](const Frame&) { return maker.frame(); },
                [&](const Frame& f) { return maker.edited(f); },
                [&](const Frame& f) { return maker.scrolled(f); },
                [&](const Frame& f) { return maker.edited(f); },
                [&](const Frame&) { return maker.frame(); },
            };
            for (const auto& step : steps) {
                frame = step(frame);
                show(frame);
            }
        }
    }
}

// The frame as a window of `window` shows it: the page as tall as the window, up to 25
// rows, and below a page of 25 rows, where the window has room, a status row naming the
// page's first line.
Frame in_window(Frame frame, TerminalSize window, int first_line) {
    frame.size = window;
    frame.page_rows = std::min(window.rows, screen_rows);
    frame.rows = frame.page_rows;
    if (window.rows == frame.page_rows) return frame;
    frame.rows = frame.page_rows + 1;
    const std::string status = "  Zeilen " + std::to_string(first_line) + " von 9999";
    for (int column = 1; column <= screen_columns; ++column) {
        const auto at = static_cast<std::size_t>(column - 1);
        frame.cells[FrameMaker::cell_at(frame.rows, column)] =
            ShownCell{static_cast<std::uint8_t>(at < status.size() ? status[at] : ' '),
                      TerminalColour{248, {}}, TerminalColour{16, {}}};
    }
    return frame;
}

// Moves of the page by 1 to 24 rows either way, with rows coming in and edits: in windows of
// the page's height, 20 to 25 rows (the whole window moves), and in taller ones with a
// status row below the page (a scroll region confines the move), one of them wider than the
// page. Every frame shows exactly as made, the window around the page stays untouched, and
// no scroll region outlasts its frame.
TEST(PresenterEmulation, PageMovesShowExactlyAsMade) {
    const EmulationCase cases[]{
        {"dense", {}},
        {"few colours, long runs", {.foregrounds = 2, .longest_run = 20}},
        {"backgrounds and blanks",
         {.foregrounds = 3, .backgrounds = 3, .longest_run = 6, .blank_percent = 50}},
    };
    const TerminalSize windows[]{{25, 80}, {20, 80}, {22, 80}, {24, 80}, {26, 80}, {30, 100}};
    for (const EmulationCase& c : cases) {
        for (const TerminalSize window : windows) {
            for (const bool line_feed_returns : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(window.rows) + " x " +
                             std::to_string(window.columns) +
                             (line_feed_returns ? ", line feed returns" : ""));
                FrameMaker maker = c.maker;
                Presenter presenter;
                EmulatedTerminal terminal(Strictness::strict, window, line_feed_returns);
                int first_line = 5000;
                Frame frame = in_window(maker.frame(), window, first_line);
                for (int step = 0; step < 60; ++step) {
                    const int rows = 1 + maker.below(24);
                    const int up = maker.below(2) == 0 ? rows : -rows;
                    if (step > 0) {
                        first_line += up;
                        frame = in_window(maker.moved(frame, up), window, first_line);
                    }
                    const std::string bytes = presenter.present(frame);
                    terminal.feed(bytes);
                    ASSERT_EQ(terminal.faults(), std::vector<std::string>{}) << "step " << step;
                    ASSERT_EQ(terminal.differences_from(frame), std::vector<std::string>{})
                        << "step " << step << ", moved by " << up;
                    EXPECT_TRUE(terminal.whole_window_scrolls()) << "step " << step;
                    EXPECT_EQ(presenter.present(frame), "");
                }
            }
        }
    }
}

// A signal may end the program anywhere in a frame, the scroll region set; what its handler
// sends (a cancel, then the undo of the full screen) leaves none behind.
TEST(PresenterEmulation, TheUndoAfterAFrameCutAnywhereLeavesNoScrollRegion) {
    constexpr TerminalSize window{26, 80};
    FrameMaker maker;
    Presenter presenter;
    const Frame before = in_window(maker.frame(), window, 100);
    const std::string first = presenter.present(before);
    const std::string moved = presenter.present(in_window(maker.moved(before, 1), window, 101));
    ASSERT_NE(moved.find("\x1b[1;25r"), std::string::npos);
    for (std::size_t cut = 0; cut <= moved.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        EmulatedTerminal terminal(Strictness::strict, window);
        terminal.feed(first);
        terminal.feed(moved.substr(0, cut) + "\x18" + std::string(leave_full_screen));
        EXPECT_TRUE(terminal.whole_window_scrolls());
        EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
    }
}

// A dense page moved by whole rows costs about what the rows that come in cost on their
// own: the terminal moves the rest. In a window wider than the page they come in in the
// terminal's own colours, so their blanks go out too: a byte a cell at most.
TEST(PresenterEmulation, AMovedPageSendsLittleMoreThanTheRowsThatComeIn) {
    for (const TerminalSize window :
         {TerminalSize{25, 80}, TerminalSize{26, 80}, TerminalSize{30, 100}}) {
        for (const int up : {1, -1, 5, -5, 24, -24}) {
            SCOPED_TRACE(std::to_string(window.rows) + " rows, moved by " + std::to_string(up));
            FrameMaker maker;
            Frame before = maker.frame();
            before.size = window;
            Frame after = maker.frame();
            after.size = window;
            // Only the rows that come in differ between `after` and `rows_in_only`.
            Frame rows_in_only = after;
            for (int row = 1; row <= screen_rows; ++row) {
                const int from = row + up;
                const bool comes_in = from < 1 || from > screen_rows;
                for (int column = 1; column <= screen_columns; ++column) {
                    const std::size_t at = FrameMaker::cell_at(row, column);
                    if (comes_in) {
                        rows_in_only.cells[at] = before.cells[at];
                    } else {
                        after.cells[at] = before.cells[FrameMaker::cell_at(from, column)];
                        rows_in_only.cells[at] = after.cells[at];
                    }
                }
            }
            Presenter reference;
            reference.present(rows_in_only);
            const std::size_t rows_in_bytes = reference.present(after).size();

            Presenter presenter;
            EmulatedTerminal terminal(Strictness::strict, window);
            terminal.feed(presenter.present(before));
            const std::string moved = presenter.present(after);
            terminal.feed(moved);
            EXPECT_EQ(terminal.faults(), std::vector<std::string>{});
            EXPECT_EQ(terminal.differences_from(after), std::vector<std::string>{});
            const std::size_t blanks =
                window.columns > screen_columns ? std::abs(up) * screen_columns : 0;
            EXPECT_LE(moved.size(), rows_in_bytes + 16 + blanks);
        }
    }
}

TEST(TerminalColour, SixBitComponentsWidenRoundingToNearest) {
    EXPECT_EQ(to_rgb8(Rgb6{0, 21, 42}), (Rgb8{0, 85, 170}));
    EXPECT_EQ(to_rgb8(Rgb6{63, 1, 32}), (Rgb8{255, 4, 130}));
}

TEST(TerminalColour, NearestOfThe256ColoursAvoidsTheThemeColours) {
    struct Case {
        Rgb8 colour;
        int index;
    };
    const Case cases[]{
        {{0, 0, 0}, 16},     {{255, 255, 255}, 231}, {{255, 0, 0}, 196},     {{0, 0, 170}, 19},
        {{85, 255, 85}, 83}, {{170, 170, 170}, 248}, {{128, 128, 128}, 244}, {{8, 8, 8}, 232},
        {{170, 85, 0}, 130}, {{95, 135, 175}, 67},   {{240, 240, 240}, 255}, {{3, 3, 3}, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nearest_xterm256(c.colour), c.index)
            << int(c.colour.red) << ',' << int(c.colour.green) << ',' << int(c.colour.blue);
    }
}

TEST(TerminalColour, ModeFollowsColorterm) {
    EXPECT_EQ(colour_mode_from("truecolor"), ColourMode::truecolour);
    EXPECT_EQ(colour_mode_from("24bit"), ColourMode::truecolour);
    EXPECT_EQ(colour_mode_from(nullptr), ColourMode::indexed256);
    EXPECT_EQ(colour_mode_from(""), ColourMode::indexed256);
    EXPECT_EQ(colour_mode_from("yes"), ColourMode::indexed256);
}

}  // namespace
}  // namespace console
