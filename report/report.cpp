// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "report/report.hpp"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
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

    // Writes wrapped text into a column; returns the height it took, in mm.
    double write(double x, double y, double w, const QString &s, const QFont &f,
                 int flags = Qt::AlignLeft, double maxHeight = 1000) const
    {
        if (s.isEmpty())
            return 0;
        p.setFont(f);
        const QRectF area = box(x, y, w, maxHeight);
        const int how = flags | Qt::TextWordWrap | Qt::AlignTop;
        const QRectF needed = p.boundingRect(area, how, s);
        const double height = std::min(needed.height() / unit, maxHeight);
        p.drawText(box(x, y, w, height), how, s);
        return height;
    }

    double height(double w, const QString &s, const QFont &f) const
    {
        if (s.isEmpty())
            return 0;
        p.setFont(f);
        return p.boundingRect(box(0, 0, w, 1000), Qt::TextWordWrap | Qt::AlignTop, s).height()
               / unit;
    }

    // The width of one line of text, in mm.
    double width(const QString &s, const QFont &f) const
    {
        p.setFont(f);
        return p.boundingRect(box(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, s).width()
               / unit;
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

// A table: headings in bold on a shaded band, then rows, each as tall as its tallest cell.
// Returns the height it took.
double table(const Sheet &s, double x, double y, const std::vector<double> &widths,
             const std::vector<std::string> &headings,
             const std::vector<std::vector<std::string>> &rows, double points,
             const std::function<QColor(std::size_t row, std::size_t column)> &colourOf = {})
{
    constexpr double pad = 0.8;
    const QFont head = s.font(points, true);
    const QFont body = s.font(points);
    const double total = [&] {
        double w = 0;
        for (double c : widths)
            w += c;
        return w;
    }();
    const auto rowHeight = [&](const std::vector<std::string> &cells, const QFont &f) {
        double h = 0;
        for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i)
            h = std::max(h, s.height(widths[i] - 2 * pad, text(cells[i]), f));
        return h + 2 * pad;
    };

    double top = y;
    const double headHeight = rowHeight(headings, head);
    s.p.fillRect(s.box(x, top, total, headHeight), shade);
    double left = x;
    s.p.setPen(ink);
    for (std::size_t i = 0; i < headings.size(); ++i) {
        s.write(left + pad, top + pad, widths[i] - 2 * pad, text(headings[i]), head);
        left += widths[i];
    }
    top += headHeight;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double h = rowHeight(rows[r], body);
        left = x;
        for (std::size_t i = 0; i < rows[r].size() && i < widths.size(); ++i) {
            s.p.setPen(colourOf ? colourOf(r, i) : ink);
            s.write(left + pad, top + pad, widths[i] - 2 * pad, text(rows[r][i]), body);
            left += widths[i];
        }
        top += h;
        s.line(x, top, x + total, top, rule, 0.15);
    }
    return top - y;
}

