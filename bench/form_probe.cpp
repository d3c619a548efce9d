// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The assessment form at work, in one process, each figure against its fair floor (the same
// windows built by plain Qt code) measured in alternation with it.
// Opening: a fresh start screen is shown; the clock runs from the click on cONTINUAR to the
// end of the last paint event of the form's first frame after the body weight box took the
// focus, once Imagen has been painted with its prompt (in that frame or before). The floor:
// the plain Qt start screen whose button opens the plain Qt form, to the end of its first
// frame after its first box took the focus, once its picture has been painted.
// Later Tab steps: the clock runs from just before the Tab key press to the end of the
// repaint: the key press and release are delivered (focus-out commit, focus-in picture or
// calculation), the posted events are sent, then the window is made to paint what is dirty
// now (QEvent::UpdateRequest, what Qt sends it at the next frame) instead of waiting for the
// frame. The floor does the same in the plain Qt form, which commits the box left, shows a
// pixmap already prepared at the picture box's size, and runs the model for the result box.
//
// Options: --open N (openings of each kind, default 200), --blocks B --rounds R (Tab: B
// blocks, each of R rounds of the focus cycle in the form, then as many in the floor;
// default 8 x 25).
#include "app/startup.hpp"
#include "forms/pictures.hpp"
#include "forms/start_screen.hpp"
#include "probe_support.hpp"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using kovbench::nowNs;
using kovbench::topLevelNamed;

// The prompt pictures of the six boxes, as the form names them.
const std::array<QString, 6> pictureFiles{
    QStringLiteral(R"(c:\KOV\KOV1.BMP)"), QStringLiteral(R"(c:\KOV\kov2.bmp)"),
    QStringLiteral(R"(c:\KOV\KOV3.BMP)"), QStringLiteral(R"(c:\KOV\KOV4.BMP)"),
    QStringLiteral(R"(c:\KOV\KOV5.BMP)"), QStringLiteral(R"(c:\KOV\KOV6.BMP)")};

// The six input boxes of the form; a step from one of them to the next is a "box to box" step.
const std::array<const char *, 6> inputBoxes{"peso_txtbox",     "estatura_txtbox",
                                             "pobjeto_txtbox",  "angtronco_txtbox",
                                             "angbrazo_txtbox", "angantbrazo_txtbox"};

bool isInputBox(kovbench::Kind kind, const QWidget *widget)
{
    if (!widget)
        return false;
    if (kind != kovbench::Kind::Kov)
        return widget->objectName().startsWith(QLatin1String("fair_box"));
    for (const char *name : inputBoxes)
        if (widget->objectName() == QLatin1String(name))
            return true;
    return false;
}

