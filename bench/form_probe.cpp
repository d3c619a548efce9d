// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The assessment form at work, in one process, each figure against its floor measured in
// alternation with it.
// Opening: a fresh start screen is shown; the clock runs from the click on cONTINUAR to the
// end of the last paint event of the form's first frame in which Imagen was painted after
// the body weight box took the focus and loaded its picture. The floor: a bare first window
// whose button opens a bare second window, to the end of that window's first frame after its
// first box took the focus.
// Later Tab steps: the clock runs from just before the Tab key press to the end of the
// repaint: the key press and release are delivered (focus-out commit, focus-in picture or
// calculation), the posted events are sent, then the window is made to paint what is dirty
// now (QEvent::UpdateRequest, what Qt sends it at the next frame) instead of waiting for the
// frame. The floor does the same between bare QLineEdits and shows a pixmap already
// prepared at the picture box's size in a bare QLabel.
//
// Options: --open N (openings of each kind, default 200), --blocks B --rounds R (Tab: B
// blocks, each of R rounds of the focus cycle in the form, then as many steps of the floor;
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
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using kovbench::nowNs;
using kovbench::topLevelNamed;

// The prompt pictures of the six boxes, as the form names them.
const std::array<QString, 6> pictureFiles{
    QStringLiteral(R"(c:\KOV\KOV1.BMP)"), QStringLiteral(R"(c:\KOV\kov2.bmp)"),
    QStringLiteral(R"(c:\KOV\KOV3.BMP)"), QStringLiteral(R"(c:\KOV\KOV4.BMP)"),
    QStringLiteral(R"(c:\KOV\KOV5.BMP)"), QStringLiteral(R"(c:\KOV\KOV6.BMP)")};

// The six input boxes; a step from one of them to the next is a "box to box" step.
const std::array<const char *, 6> inputBoxes{"peso_txtbox",     "estatura_txtbox",
                                             "pobjeto_txtbox",  "angtronco_txtbox",
                                             "angbrazo_txtbox", "angantbrazo_txtbox"};

