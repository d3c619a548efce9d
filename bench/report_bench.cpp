// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// One report page to PDF against its floor: a plain QPdfWriter page with the same texts, in the
// same fonts and wrapped the same, the same number of lines and the same figure as one path,
// written to a plain file. Runs interleaved; medians compared.
#include "model/report_page.hpp"
#include "report/report.hpp"

#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// The details are accented text, and the six values go in as text too. main builds the page once
// and hands it to both writers, so they draw the same content.
kovcore::ReportPage samplePage()
{
    kovcore::CaseDetails d;
    d.company = "Conservas del Cantábrico, S. A.";
    d.site = "Santoña";
    d.post = "Carretillero de almacén";
    d.task = "Descarga de cajas del palé";
    d.kind = "inicial";
    d.date = "24/12/2026";
    d.evaluator = "Begoña Ibáñez";
    d.workers = "6";
    d.observations = "Cajas de 10 kg tomadas del palé a la altura de la cadera.";
    d.measures = "Elevar el palé con una mesa elevadora; cajas de menos peso.";
    return kovcore::reportPage(kovcore::caseFromTexts(d, {"70", "1.75", "60", "30", "30", "45.6"}));
}

// Decodes UTF-8, so the two bytes of an ñ become one character.
QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Every text of the page, as the floor draws it.
std::vector<QString> pageTexts(const kovcore::ReportPage &p)
{
    // The order matters: floorPage picks the font by index modulo 3 and the column by index modulo
    // 2, so a text added or moved here changes the look of those after it.
    std::vector<QString> texts{q(p.title), q(p.frame), q(p.date)};
    for (const auto *list :
         {&p.detailsLeft, &p.detailsRight, &p.detailParagraphs, &p.measureColumns})
        for (const kovcore::LabelledText &item : *list) {
            texts.push_back(q(item.label) + QStringLiteral(":"));
            texts.push_back(q(item.text));
        }
    for (const std::string &h : p.valueHeadings)
        texts.push_back(q(h));
    for (const kovcore::ReportPage::ValueRow &row : p.values)
        for (const std::string *cell : {&row.name, &row.typed, &row.used, &row.note})
            texts.push_back(q(*cell));
    for (const std::string *s : {&p.force, &p.newtons, &p.verdict, &p.margin, &p.heaviest})
        texts.push_back(q(*s));
    for (const std::string &h : p.criterionHeadings)
        texts.push_back(q(h));
    for (const kovcore::ReportPage::CriterionRow &row : p.criteria)
        for (const std::string *cell : {&row.name, &row.limit, &row.source, &row.thisCase})
            texts.push_back(q(*cell));
    for (const std::string *s :
         {&p.stricter, &p.nioshZone, &p.methodTitle, &p.method, &p.signature, &p.trunkLabel,
          &p.armLabel, &p.forearmLabel, &p.objectLabel})
        texts.push_back(q(*s));
    texts.push_back(QStringLiteral("L5/S1"));
    texts.push_back(QStringLiteral("Compresión"));
    texts.push_back(QStringLiteral("kov 1.0.0 — página 1 de 1"));
    return texts;
}

