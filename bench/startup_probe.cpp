// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Start-up against the toolkit's floor. Run without arguments it is the driver: it starts
// itself again and again, alternating the two kinds of child, and prints the medians.
//   --child kov   shows INICIO_KOV as main() does, then presses cONTINUAR and waits for the
//                 form's first frame with its picture (the cold opening), then one Tab round;
//   --child bare  shows a bare top-level QWidget with one QLineEdit, one QPushButton and
//                 one QLabel, the least a Qt Widgets window of that kind costs.
// A child's time runs from the driver's clock reading just before fork() (--since) to the
// end of the last paint event of the window's first frame.
//
// Driver options: --runs N (of each kind, default 60); --callgrind N (also count the
// instructions from process start to the first frame under callgrind, N runs of each kind);
// --first-frame-only (start-up alone: for a display without a window manager, where no
// window is ever made active and the form would never take the focus).
#include "probe_support.hpp"

#include "forms/inicio_kov.hpp"
#include "forms/pictures.hpp"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KOV_STOP_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define KOV_STOP_COUNTING()
#endif

namespace {

using kovbench::nowNs;

// The preamble of main(): the same font substitution, so both kinds pay for it alike.
void asMainDoes()
{
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
}

QWidget *makeBareWindow()
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("floor"));
    auto *edit = new QLineEdit(QStringLiteral("FUERZA DE COMPRESION DE DISCO L5/S1"), window);
    edit->setGeometry(120, 48, 505, 37);
    auto *button = new QPushButton(QStringLiteral("CONTINUAR......"), window);
    button->setGeometry(344, 384, 169, 57);
    auto *label = new QLabel(QStringLiteral("ZAVIR"), window);
    label->setGeometry(32, 160, 106, 147);
    edit->setFocus();
    return window;
}

void tabOnce()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
}