bool isInputBox(const QWidget *widget)
{
    for (const char *name : inputBoxes)
        if (widget && widget->objectName() == QLatin1String(name))
            return true;
    return false;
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
double openOnce(kovbench::ProbeApplication &app, bool isKov)
{
    const char *startName = isKov ? "INICIO_KOV" : "bare_start";
    {
        kovbench::FrameProbe shown(app);
        shown.belongs = [startName](const QWidget *widget) {
            return widget->window()->objectName() == QLatin1String(startName);
        };
        if (isKov)
            kovapp::showStartScreen();
        else
            kovbench::makeBareStartWindow()->showMaximized();
        if (!kovbench::waitFor([&shown] { return shown.done(); }))
            return std::fprintf(stderr, "form_probe: %s was never painted\n", startName), -1;
    }
    const std::int64_t opened = kovbench::openSecondWindow(app, isKov);
    if (opened < 0)
        return std::fprintf(stderr, "form_probe: the second window never showed\n"), -1;
    const double took = double(opened) * 1e-6;

    QWidget *second = topLevelNamed(isKov ? "kov" : kovbench::bareFormName);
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
            const double took = openOnce(app, isKov);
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
    std::printf("  floor: a bare second window opened from a bare first one\n      %s\n",
                summary(floor).c_str());
    std::printf("  ratio of the medians, form / floor   %.3f   (target <= 1.5)\n",
                kovbench::median(form) / kovbench::median(floor));
    return 0;
}

// The steps of a long-lived form: Tab round and round its focus cycle.
struct FormSteps
{
    std::vector<double> boxToBox;
    std::vector<double> all;
    std::map<std::string, std::vector<double>> byStep;
};

int tabRoundsInForm(kovbench::ProbeApplication &app, QWidget *form, const QWidget *imagen,
                    int steps, FormSteps &out)
{
    for (int step = 0; step < steps; ++step) {
        QWidget *from = QApplication::focusWidget();
        const kovbench::TabStep tab = kovbench::timedTab(app, form, imagen);
        QWidget *to = QApplication::focusWidget();
        if (isInputBox(to) && !tab.picturePainted)
            return std::fprintf(stderr, "form_probe: Imagen was not painted on entering %s\n",
                                qPrintable(to->objectName())),
                   1;
        const std::string name = (from ? from->objectName().toStdString() : "?") + " -> "
                                 + (to ? to->objectName().toStdString() : "?");
        out.all.push_back(tab.ms);
        out.byStep[name].push_back(tab.ms);
        if (isInputBox(from) && isInputBox(to))
            out.boxToBox.push_back(tab.ms);
    }
    return 0;
}

int tabStepsInFloor(kovbench::ProbeApplication &app, QWidget *floor, QLabel *picture,
                    const std::vector<QPixmap> &prepared, int steps, std::vector<double> &out)
{
    for (int step = 0; step < steps; ++step) {
        const QPixmap &next = prepared[std::size_t(step) % prepared.size()];
        const kovbench::TabStep tab
            = kovbench::timedTab(app, floor, picture, [&] { picture->setPixmap(next); });
        if (!tab.picturePainted)
            return std::fprintf(stderr, "form_probe: the floor's picture was not painted\n"), 1;
        out.push_back(tab.ms);
    }
    return 0;
}

int measureLaterTabs(kovbench::ProbeApplication &app, int blocks, int rounds)
{
    // The first round is not counted: its steps are the first visits, measured on their own
    // by the start-up probe.
    StartScreen *start = kovapp::showStartScreen();
    QTest::mouseClick(start->findChild<QPushButton *>(QStringLiteral("cONTINUAR")), Qt::LeftButton);
    QWidget *kov = nullptr;
    if (!kovbench::waitFor([&kov] { return (kov = topLevelNamed("kov")) != nullptr; })
        || !QTest::qWaitForWindowExposed(kov))
        return std::fprintf(stderr, "form_probe: the form did not open\n"), 1;
    const auto *imagen = kov->findChild<QLabel *>(QStringLiteral("Imagen"));

    QWidget *floor = kovbench::makeBareStartWindow();
    floor->showMaximized();
    QTest::mouseClick(floor->findChild<QPushButton *>(QStringLiteral("bare_continue")),
                      Qt::LeftButton);
    QWidget *bare = nullptr;
    if (!kovbench::waitFor(
            [&bare] { return (bare = topLevelNamed(kovbench::bareFormName)) != nullptr; })
        || !QTest::qWaitForWindowExposed(bare))
        return std::fprintf(stderr, "form_probe: the floor window did not open\n"), 1;
    auto *barePicture = bare->findChild<QLabel *>(QLatin1String(kovbench::barePictureName));
    const std::vector<QPixmap> prepared
        = kovbench::preparedPixmaps(barePicture->size(), barePicture->devicePixelRatioF());

    constexpr int cycle = 8; // six boxes, the result box, the finish button
    FormSteps formSteps;
    std::vector<double> floorSteps;
    if (!activate(kov))
        return std::fprintf(stderr, "form_probe: the form did not become active\n"), 1;
    FormSteps firstRound;
    if (tabRoundsInForm(app, kov, imagen, cycle, firstRound) != 0)
        return 1;
    for (int block = 0; block < blocks; ++block) {
        if (!activate(kov))
            return std::fprintf(stderr, "form_probe: the form did not become active\n"), 1;
        if (tabRoundsInForm(app, kov, imagen, rounds * cycle, formSteps) != 0)
            return 1;
        if (!activate(bare))
            return std::fprintf(stderr, "form_probe: the floor window did not become active\n"), 1;
        if (tabStepsInFloor(app, bare, barePicture, prepared, rounds * 6, floorSteps) != 0)
            return 1;
    }

    const double formMedian = kovbench::median(formSteps.boxToBox);
    const double floorMedian = kovbench::median(floorSteps);
    std::printf("\nLater Tab steps: key press -> end of the repaint (%d blocks of %d rounds; form "
                "and floor alternating; the first round not counted)\n",
                blocks, rounds);
    std::printf("  form, box to box (commit, prompt from the form's cache, repaint), %zu steps\n",
                formSteps.boxToBox.size());
    std::printf("      %s   (p99 target < 16.7 ms)\n", summary(formSteps.boxToBox).c_str());
    std::printf("  floor: Tab between bare QLineEdits, showing a pixmap already prepared at "
                "Imagen's size, %zu steps\n",
                floorSteps.size());
    std::printf("      %s\n", summary(floorSteps).c_str());
    std::printf("  ratio of the medians, form / floor   %.3f   (target <= 1.3)\n",
                formMedian / floorMedian);
    std::printf("  every step of the focus cycle: %s\n", summary(formSteps.all).c_str());
    for (auto &[name, samples] : formSteps.byStep)
        std::printf("      %-40s %s\n", name.c_str(), summary(samples).c_str());

    kov->close();
    bare->close();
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
