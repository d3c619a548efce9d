// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Start-up, the cold opening of the form and the first visit to each box, against the
// toolkit's floor. Run without arguments it is the driver: it starts itself again and again,
// alternating the two kinds of child, and prints the medians.
//   --child kov   starts as main() does (the one start-up path), then presses cONTINUAR and
//                 waits for the form's first frame with its picture (the cold opening), then,
//                 after a person's pause, Tabs once round the form: the first visit to each
//                 of the other five boxes;
//   --child bare  the same preamble, then a bare window with one QLineEdit, one QPushButton
//                 and one QLabel, whose button opens a bare second window (six QLineEdits and
//                 a QLabel of Imagen's size); five Tab steps there, each showing a pixmap
//                 already prepared.
// A child's start-up time runs from the driver's clock reading just before fork() (--since)
// to the end of the last paint event of the window's first frame.
//
// Driver options: --runs N (of each kind, default 60); --callgrind N (also count the
// instructions from process start to the first frame under callgrind, N runs of each kind);
// --first-frame-only (start-up alone).
#include "app/startup.hpp"
#include "forms/pictures.hpp"
#include "probe_support.hpp"
#include "tests/support/support.hpp"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KOV_STOP_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define KOV_STOP_COUNTING()
#endif

namespace {

using kovbench::nowNs;
using kovbench::topLevelNamed;

// The four boxes after the first, reached by Tab for the first time, then the last: the form's
// first visits, or the floor's steps showing a picture already made.
constexpr int firstVisits = 5;
// Far less than anyone takes to read the form and type a first value.
constexpr int userPauseMs = 300;

int runChild(const std::string &kind, std::int64_t since, bool firstFrameOnly)
{
    int argc = 1;
    char name[] = "startup_probe";
    char *argv[] = {name, nullptr};
    kovbench::ProbeApplication app(argc, argv);
    kovapp::prepareApplication();
    const bool isKov = kind == "kov";
    const char *startName = isKov ? "INICIO_KOV" : "bare_start";

    {
        kovbench::FrameProbe frame(app);
        frame.belongs = [startName](const QWidget *widget) {
            return widget->window()->objectName() == QLatin1String(startName);
        };
        frame.onFrame = [] { KOV_STOP_COUNTING(); };
        if (isKov)
            kovapp::showStartScreen();
        else
            kovbench::makeBareStartWindow()->showMaximized();
        if (!kovbench::waitFor([&frame] { return frame.done(); })) {
            std::fprintf(stderr, "startup_probe: no first frame of the %s window\n", startName);
            return 1;
        }
        std::printf("first_frame_ns=%lld first_paint_begin_ns=%lld hwm_kb=%ld",
                    static_cast<long long>(frame.end() - since),
                    static_cast<long long>(frame.firstPaintBegin() - since),
                    kovtest::peakResidentKb());
    }
    if (firstFrameOnly) {
        std::printf("\n");
        return 0;
    }

    // The cold opening: the first form of this process, or the bare second window.
    // Without the sample files the form would show its built-in copies: another figure.
    if (isKov && !QFile::exists(kovforms::localPicturePath(QStringLiteral(R"(c:\KOV\KOV1.BMP)")))) {
        std::fprintf(stderr, "startup_probe: the sample prompt pictures are not in the build "
                             "tree\n");
        return 1;
    }
    const std::int64_t opened = kovbench::openSecondWindow(app, isKov);
    if (opened < 0) {
        std::fprintf(stderr, "startup_probe: the %s window never showed\n",
                     isKov ? "form" : "second");
        return 1;
    }
    std::printf(" open_ns=%lld form_hwm_kb=%ld", static_cast<long long>(opened),
                kovtest::peakResidentKb());
    QWidget *second = topLevelNamed(isKov ? "kov" : kovbench::bareFormName);

    // A person looks at the form a while before the first Tab; the event loop runs meanwhile,
    // as it would (the form reads its prompts ahead then). Both kinds wait alike.
    QTest::qWait(userPauseMs);

    auto *picture
        = second->findChild<QLabel *>(QLatin1String(isKov ? "Imagen" : kovbench::barePictureName));
    std::vector<QPixmap> prepared;
    if (!isKov)
        prepared = kovbench::preparedPixmaps(picture->size(), picture->devicePixelRatioF());
    for (int visit = 0; visit < firstVisits; ++visit) {
        const kovbench::TabStep step = kovbench::timedTab(app, second, picture, [&] {
            if (!isKov)
                picture->setPixmap(prepared[std::size_t(visit) + 1]);
        });
        if (!step.picturePainted) {
            std::fprintf(stderr, "startup_probe: a first visit did not show its picture\n");
            return 1;
        }
        std::printf(" visit%d_ns=%lld", visit + 2, static_cast<long long>(step.ms * 1e6));
    }
    if (isKov) {
        // The rest of the focus cycle: the result box, the finish button, the first box.
        for (int step = 0; step < 3; ++step)
            kovbench::timedTab(app, second, picture);
    }
    std::printf(" round_hwm_kb=%ld\n", kovtest::peakResidentKb());
    std::fflush(stdout);
    return 0;
}

using Fields = std::map<std::string, double>;

// Runs argv with its standard output in a pipe; the clock is read just before fork(). The
// child's standard error is kept aside and shown only if it fails (Qt's warnings about the
// environment would otherwise come once a run).
std::optional<std::string> runAndRead(std::vector<std::string> args, bool passSince)
{
    char errorFile[] = "/tmp/kov-probe-stderr-XXXXXX";
    const int errorFd = mkstemp(errorFile);
    if (errorFd < 0)
        return std::nullopt;
    unlink(errorFile);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        close(errorFd);
        return std::nullopt;
    }
    const std::int64_t since = nowNs();
    if (passSince) {
        args.push_back("--since");
        args.push_back(std::to_string(since));
    }
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(errorFd, STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        close(errorFd);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    if (pid > 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                output.append(buffer, std::size_t(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    const bool succeeded = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)
                           && WEXITSTATUS(status) == 0;
    if (!succeeded) {
        lseek(errorFd, 0, SEEK_SET);
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(errorFd, buffer, sizeof buffer)) > 0)
            fwrite(buffer, 1, std::size_t(n), stderr);
    }
    close(errorFd);
    if (!succeeded)
        return std::nullopt;
    return output;
}

Fields parseFields(const std::string &line)
{
    Fields fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const auto eq = word.find('=');
        if (eq != std::string::npos)
            fields[word.substr(0, eq)] = std::strtod(word.c_str() + eq + 1, nullptr);
    }
    return fields;
}

