// The hand-over of a later editor start: the time from starting TevEditor2 with a file while
// an editor runs to that start ending, which it does once the running editor has taken the
// file (the answer comes after the file is open). Beside it the floor: a program that links
// the same libraries and does nothing, started and ended the same way in the same run,
// interleaved with the editor's starts so that both see the same machine. Then a flood:
// starts fired at once, each with its own file, none of which may be lost.
//
// Beside them, what a later start costs once many windows are open: the hundred starts above
// against a hundred times a start into an editor with two windows open (a fresh editor each
// time); and many documents at once, as a file manager opens them: the editor started with one
// file, then with `starts` files, timed until its windows are made and answer a later start,
// then from SIGTERM to its end; and the longest one of those windows stayed unpainted once
// shown. For the many documents (of about 9 KB of Japanese text each) the editor's CPU time
// (user and system, from its start to its end, as the system counts it for the process) and
// its resident memory once every window has painted and settled: `RATIO
// many_windows_cpu_x_one` is the CPU time with the hundred documents beside that with one,
// `RATIO many_windows_mb_per_window` the resident memory each window beyond the first adds.
//
// Then the same many documents handed over by as many starts fired at once, beside one start
// naming them all: `RATIO separate_starts_cpu_x_one_start` is the editor's CPU time for the
// first beside that for the second, each into a fresh editor.
//
// Usage: bench_handover [starts (100)] [rounds of separate starts against one start (5)]
// Runs in a sandbox of its own (HOME, XDG folders, settings database) on an X server with a
// window manager where one is installed (see XDisplay.h), else offscreen.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../JapaneseProse.h"
#include "../XDisplay.h"
#include "../startup/StartUpReport.h"
#include "platform/core/HandOver.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

std::string Here() {
    return fs::canonical("/proc/self/exe").parent_path().string() + "/";
}

