// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "report/report.hpp"

#include "case/face.hpp"
#include "report/photo_file.hpp"

#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kovreport {

namespace {

QString text(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

constexpr double paperWidth = 210; // mm, A4 portrait
constexpr double paperHeight = 297;
constexpr double margin = 15;
constexpr double contentWidth = paperWidth - 2 * margin;
constexpr double footerTop = paperHeight - margin + 4;

const QColor ink(0x20, 0x20, 0x20);
const QColor rule(0x90, 0x90, 0x90);
const QColor shade(0xEE, 0xEE, 0xEE);

// The sheet in millimetres, whatever the device: positions, sizes and fonts are converted at
// the last moment, so a PDF, a printer and the preview show the same page.
class Sheet
{
public:
    Sheet(QPainter &painter, const QRectF &paper)
        : p(painter), origin(paper.topLeft()), unit(paper.width() / paperWidth)
    {
    }

    QPainter &p;

    double device(double mm) const { return mm * unit; }
    double mm(double device) const { return device / unit; }
    QPointF at(double x, double y) const { return origin + QPointF(device(x), device(y)); }
    QRectF box(double x, double y, double w, double h) const
    {
        return QRectF(at(x, y), QSizeF(device(w), device(h)));
    }

    // The layout's family (Arial, which fontconfig turns into Liberation Sans), at a size in
    // points of the sheet.
    QFont font(double points, bool bold = false, bool italic = false) const
    {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(device(points * 25.4 / 72)))));
        f.setBold(bold);
        f.setItalic(italic);
        return f;
    }

    // Writes wrapped text into a column at once; returns the height it took, in mm.
    double write(double x, double y, double w, const QString &s, const QFont &f,
                 int flags = Qt::AlignLeft) const
    {
        if (s.isEmpty())
            return 0;
        p.setFont(f);
        const QRectF area = box(x, y, w, 1000);
        const int how = flags | Qt::TextWordWrap | Qt::AlignTop;
        QRectF used;
        p.drawText(area, how, s, &used);
        return used.height() / unit;
    }

    // The width of one line of text, in mm.
    double width(const QString &s, const QFont &f) const
    {
        return QFontMetricsF(f, p.device()).horizontalAdvance(s) / unit;
    }

    void line(double x1, double y1, double x2, double y2, const QColor &colour, double widthMm,
              Qt::PenStyle style = Qt::SolidLine) const
    {
        QPen pen(colour, device(widthMm), style, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawLine(at(x1, y1), at(x2, y2));
    }

private:
    QPointF origin;
    double unit; // device units per mm
};

// A text wrapped to a column's width, laid out once on the device it will be drawn on, so that
// measuring it and drawing it cost one layout. A word longer than the column is broken.
struct Wrapped
{
    std::shared_ptr<QTextLayout> layout;
    std::vector<double> tops; // of each line, mm from the text's top
    std::vector<double> heights;
    double height = 0;

    std::size_t lines() const { return tops.size(); }
};

Wrapped wrap(const Sheet &s, const QString &text, const QFont &font, double width,
             Qt::Alignment align = Qt::AlignLeft)
{
    Wrapped w;
    if (text.isEmpty())
        return w;
    // The lines a text was written in stay lines.
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    lines.replace(u'\n', QChar::LineSeparator);
    w.layout = std::make_shared<QTextLayout>(lines, font, s.p.device());
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    w.layout->setTextOption(option);
    w.layout->setCacheEnabled(true);
    const double leading = std::max(0.0, QFontMetricsF(font, s.p.device()).leading());
    double y = 0;
    w.layout->beginLayout();
    for (QTextLine line = w.layout->createLine(); line.isValid(); line = w.layout->createLine()) {
        line.setLineWidth(s.device(width));
        line.setPosition(QPointF(0, y));
        w.tops.push_back(s.mm(y));
        w.heights.push_back(s.mm(line.height()));
        y += line.height() + leading;
    }
    w.layout->endLayout();
    w.height = w.tops.empty() ? 0 : w.tops.back() + w.heights.back();
    return w;
}

// The height of a text's first `n` lines.
double firstLines(const Wrapped &w, std::size_t n)
{
    if (w.lines() <= n)
        return w.height;
    return w.tops[n - 1] + w.heights[n - 1];
}

// The content of a report laid out over as many pages as it takes: each page a list of
// drawings, made once and painted when its page is asked for. Text that reaches the page's
// foot goes on at the top of the next one, after the running head.
class Flow
{
public:
    using Drawing = std::function<void()>;

    Flow(const Sheet &sheet, double bottom) : s(sheet), bottom_(bottom) { pages_.emplace_back(); }

    const Sheet &s;
    double y = margin;

    // What heads every page after the first (the report's title, say).
    std::function<void(Flow &)> runningHead;

    int pages() const { return static_cast<int>(pages_.size()); }
    void paint(int index) const
    {
        for (const Drawing &d : pages_[static_cast<std::size_t>(index)])
            d();
    }

