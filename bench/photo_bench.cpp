// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The photo window on a 24 MP JPEG: opening it and painting it once, against a plain program's
// least work for the same picture on the screen (QImageReader reading the file scaled to the
// same size, the image drawn once into a canvas of the same size); then a point dragged across
// the photo, each step's handling and repaint timed, against a frame at 60 Hz.
//   photo_bench [WORK_DIR] [REPETITIONS]
#include "report/photo_file.hpp"
#include "forms/photo_window.hpp"
#include "model/report_page.hpp"
#include "report/report.hpp"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A photo as a camera writes one: 6000 × 4000, with the fine detail (noise) that keeps a real
// JPEG large, about 8 bytes a hundred pixels.
QString writePhoto(const QString &dir)
{
    const QString path = dir + QStringLiteral("/foto_24mp.jpg");
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(2026);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(48));
            line[x] = qRgb(120 + grain + x / 100, 110 + grain + y / 80, 90 + grain);
        }
    }
    QPainter p(&image);
    p.setPen(QPen(QColor(0x20, 0x30, 0x60), 160, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(2600, 2200, 2950, 1600);
    p.drawLine(2950, 1600, 3350, 2000);
    p.drawLine(3350, 2000, 3900, 1900);
    p.end();
    image.save(path, "JPG", 92);
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(share * double(values.size()))) - 1;
    return values[std::min(at, values.size() - 1)];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 9;
    QDir().mkpath(work);
    const QString path = writePhoto(work);
    const QSize canvas(1400, 900);

    std::vector<double> ours, plain;
    QSize shownSize; // the size the window reads the photo at, for the screen it is on
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer clock;
        clock.start();
        {
            kovforms::PhotoWindow window(nullptr, {});
            window.resize(canvas + QSize(300, 40));
            if (window.openFile(path)) {
                std::fprintf(stderr, "photo_bench: the photo did not open\n");
                return 1;
            }
            QImage shown(window.canvas()->size(), QImage::Format_RGB32);
            window.canvas()->render(&shown);
            shownSize = window.photo()->shown.size();
        }
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);

        clock.restart();
        {
            QImageReader reader(path);
            reader.setScaledSize(shownSize);
            const QImage image = reader.read();
            QImage shown(canvas, QImage::Format_RGB32);
            QPainter painter(&shown);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRect(QPoint(0, 0), image.size().scaled(canvas, Qt::KeepAspectRatio)),
                              image);
        }
        plain.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("photo window, a 24 MP JPEG (%lld bytes) opened at %d x %d and painted, median of "
                "%d interleaved runs:\n",
                static_cast<long long>(QFileInfo(path).size()), shownSize.width(),
                shownSize.height(), repetitions);
    std::printf("  photo window %.1f ms, plain QImageReader scaled read %.1f ms, ratio %.2f "
                "(target <= 1.2; quickest runs %.2f)\n",
                median(ours), median(plain), median(ours) / median(plain),
                *std::min_element(ours.begin(), ours.end())
                    / *std::min_element(plain.begin(), plain.end()));

    // The report page with the photo against the page without it plus a plain JPEG encode of a
    // crop of the same size as the page's.
    {
        const auto read = kovreport::openPhoto(path, shownSize);
        kovcore::ReportPage page = kovcore::reportPage(
            kovcore::caseFromTexts({}, {"70", "1.75", "10", "30", "45", "100"}));
        kovcore::PhotoRecord kept;
        kept.file = path.toStdString();
        kept.sha256 = std::get<kovreport::Photo>(read).sha256.toStdString();
        kept.joints = {kovcore::ImagePoint{2600, 2200}, kovcore::ImagePoint{2950, 1600},
                       kovcore::ImagePoint{3350, 2000}, kovcore::ImagePoint{3900, 1900}};
        kovcore::ReportPage withPhoto = page;
        kovcore::attachPhoto(withPhoto, kept);
        const QImage crop = std::get<kovreport::Photo>(read).shown.copy(0, 0, 567, 413);
        const QString pdf = work + QStringLiteral("/informe.pdf");
        std::vector<double> photoPage, floor;
        for (int i = 0; i < repetitions; ++i) {
            QElapsedTimer clock;
            clock.start();
            if (!kovreport::writeCasePdf(pdf, withPhoto))
                return 1;
            photoPage.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            if (!kovreport::writeCasePdf(pdf, page))
                return 1;
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            crop.save(&buffer, "JPG", 90);
            floor.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        // The first page reads the photo; the later ones find it read, as a preview's repaints
        // and a sheet's pages do.
        std::printf("report page with the photo %.1f ms (the first, which reads the photo: %.1f "
                    "ms), without it plus a JPEG encode of the crop %.1f ms, ratio %.2f (target "
                    "<= 1.5; the first page %.2f)\n",
                    median(photoPage), photoPage.front(), median(floor),
                    median(photoPage) / median(floor), photoPage.front() / median(floor));
        QFile::remove(pdf);
    }

    // A point dragged across the photo: each move handled and the canvas repainted at once.
    kovforms::PhotoWindow window(nullptr, {});
    window.resize(canvas + QSize(300, 40));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || window.openFile(path))
        return 1;
    kovforms::PhotoCanvas *photo = window.canvas();
    kovforms::PhotoCanvas::Marks marks{};
    marks[0] = QPointF(2600, 2200);
    marks[1] = QPointF(2950, 1600);
    marks[2] = QPointF(3350, 2000);
    marks[3] = QPointF(3900, 1900);
    photo->setMarks(marks);
    photo->repaint();
    const QPointF from = photo->toWidget(*marks[2]);
    QMouseEvent press(QEvent::MouseButtonPress, from, photo->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(photo, &press);
    std::vector<double> frames;
    constexpr int steps = 2000;
    for (int i = 0; i < steps; ++i) {
        const double t = double(i) / steps * 2 * M_PI;
        const QPointF to = from + QPointF(std::cos(t) * 200 - 200, std::sin(2 * t) * 120);
        QElapsedTimer clock;
        clock.start();
        QMouseEvent move(QEvent::MouseMove, to, photo->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(photo, &move);
        photo->repaint();
        frames.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, from, photo->mapToGlobal(from), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(photo, &release);
    std::printf("dragging a point on it, %d moves each handled and repainted: median %.2f ms, "
                "p99 %.2f ms, worst %.2f ms (target p99 < 16.7 ms)\n",
                steps, median(frames), percentile(frames, 0.99),
                *std::max_element(frames.begin(), frames.end()));
    QFile::remove(path);
    return 0;
}
