// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The report's one drawing routine. A page is painted onto whatever device the painter is on
// (a PDF, a printer, the print preview), given the A4 sheet's rectangle in that device's units;
// everything on it is measured in millimetres of the sheet, so each device gets the same page.
#pragma once

#include "model/report_page.hpp"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <span>

class QIODevice;
class QPainter;

namespace kovreport {

// The program's version, as the footer and the PDF's creator say it.
QString programVersion();

void paintCasePage(QPainter &painter, const QRectF &paper, const kovcore::ReportPage &page,
                   const QString &footer);

// A task list page: as many of the tasks and then of the problems as summaryRowsPerPage holds.
void paintSummaryPage(QPainter &painter, const QRectF &paper, const kovcore::SummaryPage &page,
                      const QString &footer);

// Rows (tasks, then rows without a result) one task list page holds.
inline constexpr int summaryRowsPerPage = 38;

// Writes the file at `path` whole or not at all: `produce` writes into the device it is given
// (and says why it failed, if it did); the file is written beside its place under another
// name and renamed over it only when every byte went in, so a full disk or a folder that
// cannot be written leaves what was there. Nothing on success, else the reason.
std::optional<QString>
writeWhole(const QString &path, const std::function<std::optional<QString>(QIODevice &)> &produce);

// Paints `pages` pages, one call of paintPage(painter, paper, index) each, into a PDF at
// `path`. The file appears whole or not at all: written beside its place under another name,
// then renamed over it. Nothing on failure, the reason why.
using PagePainter = std::function<void(QPainter &, const QRectF &, int)>;
std::optional<QString> writePdf(const QString &path, const QString &title, int pages,
                                const PagePainter &paintPage);
// The same PDF into an open device, for a caller that makes the file whole itself.
std::optional<QString> writePdfInto(QIODevice &device, const QString &title, int pages,
                                    const PagePainter &paintPage);

} // namespace kovreport
