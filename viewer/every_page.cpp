#include "viewer/every_page.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "console/model_console.h"
#include "viewer/colour_slots.h"
#include "viewer/output/signal_hold.h"
#include "viewer/parallel/parallel_pieces.h"
#include "viewer/render/png_file.h"
#include "viewer/render/png_rendition.h"
#include "viewer/viewing_loop.h"

namespace viewer {

namespace {

const std::string page_down("\0Q", 2);

struct PageScreen {
    long long page = 0;
    console::TextScreen screen;
};

// The screens on their way from the viewer's frames to the threads that make images of
// them; a few at a time, so that memory stays small whatever the number of pages.
class ScreenQueue {
public:
    explicit ScreenQueue(std::size_t room) : room_(room) {}

    // Waits for room; false once the work has stopped.
    bool put(PageScreen screen) {
        std::unique_lock lock(mutex_);
        room_left_.wait(lock, [&] { return stopped_ || queue_.size() < room_; });
        if (stopped_) return false;
        queue_.push_back(std::move(screen));
        filled_.notify_one();
        return true;
    }
    // The next screen; none once every screen was taken or the work stopped.
    std::optional<PageScreen> take() {
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [&] { return stopped_ || finished_ || !queue_.empty(); });
        if (stopped_ || queue_.empty()) return std::nullopt;
        PageScreen screen = std::move(queue_.front());
        queue_.pop_front();
        room_left_.notify_one();
        return screen;
    }
    // No more screens come.
    void finish() {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        filled_.notify_all();
    }
    // Ends the work, for the failure of `page` where one is given; of several failures,
    // the one of the lowest page is kept, so that the report does not depend on timing.
    void stop() {
        const std::lock_guard lock(mutex_);
        stop_now();
    }
    void stop(ErrorStop failure, long long page) {
        const std::lock_guard lock(mutex_);
        if (!failure_ || page < failed_page_) {
            failure_ = std::move(failure);
            failed_page_ = page;
        }
        stop_now();
    }
    // Done, or the failure that was kept.
    Result<Done> outcome() const {
        const std::lock_guard lock(mutex_);
        if (failure_) return *failure_;
        return Done{};
    }

private:
    void stop_now() {
        stopped_ = true;
        filled_.notify_all();
        room_left_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::condition_variable room_left_;
    std::deque<PageScreen> queue_;
    std::size_t room_;
    bool finished_ = false;
    bool stopped_ = false;
    std::optional<ErrorStop> failure_;  // the first page's, once one failed
    long long failed_page_ = 0;
};

// The viewer's console for this: each wait for a key hands the screen just drawn on to the
// queue, and the key is Page Down until every page was drawn, then Esc.
class PageScreens : public console::EmulatedConsole {
public:
    PageScreens(long long pages, ScreenQueue& queue) : pages_(pages), queue_(queue) {}

    std::string wait_key() override {
        ++drawn_;
        const bool handed_on = !SignalHold::ending_signal_waits() &&
                               queue_.put({drawn_, screen()});
        return handed_on && drawn_ < pages_ ? page_down : std::string("\x1b");
    }
    void set_line_output(console::LineOutput) override {}

private:
    long long pages_;
    long long drawn_ = 0;
    ScreenQueue& queue_;
};

int digits_of(long long number) {
    int digits = 1;
    while (number >= 10) {
        number /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

long long page_count(LineNumber count) {
    const LineNumber last_top = std::max<LineNumber>(1, count - (console::screen_rows - 1));
    return 1 + (last_top - 1 + console::screen_rows - 1) / console::screen_rows;
}

std::string page_image_name(const std::string& path, long long page, long long pages) {
    std::string number = std::to_string(page);
    number.insert(0, static_cast<std::size_t>(digits_of(pages) - digits_of(page)), '0');
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    const bool has_extension =
        dot != std::string::npos && dot > (slash == std::string::npos ? 0 : slash + 1);
    const std::size_t at = has_extension ? dot : path.size();
    return path.substr(0, at) + "-" + number + path.substr(at);
}

Result<Done> write_every_page(const LineStore& lines, const SlotTable& slots,
                              const FilePalette& palette, const ConsoleFont& font,
                              const std::string& path, std::size_t threads) {
    const long long pages = page_count(lines.count());
    ScreenQueue queue(2 * threads);
    // Held in the thread that starts the others, so that all of them hold the signals, and
    // let go when every image has been written or given up.
    const SignalHold hold;
    run_pieces(threads + 1, [&](std::size_t piece) {
        if (piece == 0) {
            PageScreens screens(pages, queue);
            program_palette(palette, screens);
            run_viewing_loop(lines, slots, screens);
            queue.finish();
            return;
        }
        while (const std::optional<PageScreen> shown = queue.take()) {
            if (SignalHold::ending_signal_waits()) return queue.stop();
            const ScreenImage image = screen_image(shown->screen, palette, font);
            const Result<Done> written =
                write_png_file(image, page_image_name(path, shown->page, pages));
            if (!written) return queue.stop(written.failure(), shown->page);
        }
    });
    return queue.outcome();
}

}  // namespace viewer
