// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The assessment form at work, in one process.
// Opening: a fresh INICIO_KOV is shown; the clock runs from the click on cONTINUAR to the
// end of the last paint event of the form's first frame in which Imagen was painted after
// the body weight box took the focus and loaded its picture.
// Tab: the clock runs from just before the Tab key press to the end of the repaint: the key
// press and release are delivered (focus-out commit, focus-in picture load or calculation),
// the posted events are sent, then the window is made to paint what is dirty now
// (QEvent::UpdateRequest, what Qt sends it at the next frame) instead of waiting for the
// frame. The floor does the same between two bare QLineEdits, plus one QImageReader read
// of the same BMP the form loads at that step; a second floor also shows that picture in a
// bare QLabel that stretches it, as Imagen does.
//
// Options: --open N (openings, default 200), --blocks B --rounds R (Tab: B blocks, each of R
// rounds of the focus cycle in the form, then as many steps of each floor; default 8 x 25).
#include "probe_support.hpp"

#include "forms/inicio_kov.hpp"
#include "forms/kov.hpp"
#include "forms/pictures.hpp"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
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

// The prompt pictures in the order of the focus cycle, as the form names them.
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

double ms(std::int64_t ns)
{
    return double(ns) * 1e-6;
}

QWidget *topLevelNamed(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Paints what the last events left dirty, now.
void repaintNow(QWidget *window)
{
    QCoreApplication::sendPostedEvents();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
}

int measureOpening(kovbench::ProbeApplication &app, int rounds)
{
    std::vector<double> samples;
    double first = 0;
    for (int round = 0; round < rounds; ++round) {
        auto *start = new INICIO_KOV;
        {
            kovbench::FrameProbe shown(app);
            shown.belongs = [start](const QWidget *widget) { return widget->window() == start; };
            start->showMaximized();
            if (!kovbench::waitFor([&shown] { return shown.done(); }))
                return std::fprintf(stderr, "form_probe: the start screen was never painted\n"), 1;
        }
        kovbench::FrameProbe frame(app);
        kovbench::awaitFormWithItsPicture(frame);
        auto *button = start->findChild<QPushButton *>(QStringLiteral("cONTINUAR"));
        const std::int64_t clicked = nowNs();
        QTest::mouseClick(button, Qt::LeftButton);
        if (!kovbench::waitFor([&frame] { return frame.done(); }))
            return std::fprintf(stderr, "form_probe: the form never showed its picture\n"), 1;
        samples.push_back(ms(frame.end() - clicked));
        if (round == 0)
            first = samples.back();

        QWidget *form = topLevelNamed("kov");
        if (!form)
            return std::fprintf(stderr, "form_probe: no form after cONTINUAR\n"), 1;
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    std::printf("Opening the form: cONTINUAR clicked -> end of the first frame with its picture "
                "(%d openings in one process)\n",
                rounds);
    const double mid = kovbench::median(samples);
    const double p99 = kovbench::quantile(samples, 0.99);
    std::printf("  first %.2f ms; all: median %.2f ms, p99 %.2f ms, slowest %.2f ms\n", first, mid,
                p99, samples.back());
    return 0;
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

// The floor window: two bare line edits; a label of Imagen's size that stretches its
// picture, for the second floor; and one that does not, for the stand-in of a cache that
// keeps the picture already stretched.
struct Floor
{
    QWidget *window = nullptr;
    QLabel *picture = nullptr;
    QLabel *fixedPicture = nullptr;
};

enum class FloorKind {
    Read,           // the floor: Tab + QImageReader of the same BMP
    ReadAndShow,    // the second floor: and shown in a stretching QLabel
    CachedFull,     // stand-in for a cache of decoded pictures keyed by path, size and time
    CachedStretched // the same, the cache holding the picture stretched to Imagen's size
};

struct FloorSeries
{
    FloorKind kind;
    std::vector<double> samples;
};

struct CachedPicture
{
    qint64 size = -1;
    QDateTime modified;
    QPixmap full;
    QPixmap stretched;
};

Floor makeFloorWindow(const QSize &pictureSize)
{
    Floor floor;
    floor.window = new QWidget;
    floor.window->setWindowTitle(QStringLiteral("floor"));
    for (int i = 0; i < 2; ++i) {
        auto *edit = new QLineEdit(QStringLiteral("40"), floor.window);
        edit->setGeometry(224, 64 + 40 * i, 97, 26);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    floor.picture = new QLabel(floor.window);
    floor.picture->setGeometry(QRect(QPoint(424, 56), pictureSize));
    floor.picture->setScaledContents(true);
    floor.fixedPicture = new QLabel(floor.window);
    floor.fixedPicture->setGeometry(QRect(QPoint(100, 300), pictureSize));
    return floor;
}

int measureTab(kovbench::ProbeApplication &app, int blocks, int rounds)
{
    auto *form = new kov;
    form->showMaximized();
    const QWidget *imagen = form->findChild<QLabel *>(QStringLiteral("Imagen"));
    const Floor floor = makeFloorWindow(imagen->size());
    floor.window->showMaximized();
    if (!QTest::qWaitForWindowExposed(form) || !QTest::qWaitForWindowExposed(floor.window))
        return std::fprintf(stderr, "form_probe: windows not exposed\n"), 1;

    std::array<QString, 6> paths;
    for (std::size_t i = 0; i < pictureFiles.size(); ++i) {
        paths[i] = kovforms::localPicturePath(pictureFiles[i]);
        if (!QFile::exists(paths[i]))
            return std::fprintf(stderr, "form_probe: %s is missing\n", qPrintable(paths[i])), 1;
    }
    std::array<CachedPicture, 6> cache;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const QFileInfo file(paths[i]);
        cache[i].size = file.size();
        cache[i].modified = file.lastModified();
        cache[i].full = QPixmap::fromImage(QImageReader(paths[i]).read());
        cache[i].stretched = QPixmap::fromImage(cache[i].full.toImage().scaled(
            imagen->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    bool imagenPainted = false;
    bool floorPainted = false;
    bool floorPicturePainted = false;
    app.afterEvent = [&](QObject *receiver, QEvent *event) {
        if (event->type() != QEvent::Paint || !receiver->isWidgetType())
            return;
        if (receiver == imagen)
            imagenPainted = true;
        else if (receiver == floor.picture || receiver == floor.fixedPicture)
            floorPicturePainted = true;
        else if (static_cast<QWidget *>(receiver)->window() == floor.window)
            floorPainted = true;
    };

    std::vector<double> allSteps;
    std::map<std::string, std::vector<double>> byStep;
    std::vector<double> boxToBox;
    FloorSeries floors[] = {{FloorKind::Read, {}},
                            {FloorKind::ReadAndShow, {}},
                            {FloorKind::CachedFull, {}},
                            {FloorKind::CachedStretched, {}}};
    int failures = 0;
    constexpr int cycle = 8; // six boxes, the result box, the finish button
    for (int block = 0; block < blocks; ++block) {
        if (!activate(form))
            return std::fprintf(stderr, "form_probe: the form did not become active\n"), 1;
        for (int step = 0; step < rounds * cycle; ++step) {
            QWidget *from = QApplication::focusWidget();
            imagenPainted = false;
            const std::int64_t begin = nowNs();
            QTest::keyClick(from, Qt::Key_Tab);
            repaintNow(form);
            const double took = ms(nowNs() - begin);
            QWidget *to = QApplication::focusWidget();
            if (isInputBox(to) && !imagenPainted)
                ++failures;
            const std::string name = (from ? from->objectName().toStdString() : "?") + " -> " +
                                     (to ? to->objectName().toStdString() : "?");
            allSteps.push_back(took);
            byStep[name].push_back(took);
            if (isInputBox(from) && isInputBox(to))
                boxToBox.push_back(took);
            QCoreApplication::processEvents();
        }

        if (!activate(floor.window))
            return std::fprintf(stderr, "form_probe: the floor window did not become active\n"), 1;
        for (FloorSeries &series : floors) {
            for (int step = 0; step < rounds * 6; ++step) {
                const std::size_t which = std::size_t(step) % 6;
                QWidget *from = QApplication::focusWidget();
                floorPainted = false;
                floorPicturePainted = false;
                const std::int64_t begin = nowNs();
                QTest::keyClick(from, Qt::Key_Tab);
                bool loaded = false;
                if (series.kind == FloorKind::Read || series.kind == FloorKind::ReadAndShow) {
                    QImageReader reader(paths[which]);
                    const QImage picture = reader.read();
                    loaded = !picture.isNull();
                    if (series.kind == FloorKind::ReadAndShow)
                        floor.picture->setPixmap(QPixmap::fromImage(picture));
                } else {
                    const CachedPicture &cached = cache[which];
                    const QFileInfo file(paths[which]);
                    loaded = file.size() == cached.size && file.lastModified() == cached.modified;
                    if (series.kind == FloorKind::CachedFull)
                        floor.picture->setPixmap(cached.full);
                    else
                        floor.fixedPicture->setPixmap(cached.stretched);
                }
                repaintNow(floor.window);
                const double took = ms(nowNs() - begin);
                const bool showsPicture = series.kind != FloorKind::Read;
                if (!loaded || !floorPainted || (showsPicture && !floorPicturePainted))
                    ++failures;
                series.samples.push_back(took);
                QCoreApplication::processEvents();
            }
        }
    }
    app.afterEvent = nullptr;

    // The parts of a step on their own, to see where its time goes.
    std::vector<double> loads, reads, stats, conversions, stretches;
    for (int i = 0; i < rounds * 6; ++i) {
        const std::size_t which = std::size_t(i) % 6;
        std::int64_t t = nowNs();
        const QImage picture = kovforms::loadPromptPicture(pictureFiles[which]);
        loads.push_back(ms(nowNs() - t));
        t = nowNs();
        QImageReader reader(paths[which]);
        const QImage read = reader.read();
        reads.push_back(ms(nowNs() - t));
        t = nowNs();
        const QFileInfo file(paths[which]); // what a cache keyed by path, size and time reads
        const bool known = file.exists() && file.size() > 0 && file.lastModified().isValid();
        stats.push_back(ms(nowNs() - t));
        t = nowNs();
        const QPixmap shown = QPixmap::fromImage(picture);
        conversions.push_back(ms(nowNs() - t));
        // As QLabel does with scaled contents on its first paint after setPixmap().
        t = nowNs();
        const QPixmap stretched = QPixmap::fromImage(shown.toImage().scaled(
            imagen->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        stretches.push_back(ms(nowNs() - t));
        if (picture.isNull() || read.isNull() || stretched.isNull() || !known)
            ++failures;
    }

    if (failures > 0) {
        std::fprintf(stderr, "form_probe: %d steps did not repaint or load their picture\n",
                     failures);
        return 1;
    }

    const double formMedian = kovbench::median(boxToBox);
    const double floorMedian = kovbench::median(floors[0].samples);
    std::printf("\nTab latency: key press -> end of the repaint (%d blocks of %d rounds; form and "
                "floors alternating)\n",
                blocks, rounds);
    std::printf("  form, box to box (commit, picture load and stretch, repaint), %zu steps\n",
                boxToBox.size());
    std::printf("      %s   (p99 target < 16.7 ms)\n", summary(boxToBox).c_str());
    std::printf("  floor: Tab between two bare QLineEdits + QImageReader of the same BMP, %zu "
                "steps\n",
                floors[0].samples.size());
    std::printf("      %s\n", summary(floors[0].samples).c_str());
    std::printf("  ratio of the medians, form / floor   %.3f   (target <= 1.3)\n",
                formMedian / floorMedian);
    std::printf("  second floor: the same, the picture then shown in a bare stretching QLabel of "
                "Imagen's size\n");
    std::printf("      %s\n", summary(floors[1].samples).c_str());
    std::printf("  ratio, form / second floor           %.3f\n",
                formMedian / kovbench::median(floors[1].samples));
    std::printf("  bare widgets standing in for a cache of pictures keyed by path, size and time "
                "(a stat, no decoding):\n");
    std::printf("      decoded pixmap, stretched by the label    %s   (%.3f x floor)\n",
                summary(floors[2].samples).c_str(),
                kovbench::median(floors[2].samples) / floorMedian);
    std::printf("      pixmap kept stretched to Imagen's size    %s   (%.3f x floor)\n",
                summary(floors[3].samples).c_str(),
                kovbench::median(floors[3].samples) / floorMedian);
    std::printf("  every step of the focus cycle: %s\n", summary(allSteps).c_str());
    for (auto &[name, samples] : byStep)
        std::printf("      %-40s %s\n", name.c_str(), summary(samples).c_str());
    std::printf("  the parts alone (medians): the form's picture loader %.3f ms, a bare "
                "QImageReader read %.3f ms,\n"
                "      QPixmap::fromImage %.3f ms, smooth stretch to Imagen %.3f ms, path+size+"
                "time look-up %.4f ms\n",
                kovbench::median(loads), kovbench::median(reads), kovbench::median(conversions),
                kovbench::median(stretches), kovbench::median(stats));

    form->close();
    delete floor.window;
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
    app.setQuitOnLastWindowClosed(false); // the form is opened and closed many times
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});

    if (const int failed = measureOpening(app, openings))
        return failed;
    return measureTab(app, blocks, rounds);
}