std::string selfPath()
{
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), std::size_t(n)) : std::string("startup_probe");
}

std::string cpuModel()
{
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line))
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

struct Series
{
    std::vector<double> values;
    void add(const Fields &fields, const char *key, double scale)
    {
        const auto it = fields.find(key);
        if (it != fields.end() && it->second >= 0)
            values.push_back(it->second * scale);
    }
};

// "median (p10..p90)", the spread saying how noisy the machine was.
std::string spread(Series &series, const char *unit, int decimals)
{
    char text[128];
    const double mid = kovbench::median(series.values);
    const double low = kovbench::quantile(series.values, 0.1);
    const double high = kovbench::quantile(series.values, 0.9);
    std::snprintf(text, sizeof text, "%8.*f %s  (p10 %.*f .. p90 %.*f)", decimals, mid, unit,
                  decimals, low, decimals, high);
    return text;
}

// Instructions from process start to the first frame, from callgrind's totals line.
std::optional<double> countInstructions(const std::string &self, const std::string &kind)
{
    char outFile[] = "/tmp/kov-callgrind-XXXXXX";
    const int fd = mkstemp(outFile);
    if (fd < 0)
        return std::nullopt;
    close(fd);
    const std::vector<std::string> args{
        "valgrind", "--tool=callgrind", "--quiet", std::string("--callgrind-out-file=") + outFile,
        self,       "--child",          kind,      "--first-frame-only"};
    std::optional<double> total;
    if (runAndRead(args, true)) {
        std::ifstream out(outFile);
        std::string line;
        while (std::getline(out, line)) {
            if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
                total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
                if (line.rfind("totals:", 0) == 0)
                    break;
            }
        }
    }
    std::remove(outFile);
    return total;
}

