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

// Sets the probe to count the first frame of the form `kov` in which Imagen is painted after
// the body weight box took the focus and loaded its prompt picture.
void awaitFormWithItsPicture(FrameProbe &frame);
// The same for the bare second window: its first frame after its first box took the focus.
void awaitBareSecondWindow(FrameProbe &frame);

// Paints what the last events left dirty in the window, now, instead of at its next frame.
void repaintNow(QWidget *window);

// One Tab step: from just before the key press to the end of the repaint. The press and
// release are delivered to the focused widget (with the focus-out and focus-in handlers they
// run), then `afterKey` (what the floor does in place of the form's handlers), then the window
// is painted. Says whether `picture` was painted in it.
struct TabStep
{
    double ms = 0;
    bool picturePainted = false;
};
TabStep timedTab(ProbeApplication &app, QWidget *window, const QWidget *picture,
                 const std::function<void()> &afterKey = {});

// The floor's windows, shown the way the program shows its own. The first has one
// QLineEdit, one QPushButton and one QLabel; its button opens the second and closes the first,
// as cONTINUAR does. The second, "bare_form", has six QLineEdits and a QLabel of Imagen's
// size and place that shows a picture at its own size.
QWidget *makeBareStartWindow();
inline const char *bareFormName = "bare_form";
inline const char *barePictureName = "bare_picture";

// The visible top-level window of that objectName, or nullptr.
QWidget *topLevelNamed(const char *name);

// Presses the start window's button (cONTINUAR, or the bare one) and waits for the second
// window's first frame: the form with its picture, or the bare second window. Nanoseconds from
// the click to the end of that frame; -1 when it never shows.
std::int64_t openSecondWindow(ProbeApplication &app, bool isKov);

// Pixmaps already at the size of a picture box (device pixels), one per prompt: what the floor
// shows, so that it pays for showing a picture and not for making one.
std::vector<QPixmap> preparedPixmaps(const QSize &size, qreal devicePixelRatio, int count = 6);

} // namespace kovbench
