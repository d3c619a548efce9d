// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The report's one drawing routine. A case is painted onto whatever device the painter is on
// (a PDF, a printer, the print preview), given the A4 sheet's rectangle in that device's units;
// everything on it is measured in millimetres of the sheet, so each device gets the same pages.
// What does not fit on the first page goes on over the next ones.
#pragma once

#include "entry/expected.hpp"
#include "model/report_page.hpp"

#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace kovreport {

// The posture figure's box on a case's first page, in mm.
inline constexpr double figureWidth = 72;
inline constexpr double figureHeight = 88;

// The page's posture figure laid out in a box `width` × `height` mm for a device: its labels
// measured with that device's fonts.
kovcore::FigureDrawing figureDrawing(const QPaintDevice &device, const kovcore::ReportPage &page,
                                     double width, double height);

// `text` made fit to be a file's name on any system: each character a name may not hold ("/",
// "\\", ":", "*", "?", "\"", "<", ">", "|", a control character) a "-", no blank or dot at the
// end: "Evaluación L5/S1" gives "Evaluación L5-S1".
QString fileNameFrom(const QString &text);

// The program's version, as the footer and the PDF's creator say it.
QString programVersion();

// A case's pages, laid out once for the device the painter is on: as many as its text takes,
// the signature on the last.
class CasePages
{
public:
    CasePages(QPainter &painter, const QRectF &paper, const kovcore::ReportPage &page);
    ~CasePages();
    CasePages(const CasePages &) = delete;
    CasePages &operator=(const CasePages &) = delete;

    int count() const;
    // The sections that put something on the pages, in the order laid out.
    const std::vector<kovcore::ReportSection> &sections() const;
    // Page `index` (from 0) with its footer.
    void paint(int index, const QString &footer) const;

private:
    struct Plan;
    std::unique_ptr<Plan> plan;
};

// How many pages the case takes on the painter's device.
int casePageCount(QPainter &painter, const QRectF &paper, const kovcore::ReportPage &page);

// Every page of a case on a paged device (a PDF, a printer, the preview), "página N de M" on
// each.
void paintCase(QPagedPaintDevice &device, QPainter &painter, const QRectF &paper,
               const kovcore::ReportPage &page);

// Whether a file was written, or why not: what every writer here gives.
using Written = kovcore::Expected<void, QString>;

// The case's pages into a PDF at `path`, whole or not at all (see writePdf).
Written writeCasePdf(const QString &path, const kovcore::ReportPage &page);

// A task list page: as many of the tasks and then of the problems as summaryRowsPerPage holds.
void paintSummaryPage(QPainter &painter, const QRectF &paper, const kovcore::SummaryPage &page,
                      const QString &footer);

// Rows (tasks, then rows without a result) one task list page holds.
inline constexpr int summaryRowsPerPage = 38;

// Writes the file at `path` whole or not at all: `produce` writes into the device it is given
// (and says why it failed, if it did); the file is written beside its place under another
// name and renamed over it only when every byte went in, so a full disk or a folder that
// cannot be written leaves what was there.
Written writeWhole(const QString &path, const std::function<Written(QIODevice &)> &produce);

// Paints `pages` pages, one call of paintPage(painter, paper, index) each, into a PDF at
// `path`. The file appears whole or not at all: written beside its place under another name,
// then renamed over it.
using PagePainter = std::function<void(QPainter &, const QRectF &, int)>;
Written writePdf(const QString &path, const QString &title, int pages,
                 const PagePainter &paintPage);
// The same with the pages asked for by the painter itself, from the device it is given.
using DocumentPainter = std::function<void(QPagedPaintDevice &, QPainter &, const QRectF &)>;
Written writePdf(const QString &path, const QString &title, const DocumentPainter &paint);
// The same PDF into an open device, for a caller that makes the file whole itself.
Written writePdfInto(QIODevice &device, const QString &title, const DocumentPainter &paint);

} // namespace kovreport