// The person, in a box of the sheet, at a scale fixed by the stature so that two versions of a
// task are drawn alike: the model's x forward to the right, y up.
void paintFigure(const Sheet &s, double left, double top, double width, double height,
                 const kovcore::ReportPage &page)
{
    const kovcore::PostureFigure &f = page.figure;
    const double S = f.stature > 0 ? f.stature : 1.0;
    // Fitted to the person's own extent, with room for the labels around it.
    double minX = f.heel.x, maxX = f.toes.x, minY = f.floor, maxY = f.headCentre.y + f.headRadius;
    for (const kovcore::FigurePoint q :
         {f.shoulder, f.elbow, f.hands, f.neck,
          kovcore::FigurePoint{f.hands.x + 0.05 * S, f.hands.y - 0.1 * S},
          kovcore::FigurePoint{f.headCentre.x - f.headRadius, f.headCentre.y}}) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    minX -= 0.2 * S;  // the trunk's label and the force arrow behind the disc
    maxX += 0.22 * S; // the object's and the forearm's labels
    maxY += 0.04 * S;
    const double scale = std::min(width / (maxX - minX), height / (maxY - minY));
    const double originX = left + (width - (maxX - minX) * scale) / 2 - minX * scale;
    const double originY = top + (height - (maxY - minY) * scale) / 2 + maxY * scale;
    const auto at = [&](kovcore::FigurePoint q) {
        return s.at(originX + q.x * scale, originY - q.y * scale);
    };
    const auto mm = [&](double metres) { return s.device(metres * scale); };
    QPainter &p = s.p;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // The floor.
    p.setPen(QPen(rule, s.device(0.3)));
    p.drawLine(at({minX + 0.05 * S, f.floor}), at({maxX - 0.05 * S, f.floor}));

    // Reference verticals at the three joints, dashed, under the body.
    QPen dashed(rule, s.device(0.25), Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(at(f.l5s1), at({f.l5s1.x, f.l5s1.y + 0.3 * S}));
    p.drawLine(at(f.shoulder), at({f.shoulder.x, f.shoulder.y - 0.15 * S}));
    p.drawLine(at(f.elbow), at({f.elbow.x, f.elbow.y - 0.12 * S}));

    // The body.
    const QColor body(0x3A, 0x3A, 0x3A);
    const auto limb = [&](std::initializer_list<kovcore::FigurePoint> points, double thick) {
        QPainterPath path;
        bool first = true;
        for (const kovcore::FigurePoint &q : points) {
            if (first)
                path.moveTo(at(q));
            else
                path.lineTo(at(q));
            first = false;
        }
        p.setPen(QPen(body, mm(thick * S), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    limb({f.l5s1, f.knee, f.ankle, f.heel, f.toes}, 0.045);
    limb({f.l5s1, f.neck}, 0.075);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(at(f.headCentre), mm(f.headRadius), mm(f.headRadius));
    limb({f.shoulder, f.elbow}, 0.035);
    limb({f.elbow, f.hands}, 0.03);

    // The object hangs from the hands.
    const double side = 0.09 * S;
    const QRectF object(at({f.hands.x - side / 2, f.hands.y}),
                        at({f.hands.x + side / 2, f.hands.y - side}));
    p.setPen(QPen(ink, s.device(0.3)));
    p.setBrush(QColor(0xC8, 0xB0, 0x80));
    p.drawRect(object.normalized());

    // The angles: an arc from each reference vertical to its segment. Qt's angles run
    // counter-clockwise from three o'clock in sixteenths of a degree.
    const auto arc = [&](kovcore::FigurePoint centre, double radius, double from, double span) {
        p.setPen(QPen(ink, s.device(0.25)));
        p.setBrush(Qt::NoBrush);
        const QPointF c = at(centre);
        const double r = mm(radius);
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(from * 16),
                  static_cast<int>(span * 16));
    };
    arc(f.l5s1, 0.12 * S, 90, -f.trunkAngle);
    arc(f.shoulder, 0.08 * S, -90, f.armAngle);
    arc(f.elbow, 0.07 * S, -90, f.forearmAngle);

    // The compression force: the arrow leaves the disc the way the load presses it down.
    const kovcore::FigurePoint tail{f.l5s1.x + f.forceDirection.x * 0.3 * S,
                                    f.l5s1.y + f.forceDirection.y * 0.3 * S};
    const QColor arrow(0x80, 0x20, 0x20);
    const QPointF disc = at(f.l5s1);
    const QPointF tip = at(tail);
    const QPointF along = (tip - disc) / std::hypot((tip - disc).x(), (tip - disc).y());
    const QPointF across(-along.y(), along.x());
    const double head = s.device(2.6);
    p.setPen(QPen(arrow, s.device(0.7), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(disc, tip - along * head * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    p.drawPolygon(QPolygonF({tip, tip - along * head + across * head * 0.45,
                             tip - along * head - across * head * 0.45}));

    // L5/S1 marked.
    p.setPen(QPen(Qt::white, s.device(0.3)));
    p.setBrush(arrow);
    p.drawEllipse(disc, s.device(1.4), s.device(1.4));
    p.restore();

    // Labels, as text, beside their joints.
    const QFont label = s.font(7.5);
    const auto labelAt
        = [&](kovcore::FigurePoint q, double dx, double dy, const std::string &t, int align) {
              const double x = originX + q.x * scale + dx;
              const double y = originY - q.y * scale + dy;
              const double w = 30;
              const double lx = align == Qt::AlignRight ? x - w : x;
              p.setPen(ink);
              s.write(lx, y, w, text(t), label, align);
          };
    const kovcore::FigurePoint upperMiddle{(f.shoulder.x + f.elbow.x) / 2,
                                           (f.shoulder.y + f.elbow.y) / 2};
    labelAt(f.l5s1, -2.5, -0.8, "L5/S1", Qt::AlignRight);
    labelAt(f.l5s1, -3.0, -8.0, page.trunkLabel, Qt::AlignRight);
    labelAt(upperMiddle, 2.0, -1.5, page.armLabel, Qt::AlignLeft);
    labelAt(f.elbow, 2.0, 7.5, page.forearmLabel, Qt::AlignRight);
    labelAt({f.hands.x + side / 2, f.hands.y - side / 2}, 1.5, -1.6, page.objectLabel,
            Qt::AlignLeft);
    p.setPen(arrow);
    labelAt(tail, -1.5, -1.0, "Compresión", Qt::AlignRight);
}

void paintFooter(const Sheet &s, const QString &footer)
{
    s.line(margin, footerTop - 1.5, paperWidth - margin, footerTop - 1.5, rule, 0.2);
    s.p.setPen(ink);
    s.write(margin, footerTop, contentWidth, footer, s.font(8), Qt::AlignHCenter);
}

} // namespace

QString programVersion()
{
    return QStringLiteral(KOV_VERSION);
}

void paintCasePage(QPainter &painter, const QRectF &paper, const kovcore::ReportPage &page,
                   const QString &footer)
{
    const Sheet s(painter, paper);
    painter.save();
    painter.setPen(ink);

    // Title and date.
    double y = margin;
    s.write(margin, y, contentWidth - 40, text(page.title), s.font(15, true));
    s.write(paperWidth - margin - 40, y + 1.5, 40, text(page.date), s.font(10), Qt::AlignRight);
    y += 9;
    s.line(margin, y, paperWidth - margin, y, ink, 0.35);
    y += 2.5;

    // The details in two columns.
    const auto details = [&](double x, double w, const std::vector<kovcore::LabelledText> &list) {
        double top = y;
        for (const kovcore::LabelledText &item : list) {
            painter.setPen(ink);
            const double labelWidth = 38; // a value takes up to three lines
            s.write(x, top, labelWidth, text(item.label) + QStringLiteral(":"), s.font(9, true));
            const double h = s.write(x + labelWidth, top, w - labelWidth, text(item.text),
                                     s.font(9), Qt::AlignLeft, 14);
            top += std::max(4.6, h + 0.6);
        }
        return top;
    };
    const double half = contentWidth / 2;
    y = std::max(details(margin, half - 3, page.detailsLeft),
                 details(margin + half + 3, half - 3, page.detailsRight));
    y += 1.5;
    s.line(margin, y, paperWidth - margin, y, rule, 0.2);
    y += 3;

    // The figure on the left, the values and the result on the right.
    const double figureWidth = 72;
    const double bandTop = y;
    paintFigure(s, margin, bandTop, figureWidth, 96, page);

    const double right = margin + figureWidth + 4;
    const double rightWidth = paperWidth - margin - right;
    std::vector<std::vector<std::string>> values;
    for (const kovcore::ReportPage::ValueRow &row : page.values)
        values.push_back({row.name, row.typed, row.used, row.note});
    double ry = bandTop;
    ry += table(s, right, ry, {34, 15, 13, rightWidth - 62}, page.valueHeadings, values, 8);
    ry += 5;

    painter.setPen(ink);
    s.write(right, ry, rightWidth, QStringLiteral("Fuerza de compresión en L5/S1"),
            s.font(9, true));
    ry += 5;
    ry += s.write(right, ry, rightWidth, text(page.force), s.font(24, true));
    ry += s.write(right, ry, rightWidth, text(page.newtons), s.font(14, true)) + 1.5;
    const kovcore::Colour c = page.verdictColour;
    painter.setPen(QColor(c.red, c.green, c.blue));
    ry += s.write(right, ry, rightWidth, text(page.verdict), s.font(13, true)) + 1;
    painter.setPen(ink);
    ry += s.write(right, ry, rightWidth, text(page.margin), s.font(9)) + 0.5;
    ry += s.write(right, ry, rightWidth, text(page.heaviest), s.font(9));

    y = std::max(bandTop + 96, ry) + 4;

    // The criteria, the force beside each in its own unit.
    std::vector<std::vector<std::string>> criteria;
    for (const kovcore::ReportPage::CriterionRow &row : page.criteria)
        criteria.push_back({row.name, row.limit, row.source, row.thisCase});
    const QColor safe(0, 0, 128), unsafe(128, 0, 0);
    y += table(s, margin, y, {42, 18, 72, contentWidth - 132}, page.criterionHeadings, criteria, 8,
               [&](std::size_t r, std::size_t column) {
                   return column == 3 ? (page.criteria[r].safe ? safe : unsafe) : ink;
               });
    y += 1.5;
    painter.setPen(ink);
    y += s.write(margin, y, contentWidth, text(page.stricter), s.font(8.5, false, true)) + 4;

    // Versions of the task, oldest first.
    if (!page.versions.empty()) {
        s.write(margin, y, contentWidth, text(page.versionsTitle), s.font(10, true));
        y += 5.5;
        constexpr double versionsPoints = 7;
        const QFont head = s.font(versionsPoints, true);
        std::vector<double> widths;
        std::vector<std::string> headings;
        double used = 0;
        for (const kovcore::TableColumn &column : page.versionColumns) {
            headings.push_back(column.heading);
            double w = column.mm;
            if (column.width == kovcore::TableColumn::Width::OfHeading)
                w = std::max(column.mm, std::ceil(s.width(text(column.heading), head)) + 2);
            widths.push_back(w);
            used += w;
        }
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (page.versionColumns[i].width == kovcore::TableColumn::Width::Rest)
                widths[i] = std::max(0.0, contentWidth - used);
        y += table(s, margin, y, widths, headings, page.versions, versionsPoints);
        if (!page.versionsNote.empty()) {
            painter.setPen(ink);
            y += 1
                 + s.write(margin, y + 1, contentWidth, text(page.versionsNote),
                           s.font(7.5, false, true));
        }
        y += 4;
    }

    // Method, observations, measures: each gets the room that is left, the signature kept.
    const double signatureTop = footerTop - 22;
    const auto paragraph = [&](const std::string &title, const std::string &body, double points) {
        if (body.empty() || y > signatureTop - 8)
            return;
        painter.setPen(ink);
        s.write(margin, y, contentWidth, text(title), s.font(9.5, true));
        y += 4.8;
        y += s.write(margin, y, contentWidth, text(body), s.font(points), Qt::AlignLeft,
                     signatureTop - 2 - y)
             + 3;
    };
    paragraph(page.methodTitle, page.method, 8);
    for (const kovcore::LabelledText &item : page.detailParagraphs)
        paragraph(item.label, item.text, 8.5);

    // The signature line, the evaluator's name under it.
    painter.setPen(ink);
    const double signLeft = paperWidth - margin - 75;
    s.line(signLeft, signatureTop + 12, paperWidth - margin, signatureTop + 12, ink, 0.25);
    s.write(signLeft, signatureTop + 13, 75, text(page.signature), s.font(8), Qt::AlignHCenter);

    paintFooter(s, footer);
    painter.restore();
}

void paintSummaryPage(QPainter &painter, const QRectF &paper, const kovcore::SummaryPage &page,
                      const QString &footer)
{
    const Sheet s(painter, paper);
    painter.save();
    painter.setPen(ink);
    double y = margin;
    s.write(margin, y, contentWidth, text(page.title), s.font(14, true));
    y += 8;
    s.write(margin, y, contentWidth, text(page.subtitle), s.font(9));
    y += 5;
    s.line(margin, y, paperWidth - margin, y, ink, 0.35);
    y += 3;
    // One line a task and a problem, so that a page holds summaryRowsPerPage of them: a long
    // name is cut short here and stands whole on its task's page.
    constexpr double points = 8.5;
    painter.setFont(s.font(points));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const auto oneLine = [&](const std::string &line, double widthMm) {
        return metrics.elidedText(text(line), Qt::ElideRight, s.device(widthMm)).toStdString();
    };
    std::vector<std::vector<std::string>> rows = page.rows;
    for (std::vector<std::string> &row : rows)
        row[0] = oneLine(row[0], 60 - 2);
    if (!rows.empty()) {
        const QColor safe(0, 0, 128), unsafe(128, 0, 0);
        y += table(s, margin, y, {60, 20, 25, 22, 28, contentWidth - 155}, page.headings, rows, 8.5,
                   [&](std::size_t r, std::size_t column) {
                       return column == 3 ? (page.rowSafe[r] ? safe : unsafe) : ink;
                   });
        y += 5;
    }
    if (!page.problems.empty()) {
        painter.setPen(ink);
        s.write(margin, y, contentWidth, text(page.problemsTitle), s.font(10, true));
        y += 5.5;
        for (const std::string &problem : page.problems) {
            painter.setPen(ink);
            y += s.write(margin, y, contentWidth, text(oneLine(problem, contentWidth)),
                         s.font(points))
                 + 1;
            if (y > footerTop - 8)
                break;
        }
    }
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

std::optional<QString> writeWhole(const QString &path,
                                  const std::function<std::optional<QString>(QIODevice &)> &produce)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    CheckedWrites checked(file);
    std::optional<QString> failed = produce(checked);
    if (!failed
        && (checked.failed || file.error() != QFileDevice::NoError
            || file.size() != checked.written))
        failed = file.error() != QFileDevice::NoError
                     ? file.errorString()
                     : QStringLiteral("no se pudo escribir todo (¿disco lleno?)");
    if (failed) {
        file.cancelWriting();
        return failed;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> writePdf(const QString &path, const QString &title, int pages,
                                const PagePainter &paintPage)
{
    return writeWhole(path, [&](QIODevice &device) -> std::optional<QString> {
        QPdfWriter writer(&device);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("kov ") + programVersion());
        QPainter painter;
        if (!painter.begin(&writer))
            return QStringLiteral("no se pudo empezar el PDF");
        const QRectF paper(0, 0, writer.width(), writer.height());
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, paper, i);
        }
        painter.end();
        return std::nullopt;
    });
}

} // namespace kovreport
