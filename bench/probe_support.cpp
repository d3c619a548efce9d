// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "probe_support.hpp"

#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <cstring>
#include <ctime>

namespace kovbench {

std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

long peakResidentKb()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long kb = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kb = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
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
    if (afterEvent)
        afterEvent(receiver, event);
    return handled;
}

FrameProbe::FrameProbe(ProbeApplication &app) : app(app)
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

void awaitFormWithItsPicture(FrameProbe &frame)
{
    auto pictureLoaded = std::make_shared<bool>(false);
    frame.belongs = [](const QWidget *widget) {
        return widget->window()->objectName() == QLatin1String("kov");
    };
    frame.ready = [pictureLoaded] { return *pictureLoaded; };
    frame.required = [](const QWidget *widget) {
        return widget->objectName() == QLatin1String("Imagen");
    };
    // The form loads the body weight picture as its first box takes the focus.
    frame.observe = [pictureLoaded](QObject *receiver, QEvent *event) {
        if (event->type() == QEvent::FocusIn &&
            receiver->objectName() == QLatin1String("peso_txtbox"))
            *pictureLoaded = true;
    };
}

} // namespace kovbench
