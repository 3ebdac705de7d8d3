// Times whole commands against each other: runs each command RUNS times, taking turns so
// that a slow moment of the machine hits all of them alike, and prints per command the
// median and the best wall time in seconds, its largest resident set in KiB and the median
// of the processor time it took (user and system, its children included) in seconds.
//
//   timed [--no-warm-up] RUNS [<IN] [>OUT] COMMAND ARGS... [-- [<IN] [>OUT] COMMAND ARGS...]...
//
// Each command first runs once uncounted, so that every one meets a warm page cache; a caller
// that has just read the same files leaves that out with --no-warm-up.
//
// A process that a command leaves behind (one that lets the command's memory go after it
// has ended) is waited for before the next run, so that its work slows down no other
// command, and its processor time and resident set count as the command's; the wall time
// is the command's own, what a shell waits for.
//
// Standard input and output of a command are redirected to the files named by "<" and ">"
// words in front of it; otherwise both are /dev/null, and standard error always is.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Command {
    std::string input = "/dev/null";
    std::string output = "/dev/null";
    std::vector<std::string> words;
};

struct Measures {
    std::vector<double> seconds;
    std::vector<double> cpu_seconds;
    long max_rss_kib = 0;
};

std::vector<Command> parse_commands(int first, int argc, char** argv) {
    std::vector<Command> commands(1);
    for (int i = first; i < argc; ++i) {
        const std::string word = argv[i];
        Command& current = commands.back();
        if (word == "--") {
            commands.emplace_back();
        } else if (current.words.empty() && word.size() > 1 && word[0] == '<') {
            current.input = word.substr(1);
        } else if (current.words.empty() && word.size() > 1 && word[0] == '>') {
            current.output = word.substr(1);
        } else {
            current.words.push_back(word);
        }
    }
    return commands;
}

[[noreturn]] void exec_command(const Command& command) {
    const int in = open(command.input.c_str(), O_RDONLY);
    const int out = open(command.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || errors < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
        dup2(errors, 2) < 0) {
        std::perror("timed: redirection");
        _exit(127);
    }
    std::vector<char*> argv;
    for (const auto& word : command.words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::perror(argv[0]);
    _exit(127);
}

// One run; false when the command failed.
bool run_once(const Command& command, Measures& measures) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) exec_command(command);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return false;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    measures.seconds.push_back(took.count());
    const auto seconds_of = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    double cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    long max_rss = usage.ru_maxrss;
    // Those left behind came to this process, the nearest reaper.
    int left_status = 0;
    rusage left{};
    while (wait4(-1, &left_status, 0, &left) > 0) {
        cpu += seconds_of(left.ru_utime) + seconds_of(left.ru_stime);
        max_rss = std::max(max_rss, left.ru_maxrss);
    }
    measures.cpu_seconds.push_back(cpu);
    measures.max_rss_kib = std::max(measures.max_rss_kib, max_rss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Where the system knows no reaper below the first process, those left behind are not
    // waited for.
    (void)prctl(PR_SET_CHILD_SUBREAPER, 1);
    const bool warm_up_first = argc < 2 || std::string(argv[1]) != "--no-warm-up";
    const int first = warm_up_first ? 1 : 2;
    const int runs = first + 1 < argc ? std::atoi(argv[first]) : 0;
    if (runs < 1) {
        std::fputs("usage: timed [--no-warm-up] RUNS [<IN] [>OUT] COMMAND ARGS... [-- ...]\n",
                   stderr);
        return 2;
    }
    const auto commands = parse_commands(first + 1, argc, argv);
    std::vector<Measures> measures(commands.size());
    for (std::size_t i = 0; i < commands.size() && warm_up_first; ++i) {
        Measures warm_up;
        if (!run_once(commands[i], warm_up)) {
            std::fprintf(stderr, "timed: %s failed\n", commands[i].words.front().c_str());
            return 1;
        }
    }
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            if (!run_once(commands[i], measures[i])) {
                std::fprintf(stderr, "timed: %s failed\n", commands[i].words.front().c_str());
                return 1;
            }
        }
    }
    for (const auto& m : measures) {
        std::printf("%.6f %.6f %ld %.6f\n", median(m.seconds),
                    *std::min_element(m.seconds.begin(), m.seconds.end()), m.max_rss_kib,
                    median(m.cpu_seconds));
    }
    return 0;
}
