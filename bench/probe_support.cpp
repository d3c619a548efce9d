// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "probe_support.hpp"

#include <QColor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSizeF>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace kovbench {

std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double quantile(std::vector<double> &samples, double p)
{
    if (samples.empty())
        return std::nan("");
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * double(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes a loop with nothing to do, so the deadline is looked at.
    QTimer ticker;
    ticker.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

ProbeApplication::ProbeApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool ProbeApplication::notify(QObject *receiver, QEvent *event)
{
    if (beforeEvent)
        beforeEvent(receiver, event);
    const bool handled = QApplication::notify(receiver, event);
    if (event->type() == QEvent::Show && receiver->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(receiver);
        if (widget->windowType() == Qt::Window)
            widget->activateWindow(); // deferred by the platform until the window is mapped
    }
    if (afterEvent)
        afterEvent(receiver, event);
    return handled;
}

FrameProbe::FrameProbe(ProbeApplication &application) : app(application)
{
    app.beforeEvent = [this](QObject *receiver, QEvent *event) { before(receiver, event); };
    app.afterEvent = [this](QObject *receiver, QEvent *event) { after(receiver, event); };
}

FrameProbe::~FrameProbe()
{
    app.beforeEvent = nullptr;
    app.afterEvent = nullptr;
}

void FrameProbe::reset()
{
    firstBegin = -1;
    lastPaintEnd = -1;
    frameEnd = -1;
    requiredSeen = false;
}

void FrameProbe::before(QObject *receiver, QEvent *event)
{
    if (event->type() != QEvent::Paint || done() || firstBegin >= 0 || !receiver->isWidgetType())
        return;
    const auto *widget = static_cast<const QWidget *>(receiver);
    if (belongs && belongs(widget) && ready())
        firstBegin = nowNs();
}

void FrameProbe::after(QObject *receiver, QEvent *event)
{
    if (observe)
        observe(receiver, event);
    if (event->type() != QEvent::Paint || done() || !receiver->isWidgetType())
        return;
    const auto *widget = static_cast<const QWidget *>(receiver);
    if (!belongs || !belongs(widget) || !ready())
        return;
    lastPaintEnd = nowNs();
    if (!required || required(widget))
        requiredSeen = true;
    if (!closing) {
        closing = true;
        QMetaObject::invokeMethod(
            this, [this] { closeFrame(); }, Qt::QueuedConnection);
    }
}

void FrameProbe::closeFrame()
{
    closing = false;
    if (done())
        return;
    if (!requiredSeen)
        return; // not the frame waited for; the next one may be
    frameEnd = lastPaintEnd;
    if (onFrame)
        onFrame();
}

void repaintNow(QWidget *window)
{
    QCoreApplication::sendPostedEvents();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
}

TabStep timedTab(ProbeApplication &app, QWidget *window, const QWidget *picture,
                 const std::function<void()> &afterKey)
{
    TabStep step;
    app.afterEvent = [&step, picture](QObject *receiver, QEvent *event) {
        if (event->type() == QEvent::Paint && receiver == picture)
            step.picturePainted = true;
    };
    const std::int64_t begin = nowNs();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (afterKey)
        afterKey();
    repaintNow(window);
    step.ms = double(nowNs() - begin) * 1e-6;
    app.afterEvent = nullptr;
    QCoreApplication::processEvents();
    return step;
}

namespace {

// The first frame of the window named `window` after `box` took the focus, with `required`
// painted in it (any of its widgets when empty).
void awaitFrameAfterFocus(FrameProbe &frame, const char *window, const char *box,
                          const char *required)
{
    auto focused = std::make_shared<bool>(false);
    frame.belongs = [window](const QWidget *widget) {
        return widget->window()->objectName() == QLatin1String(window);
    };
    frame.ready = [focused] { return *focused; };
    frame.required = nullptr;
    if (*required) {
        frame.required = [required](const QWidget *widget) {
            return widget->objectName() == QLatin1String(required);
        };
    }
    frame.observe = [focused, box](QObject *receiver, QEvent *event) {
        if (event->type() == QEvent::FocusIn && receiver->objectName() == QLatin1String(box))
            *focused = true;
    };
}

QLineEdit *makeBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(geometry);
    return box;
}

QWidget *makeBareSecondWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QLatin1String(bareFormName));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("floor"));
    // Six boxes where the form has its six, so that each first visit is one here too.
    QLineEdit *first = makeBox(window, "bare_first", QStringLiteral("40"), {224, 64, 97, 26});
    for (int i = 1; i < 6; ++i)
        makeBox(window, "bare_box", QStringLiteral("1"), {224, 64 + 40 * i, 97, 26});
    // Imagen's place and size in the form (its frame's origin plus its own).
    auto *picture = new QLabel(window);
    picture->setObjectName(QLatin1String(barePictureName));
    picture->setGeometry(424, 56, 265, 281);
    first->setFocus();
    return window;
}

} // namespace

void awaitFormWithItsPicture(FrameProbe &frame)
{
    // The form loads the body weight picture as its first box takes the focus.
    awaitFrameAfterFocus(frame, "kov", "peso_txtbox", "Imagen");
}

void awaitBareSecondWindow(FrameProbe &frame)
{
    awaitFrameAfterFocus(frame, bareFormName, "bare_first", "");
}

QWidget *makeBareStartWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("bare_start"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("floor"));
    auto *edit = new QLineEdit(QStringLiteral("FUERZA DE COMPRESION DE DISCO L5/S1"), window);
    edit->setGeometry(120, 48, 505, 37);
    auto *button = new QPushButton(QStringLiteral("CONTINUAR......"), window);
    button->setObjectName(QStringLiteral("bare_continue"));
    button->setGeometry(344, 384, 169, 57);
    auto *label = new QLabel(QStringLiteral("ZAVIR"), window);
    label->setGeometry(32, 160, 106, 147);
    QObject::connect(button, &QPushButton::clicked, window, [window] {
        makeBareSecondWindow()->showMaximized();
        window->close();
    });
    edit->setFocus();
    return window;
}

std::vector<QPixmap> preparedPixmaps(const QSize &size, qreal devicePixelRatio, int count)
{
    std::vector<QPixmap> pixmaps;
    for (int i = 0; i < count; ++i) {
        QPixmap pixmap((QSizeF(size) * devicePixelRatio).toSize());
        pixmap.setDevicePixelRatio(devicePixelRatio);
        pixmap.fill(QColor::fromHsv(60 * i, 120, 230));
        pixmaps.push_back(pixmap);
    }
    return pixmaps;
}

QWidget *topLevelNamed(const char *name)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

std::int64_t openSecondWindow(ProbeApplication &app, bool isKov)
{
    FrameProbe frame(app);
    if (isKov)
        awaitFormWithItsPicture(frame);
    else
        awaitBareSecondWindow(frame);
    const char *startName = isKov ? "INICIO_KOV" : "bare_start";
    auto *button = topLevelNamed(startName)->findChild<QPushButton *>(
        QLatin1String(isKov ? "cONTINUAR" : "bare_continue"));
    const std::int64_t clicked = nowNs();
    QTest::mouseClick(button, Qt::LeftButton);
    if (!waitFor([&frame] { return frame.done(); }))
        return -1;
    return frame.end() - clicked;
}

} // namespace kovbench