// `report`, when given, becomes the program's descriptor 3.
pid_t Spawn(const std::vector<std::string>& argv, int report = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (report >= 0) posix_spawn_file_actions_adddup2(&actions, report, 3);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The process's exit code, its CPU time (user and system, ms) into `cpuMs` when asked. One
// that has not ended within five minutes is killed and counts as failed (-1): a lost end is
// reported, not waited on for ever.
int Wait(pid_t pid, double* cpuMs = nullptr) {
    int status = 0;
    rusage usage{};
    const auto giveUp = TClock::now() + std::chrono::minutes(5);
    for (pid_t got; (got = wait4(pid, &status, WNOHANG, &usage)) <= 0;) {
        if (got < 0 && errno != EINTR) return -1;
        if (TClock::now() > giveUp) {
            kill(pid, SIGKILL);
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            std::fprintf(stderr, "a program did not end within five minutes: killed\n");
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (cpuMs)
        *cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The process's resident memory in bytes.
double ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
    return 0;
}

// Milliseconds from the start to the end of one run; -1 when it failed.
double Timed(const std::vector<std::string>& argv) {
    const auto t0 = TClock::now();
    const int rc = Wait(Spawn(argv));
    const double ms = std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
    return rc == 0 ? ms : -1;
}

bool Listening(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    socketPath.copy(a.sun_path, sizeof a.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

bool WaitUntil(const std::function<bool()>& done, int seconds = 10) {
    for (int i = 0; i < seconds * 200;
         ++i, std::this_thread::sleep_for(std::chrono::milliseconds(5)))
        if (done()) return true;
    return false;
}

struct TStats {
    double median, mean, p90, min;
};

TStats Stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    return {v[v.size() / 2], sum / v.size(), v[v.size() * 9 / 10], v.front()};
}

void Print(const char* name, const TStats& s) {
    std::printf("%-34s median %7.2f ms  mean %7.2f ms  p90 %7.2f ms  min %7.2f ms\n", name,
                s.median, s.mean, s.p90, s.min);
}

class TSandbox {
public:
    TSandbox() {
        char pattern[] = "/tmp/tev-bench-handover-XXXXXX";
        root_ = mkdtemp(pattern);
        for (const char* sub : {"home", "config", "data", "cache", "run", "bin", "docs", "tmp"})
            fs::create_directory(root_ + "/" + sub);
        chmod((root_ + "/run").c_str(), 0700);
        setenv("HOME", (root_ + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
        setenv("TEV_REGISTRY", (root_ + "/config/registry.db").c_str(), 1);
        // Text another editor on the machine kept in the shared temporary folder would be
        // offered to each start here, and its question would wait for an answer.
        setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    ~TSandbox() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string operator/(const std::string& name) const { return root_ + "/" + name; }
    // Every start meets the others in the hand-over folder of its display.
    std::string Socket() const {
        return root_ + "/run/Kesto/" + tev::platform::CurrentDisplayKey() + "/TevEditor";
    }
    std::string Doc(int n) const {
        const std::string path = root_ + "/docs/file-" + std::to_string(n) + ".txt";
        std::ofstream(path) << "text " << n << "\n";
        return path;
    }
    // A document of about 9 KB of Japanese text.
    std::string JapaneseDoc(int n) const {
        static const std::string text = tev::bench::MakeProse(9000);
        const std::string path = root_ + "/docs/page-" + std::to_string(n) + ".txt";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

private:
    std::string root_;
};

// A fresh editor, listening; -1 when it did not come up.
pid_t StartEditor(const std::string& editor, const TSandbox& box) {
    const pid_t pid = Spawn({editor});
    if (pid > 0 && WaitUntil([&] { return Listening(box.Socket()); })) return pid;
    if (pid > 0) {
        kill(pid, SIGKILL);
        Wait(pid);
    }
    return -1;
}

// Milliseconds from SIGTERM to the editor's end; -1 when it did not end well.
double TimedEnd(pid_t pid) {
    const auto t0 = TClock::now();
    kill(pid, SIGTERM);
    const int rc = Wait(pid);
    const double ms = std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
    return rc == 0 ? ms : -1;
}

// One later start into a fresh editor that has two windows open already.
double StartIntoFewWindows(const std::string& editor, const TSandbox& box, int first) {
    const pid_t pid = StartEditor(editor, box);
    if (pid < 0) return -1;
    Timed({editor, box.Doc(first)});
    Timed({editor, box.Doc(first + 1)});
    const double ms = Timed({editor, box.Doc(first + 2)});
    return TimedEnd(pid) < 0 ? -1 : ms;
}

// The "name value" lines a program writes on its descriptor 3 until it closes it; nothing
// read when it takes longer than `seconds` (it is killed then).
tev::bench::TReport RunReporting(const std::vector<std::string>& argv, int seconds) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    const pid_t pid = Spawn(argv, fds[1]);
    close(fds[1]);
    if (pid <= 0) {
        close(fds[0]);
        return {};
    }
    const std::optional<std::string> text =
        tev::bench::ReadUntilClosed(fds[0], std::chrono::seconds(seconds));
    if (!text) kill(pid, SIGKILL);
    Wait(pid);
    return text ? tev::bench::ParseReport(*text) : tev::bench::TReport{};
}

struct TOpenClose {
    double open, close;
    double cpu;       // ms of CPU, start to end
    double resident;  // bytes, once the windows have settled
};

// The editor started with `count` files: it listens once their windows are made, and a
// later start with one more file is answered once the windows' events before it ran (a file
// already open would ask whether to read it again). Its resident memory is read once the
// windows have had a second to paint and settle (untimed). Then it ends on SIGTERM.
std::optional<TOpenClose> OpenAndClose(const std::string& editor, const TSandbox& box, int count,
                                       int first) {
    std::vector<std::string> argv{editor};
    for (int i = 0; i < count; ++i) argv.push_back(box.JapaneseDoc(first + i));
    const auto t0 = TClock::now();
    const pid_t pid = Spawn(argv);
    if (pid < 0) return std::nullopt;
    const bool up = WaitUntil([&] { return Listening(box.Socket()); }, 600) &&
                    Timed({editor, box.JapaneseDoc(first + count)}) >= 0;
    const double open = std::chrono::duration<double, std::milli>(TClock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double resident = ResidentBytes(pid);
    const auto t1 = TClock::now();
    kill(pid, SIGTERM);
    double cpu = 0;
    const int rc = Wait(pid, &cpu);
    const double close = std::chrono::duration<double, std::milli>(TClock::now() - t1).count();
    if (!up || rc != 0) return std::nullopt;
    return TOpenClose{open, close, cpu, resident};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// Fires later starts at once, one for each file; the number that ended well.
int Flood(const std::string& program, const std::vector<std::string>& files) {
    std::vector<pid_t> pids;
    for (const std::string& file : files) pids.push_back(Spawn({program, file}));
    int ok = 0;
    for (pid_t pid : pids) ok += pid > 0 && Wait(pid) == 0;
    return ok;
}

std::vector<std::string> Docs(const TSandbox& box, int first, int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) files.push_back(box.Doc(first + i));
    return files;
}

// The CPU time (ms) of a fresh editor, from its start to its end, that is handed `count`
// documents: by one later start naming them all, or by as many starts fired at once, one
// document each. Then, either way, a later start with one more document is answered once the
// windows' events before it ran, the windows have a second to paint and settle, and the editor
// ends on SIGTERM. -1 when a start failed.
double HandOverCpu(const std::string& editor, const TSandbox& box, int count, int first,
                   bool separateStarts) {
    const pid_t pid = StartEditor(editor, box);
    if (pid < 0) return -1;
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) files.push_back(box.JapaneseDoc(first + i));
    std::vector<std::string> argv{editor};
    argv.insert(argv.end(), files.begin(), files.end());
    const bool handed = separateStarts ? Flood(editor, files) == count : Timed(argv) >= 0;
    const bool settled = handed && Timed({editor, box.JapaneseDoc(first + count)}) >= 0;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(pid, SIGTERM);
    double cpu = 0;
    const int rc = Wait(pid, &cpu);
    return settled && rc == 0 ? cpu : -1;
}

// The many documents handed over by as many starts at once beside the same documents on one
// start's command line, each into a fresh editor: the editor's CPU time for each, medians of
// `rounds`, the two taking turns (which goes first too), after an untimed round of each.
void SeparateStartsAgainstOneStart(const std::string& editor, const TSandbox& box, int starts,
                                   int rounds) {
    std::vector<double> cpuOneStart, cpuSeparate;
    for (int round = 0; round <= rounds; ++round) {
        const int first = 700000 + round * 2 * (starts + 1);
        double one = -1, separate = -1;
        for (const bool separateNow : {round % 2 == 1, round % 2 == 0})
            (separateNow ? separate : one) = HandOverCpu(
                editor, box, starts, separateNow ? first + starts + 1 : first, separateNow);
        if (one < 0 || separate < 0) {
            std::fprintf(stderr, "a round of separate starts against one start failed\n");
            continue;
        }
        std::printf("%s: one start %.0f ms, %d starts %.0f ms of CPU\n",
                    round == 0 ? "untimed round" : ("round " + std::to_string(round)).c_str(), one,
                    starts, separate);
        if (round == 0) continue;
        cpuOneStart.push_back(one);
        cpuSeparate.push_back(separate);
    }
    if (cpuOneStart.empty()) return;
    std::printf(
        "%d documents handed over, editor CPU: by one start naming them all %.0f ms, by %d "
        "starts at once %.0f ms (medians of %zu; goal: the second within 1.2 times the first)\n",
        starts, Median(cpuOneStart), starts, Median(cpuSeparate), cpuOneStart.size());
    std::printf("RATIO separate_starts_cpu_x_one_start %.3f\n",
                Median(cpuSeparate) / Median(cpuOneStart));
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string here = Here();
    TSandbox box;
    const tev::bench::TXDisplay display;
    std::printf("platform: %s; load average before: %s\n", display.Name().c_str(),
                tev::bench::LoadAverage().c_str());
    const std::string editor = box / "bin/TevEditor2";
    const std::string floor = box / "bin/floor";
    fs::copy_file(here + "TevEditor2", editor);
    fs::copy_file(here + "bench_floor_editor", floor);

    const pid_t first = Spawn({editor});
    if (!WaitUntil([&] { return Listening(box.Socket()); })) {
        std::fprintf(stderr, "the first editor did not come up\n");
        return 1;
    }

    // Untimed warm-up of both sides.
    for (int i = 0; i < 5; ++i) {
        Timed({floor});
        Timed({editor, box.Doc(-1 - i)});
    }
    std::vector<double> handOver, bare;
    int failed = 0;
    for (int i = 0; i < starts; ++i) {
        const std::string file = box.Doc(i);
        const double f = Timed({floor}), h = Timed({editor, file});
        if (f < 0 || h < 0) {
            ++failed;
            continue;
        }
        bare.push_back(f);
        handOver.push_back(h);
    }
    if (handOver.empty()) {
        std::fprintf(stderr, "every hand-over failed\n");
        return 1;
    }
    const TStats h = Stats(handOver), f = Stats(bare);
    std::printf("%d later starts, each handing one file to the running editor\n", starts);
    Print("hand-over (TevEditor2 file)", h);
    Print("floor (same libraries, no work)", f);
    std::printf("ratio of medians hand-over / floor: %.2f   failed: %d\n", h.median / f.median,
                failed);

    const int flood = Flood(editor, Docs(box, 100000, starts));
    std::printf("%d starts fired at once: %d handed over, %d lost\n", starts, flood,
                starts - flood);
    kill(first, SIGTERM);
    Wait(first);

    // What the windows already open cost a later start: the same starts, each into an editor
    // with two windows open, medians of three.
    std::vector<double> few;
    for (int round = 0; round < 3; ++round)
        if (const double ms = StartIntoFewWindows(editor, box, 300000 + round * 10); ms >= 0)
            few.push_back(ms);
    const double one = Median(few);
    const double all = std::accumulate(handOver.begin(), handOver.end(), 0.0);
    std::printf("the %zu starts above, each adding a window: %.0f ms in all\n", handOver.size(),
                all);
    std::printf("one start into an editor with two windows open: median %.2f ms\n", one);
    std::printf("ratio %zu starts / %zu times one: %.2f   (goal <= 2)\n", handOver.size(),
                handOver.size(), all / (one * static_cast<double>(handOver.size())));

    // Many documents at once, opened and closed, beside one; medians of three, after an
    // untimed round.
    std::vector<double> open1, close1, openN, closeN, cpu1, cpuN, rss1, rssN;
    for (int round = 0; round < 4; ++round) {
        const auto one = OpenAndClose(editor, box, 1, 400000 + round);
        const auto many = OpenAndClose(editor, box, starts, 500000 + round * (starts + 1));
        if (!one || !many || round == 0) continue;
        open1.push_back(one->open);
        close1.push_back(one->close);
        cpu1.push_back(one->cpu);
        rss1.push_back(one->resident);
        openN.push_back(many->open);
        closeN.push_back(many->close);
        cpuN.push_back(many->cpu);
        rssN.push_back(many->resident);
    }
    const double cost1 = Median(open1) + Median(close1), costN = Median(openN) + Median(closeN);
    std::printf("1 document: open %.0f ms, close %.0f ms, CPU %.0f ms, resident %.1f MB\n",
                Median(open1), Median(close1), Median(cpu1), Median(rss1) / 1e6);
    std::printf(
        "%d documents at once: open %.0f ms, close %.0f ms, CPU %.0f ms, resident %.1f MB\n",
        starts, Median(openN), Median(closeN), Median(cpuN), Median(rssN) / 1e6);
    std::printf("ratio %d documents / 1 document (open and close): %.2f   (goal <= 10)\n", starts,
                costN / cost1);
    if (starts > 1) {
        std::printf("RATIO many_windows_cpu_x_one %.3f\n", Median(cpuN) / Median(cpu1));
        std::printf("RATIO many_windows_mb_per_window %.3f\n",
                    (Median(rssN) - Median(rss1)) / 1e6 / (starts - 1));
    }

    SeparateStartsAgainstOneStart(editor, box, starts, rounds);

    // The same many documents in the editor as the start-up benchmark runs it, which sees each
    // window shown and its editor's first paint.
    if (fs::exists(here + "bench_startup_editor")) {
        std::vector<std::string> args{here + "bench_startup_editor", "many"};
        for (int i = 0; i < starts; ++i) args.push_back(box.Doc(600000 + i));
        const auto figures = RunReporting(args, 600);
        if (figures.count("max_unpainted_ns") && figures.at("windows") == starts)
            std::printf(
                "%d documents at once: the longest a window stayed unpainted once shown "
                "%.0f ms   (goal <= 1000); %lld covered by a later one before they painted\n",
                starts, static_cast<double>(figures.at("max_unpainted_ns")) / 1e6,
                static_cast<long long>(
                    figures.count("covered_unpainted") ? figures.at("covered_unpainted") : 0));
        else
            std::printf("%d documents at once: the windows' paints could not be watched\n", starts);
    }

    // The same flood against the editor build whose windows log what they open.
    int opened = -1;
    if (fs::exists(here + "tev_shell_test_editor")) {
        const std::string logged = box / "bin/logged/TevEditor2";
        fs::create_directories(box / "bin/logged");
        fs::copy_file(here + "tev_shell_test_editor", logged);
        const pid_t loggedFirst = Spawn({logged});
        if (WaitUntil([&] { return Listening(box.Socket()); })) {
            Flood(logged, Docs(box, 200000, starts));
            // A window loads its file once it is shown, after the start was answered.
            auto count = [&] {
                std::set<std::string> files;
                std::ifstream log(box / "bin/logged/editor.log");
                for (std::string line; std::getline(log, line);)
                    if (line.rfind("open\t", 0) == 0)
                        files.insert(line.substr(line.rfind('\t') + 1));
                return static_cast<int>(files.size());
            };
            WaitUntil([&] { return count() >= starts; });
            opened = count();
            std::printf("the same flood, counted by the windows: %d of %d files opened\n", opened,
                        starts);
        }
        kill(loggedFirst, SIGTERM);
        Wait(loggedFirst);
    }

    std::ifstream load("/proc/loadavg");
    std::string loadavg;
    std::getline(load, loadavg);
    std::printf("load average: %s\n", loadavg.c_str());
    return flood == starts && (opened < 0 || opened == starts) ? 0 : 1;
}
