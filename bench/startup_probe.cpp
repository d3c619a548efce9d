// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Start-up, the cold opening of the form, the first visit to each box and the first Tab into
// the result box, against the fair floor (the same windows in plain Qt code) and, where it
// says something, the bare floor. Run without arguments it is the driver: it starts itself
// again and again, the three kinds of child in a shuffled order each round, and prints the
// medians.
//   --child kov   starts as main() does (the one start-up path), then presses cONTINUAR and
//                 waits for the form's first frame with its picture (the cold opening), then,
//                 after a person's pause, Tabs once round the form: the first visit to each
//                 of the other five boxes, then the result box;
//   --child fair  the same preamble, then the same start screen and form built by plain Qt
//                 code; its five first visits show pixmaps already prepared;
//   --child bare  the same preamble, then a bare window with one QLineEdit, one QPushButton
//                 and one QLabel, whose button opens a bare second window (six QLineEdits and
//                 a QLabel of Imagen's size); five Tab steps there, each showing a pixmap
//                 already prepared.
// A child's start-up time runs from the driver's clock reading just before fork() (--since)
// to the end of the last paint event of the window's first frame.
//
// Driver options: --runs N (of each kind, default 60); --callgrind N (also count the
// instructions under callgrind, N runs of each kind: from process start to the first frame,
// and from the click to the end of the opening's counted frame); --first-frame-only
// (start-up alone).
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

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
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
// Far less than anyone takes to read the form and type a first value, or to find the start
// screen's button.
constexpr int userPauseMs = 300;

std::optional<kovbench::Kind> kindNamed(const std::string &name)
{
    for (kovbench::Kind kind : {kovbench::Kind::Kov, kovbench::Kind::Fair, kovbench::Kind::Bare})
        if (name == kovbench::kindName(kind))
            return kind;
    return std::nullopt;
}

