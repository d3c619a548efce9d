// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// What the Qt probes share: one clock that means the same in every process, a hook that
// sees each event after its receiver has handled it, the bare windows the floors are measured
// on, and the few statistics they print.
#pragma once

#include <QApplication>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace kovbench {

// CLOCK_MONOTONIC in nanoseconds: one time line for a parent and the children it starts.
std::int64_t nowNs();

// The p-quantile (0..1) by the nearest rank; the samples are sorted in place.
double quantile(std::vector<double> &samples, double p);
inline double median(std::vector<double> &samples)
{
    return quantile(samples, 0.5);
}

// Runs the event loop until done() holds or timeoutMs passes; false on the timeout.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 10000);

// A QApplication whose notify() tells a hook about every event once it has been delivered,
// so a probe can see when a paint event has ended. main() of the program uses a plain
// QApplication; the hook costs one call per event, the same for every window measured.
// It also stands in for a window manager, which makes each new window active: without one
// (Xvfb) no window would ever take the focus. Every top-level window is asked to become
// active as it is shown, the program's and the floor's alike.
class ProbeApplication : public QApplication
{
public:
    ProbeApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    std::function<void(QObject *receiver, QEvent *event)> beforeEvent;
    std::function<void(QObject *receiver, QEvent *event)> afterEvent;
};

// Finds the end of the first frame that satisfies a condition. Every paint event of a widget
// for which belongs() holds, delivered while ready() holds, is part of a frame; a frame is
// over when control is back in the event loop (a queued call), since Qt paints all widgets
// of one window within one synchronous pass. The frame counts if required() held for one
// of its widgets (or required is empty); then end() is the end of its last paint event.
class FrameProbe : public QObject
{
public:
    explicit FrameProbe(ProbeApplication &app);
    ~FrameProbe() override;

    std::function<bool(const QWidget *)> belongs;
    std::function<bool()> ready = [] { return true; };
    std::function<bool(const QWidget *)> required;
    // Called on the event loop right after the counted frame.
    std::function<void()> onFrame;
    // Sees every event after its delivery, before the frame bookkeeping.
    std::function<void(QObject *receiver, QEvent *event)> observe;

    bool done() const { return frameEnd >= 0; }
    std::int64_t firstPaintBegin() const { return firstBegin; }
    std::int64_t end() const { return frameEnd; }
    void reset();

private:
    void before(QObject *receiver, QEvent *event);
    void after(QObject *receiver, QEvent *event);
    void closeFrame();

    ProbeApplication &app;
    std::int64_t firstBegin = -1;
    std::int64_t lastPaintEnd = -1;
    std::int64_t frameEnd = -1;
    bool requiredSeen = false;
    bool closing = false;
};

// The three kinds of window a probe measures: the program's own; the fair floor, the same
// windows built by plain Qt code (the same widgets with their fonts, texts, sizes and places,
// the logo and the body-weight prompt read with QPixmap, a plain event filter that commits
// a box as it is left, shows a prepared pixmap as a box is entered and runs the model as the
// result box is entered); and the bare floor, a few default widgets that say what any window
// costs.
enum class Kind { Kov, Fair, Bare };
const char *kindName(Kind kind); // "kov", "fair", "bare"

// The objectNames a probe finds each kind's windows and widgets by.
struct WindowNames
{
    const char *start;    // the first window
    const char *button;   // its button that opens the second
    const char *second;   // the second window
    const char *firstBox; // the second window's first box, focused as it opens
    const char *picture;  // the second window's picture box
};
const WindowNames &namesOf(Kind kind);

// Sets the probe to count the second window's first frame after its first box took the
// focus; for the form and the fair floor, once the picture box has been painted too (in that
// frame or before it: the form loads the body weight prompt as its first box takes the focus,
// or as it is first painted on the screen).
void awaitSecondWindow(FrameProbe &frame, Kind kind);

// Paints what the last events left dirty in the window, now, instead of at its next frame.
void repaintNow(QWidget *window);

// One Tab step: from just before the key press to the end of the repaint. The press and
// release are delivered to the focused widget (with the focus-out and focus-in handlers they
// run), then `afterKey` (what the bare floor does in place of the form's handlers), then the
// window is painted. Says whether `picture` was painted in it.
struct TabStep
{
    double ms = 0;
    bool picturePainted = false;
};
TabStep timedTab(ProbeApplication &app, QWidget *window, const QWidget *picture,
                 const std::function<void()> &afterKey = {});

// Shows a kind's first window: the program's start screen by the program's own start-up path,
// or a floor's, shown the way the program shows its own (maximized). The bare one
// has one QLineEdit, one QPushButton and one QLabel; its button opens a second window of six
// QLineEdits and a QLabel of Imagen's size and place, and closes the first, as cONTINUAR
// does. The fair ones are the start screen and the form again in plain Qt.
QWidget *showStartWindow(Kind kind);

// Hands the fair form the pixmaps it shows as each box is entered (one per box, in the
// focus order); until then it keeps the picture it opened with.
void giveFairFormPixmaps(QWidget *fairForm, std::vector<QPixmap> pixmaps);

// The visible top-level window of that objectName, or nullptr.
QWidget *topLevelNamed(const char *name);

// Presses the start window's button and waits for the second window's counted frame (see
// awaitSecondWindow). Nanoseconds from the click to the end of that frame; -1 when it never
// shows. `mark`, when given, is called just before the click and right after that frame.
std::int64_t openSecondWindow(ProbeApplication &app, Kind kind,
                              const std::function<void()> &mark = {});

// Pixmaps already at the size of a picture box (device pixels), one per prompt: what the floor
// shows, so that it pays for showing a picture and not for making one.
std::vector<QPixmap> preparedPixmaps(const QSize &size, qreal devicePixelRatio, int count = 6);

} // namespace kovbench
