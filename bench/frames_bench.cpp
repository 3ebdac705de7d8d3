// The cost of a frame on the model console: drawing the page, colour search included, at
// the top, the middle and the end of a large coded file and at the end of an equally large
// file without codes; End then Home; and a whole Page Down as the terminal gets it (page,
// frame and the presenter's bytes).
//
//   frames_bench [benchmark flags] CODED_FILE PLAIN_FILE
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "bench/loaded_file.h"
#include "console/model_console.h"
#include "console/presenter.h"
#include "viewer/colour_slots.h"
#include "viewer/file/loader.h"
#include "viewer/render/page_renderer.h"
#include "viewer/viewing_loop.h"

namespace {

using namespace std::string_view_literals;

struct LoadedFile {
    viewer::LineStore lines;
    viewer::SlotTable slots;
    console::ModelConsole console;

    viewer::LineNumber last_top() const {
        return viewer::move_top_line(1, lines.count(), "\0O"sv);
    }
};

bool load(const char* path, LoadedFile& file) {
    return bench::load_for_viewing(path, file.lines, file.slots, file.console);
}

// One frame as the viewing loop draws it.
void draw(LoadedFile& file, viewer::LineNumber top) {
    file.console.set_foreground(15);
    viewer::draw_page(file.lines, file.slots, top, file.console);
    benchmark::DoNotOptimize(file.console.screen().cell(25, 78));
}

void page_at(benchmark::State& state, LoadedFile* file, viewer::LineNumber top) {
    for (auto _ : state) draw(*file, top);
}

void end_then_home(benchmark::State& state, LoadedFile* file) {
    const viewer::LineNumber end = file->last_top();
    for (auto _ : state) {
        draw(*file, viewer::move_top_line(1, file->lines.count(), "\0O"sv));
        draw(*file, viewer::move_top_line(end, file->lines.count(), "\0G"sv));
    }
}

// A whole Page Down as the terminal gets it: the page, the frame and the presenter's bytes.
// Iterations go down and up by a page in turn, so every frame differs from the one before.
void page_down_sent(benchmark::State& state, LoadedFile* file, viewer::LineNumber top) {
    console::Presenter presenter;
    constexpr console::TerminalSize window{console::screen_rows, console::screen_columns};
    std::size_t bytes = 0;
    bool down = false;
    for (auto _ : state) {
        down = !down;
        draw(*file, down ? top + 25 : top);
        bytes += presenter
                     .present(console::make_frame(file->console.screen(), file->console.palette(),
                                                  console::ColourMode::truecolour, window))
                     .size();
    }
    benchmark::DoNotOptimize(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 3) {
        std::fputs("usage: frames_bench [benchmark flags] CODED_FILE PLAIN_FILE\n", stderr);
        return 2;
    }
    static LoadedFile coded, plain;
    if (!load(argv[1], coded) || !load(argv[2], plain)) return 1;
    const viewer::LineNumber middle = coded.lines.count() / 2;

    benchmark::RegisterBenchmark("page/top", page_at, &coded, viewer::LineNumber{1});
    benchmark::RegisterBenchmark("page/middle", page_at, &coded, middle);
    benchmark::RegisterBenchmark("page/end", page_at, &coded, coded.last_top());
    benchmark::RegisterBenchmark("page/plain_end", page_at, &plain, plain.last_top());
    benchmark::RegisterBenchmark("end_then_home", end_then_home, &coded);
    benchmark::RegisterBenchmark("page_down_sent/middle", page_down_sent, &coded, middle);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