    void draw(Drawing drawing) { pages_.back().push_back(std::move(drawing)); }
    // How many drawings the flow holds, over all its pages.
    std::size_t drawings() const
    {
        std::size_t n = 0;
        for (const std::vector<Drawing> &page : pages_)
            n += page.size();
        return n;
    }
    double room() const { return bottom_ - y; }
    // What a page after the running head holds.
    double pageRoom() const { return bottom_ - top_; }
    bool atTop() const { return y <= top_ + 0.01; }

    void newPage()
    {
        pages_.emplace_back();
        y = margin;
        if (runningHead)
            runningHead(*this);
        top_ = y;
    }
    // Starts a new page unless `height` fits below (or the page is still empty).
    void keep(double height)
    {
        if (height > room() && !atTop())
            newPage();
    }

    // One line of a wrapped text, in `colour`, its top at (x, top).
    void drawLine(const Wrapped &w, std::size_t line, double x, double top, const QColor &colour)
    {
        draw([this, layout = w.layout, line, colour, at = s.at(x, top - w.tops[line])] {
            s.p.setPen(colour);
            layout->lineAt(static_cast<int>(line)).draw(&s.p, at);
        });
    }
    // A wrapped text whole, at a place of the current page that does not move the flow.
    void put(const Wrapped &w, double x, double top, const QColor &colour = ink)
    {
        for (std::size_t i = 0; i < w.lines(); ++i)
            drawLine(w, i, x, top + w.tops[i], colour);
    }
    // A paragraph at the flow's place, line by line over as many pages as it needs.
    void paragraph(const Wrapped &w, double x, const QColor &colour = ink)
    {
        for (std::size_t i = 0; i < w.lines(); ++i) {
            keep(w.heights[i]);
            drawLine(w, i, x, y, colour);
            y += i + 1 < w.lines() ? w.tops[i + 1] - w.tops[i] : w.heights[i];
        }
    }

private:
    std::vector<std::vector<Drawing>> pages_;
    double bottom_;
    double top_ = margin;
};

// A table: headings in bold on a shaded band, then rows, each as tall as its tallest cell, the
// headings again at the top of each page it goes on to.
void table(Flow &flow, double x, const std::vector<double> &widths,
           const std::vector<std::string> &headings,
           const std::vector<std::vector<std::string>> &rows, double points,
           const std::function<QColor(std::size_t row, std::size_t column)> &colourOf = {},
           std::optional<std::size_t> boldRow = std::nullopt)
{
    constexpr double pad = 0.8;
    const Sheet &s = flow.s;
    const QFont head = s.font(points, true);
    const QFont body = s.font(points);
    const QFont bold = s.font(points, true);
    double total = 0;
    for (const double w : widths)
        total += w;
    const auto laid = [&](const std::vector<std::string> &cells, const QFont &f) {
        std::vector<Wrapped> out;
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            out.push_back(wrap(s, text(cells[i]), f, widths[i] - 2 * pad));
        return out;
    };
    const auto heightOf = [](const std::vector<Wrapped> &cells) {
        double h = 0;
        for (const Wrapped &w : cells)
            h = std::max(h, w.height);
        return h + 2 * pad;
    };
    const std::vector<Wrapped> headCells = laid(headings, head);
    const double headHeight = heightOf(headCells);
    const auto heading = [&] {
        flow.draw([&s, band = s.box(x, flow.y, total, headHeight)] { s.p.fillRect(band, shade); });
        double left = x;
        for (std::size_t i = 0; i < headCells.size(); ++i) {
            flow.put(headCells[i], left + pad, flow.y + pad);
            left += widths[i];
        }
        flow.y += headHeight;
    };
    std::vector<std::vector<Wrapped>> bodyCells;
    bodyCells.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        bodyCells.push_back(laid(rows[r], boldRow == r ? bold : body));
    // The headings keep their first row with them.
    flow.keep(headHeight + (bodyCells.empty() ? 0 : heightOf(bodyCells.front())));
    heading();
    const auto ruleBelow = [&] {
        flow.draw([&s, x, total, at = flow.y] { s.line(x, at, x + total, at, rule, 0.15); });
    };
    for (std::size_t r = 0; r < bodyCells.size(); ++r) {
        const std::vector<Wrapped> &cells = bodyCells[r];
        const double h = heightOf(cells);
        if (h > flow.room() && h <= flow.pageRoom() - headHeight) {
            flow.newPage();
            heading();
        }
        if (h <= flow.room()) {
            double left = x;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                flow.put(cells[i], left + pad, flow.y + pad, colourOf ? colourOf(r, i) : ink);
                left += widths[i];
            }
            flow.y += h;
            ruleBelow();
            continue;
        }
        // A row taller than a page: its cells go on, line by line, on the next pages.
        std::vector<std::size_t> next(cells.size(), 0);
        for (;;) {
            const double room = flow.room() - 2 * pad;
            double used = 0;
            bool left = false;
            double column = x;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const Wrapped &w = cells[i];
                const double from = next[i] < w.lines() ? w.tops[next[i]] : 0;
                while (next[i] < w.lines() && w.tops[next[i]] - from + w.heights[next[i]] <= room) {
                    flow.drawLine(w, next[i], column + pad, flow.y + pad + w.tops[next[i]] - from,
                                  colourOf ? colourOf(r, i) : ink);
                    used = std::max(used, w.tops[next[i]] - from + w.heights[next[i]]);
                    ++next[i];
                }
                left = left || next[i] < w.lines();
                column += widths[i];
            }
            flow.y += used + 2 * pad;
            if (!left)
                break;
            flow.newPage();
            heading();
        }
        ruleBelow();
    }
}