int runChild(const std::string &kind, std::int64_t since, bool firstFrameOnly)
{
    int argc = 1;
    char name[] = "startup_probe";
    char *argv[] = {name, nullptr};
    kovbench::ProbeApplication app(argc, argv);
    asMainDoes();

    std::int64_t firstFrame = -1;
    std::int64_t firstPaint = -1;
    QPointer<QWidget> window;
    {
        kovbench::FrameProbe frame(app);
        if (kind == "kov")
            window = new INICIO_KOV;
        else
            window = makeBareWindow();
        frame.belongs = [&window](const QWidget *widget) { return widget->window() == window; };
        frame.onFrame = [] { KOV_STOP_COUNTING(); };
        window->showMaximized();
        if (!kovbench::waitFor([&frame] { return frame.done(); })) {
            std::fprintf(stderr, "startup_probe: no first frame of the %s window\n", kind.c_str());
            return 1;
        }
        firstFrame = frame.end() - since;
        firstPaint = frame.firstPaintBegin() - since;
    }
    std::printf("first_frame_ns=%lld first_paint_begin_ns=%lld hwm_kb=%ld",
                static_cast<long long>(firstFrame), static_cast<long long>(firstPaint),
                kovbench::peakResidentKb());

    if (kind == "kov" && !firstFrameOnly) {
        // The cold opening: the first form of this process.
        kovbench::FrameProbe frame(app);
        kovbench::awaitFormWithItsPicture(frame);
        // Without the sample files the form would show its built-in copies: another figure.
        if (!QFile::exists(kovforms::localPicturePath(QStringLiteral(R"(c:\KOV\KOV1.BMP)")))) {
            std::fprintf(stderr, "startup_probe: the sample prompt pictures are not in the "
                                 "build tree\n");
            return 1;
        }
        auto *button = window->findChild<QPushButton *>(QStringLiteral("cONTINUAR"));
        const std::int64_t clicked = nowNs();
        QTest::mouseClick(button, Qt::LeftButton);
        if (!kovbench::waitFor([&frame] { return frame.done(); })) {
            std::fprintf(stderr, "startup_probe: the form never showed its picture\n");
            return 1;
        }
        std::printf(" open_ns=%lld form_hwm_kb=%ld", static_cast<long long>(frame.end() - clicked),
                    kovbench::peakResidentKb());
        for (int step = 0; step < 9; ++step) // the whole focus cycle: all six pictures seen
            tabOnce();
        std::printf(" round_hwm_kb=%ld", kovbench::peakResidentKb());
    }
    std::printf("\n");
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
    const bool succeeded =
        pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
                100.0 * std::max((kovIr.values.back() - kovIr.values.front()) / kovCount,
                                 (bareIr.values.back() - bareIr.values.front()) / bareCount));
    std::printf("  INICIO_KOV                %14.0f Ir   (%.1f ms by the clock)\n", kovCount,
                kovMs);
    std::printf("  bare window (floor)       %14.0f Ir   (%.1f ms by the clock)\n", bareCount,
                bareMs);
    std::printf("  ratio                     %14.3f\n", kovCount / bareCount);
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

    Series kovFrame, bareFrame, kovPaint, barePaint, open, bareHwm, kovHwm, formHwm, roundHwm;
    for (const Fields &f : results["kov"]) {
        kovFrame.add(f, "first_frame_ns", 1e-6);
        kovPaint.add(f, "first_paint_begin_ns", 1e-6);
        open.add(f, "open_ns", 1e-6);
        kovHwm.add(f, "hwm_kb", 1.0 / 1024);
        formHwm.add(f, "form_hwm_kb", 1.0 / 1024);
        roundHwm.add(f, "round_hwm_kb", 1.0 / 1024);
    }
    for (const Fields &f : results["bare"]) {
        bareFrame.add(f, "first_frame_ns", 1e-6);
        barePaint.add(f, "first_paint_begin_ns", 1e-6);
        bareHwm.add(f, "hwm_kb", 1.0 / 1024);
    }

    const double kovMs = kovbench::median(kovFrame.values);
    const double bareMs = kovbench::median(bareFrame.values);
    std::printf("\nProcess start -> end of the first frame (median of %d)\n", runs);
    std::printf("  INICIO_KOV                %s\n", spread(kovFrame, "ms", 2).c_str());
    std::printf("  bare window (floor)       %s\n", spread(bareFrame, "ms", 2).c_str());
    std::printf("  ratio                     %8.3f     (target <= 1.25)\n", kovMs / bareMs);
    // The quickest runs are the ones the rest of the machine disturbed least.
    std::printf("  ratio of the p10s         %8.3f\n",
                kovbench::quantile(kovFrame.values, 0.1) /
                    kovbench::quantile(bareFrame.values, 0.1));
    std::printf("Process start -> first paint event begins\n");
    std::printf("  INICIO_KOV                %s\n", spread(kovPaint, "ms", 2).c_str());
    std::printf("  bare window (floor)       %s\n", spread(barePaint, "ms", 2).c_str());
    std::printf("  ratio                     %8.3f\n",
                kovbench::median(kovPaint.values) / kovbench::median(barePaint.values));
    if (firstFrameOnly)
        return countInstructionsOfBoth(self, callgrindRuns, kovMs, bareMs);
    std::printf("Opening the form, cold (first form of each process): cONTINUAR clicked -> end of "
                "the first frame with its picture\n");
    const double openMedian = kovbench::median(open.values);
    const double openHigh = open.values.empty() ? 0 : open.values.back();
    std::printf("  median %.2f ms, slowest of %zu %.2f ms\n", openMedian, open.values.size(),
                openHigh);

    const double bareMb = kovbench::median(bareHwm.values);
    std::printf("Peak resident memory (VmHWM), median over the runs\n");
    std::printf("  bare window (floor)               %8.1f MiB\n", bareMb);
    std::printf("  INICIO_KOV shown                  %8.1f MiB  ratio %.3f\n",
                kovbench::median(kovHwm.values), kovbench::median(kovHwm.values) / bareMb);
    std::printf("  form open, picture shown          %8.1f MiB  ratio %.3f  (target <= 1.2)\n",
                kovbench::median(formHwm.values), kovbench::median(formHwm.values) / bareMb);
    std::printf("  form after one round of Tab       %8.1f MiB  ratio %.3f\n",
                kovbench::median(roundHwm.values), kovbench::median(roundHwm.values) / bareMb);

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