int runChild(kovbench::Kind kind, std::int64_t since, bool firstFrameOnly, bool countOpening)
{
    int argc = 1;
    char name[] = "startup_probe";
    char *argv[] = {name, nullptr};
    kovbench::ProbeApplication app(argc, argv);
    kovapp::prepareApplication();
    const bool isKov = kind == kovbench::Kind::Kov;
    const kovbench::WindowNames &names = kovbench::namesOf(kind);

    {
        kovbench::FrameProbe frame(app);
        const char *startName = names.start;
        frame.belongs = [startName](const QWidget *widget) {
            return widget->window()->objectName() == QLatin1String(startName);
        };
        // Under callgrind either start-up is counted, up to here, or the opening alone.
        if (firstFrameOnly)
            frame.onFrame = [] { KOV_STOP_COUNTING(); };
        kovbench::showStartWindow(kind);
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

    // The cold opening: the first form of this process, or a floor's second window.
    // Without the sample files the form would show its built-in copies: another figure.
    if (kind != kovbench::Kind::Bare
        && !QFile::exists(kovforms::localPicturePath(QStringLiteral(R"(c:\KOV\KOV1.BMP)")))) {
        std::fprintf(stderr, "startup_probe: the sample prompt pictures are not in the build "
                             "tree\n");
        return 1;
    }
    // A person reads the start screen a while before pressing its button; the event loop runs
    // meanwhile, as it would (the start screen prepares for the form then). Every kind waits
    // alike.
    QTest::qWait(userPauseMs);
    const std::int64_t opened = kovbench::openSecondWindow(
        app, kind, countOpening ? std::function<void()>([] { KOV_STOP_COUNTING(); }) : nullptr);
    if (countOpening) {
        std::printf("\n");
        return opened < 0 ? 1 : 0;
    }
    if (opened < 0) {
        std::fprintf(stderr, "startup_probe: the %s second window never showed\n",
                     kovbench::kindName(kind));
        return 1;
    }
    std::printf(" open_ns=%lld form_hwm_kb=%ld", static_cast<long long>(opened),
                kovtest::peakResidentKb());
    QWidget *second = topLevelNamed(names.second);

    // A person looks at the form a while before the first Tab; the event loop runs meanwhile,
    // as it would (the form reads its prompts ahead then). Every kind waits alike.
    QTest::qWait(userPauseMs);

    auto *picture = second->findChild<QLabel *>(QLatin1String(names.picture));
    std::vector<QPixmap> prepared;
    if (!isKov)
        prepared = kovbench::preparedPixmaps(picture->size(), picture->devicePixelRatioF());
    if (kind == kovbench::Kind::Fair)
        kovbench::giveFairFormPixmaps(second, prepared);
    for (int visit = 0; visit < firstVisits; ++visit) {
        const kovbench::TabStep step = kovbench::timedTab(app, second, picture, [&] {
            if (kind == kovbench::Kind::Bare)
                picture->setPixmap(prepared[std::size_t(visit) + 1]);
        });
        if (!step.picturePainted) {
            std::fprintf(stderr, "startup_probe: a first visit did not show its picture\n");
            return 1;
        }
        std::printf(" visit%d_ns=%lld", visit + 2, static_cast<long long>(step.ms * 1e6));
    }
    if (kind != kovbench::Kind::Bare) {
        // The rest of the focus cycle: the result box, the finish button, the first box.
        const kovbench::TabStep result = kovbench::timedTab(app, second, picture);
        std::printf(" result_ns=%lld", static_cast<long long>(result.ms * 1e6));
        for (int step = 0; step < 2; ++step)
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

// Instructions from process start to the first frame, or from the click to the end of the
// second window's counted frame, from callgrind's totals line.
std::optional<double> countInstructions(const std::string &self, const std::string &kind,
                                        bool opening)
{
    char outFile[] = "/tmp/kov-callgrind-XXXXXX";
    const int fd = mkstemp(outFile);
    if (fd < 0)
        return std::nullopt;
    close(fd);
    const std::vector<std::string> args{"valgrind",
                                        "--tool=callgrind",
                                        "--quiet",
                                        std::string("--collect-atstart=")
                                            + (opening ? "no" : "yes"),
                                        std::string("--callgrind-out-file=") + outFile,
                                        self,
                                        "--child",
                                        kind,
                                        opening ? "--count-opening" : "--first-frame-only"};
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

const kovbench::Kind allKinds[3]
    = {kovbench::Kind::Bare, kovbench::Kind::Fair, kovbench::Kind::Kov};

// The kinds in a new order each round, the same sequence on every run of the probe: no kind
// always runs right after another.
std::vector<kovbench::Kind> shuffledKinds(std::mt19937 &random)
{
    std::vector<kovbench::Kind> kinds(std::begin(allKinds), std::end(allKinds));
    std::shuffle(kinds.begin(), kinds.end(), random);
    return kinds;
}

void printRatio(const char *to, double ratio, const char *target)
{
    std::printf("  ratio to the %-12s %8.3f%s%s%s\n", to, ratio, *target ? "   (target " : "",
                target, *target ? ")" : "");
}

// The three kinds under callgrind, shuffled: start-up (beside the median times) and, unless
// only start-up was asked for, the opening of the second window.
int countInstructionsOfAll(const std::string &self, int callgrindRuns, bool startUpOnly,
                           std::map<std::string, double> &medianMs)
{
    if (callgrindRuns <= 0)
        return 0;
    for (const bool opening : {false, true}) {
        if (opening && startUpOnly)
            break;
        std::mt19937 random(7);
        std::map<std::string, Series> counts;
        for (int i = 0; i < callgrindRuns; ++i) {
            for (kovbench::Kind kind : shuffledKinds(random)) {
                const auto ir = countInstructions(self, kovbench::kindName(kind), opening);
                if (!ir) {
                    std::fprintf(stderr, "startup_probe: callgrind run of %s failed\n",
                                 kovbench::kindName(kind));
                    return 1;
                }
                counts[kovbench::kindName(kind)].values.push_back(*ir);
            }
        }
        double widest = 0;
        for (auto &[kind, series] : counts) {
            std::sort(series.values.begin(), series.values.end());
            widest = std::max(widest, (series.values.back() - series.values.front())
                                          / kovbench::median(series.values));
        }
        const double kov = kovbench::median(counts["kov"].values);
        const double fair = kovbench::median(counts["fair"].values);
        const double bare = kovbench::median(counts["bare"].values);
        std::printf("Instructions %s (callgrind Ir, median of %d; runs differ by at most "
                    "%.2f%%)\n",
                    opening ? "from the click to the end of the opening's counted frame"
                            : "from process start to the first frame",
                    callgrindRuns, 100.0 * widest);
        if (opening) {
            std::printf("  form                      %14.0f Ir\n", kov);
            std::printf("  fair floor                %14.0f Ir\n", fair);
            std::printf("  bare floor                %14.0f Ir\n", bare);
            printRatio("fair floor", kov / fair, "<= 1.05");
            printRatio("bare floor", kov / bare, "");
        } else {
            std::printf("  INICIO_KOV                %14.0f Ir   (%.1f ms by the clock)\n", kov,
                        medianMs["kov"]);
            std::printf("  fair floor                %14.0f Ir   (%.1f ms by the clock)\n", fair,
                        medianMs["fair"]);
            std::printf("  bare floor                %14.0f Ir   (%.1f ms by the clock)\n", bare,
                        medianMs["bare"]);
            printRatio("fair floor", kov / fair, "");
            printRatio("bare floor", kov / bare, "<= 1.2");
        }
    }
    return 0;
}

int runDriver(int runs, int callgrindRuns, bool firstFrameOnly)
{
    const std::string self = selfPath();
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Start-up probe: %s, %u CPUs, QT_QPA_PLATFORM=%s, %d runs of each kind, "
                "shuffled\n",
                cpuModel().c_str(), std::thread::hardware_concurrency(),
                platform ? platform : "(default)", runs);
    std::printf("  fair floor: the same two windows built by plain Qt code (same widgets, fonts, "
                "sizes, places and pictures);\n  bare floor: a window of three default widgets, "
                "and a second of six line edits and a label\n");

    std::map<std::string, std::vector<Fields>> results;
    std::mt19937 random(2026);
    constexpr int warmUp = 2; // the first runs fill the page cache; they are not counted
    for (int i = -warmUp; i < runs; ++i) {
        for (kovbench::Kind kind : shuffledKinds(random)) {
            std::vector<std::string> args{self, "--child", kovbench::kindName(kind)};
            if (firstFrameOnly)
                args.push_back("--first-frame-only");
            const auto output = runAndRead(args, true);
            if (!output) {
                std::fprintf(stderr, "startup_probe: a %s child failed\n",
                             kovbench::kindName(kind));
                return 1;
            }
            if (i >= 0)
                results[kovbench::kindName(kind)].push_back(parseFields(*output));
        }
    }

    // Every field of every run, by kind.
    std::map<std::string, std::map<std::string, Series>> series;
    for (kovbench::Kind kind : allKinds) {
        const char *name = kovbench::kindName(kind);
        for (const Fields &f : results[name]) {
            for (const auto &[key, value] : f) {
                const bool isTime = key.size() > 3 && key.compare(key.size() - 3, 3, "_ns") == 0;
                series[name][key].add(f, key.c_str(), isTime ? 1e-6 : 1.0 / 1024);
            }
        }
    }
    auto of
        = [&series](const char *kind, const char *key) -> Series & { return series[kind][key]; };
    auto mid
        = [&](const char *kind, const char *key) { return kovbench::median(of(kind, key).values); };

    // A time for the three kinds (or two, without the bare one), with the ratios.
    auto compareTimes = [&](const char *key, const char *kovLabel, bool withBare,
                            const char *fairTarget, const char *bareTarget) {
        std::printf("  %-25s %s\n", kovLabel, spread(of("kov", key), "ms", 2).c_str());
        std::printf("  %-25s %s\n", "fair floor", spread(of("fair", key), "ms", 2).c_str());
        if (withBare)
            std::printf("  %-25s %s\n", "bare floor", spread(of("bare", key), "ms", 2).c_str());
        printRatio("fair floor", mid("kov", key) / mid("fair", key), fairTarget);
        if (withBare)
            printRatio("bare floor", mid("kov", key) / mid("bare", key), bareTarget);
    };

    std::map<std::string, double> medianMs;
    for (kovbench::Kind kind : allKinds)
        medianMs[kovbench::kindName(kind)] = mid(kovbench::kindName(kind), "first_frame_ns");
    std::printf("\nProcess start -> end of the first frame (median of %d)\n", runs);
    compareTimes("first_frame_ns", "INICIO_KOV", true, "", "<= 1.1");
    // The quickest runs are the ones the rest of the machine disturbed least.
    std::printf("  ratio of the p10s, to the fair floor %.3f, to the bare %.3f\n",
                kovbench::quantile(of("kov", "first_frame_ns").values, 0.1)
                    / kovbench::quantile(of("fair", "first_frame_ns").values, 0.1),
                kovbench::quantile(of("kov", "first_frame_ns").values, 0.1)
                    / kovbench::quantile(of("bare", "first_frame_ns").values, 0.1));
    std::printf("Process start -> first paint event begins\n");
    compareTimes("first_paint_begin_ns", "INICIO_KOV", true, "", "");
    if (firstFrameOnly)
        return countInstructionsOfAll(self, callgrindRuns, firstFrameOnly, medianMs);

    std::printf("Opening the form, cold (the first of each process): button clicked -> end of "
                "the first frame after the first box took the focus\n");
    compareTimes("open_ns", "form, with its picture", true, "<= 1.05", "");

    std::printf("First visit to each box by Tab, cold (key press -> end of the repaint; the "
                "first box's is in the opening)\n"
                "  fair floor: the fair form commits the box left and shows a pixmap already "
                "prepared\n");
    const char *boxes[firstVisits] = {"estatura_txtbox", "pobjeto_txtbox", "angtronco_txtbox",
                                      "angbrazo_txtbox", "angantbrazo_txtbox"};
    for (int visit = 0; visit < firstVisits; ++visit) {
        const std::string key = "visit" + std::to_string(visit + 2) + "_ns";
        const double form = mid("kov", key.c_str());
        const double floor = mid("fair", key.c_str());
        std::printf("  %-19s form %6.3f ms (p99 %6.3f)  fair floor %6.3f ms (p99 %6.3f)  ratio "
                    "%6.3f  (target <= 1.05, p99 < 16.7 ms)\n",
                    boxes[visit], form, kovbench::quantile(of("kov", key.c_str()).values, 0.99),
                    floor, kovbench::quantile(of("fair", key.c_str()).values, 0.99), form / floor);
    }
    std::printf("First Tab into the result box (the forearm angle committed, the model run, the "
                "result and verdict shown)\n");
    compareTimes("result_ns", "form", false, "<= 1.1", "");

    auto mib = [&](const char *kind, const char *key) { return mid(kind, key); };
    std::printf("Peak resident memory (VmHWM), median over the runs\n");
    std::printf("  start screen shown        %8.1f MiB  fair floor %8.1f MiB  ratio %.3f  "
                "(bare window %.1f MiB, ratio %.3f)\n",
                mib("kov", "hwm_kb"), mib("fair", "hwm_kb"),
                mib("kov", "hwm_kb") / mib("fair", "hwm_kb"), mib("bare", "hwm_kb"),
                mib("kov", "hwm_kb") / mib("bare", "hwm_kb"));
    std::printf("  form open, picture shown  %8.1f MiB  fair floor %8.1f MiB  ratio %.3f  "
                "(target <= 1.0)\n",
                mib("kov", "form_hwm_kb"), mib("fair", "form_hwm_kb"),
                mib("kov", "form_hwm_kb") / mib("fair", "form_hwm_kb"));
    std::printf("  after one round of Tab    %8.1f MiB  fair floor %8.1f MiB  ratio %.3f  "
                "(target <= 1.0)\n",
                mib("kov", "round_hwm_kb"), mib("fair", "round_hwm_kb"),
                mib("kov", "round_hwm_kb") / mib("fair", "round_hwm_kb"));

    return countInstructionsOfAll(self, callgrindRuns, firstFrameOnly, medianMs);
}

} // namespace

int main(int argc, char **argv)
{
    std::string child;
    std::int64_t since = -1;
    bool firstFrameOnly = false;
    bool countOpening = false; // under callgrind: count the opening alone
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
        else if (arg == "--count-opening")
            countOpening = true;
        else if (arg == "--runs" && hasValue)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--callgrind" && hasValue)
            callgrindRuns = std::max(0, std::atoi(argv[++i]));
        else {
            std::fprintf(
                stderr,
                "usage: startup_probe [--runs N] [--callgrind N] [--first-frame-only]\n"
                "       startup_probe --child kov|fair|bare --since NS [--first-frame-only | "
                "--count-opening]\n");
            return 2;
        }
    }
    if (child.empty())
        return runDriver(runs, callgrindRuns, firstFrameOnly);
    const std::optional<kovbench::Kind> kind = kindNamed(child);
    if (!kind || since < 0) {
        std::fprintf(stderr, "startup_probe: --child kov|fair|bare needs --since\n");
        return 2;
    }
    return runChild(*kind, since, firstFrameOnly, countOpening);
}