const QColor forceColour(0x80, 0x20, 0x20);
constexpr double figureLabelPoints = 7.5;

// The figure's labels, in the order the layout places them.
std::array<QString, kovcore::figureLabelCount> figureLabels(const kovcore::ReportPage &page)
{
    return {QStringLiteral("L5/S1"), QString::fromUtf8("Compresión"), text(page.trunkLabel),
            text(page.armLabel),     text(page.forearmLabel),         text(page.objectLabel)};
}

} // namespace

kovcore::FigureDrawing figureDrawing(const QPaintDevice &device, const kovcore::ReportPage &page,
                                     double width, double height)
{
    // The labels measured in the device's own metrics, in mm of the sheet.
    const double unit = device.logicalDpiX() / 25.4;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(figureLabelPoints * 25.4 / 72 * unit))));
    const QFontMetricsF metrics(font, &device);
    std::array<kovcore::FigureSize, kovcore::figureLabelCount> sizes;
    const auto labels = figureLabels(page);
    for (std::size_t i = 0; i < labels.size(); ++i)
        sizes[i] = {metrics.horizontalAdvance(labels[i]) / unit, metrics.height() / unit};
    return kovcore::layOutFigure(page.figure, {width, height}, sizes);
}

namespace {

// The person in a box of the sheet, laid out by the core: the model's x forward to the right,
// y up, each label where the layout found it room.
void paintFigure(const Sheet &s, double left, double top, double width, double height,
                 const kovcore::ReportPage &page)
{
    QPainter &p = s.p;
    const kovcore::FigureDrawing d = figureDrawing(*p.device(), page, width, height);
    const auto at = [&](kovcore::FramePoint q) { return s.at(left + q.x, top + q.y); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const auto stroke = [&](const kovcore::FrameStroke &line, const QColor &colour,
                            Qt::PenStyle style = Qt::SolidLine) {
        p.setPen(QPen(colour, s.device(2 * line.halfWidth), style, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(at(line.from), at(line.to));
    };

    // The floor, and the reference verticals at the three joints, dashed, under the body.
    stroke(d.floor, rule);
    for (const kovcore::FrameStroke &vertical : d.verticals)
        stroke(vertical, rule, Qt::DashLine);

    // The body.
    const QColor body(0x3A, 0x3A, 0x3A);
    for (std::size_t i = 0; i < d.body.size(); ++i) {
        if (i == d.body.size() - 2) { // the head before the arm, which may cross it
            p.setPen(Qt::NoPen);
            p.setBrush(body);
            p.drawEllipse(at(d.headCentre), s.device(d.headRadius), s.device(d.headRadius));
        }
        stroke(d.body[i], body);
    }

    // The load hangs from the hands.
    stroke(d.strap, ink);
    p.setPen(QPen(ink, s.device(0.3)));
    p.setBrush(QColor(0xC8, 0xB0, 0x80));
    p.drawRect(QRectF(at({d.object.left, d.object.top}), at({d.object.right, d.object.bottom})));

    // The angles: an arc from each reference vertical to its segment. Qt's angles run
    // counter-clockwise from three o'clock in sixteenths of a degree.
    p.setPen(QPen(ink, s.device(0.25)));
    p.setBrush(Qt::NoBrush);
    for (const kovcore::FigureDrawing::Arc &arc : d.arcs) {
        const QPointF c = at(arc.centre);
        const double r = s.device(arc.radius);
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(arc.from * 16),
                  static_cast<int>(arc.span * 16));
    }

    // The compression force: the arrow leaves the disc the way the load presses it down.
    const QPointF disc = at(d.force.from);
    const QPointF tip = at(d.forceTip);
    const double length = std::hypot((tip - disc).x(), (tip - disc).y());
    if (length > 0) {
        const QPointF along = (tip - disc) / length;
        const QPointF across(-along.y(), along.x());
        const double head = s.device(2.6);
        p.setPen(QPen(forceColour, s.device(2 * d.force.halfWidth), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(disc, tip - along * head * 0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(forceColour);
        p.drawPolygon(QPolygonF({tip, tip - along * head + across * head * 0.45,
                                 tip - along * head - across * head * 0.45}));
    }

    // L5/S1 marked.
    p.setPen(QPen(Qt::white, s.device(0.3)));
    p.setBrush(forceColour);
    p.drawEllipse(disc, s.device(1.4), s.device(1.4));

    // Labels, as text, where the layout put them.
    p.setFont(s.font(figureLabelPoints));
    const auto labels = figureLabels(page);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        p.setPen(i == static_cast<std::size_t>(kovcore::FigureLabel::Force) ? forceColour : ink);
        const kovcore::FrameRect &r = d.labels[i];
        p.drawText(QRectF(at({r.left, r.top}), at({r.right, r.bottom})),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, labels[i]);
    }
    p.restore();
}

// The photo a page shows, read at most once while the file stays as it was: a print preview
// paints the page again and again, and a sheet's report may show one photo on many pages.
std::variant<Photo, QString> photoForPage(const QString &file)
{
    struct Read
    {
        QString file;
        qint64 size = -1;
        QDateTime modified;
        std::variant<Photo, QString> photo;
    };
    static std::optional<Read> last;
    const QFileInfo info(file);
    if (!last || last->file != file || last->size != info.size()
        || last->modified != info.lastModified())
        last = Read{file, info.size(), info.lastModified(), openPhoto(file, QSize(2400, 2400))};
    return last->photo;
}

// The photo the angles were measured on, cropped round the points placed on it, with its
// segments and points drawn over it, beside the line that names it. Scaled to about 150 dots
// an inch for its place, so that the page's JPEG stays small. A photo that is gone or has
// changed since is named and not shown.
void photoBand(Flow &flow, const kovcore::ReportPage &page)
{
    const Sheet &s = flow.s;
    const kovcore::PhotoRecord &kept = *page.photo;
    constexpr double height = 70; // mm
    constexpr double dotsPerMm = 150 / 25.4;
    const std::variant<Photo, QString> read = photoForPage(QString::fromStdString(kept.file));
    QString problem;
    if (const QString *why = std::get_if<QString>(&read))
        problem = *why;
    else if (std::get<Photo>(read).sha256.toStdString() != kept.sha256)
        problem = QString::fromUtf8("La foto ha cambiado desde que se midieron en ella los "
                                    "ángulos: no se muestra.");
    const Wrapped line = wrap(s, text(page.photoLine), s.font(8.5, true), contentWidth);
    if (!problem.isEmpty()) {
        const Wrapped why = wrap(s, problem, s.font(8.5), contentWidth);
        flow.keep(line.height + why.height + 2);
        flow.put(line, margin, flow.y);
        flow.y += line.height + 0.5;
        flow.put(why, margin, flow.y);
        flow.y += why.height + 4;
        return;
    }
    const Photo &photo = std::get<Photo>(read);
    const double toShown = double(photo.shown.width()) / photo.upright.width();
    std::vector<QPointF> placed;
    for (const std::optional<kovcore::ImagePoint> &p : kept.joints)
        if (p)
            placed.emplace_back(p->x * toShown, p->y * toShown);
    if (placed.empty())
        return;
    // The person round the points: their box and nearly half as much again about it, more
    // above, where the head is.
    QRectF around(placed.front(), QSizeF());
    for (const QPointF &p : placed)
        around |= QRectF(p, QSizeF(1, 1));
    const double grow = std::max(around.width(), around.height()) * 0.45 + 20;
    const QRect crop = around.adjusted(-grow, -1.6 * grow, grow, grow)
                           .toAlignedRect()
                           .intersected(photo.shown.rect());
    const double widthMm = std::min(contentWidth * 0.6, height * crop.width() / crop.height());
    const double heightMm = widthMm * crop.height() / crop.width();
    const QImage cropped
        = photo.shown.copy(crop).scaled(QSize(int(widthMm * dotsPerMm), int(heightMm * dotsPerMm)),
                                        Qt::KeepAspectRatio, Qt::SmoothTransformation);

    flow.keep(line.height + heightMm + 3);
    flow.put(line, margin, flow.y);
    flow.y += line.height + 1;
    const double top = flow.y;
    const double perPixel = widthMm / crop.width(); // mm a shown pixel
    std::vector<QPointF> marks;                     // in mm on the page
    for (const std::optional<kovcore::ImagePoint> &p : kept.joints)
        if (p)
            marks.emplace_back(margin + (p->x * toShown - crop.x()) * perPixel,
                               top + (p->y * toShown - crop.y()) * perPixel);
    const bool allFour = marks.size() == kept.joints.size();
    flow.draw([&s, cropped, marks, allFour, top, widthMm, heightMm] {
        QPainter &p = s.p;
        p.drawImage(s.box(margin, top, widthMm, heightMm), cropped);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        if (allFour) {
            QPolygonF body;
            for (const QPointF &m : marks)
                body << s.at(m.x(), m.y());
            p.setPen(QPen(QColor(0, 0, 0, 150), s.device(1.1), Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.drawPolyline(body);
            p.setPen(QPen(QColor(0xFF, 0xE0, 0x40), s.device(0.55), Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.drawPolyline(body);
        }
        p.setPen(QPen(Qt::black, s.device(0.2)));
        p.setBrush(QColor(0xE0, 0x30, 0x30));
        for (const QPointF &m : marks)
            p.drawEllipse(s.at(m.x(), m.y()), s.device(0.9), s.device(0.9));
        p.restore();
    });
    flow.y = top + heightMm + 4;
}

void paintFooter(const Sheet &s, const QString &footer)
{
    s.line(margin, footerTop - 1.5, paperWidth - margin, footerTop - 1.5, rule, 0.2);
    s.p.setPen(ink);
    s.write(margin, footerTop, contentWidth, footer, s.font(8), Qt::AlignHCenter);
}

const QColor safeColour(0, 0, 128);
const QColor unsafeColour(128, 0, 0);
// A verdict not to be taken as it stands is greyed as the form greys it.
const QColor greyedColour = QColor::fromRgb(kovcase::colour(kovcase::Colour::GreyedVerdict));

QColor colourOf(kovcore::Standing standing)
{
    switch (standing) {
    case kovcore::Standing::Safe:
        return safeColour;
    case kovcore::Standing::Dangerous:
        return unsafeColour;
    case kovcore::Standing::Incomplete:
        break;
    }
    return greyedColour;
}

// Each section of the page laid out at the flow's place, in kovcore::reportSections' order:
// the first page's heading, details, figure and result, photo and criteria; then the versions,
// the method, the observations and the measures, which go on over further pages as they need.

// Title and date.
void layOutHeading(Flow &flow, const kovcore::ReportPage &page)
{
    const Sheet &s = flow.s;
    flow.put(wrap(s, text(page.title), s.font(15, true), contentWidth - 40), margin, flow.y);
    flow.put(wrap(s, text(page.date), s.font(10), 40, Qt::AlignRight), paperWidth - margin - 40,
             flow.y + 1.5);
    flow.y += 7.5;
    flow.put(wrap(s, text(page.frame), s.font(9), contentWidth), margin, flow.y);
    flow.y += 4.5;
    flow.draw([&s, at = flow.y] { s.line(margin, at, paperWidth - margin, at, ink, 0.35); });
    flow.y += 2.5;

    // Later pages say whose they are.
    flow.runningHead = [&s, head = text(page.title + (page.date.empty() ? "" : " — " + page.date))
                                   + QStringLiteral(" (continuación)")](Flow &f) {
        f.put(wrap(s, head, s.font(8, false, true), contentWidth), margin, f.y);
        f.y += 4.5;
        f.draw([&s, at = f.y] { s.line(margin, at, paperWidth - margin, at, rule, 0.2); });
        f.y += 3;
    };
}

// The details in two columns, row beside row.
void layOutDetails(Flow &flow, const kovcore::ReportPage &page)
{
    const Sheet &s = flow.s;
    constexpr double labelWidth = 41;
    const double half = contentWidth / 2;
    const std::size_t detailRows = std::max(page.detailsLeft.size(), page.detailsRight.size());
    for (std::size_t i = 0; i < detailRows; ++i) {
        double h = 4.6;
        std::vector<std::pair<Wrapped, double>> cells;
        for (const auto &[list, x] : {std::pair{&page.detailsLeft, margin},
                                      std::pair{&page.detailsRight, margin + half + 3}}) {
            if (i >= list->size())
                continue;
            const kovcore::LabelledText &item = (*list)[i];
            cells.emplace_back(
                wrap(s, text(item.label) + QStringLiteral(":"), s.font(9, true), labelWidth), x);
            cells.emplace_back(wrap(s, text(item.text), s.font(9), half - 3 - labelWidth),
                               x + labelWidth);
            h = std::max(h, cells.back().first.height + 0.6);
        }
        flow.keep(h);
        for (const auto &[w, x] : cells)
            flow.put(w, x, flow.y);
        flow.y += h;
    }
    flow.y += 1.5;
    flow.draw([&s, at = flow.y] { s.line(margin, at, paperWidth - margin, at, rule, 0.2); });
    flow.y += 3;
}

// The figure on the left, the values and the result on the right, kept together.
void layOutResult(Flow &flow, const kovcore::ReportPage &page)
{
    const Sheet &s = flow.s;
    const double right = margin + figureWidth + 4;
    const double rightWidth = paperWidth - margin - right;
    std::vector<Wrapped> result;
    const auto add = [&](const std::string &t, const QFont &f) {
        result.push_back(wrap(s, text(t), f, rightWidth));
    };
    add("Fuerza de compresión en L5/S1", s.font(9, true));
    add(page.force, s.font(24, true));
    add(page.newtons, s.font(14, true));
    add(page.verdict, s.font(13, true));
    add(page.incompleteNote, s.font(9, true));
    add(page.margin, s.font(9));
    add(page.heaviest, s.font(9));
    const double gaps[] = {5, 0, 1.5, 1, 0.5, 0.5, 0};
    double resultHeight = 5;
    for (std::size_t i = 0; i < result.size(); ++i)
        if (result[i].lines() > 0)
            resultHeight += (i == 0 ? 0 : result[i].height) + gaps[i];
    // The values table laid out on a sheet of its own, then drawn in its place beside the figure.
    std::vector<std::vector<std::string>> values;
    for (const kovcore::ReportPage::ValueRow &row : page.values)
        values.push_back({row.name, row.typed, row.used, row.note});
    const auto side = std::make_shared<Flow>(s, paperHeight);
    side->y = 0;
    table(*side, right, {34, 15, 13, rightWidth - 62}, page.valueHeadings, values, 8);
    const double bandHeight = std::max(figureHeight, side->y + resultHeight);
    flow.keep(bandHeight);
    const double bandTop = flow.y;
    if (page.figureMissing.empty())
        flow.draw([&s, &page, bandTop] {
            paintFigure(s, margin, bandTop, figureWidth, figureHeight, page);
        });
    else {
        // No person drawn from values never given: a plain frame that says why.
        flow.draw([&s, bandTop] {
            s.p.setPen(QPen(rule, s.device(0.3)));
            s.p.setBrush(Qt::NoBrush);
            s.p.drawRect(s.box(margin, bandTop, figureWidth, figureHeight));
        });
        const Wrapped why
            = wrap(s, text(page.figureMissing), s.font(9), figureWidth - 12, Qt::AlignHCenter);
        flow.put(why, margin + 6, bandTop + (figureHeight - why.height) / 2);
    }
    flow.draw([&s, side, bandTop] {
        s.p.save();
        s.p.translate(0, s.device(bandTop));
        side->paint(0);
        s.p.restore();
    });
    double ry = bandTop + side->y + 5;
    const kovcore::Colour c = page.verdictColour;
    const QColor verdictColour = page.standing == kovcore::Standing::Incomplete
                                     ? greyedColour
                                     : QColor(c.red, c.green, c.blue);
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i].lines() == 0)
            continue;
        flow.put(result[i], right, ry, i == 3 ? verdictColour : ink);
        ry += result[i].height + gaps[i];
    }
    flow.y = bandTop + bandHeight + 4;
}

void layOutPhoto(Flow &flow, const kovcore::ReportPage &page)
{
    if (page.photo)
        photoBand(flow, page);
}

// The criteria, the force beside each in its own unit.
void layOutCriteria(Flow &flow, const kovcore::ReportPage &page)
{
    const Sheet &s = flow.s;
    std::vector<std::vector<std::string>> criteria;
    for (const kovcore::ReportPage::CriterionRow &row : page.criteria)
        criteria.push_back({row.name, row.limit, row.source, row.thisCase});
    table(flow, margin, {42, 18, 72, contentWidth - 132}, page.criterionHeadings, criteria, 8,
          [&](std::size_t r, std::size_t column) {
              return column == 3 ? colourOf(page.criteria[r].standing) : ink;
          });
    flow.y += 1.5;
    flow.paragraph(wrap(s, text(page.stricter), s.font(8.5, false, true), contentWidth), margin);
    flow.y += 1;
    flow.paragraph(wrap(s, text(page.nioshZone), s.font(8.5), contentWidth), margin);
    flow.y += 4;
}

// A section's title, kept on the page with what follows it.
void title(Flow &flow, const std::string &t, double points, double after, double keepWith)
{
    const Wrapped w = wrap(flow.s, text(t), flow.s.font(points, true), contentWidth);
    flow.keep(w.height + after + keepWith);
    flow.put(w, margin, flow.y);
    flow.y += after;
}

// Versions of the task, oldest first.
void layOutVersions(Flow &flow, const kovcore::ReportPage &page)
{
    const Sheet &s = flow.s;
    if (!page.versions.empty()) {
        title(flow, page.versionsTitle, 10, 5.5, 10);
        // Each column as wide as its widest cell or the longest word of its heading (the
        // headings wrap), the change in force taking what is left.
        constexpr double versionsPoints = 7;
        const QFont head = s.font(versionsPoints, true);
        const QFont body = s.font(versionsPoints);
        std::vector<double> widths;
        double used = 0;
        for (std::size_t column = 0; column + 1 < page.versionHeadings.size(); ++column) {
            double w = 0;
            for (const QString &word :
                 text(page.versionHeadings[column]).split(u' ', Qt::SkipEmptyParts))
                w = std::max(w, s.width(word, head));
            for (const std::vector<std::string> &row : page.versions)
                if (column < row.size())
                    w = std::max(w, s.width(text(row[column]), body));
            widths.push_back(std::ceil(w + 2.4));
            used += widths.back();
        }
        widths.push_back(contentWidth - used);
        table(
            flow, margin, widths, page.versionHeadings, page.versions, versionsPoints,
            [&](std::size_t r, std::size_t column) {
                if (column != page.versionVerdictColumn || r >= page.versionStanding.size())
                    return ink;
                return colourOf(page.versionStanding[r]);
            },
            page.shownVersion);
        flow.y += 1;
        const Wrapped note
            = wrap(s, text(page.versionsNote), s.font(7.5, false, true), contentWidth);
        flow.paragraph(note, margin);
        flow.y += 3;
    }
}

// A paragraph under its title, whole, over as many pages as it takes.
void paragraph(Flow &flow, const std::string &heading, const std::string &body, double points)
{
    if (body.empty())
        return;
    const Wrapped w = wrap(flow.s, text(body), flow.s.font(points), contentWidth);
    title(flow, heading, 9.5, 4.8, firstLines(w, 2));
    flow.paragraph(w, margin);
    flow.y += 3;
}

void layOutMethod(Flow &flow, const kovcore::ReportPage &page)
{
    paragraph(flow, page.methodTitle, page.method, 8);
}

void layOutParagraphs(Flow &flow, const kovcore::ReportPage &page)
{
    for (const kovcore::LabelledText &item : page.detailParagraphs)
        paragraph(flow, item.label, item.text, 8.5);
}

void layOutMeasures(Flow &flow, const kovcore::ReportPage &page)
{
    if (!page.measureRows.empty()) {
        std::vector<std::string> headings;
        for (const kovcore::LabelledText &column : page.measureColumns)
            headings.push_back(column.label);
        std::vector<double> widths{contentWidth - 18 - 45 - 22, 18, 45, 22};
        widths.resize(headings.size(), 20);
        table(flow, margin, widths, headings, page.measureRows, 8.5);
        flow.y += 3;
    }
}

void layOutSection(Flow &flow, const kovcore::ReportPage &page, kovcore::ReportSection section)
{
    switch (section) {
    case kovcore::ReportSection::Heading:
        return layOutHeading(flow, page);
    case kovcore::ReportSection::Details:
        return layOutDetails(flow, page);
    case kovcore::ReportSection::Result:
        return layOutResult(flow, page);
    case kovcore::ReportSection::Photo:
        return layOutPhoto(flow, page);
    case kovcore::ReportSection::Criteria:
        return layOutCriteria(flow, page);
    case kovcore::ReportSection::Versions:
        return layOutVersions(flow, page);
    case kovcore::ReportSection::Method:
        return layOutMethod(flow, page);
    case kovcore::ReportSection::Paragraphs:
        return layOutParagraphs(flow, page);
    case kovcore::ReportSection::Measures:
        return layOutMeasures(flow, page);
    }
}

// The whole case laid out, section by section, and the signature at the foot of the last page.
// Returns the sections that put something on the page, in order.
std::vector<kovcore::ReportSection> layOutCase(Flow &flow, const kovcore::ReportPage &page)
{
    std::vector<kovcore::ReportSection> laid;
    for (const kovcore::ReportSectionRule &each : kovcore::reportSections) {
        const std::size_t before = flow.drawings();
        layOutSection(flow, page, each.section);
        if (flow.drawings() > before)
            laid.push_back(each.section);
    }

    // The signature line at the foot of the last page, the evaluator's name under it; on a page
    // of its own only when the text reaches the foot.
    const Sheet &s = flow.s;
    const Wrapped signature = wrap(s, text(page.signature), s.font(8), 75, Qt::AlignHCenter);
    const double top = footerTop - 4 - 13 - signature.height;
    if (flow.y + 2 > top)
        flow.newPage();
    constexpr double signLeft = paperWidth - margin - 75;
    flow.draw([&s, top] { s.line(signLeft, top + 12, paperWidth - margin, top + 12, ink, 0.25); });
    flow.put(signature, signLeft, top + 13);
    return laid;
}

} // namespace

QString fileNameFrom(const QString &text)
{
    QString name = text;
    for (QChar &c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'-';
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'.'))
        name.chop(1);
    return name;
}

QString programVersion()
{
    return QStringLiteral(KOV_VERSION);
}

struct CasePages::Plan
{
    Plan(QPainter &painter, const QRectF &paper, const kovcore::ReportPage &page)
        : sheet(painter, paper), content(page), flow(sheet, footerTop - 4)
    {
    }
    Sheet sheet;
    kovcore::ReportPage content; // the drawings refer to it
    Flow flow;
    std::vector<kovcore::ReportSection> sections;
};

CasePages::CasePages(QPainter &painter, const QRectF &paper, const kovcore::ReportPage &page)
    : plan(std::make_unique<Plan>(painter, paper, page))
{
    plan->sections = layOutCase(plan->flow, plan->content);
}

const std::vector<kovcore::ReportSection> &CasePages::sections() const
{
    return plan->sections;
}

CasePages::~CasePages() = default;

int CasePages::count() const
{
    return plan->flow.pages();
}

void CasePages::paint(int index, const QString &footer) const
{
    QPainter &painter = plan->sheet.p;
    painter.save();
    painter.setPen(ink);
    plan->flow.paint(index);
    paintFooter(plan->sheet, footer);
    painter.restore();
}

int casePageCount(QPainter &painter, const QRectF &paper, const kovcore::ReportPage &page)
{
    return CasePages(painter, paper, page).count();
}

void paintCase(QPagedPaintDevice &device, QPainter &painter, const QRectF &paper,
               const kovcore::ReportPage &page)
{
    const CasePages pages(painter, paper, page);
    const std::string version = programVersion().toStdString();
    for (int i = 0; i < pages.count(); ++i) {
        if (i > 0)
            device.newPage();
        pages.paint(i, text(kovcore::footerText(version, i + 1, pages.count())));
    }
}

Written writeCasePdf(const QString &path, const kovcore::ReportPage &page)
{
    return writePdf(path, text(page.title),
                    [&](QPagedPaintDevice &device, QPainter &painter, const QRectF &paper) {
                        paintCase(device, painter, paper, page);
                    });
}

void paintSummaryPage(QPainter &painter, const QRectF &paper, const kovcore::SummaryPage &page,
                      const QString &footer)
{
    const Sheet s(painter, paper);
    painter.save();
    painter.setPen(ink);
    Flow flow(s, footerTop - 4);
    flow.put(wrap(s, text(page.title), s.font(14, true), contentWidth), margin, flow.y);
    flow.y += 8;
    flow.put(wrap(s, text(page.subtitle), s.font(9), contentWidth), margin, flow.y);
    flow.y += 5;
    if (!page.details.empty()) {
        QString who;
        for (const kovcore::LabelledText &item : page.details)
            who += (who.isEmpty() ? QString() : QStringLiteral("   ·   ")) + text(item.label)
                   + QStringLiteral(": ") + text(item.text);
        const Wrapped w = wrap(s, who, s.font(9), contentWidth);
        flow.put(w, margin, flow.y);
        flow.y += w.height + 1;
    }
    flow.draw([&s, at = flow.y] { s.line(margin, at, paperWidth - margin, at, ink, 0.35); });
    flow.y += 3;
    // One line a task and a problem, so that a page holds summaryRowsPerPage of them: a long
    // name is cut short here and stands whole on its task's page.
    constexpr double points = 8.5;
    const QFontMetricsF metrics(s.font(points), painter.device());
    const auto oneLine = [&](const std::string &line, double widthMm) {
        return metrics.elidedText(text(line), Qt::ElideRight, s.device(widthMm)).toStdString();
    };
    std::vector<std::vector<std::string>> rows = page.rows;
    for (std::vector<std::string> &row : rows)
        row[0] = oneLine(row[0], 60 - 2);
    if (!rows.empty()) {
        table(flow, margin, {60, 20, 25, 22, 28, contentWidth - 155}, page.headings, rows, 8.5,
              [&](std::size_t r, std::size_t column) {
                  return column == 3 ? (page.rowSafe[r] ? safeColour : unsafeColour) : ink;
              });
        flow.y += 5;
    }
    if (!page.problems.empty()) {
        flow.put(wrap(s, text(page.problemsTitle), s.font(10, true), contentWidth), margin, flow.y);
        flow.y += 5.5;
        for (const std::string &problem : page.problems) {
            const Wrapped w
                = wrap(s, text(oneLine(problem, contentWidth)), s.font(points), contentWidth);
            flow.put(w, margin, flow.y);
            flow.y += w.height + 1;
            if (flow.y > footerTop - 8)
                break; // the caller gives each page no more lines than summaryRowsPerPage
        }
    }
    flow.paint(0);
    paintFooter(s, footer);
    painter.restore();
}

namespace {

// Hands every write on to the file and counts what the file took. Qt's file device can take a
// short write (a full disk, a file size limit) for a whole one and report no error; the PDF
// writer does not look either. So each write is checked here, and the file's size at the end.
class CheckedWrites : public QIODevice
{
public:
    explicit CheckedWrites(QSaveFile &target) : file(target) { open(QIODevice::WriteOnly); }

    bool failed = false;
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failed)
            return -1;
        if (file.write(data, size) != size) {
            failed = true;
            return -1;
        }
        written += size;
        return size;
    }

private:
    QSaveFile &file;
};

} // namespace

Written writeWhole(const QString &path, const std::function<Written(QIODevice &)> &produce)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return kovcore::unexpected(file.errorString());
    CheckedWrites checked(file);
    Written written = produce(checked);
    if (written
        && (checked.failed || file.error() != QFileDevice::NoError
            || file.size() != checked.written))
        written
            = kovcore::unexpected(file.error() != QFileDevice::NoError
                                      ? file.errorString()
                                      : QStringLiteral("no se pudo escribir todo (¿disco lleno?)"));
    if (!written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return kovcore::unexpected(file.errorString());
    return {};
}

Written writePdfInto(QIODevice &device, const QString &title, const DocumentPainter &paint)
{
    QPdfWriter writer(&device);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(1200);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("kov ") + programVersion());
    QPainter painter;
    if (!painter.begin(&writer))
        return kovcore::unexpected(QStringLiteral("no se pudo empezar el PDF"));
    paint(writer, painter, QRectF(0, 0, writer.width(), writer.height()));
    painter.end();
    return {};
}

Written writePdf(const QString &path, const QString &title, const DocumentPainter &paint)
{
    return writeWhole(path, [&](QIODevice &device) { return writePdfInto(device, title, paint); });
}

Written writePdf(const QString &path, const QString &title, int pages,
                 const PagePainter &paintPage)
{
    return writePdf(path, title,
                    [&](QPagedPaintDevice &device, QPainter &painter, const QRectF &paper) {
                        for (int i = 0; i < pages; ++i) {
                            if (i > 0)
                                device.newPage();
                            paintPage(painter, paper, i);
                        }
                    });
}

} // namespace kovreport