// Both kinds under callgrind, alternating, beside their median times.
int countInstructionsOfBoth(const std::string &self, int callgrindRuns, double kovMs, double bareMs)
{
    if (callgrindRuns <= 0)
        return 0;
    const char *kinds[2] = {"bare", "kov"};
    Series kovIr, bareIr;
    for (int i = 0; i < callgrindRuns; ++i) {
        for (int j = 0; j < 2; ++j) {
            const char *kind = kinds[(i + j) & 1];
            const auto ir = countInstructions(self, kind);
            if (!ir) {
                std::fprintf(stderr, "startup_probe: callgrind run of %s failed\n", kind);
                return 1;
            }
            (std::string(kind) == "kov" ? kovIr : bareIr).values.push_back(*ir);
        }
    }
    const double kovCount = kovbench::median(kovIr.values);
    const double bareCount = kovbench::median(bareIr.values);
    std::printf("Instructions from process start to the first frame (callgrind Ir, median of "
                "%d; runs differ by at most %.2f%%)\n",
                callgrindRuns,
                100.0
                    * std::max((kovIr.values.back() - kovIr.values.front()) / kovCount,
                               (bareIr.values.back() - bareIr.values.front()) / bareCount));
    std::printf("  INICIO_KOV                %14.0f Ir   (%.1f ms by the clock)\n", kovCount,
                kovMs);
    std::printf("  bare window (floor)       %14.0f Ir   (%.1f ms by the clock)\n", bareCount,
                bareMs);
    std::printf("  ratio                     %14.3f   (target <= 1.2)\n", kovCount / bareCount);
    return 0;
}