const char *resultBoxOf(kovbench::Kind kind)
{
    return kind == kovbench::Kind::Kov ? "resuno_txtbox" : "fair_result";
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// "median m, p99 p, slowest s" of a set of step times.
std::string summary(std::vector<double> &samples)
{
    const double mid = kovbench::median(samples);
    const double p99 = kovbench::quantile(samples, 0.99);
    char text[96];
    std::snprintf(text, sizeof text, "median %.3f ms, p99 %.3f ms, slowest %.3f ms", mid, p99,
                  samples.back());
    return text;
}

// One opening: a start window shown and painted, its button clicked, the time to the end of
// the second window's counted frame; the second window is closed again. -1 on a failure.
double openOnce(kovbench::ProbeApplication &app, kovbench::Kind kind)
{
    const kovbench::WindowNames &names = kovbench::namesOf(kind);
    // Every opening reads its pictures as the first of a process does: QPixmap would take
    // the floor's from its cache, the program keeps its logo there.
    QPixmapCache::clear();
    {
        kovbench::FrameProbe shown(app);
        const char *startName = names.start;
        shown.belongs = [startName](const QWidget *widget) {
            return widget->window()->objectName() == QLatin1String(startName);
        };
        kovbench::showStartWindow(kind);
        if (!kovbench::waitFor([&shown] { return shown.done(); }))
            return std::fprintf(stderr, "form_probe: %s was never painted\n", startName), -1;
    }
    const std::int64_t opened = kovbench::openSecondWindow(app, kind);
    if (opened < 0)
        return std::fprintf(stderr, "form_probe: the second window never showed\n"), -1;
    const double took = double(opened) * 1e-6;

    QWidget *second = topLevelNamed(names.second);
    if (!second)
        return std::fprintf(stderr, "form_probe: no second window after the click\n"), -1;
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return took;
}

int measureOpening(kovbench::ProbeApplication &app, int openings)
{
    std::vector<double> form, floor;
    double first = 0;
    for (int round = 0; round < openings; ++round) {
        // form, floor, floor, form, ...: neither kind always comes right after the other
        for (int j = 0; j < 2; ++j) {
            const bool isKov = ((round + j) & 1) == 0;
            const double took = openOnce(app, isKov ? kovbench::Kind::Kov : kovbench::Kind::Fair);
            if (took < 0)
                return 1;
            (isKov ? form : floor).push_back(took);
            if (isKov && form.size() == 1)
                first = took;
        }
    }
    std::printf("Opening the form: button clicked -> end of the first frame after the first box "
                "took the focus (%d openings of each kind in one process, alternating)\n",
                openings);
    std::printf("  form, with its picture (the first %.2f ms)\n      %s\n", first,
                summary(form).c_str());
    std::printf("  fair floor: the same form in plain Qt, opened from the same start screen in "
                "plain Qt\n      %s\n",
                summary(floor).c_str());
    std::printf("  ratio of the medians, form / fair floor   %.3f   (target <= 1.05)\n",
                kovbench::median(form) / kovbench::median(floor));
    return 0;
}

// The steps of a long-lived window: Tab round and round its focus cycle.
struct Steps
{
    std::vector<double> boxToBox;
    std::vector<double> intoResult;
    std::vector<double> all;
    std::map<std::string, std::vector<double>> byStep;
};

int tabRounds(kovbench::ProbeApplication &app, kovbench::Kind kind, QWidget *window,
              const QWidget *picture, int steps, Steps &out)
{
    const kovbench::WindowNames &names = kovbench::namesOf(kind);
    for (int step = 0; step < steps; ++step) {
        QWidget *from = QApplication::focusWidget();
        const kovbench::TabStep tab = kovbench::timedTab(app, window, picture);
        QWidget *to = QApplication::focusWidget();
        if (isInputBox(kind, to) && !tab.picturePainted)
            return std::fprintf(stderr, "form_probe: %s was not painted on entering %s\n",
                                names.picture, qPrintable(to->objectName())),
                   1;
        const std::string name = (from ? from->objectName().toStdString() : "?") + " -> "
                                 + (to ? to->objectName().toStdString() : "?");
        out.all.push_back(tab.ms);
        out.byStep[name].push_back(tab.ms);
        if (isInputBox(kind, from) && isInputBox(kind, to))
            out.boxToBox.push_back(tab.ms);
        if (isInputBox(kind, from) && to && to->objectName() == QLatin1String(resultBoxOf(kind)))
            out.intoResult.push_back(tab.ms);
    }
    return 0;
}

// Opens the second window of a kind from its start window and waits until it is on the screen.
QWidget *openForSteps(kovbench::Kind kind)
{
    const kovbench::WindowNames &names = kovbench::namesOf(kind);
    QWidget *start = kovbench::showStartWindow(kind);
    QTest::mouseClick(start->findChild<QPushButton *>(QLatin1String(names.button)), Qt::LeftButton);
    QWidget *second = nullptr;
    if (!kovbench::waitFor([&] { return (second = topLevelNamed(names.second)) != nullptr; })
        || !QTest::qWaitForWindowExposed(second))
        return nullptr;
    return second;
}

int measureLaterTabs(kovbench::ProbeApplication &app, int blocks, int rounds)
{
    QWidget *kov = openForSteps(kovbench::Kind::Kov);
    QWidget *fair = openForSteps(kovbench::Kind::Fair);
    if (!kov || !fair)
        return std::fprintf(stderr, "form_probe: a second window did not open\n"), 1;
    const auto *imagen = kov->findChild<QLabel *>(QStringLiteral("Imagen"));
    const auto *fairPicture
        = fair->findChild<QLabel *>(QLatin1String(kovbench::namesOf(kovbench::Kind::Fair).picture));
    kovbench::giveFairFormPixmaps(
        fair, kovbench::preparedPixmaps(fairPicture->size(), fairPicture->devicePixelRatioF()));

    // The first round is not counted: its steps are the first visits, measured on their own
    // by the start-up probe.
    constexpr int cycle = 8; // six boxes, the result box, the finish button
    Steps formSteps, floorSteps, firstRound;
    for (auto [window, picture, kind] : {std::tuple{kov, imagen, kovbench::Kind::Kov},
                                         std::tuple{fair, fairPicture, kovbench::Kind::Fair}}) {
        if (!activate(window) || tabRounds(app, kind, window, picture, cycle, firstRound) != 0)
            return std::fprintf(stderr, "form_probe: the first round failed\n"), 1;
    }
    for (int block = 0; block < blocks; ++block) {
        // form first in even blocks, the floor first in odd ones
        for (int j = 0; j < 2; ++j) {
            const bool isKov = ((block + j) & 1) == 0;
            QWidget *window = isKov ? kov : fair;
            if (!activate(window))
                return std::fprintf(stderr, "form_probe: a window did not become active\n"), 1;
            if (tabRounds(app, isKov ? kovbench::Kind::Kov : kovbench::Kind::Fair, window,
                          isKov ? imagen : fairPicture, rounds * cycle,
                          isKov ? formSteps : floorSteps)
                != 0)
                return 1;
        }
    }

    std::printf("\nLater Tab steps: key press -> end of the repaint (%d blocks of %d rounds; form "
                "and fair floor alternating; the first round not counted)\n",
                blocks, rounds);
    std::printf("  box to box: the form commits, shows the prompt from its cache and repaints; the "
                "fair floor commits and shows a pixmap already prepared (%zu steps each)\n",
                formSteps.boxToBox.size());
    std::printf("      form        %s\n", summary(formSteps.boxToBox).c_str());
    std::printf("      fair floor  %s\n", summary(floorSteps.boxToBox).c_str());
    std::printf("      ratio of the medians %.3f, of the p99s %.3f   (target <= 1.05, p99 < 16.7 "
                "ms)\n",
                kovbench::median(formSteps.boxToBox) / kovbench::median(floorSteps.boxToBox),
                kovbench::quantile(formSteps.boxToBox, 0.99)
                    / kovbench::quantile(floorSteps.boxToBox, 0.99));
    std::printf("  into the result box: the forearm angle committed, the model run, the result "
                "and verdict shown (%zu steps each)\n",
                formSteps.intoResult.size());
    std::printf("      form        %s\n", summary(formSteps.intoResult).c_str());
    std::printf("      fair floor  %s\n", summary(floorSteps.intoResult).c_str());
    std::printf("      ratio of the medians %.3f, of the p99s %.3f   (target <= 1.1)\n",
                kovbench::median(formSteps.intoResult) / kovbench::median(floorSteps.intoResult),
                kovbench::quantile(formSteps.intoResult, 0.99)
                    / kovbench::quantile(floorSteps.intoResult, 0.99));
    std::printf("  every step of the form's focus cycle: %s\n", summary(formSteps.all).c_str());
    for (auto &[name, samples] : formSteps.byStep)
        std::printf("      %-40s %s\n", name.c_str(), summary(samples).c_str());

    kov->close();
    fair->close();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int openings = 200;
    int blocks = 8;
    int rounds = 25;
    for (int i = 1; i < argc; i += 2) {
        const std::string arg = argv[i];
        int *option = arg == "--open"     ? &openings
                      : arg == "--blocks" ? &blocks
                      : arg == "--rounds" ? &rounds
                                          : nullptr;
        if (!option || i + 1 >= argc)
            return std::fprintf(stderr, "usage: form_probe [--open N] [--blocks B] [--rounds R]\n"),
                   2;
        *option = std::max(1, std::atoi(argv[i + 1]));
    }
    kovbench::ProbeApplication app(argc, argv);
    kovapp::prepareApplication();
    app.setQuitOnLastWindowClosed(false); // the form is opened and closed many times
    // Without the sample files the form would show its built-in copies: another figure.
    for (const QString &file : pictureFiles) {
        if (!QFile::exists(kovforms::localPicturePath(file)))
            return std::fprintf(stderr, "form_probe: %s is missing\n",
                                qPrintable(kovforms::localPicturePath(file))),
                   1;
    }

    if (const int failed = measureOpening(app, openings))
        return failed;
    return measureLaterTabs(app, blocks, rounds);
}