// Wall time of one call, on a clock that is never set back. What the callee destroys before it
// returns is inside the interval, so the floor's time includes finishing its PDF.
double seconds(const auto &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void floorPage(const QString &path, const std::vector<QString> &texts,
               const kovcore::PostureFigure &f)
{
    // The declaration order is needed: locals are destroyed in reverse, so the painter ends first,
    // then the writer goes, and the file it writes to goes last.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    // Without margins the paint area is the full A4 width, which lets width() / 210 give dots per
    // millimetre.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(1200);
    QPainter p(&writer);
    const double mm = writer.width() / 210.0;
    QFont regular(QStringLiteral("Arial"));
    // 8 points in dots: 8 * 25.4 / 72 is 2.82 mm, and at 1200 dpi a millimetre is about 47.2 dots,
    // so the size is 133.
    regular.setPixelSize(static_cast<int>(8 * 25.4 / 72 * mm));
    QFont bold = regular;
    bold.setBold(true);
    QFont italic = regular;
    italic.setItalic(true);
    const QFont *fonts[] = {&regular, &bold, &italic};
    double y = 15;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        p.setFont(*fonts[i % 3]);
        // Texts go in pairs at one height, the even index at 15 mm and the odd one at 105 mm. A
        // box 88 mm wide from 15 mm ends at 103 mm, short of the second column.
        const double column = (i % 2) ? 105 : 15;
        const QRectF box(column * mm, y * mm, 88 * mm, 30 * mm);
        QRectF used;
        p.drawText(box, Qt::TextWordWrap | Qt::AlignTop, texts[i], &used);
        // Only the second text of a pair moves y, by its own wrapped height but at least 4 mm: 3
        // mm moves it 4, 9 mm moves it 9.
        if (i % 2)
            y += std::max(4.0, used.height() / mm);
    }
    for (int i = 0; i < 24; ++i)
        p.drawLine(QPointF(15 * mm, (20 + i * 10) * mm), QPointF(195 * mm, (20 + i * 10) * mm));
    QPainterPath person;
    // One figure unit is 60 mm, and y is flipped because the painter's y grows downwards: (0.5, 1)
    // lands 90 mm across and 60 mm down.
    const auto at = [&](kovcore::FigurePoint q) {
        return QPointF((60 + q.x * 60) * mm, (120 - q.y * 60) * mm);
    };
    person.moveTo(at(f.toes));
    for (kovcore::FigurePoint q : {f.heel, f.ankle, f.knee, f.l5s1, f.neck})
        person.lineTo(at(q));
    // A new moveTo starts the arm as its own subpath, so no line joins neck and shoulder while one
    // drawPath still strokes both.
    person.moveTo(at(f.shoulder));
    person.lineTo(at(f.elbow));
    person.lineTo(at(f.hands));
    p.setPen(QPen(Qt::black, 2 * mm));
    p.drawPath(person);
    p.drawEllipse(at(f.headCentre), f.headRadius * 60 * mm, f.headRadius * 60 * mm);
    p.drawRect(QRectF(at(f.hands), QSizeF(9 * mm, 9 * mm)));
}

// Sorts its own copy and needs at least one sample. An even count gives the upper of the two
// middle values: 60 samples give index 30, the 31st smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt takes the options it knows out of argv here, so argv[1] is read only afterwards.
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 60;
    QTemporaryDir dir;
    const kovcore::ReportPage page = samplePage();
    const std::vector<QString> texts = pageTexts(page);
    const QString reportPath = dir.filePath(QStringLiteral("report.pdf"));
    const QString floorPath = dir.filePath(QStringLiteral("floor.pdf"));

    const auto report = [&] {
        static_cast<void>(kovreport::writeCasePdf(reportPath, page)); // timed, not checked
    };
    const auto floor = [&] { floorPage(floorPath, texts, page.figure); };
    report(); // fonts found and loaded once, for both
    floor();
    std::vector<double> reportTimes, floorTimes;
    // Alternating the two spreads a slow spell of the machine over both sets of times.
    for (int i = 0; i < rounds; ++i) {
        reportTimes.push_back(seconds(report));
        floorTimes.push_back(seconds(floor));
    }
    const double r = median(reportTimes), f = median(floorTimes);
    std::printf("report page to PDF: %.2f ms, plain QPdfWriter page %.2f ms (%zu texts), ratio "
                "%.2f (target <= 1.2); %lld and %lld bytes\n",
                r * 1e3, f * 1e3, texts.size(), r / f,
                static_cast<long long>(QFile(reportPath).size()),
                static_cast<long long>(QFile(floorPath).size()));
    // The exit status carries the verdict: 11 ms against 10 ms is 1.1 and gives 0, 13 ms against
    // 10 ms is 1.3 and gives 1.
    return r / f <= 1.2 ? 0 : 1;
}