int runDriver(int runs, int callgrindRuns, bool firstFrameOnly)
{
    const std::string self = selfPath();
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up probe: %s, %u CPUs, QT_QPA_PLATFORM=%s, %d runs of each kind, "
                "alternating\n",
                cpuModel().c_str(), std::thread::hardware_concurrency(),
                platform ? platform : "(default)", runs);

    std::map<std::string, std::vector<Fields>> results;
    const char *kinds[2] = {"bare", "kov"};
    constexpr int warmUp = 2; // the first runs fill the page cache; they are not counted
    for (int i = -warmUp; i < runs; ++i) {
        for (int j = 0; j < 2; ++j) {
            // bare, kov, kov, bare, ...: neither kind always runs right after the other
            const char *kind = kinds[(i + j) & 1];
            std::vector<std::string> args{self, "--child", kind};
            if (firstFrameOnly)
                args.push_back("--first-frame-only");
            const auto output = runAndRead(args, true);
            if (!output) {
                std::fprintf(stderr, "startup_probe: a %s child failed\n", kind);
                return 1;
            }
            if (i >= 0)
                results[kind].push_back(parseFields(*output));
        }
    }

    // Every field of every run, by kind.
    std::map<std::string, std::map<std::string, Series>> series;
    for (const char *kind : kinds) {
        for (const Fields &f : results[kind]) {
            for (const auto &[key, value] : f) {
                const bool isTime = key.size() > 3 && key.compare(key.size() - 3, 3, "_ns") == 0;
                series[kind][key].add(f, key.c_str(), isTime ? 1e-6 : 1.0 / 1024);
            }
        }
    }
    auto kovOf = [&series](const char *key) -> Series & { return series["kov"][key]; };
    auto bareOf = [&series](const char *key) -> Series & { return series["bare"][key]; };

    const double kovMs = kovbench::median(kovOf("first_frame_ns").values);
    const double bareMs = kovbench::median(bareOf("first_frame_ns").values);
    std::printf("\nProcess start -> end of the first frame (median of %d)\n", runs);
    std::printf("  INICIO_KOV                %s\n",
                spread(kovOf("first_frame_ns"), "ms", 2).c_str());
    std::printf("  bare window (floor)       %s\n",
                spread(bareOf("first_frame_ns"), "ms", 2).c_str());
    std::printf("  ratio                     %8.3f     (target <= 1.1)\n", kovMs / bareMs);
    // The quickest runs are the ones the rest of the machine disturbed least.
    std::printf("  ratio of the p10s         %8.3f\n",
                kovbench::quantile(kovOf("first_frame_ns").values, 0.1)
                    / kovbench::quantile(bareOf("first_frame_ns").values, 0.1));
    std::printf("Process start -> first paint event begins\n");
    std::printf("  INICIO_KOV                %s\n",
                spread(kovOf("first_paint_begin_ns"), "ms", 2).c_str());
    std::printf("  bare window (floor)       %s\n",
                spread(bareOf("first_paint_begin_ns"), "ms", 2).c_str());
    std::printf("  ratio                     %8.3f\n",
                kovbench::median(kovOf("first_paint_begin_ns").values)
                    / kovbench::median(bareOf("first_paint_begin_ns").values));
    if (firstFrameOnly)
        return countInstructionsOfBoth(self, callgrindRuns, kovMs, bareMs);

    std::printf("Opening the form, cold (the first of each process): button clicked -> end of "
                "the first frame after the first box took the focus\n");
    std::printf("  form, with its picture    %s\n", spread(kovOf("open_ns"), "ms", 2).c_str());
    std::printf("  bare second window (floor)%s\n", spread(bareOf("open_ns"), "ms", 2).c_str());
    std::printf("  ratio                     %8.3f     (target <= 1.5)\n",
                kovbench::median(kovOf("open_ns").values)
                    / kovbench::median(bareOf("open_ns").values));

    std::printf("First visit to each box by Tab, cold (key press -> end of the repaint; the "
                "first box's is in the opening)\n"
                "  floor: a first Tab into a bare QLineEdit, showing a pixmap already prepared\n");
    const char *boxes[firstVisits] = {"estatura_txtbox", "pobjeto_txtbox", "angtronco_txtbox",
                                      "angbrazo_txtbox", "angantbrazo_txtbox"};
    for (int visit = 0; visit < firstVisits; ++visit) {
        const std::string key = "visit" + std::to_string(visit + 2) + "_ns";
        const double form = kovbench::median(kovOf(key.c_str()).values);
        const double floor = kovbench::median(bareOf(key.c_str()).values);
        std::printf("  %-19s form %6.3f ms  floor %6.3f ms  ratio %6.3f  (target <= 2)\n",
                    boxes[visit], form, floor, form / floor);
    }

    auto mib = [](Series &s) { return kovbench::median(s.values); };
    std::printf("Peak resident memory (VmHWM), median over the runs\n");
    std::printf("  start screen shown        %8.1f MiB  bare first window %8.1f MiB  ratio %.3f\n",
                mib(kovOf("hwm_kb")), mib(bareOf("hwm_kb")),
                mib(kovOf("hwm_kb")) / mib(bareOf("hwm_kb")));
    std::printf("  form open, picture shown  %8.1f MiB  bare second window %7.1f MiB  ratio %.3f  "
                "(target <= 1.1)\n",
                mib(kovOf("form_hwm_kb")), mib(bareOf("form_hwm_kb")),
                mib(kovOf("form_hwm_kb")) / mib(bareOf("form_hwm_kb")));
    std::printf("  after one round of Tab    %8.1f MiB  bare, five steps   %7.1f MiB  ratio %.3f  "
                "(target <= 1.15)\n",
                mib(kovOf("round_hwm_kb")), mib(bareOf("round_hwm_kb")),
                mib(kovOf("round_hwm_kb")) / mib(bareOf("round_hwm_kb")));

    return countInstructionsOfBoth(self, callgrindRuns, kovMs, bareMs);
}

} // namespace

int main(int argc, char **argv)
{
    std::string child;
    std::int64_t since = -1;
    bool firstFrameOnly = false;
    int runs = 60;
    int callgrindRuns = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--child" && hasValue)
            child = argv[++i];
        else if (arg == "--since" && hasValue)
            since = std::strtoll(argv[++i], nullptr, 10);
        else if (arg == "--first-frame-only")
            firstFrameOnly = true;
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--callgrind" && hasValue)
            callgrindRuns = std::max(0, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr,
                         "usage: startup_probe [--runs N] [--callgrind N] [--first-frame-only]\n"
                         "       startup_probe --child kov|bare --since NS [--first-frame-only]\n");
            return 2;
        }
    }
    if (child.empty())
        return runDriver(runs, callgrindRuns, firstFrameOnly);
    if ((child != "kov" && child != "bare") || since < 0) {
        std::fprintf(stderr, "startup_probe: --child kov|bare needs --since\n");
        return 2;
    }
    return runChild(child, since, firstFrameOnly);
}
