// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/report_page.hpp"
#include "report/report.hpp"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using kovcore::FramePoint;
using kovcore::FrameRect;
using kovcore::FrameStroke;

double toRect(FramePoint p, const FrameRect &r)
{
    const double dx = std::max({r.left - p.x, 0.0, p.x - r.right});
    const double dy = std::max({r.top - p.y, 0.0, p.y - r.bottom});
    return std::hypot(dx, dy);
}

// How close a stroke's centre line comes to a rectangle, found by walking along it in steps of
// a twentieth of a millimetre.
double toRect(const FrameStroke &s, const FrameRect &r)
{
    const double length = std::hypot(s.to.x - s.from.x, s.to.y - s.from.y);
    const int steps = std::max(1, static_cast<int>(length / 0.05));
    double nearest = toRect(s.from, r);
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        nearest = std::min(nearest, toRect(FramePoint{s.from.x + (s.to.x - s.from.x) * t,
                                                      s.from.y + (s.to.y - s.from.y) * t},
                                           r));
    }
    return nearest;
}

bool meet(const FrameRect &a, const FrameRect &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

QString posture(const std::array<std::string, kovcore::fieldCount> &t)
{
    QStringList parts;
    for (const std::string &s : t)
        parts << QString::fromStdString(s);
    return parts.join(u' ');
}

class FigureLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void labels_stay_in_the_frame_and_clear_of_the_drawing_and_each_other();
};

// Over a grid of the postures the boxes allow, at both ends of the stature and of the load:
// every label inside the figure's box (so inside the page's margin), none over another, none
// over a limb, the head, the load, the arrow or a line; and the load below the hands and off
// the body.
void FigureLayoutTest::labels_stay_in_the_frame_and_clear_of_the_drawing_and_each_other()
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&sink); // the device an export draws on
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    pdf.setResolution(1200);

    // The grid, then labels made long by values typed with many digits.
    std::vector<std::array<std::string, kovcore::fieldCount>> postures;
    for (const char *stature : {"1.40", "2.1"})
        for (const char *load : {"1", "50"})
            for (const char *trunk : {"1", "10", "20", "30", "45"})
                for (const char *arm : {"1", "30", "60", "90", "120", "150", "180"})
                    for (const char *forearm : {"10", "45", "90", "135", "180"})
                        postures.push_back({"70", stature, load, trunk, arm, forearm});
    for (const char *arm : {"1.0000001", "90.000001", "179.99999"})
        for (const char *trunk : {"1.0000001", "44.999999"})
            postures.push_back({"70", "1.4000001", "49.999999", trunk, arm, "180"});

    int checked = 0;
    for (const std::array<std::string, kovcore::fieldCount> &typed : postures) {
        const kovcore::ReportPage page = kovcore::reportPage(kovcore::caseFromTexts({}, typed));
        const kovcore::FigureDrawing d
            = kovreport::figureDrawing(pdf, page, kovreport::figureWidth, kovreport::figureHeight);
        const QString where = posture(typed);
        ++checked;

        std::vector<FrameStroke> strokes = d.body;
        strokes.insert(strokes.end(), d.lines.begin(), d.lines.end());
        strokes.push_back(d.strap);
        strokes.push_back(d.force);
        for (std::size_t i = 0; i < d.labels.size(); ++i) {
            const FrameRect &r = d.labels[i];
            const QString label = where + QStringLiteral(", label %1").arg(i);
            QVERIFY2(r.width() > 0 && r.height() > 0, qPrintable(label));
            QVERIFY2(r.left >= 0 && r.top >= 0 && r.right <= kovreport::figureWidth
                         && r.bottom <= kovreport::figureHeight,
                     qPrintable(label + u" leaves the frame"_s));
            for (std::size_t j = 0; j < i; ++j)
                QVERIFY2(!meet(r, d.labels[j]),
                         qPrintable(label + QStringLiteral(" over label %1").arg(j)));
            for (const FrameStroke &s : strokes)
                QVERIFY2(toRect(s, r) > s.halfWidth, qPrintable(label + u" over a stroke"_s));
            QVERIFY2(toRect(d.headCentre, r) > d.headRadius,
                     qPrintable(label + u" over the head"_s));
            QVERIFY2(!meet(r, d.object), qPrintable(label + u" over the load"_s));
        }
        const FramePoint hands = d.at(page.figure.hands);
        QVERIFY2(d.object.top > hands.y, qPrintable(where + u": load not below the hands"_s));
        for (const FrameStroke &limb : d.body)
            QVERIFY2(toRect(limb, d.object) > limb.halfWidth,
                     qPrintable(where + u": load over the body"_s));
        QVERIFY2(toRect(d.headCentre, d.object) > d.headRadius,
                 qPrintable(where + u": load over the head"_s));
    }
    QVERIFY(checked > 0);
}

} // namespace

QTEST_MAIN(FigureLayoutTest)
#include "figure_layout_test.moc"
