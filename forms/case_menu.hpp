// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The assessment form's menu bar and what each entry does with the case document
// (case/document.hpp): the details the user gives, the sheet row the case came from or was
// saved as, whether a change would be lost. The window that paints the case (a CaseView) is
// asked only to commit the box being edited and to paint the case again after a new one or an
// opened one. A status line under the page says what was saved or exported, and where.
#pragma once

#include "case/document.hpp"
#include "case/listed_rows.hpp"
#include "case/photo.hpp"
#include "entry/fields.hpp"
#include "model/case_details.hpp"
#include "model/report_page.hpp"
#include "report/report.hpp"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QMenuBar;
class QPainter;
class QRectF;

namespace kovsheets {
struct CaseRow;
} // namespace kovsheets

namespace kovforms {

class CaseView;
class Notice;

class CaseMenu : public QObject
{
    Q_OBJECT

public:
    // The menu bar goes above the view's window, which gets the layout that holds it; the view's
    // page and the status line are added to that layout after it.
    CaseMenu(CaseView &view, kovcase::CaseDocument &document);

    QMenuBar *menuBar() const { return bar; }
    // Under the page: what was saved or exported last, and where; hidden until then.
    QWidget *statusLine() const;

    const kovcore::CaseDetails &details() const { return document.details(); }
    void setDetails(const kovcore::CaseDetails &details);

    // The case as it stands (the focused box committed first) and its page, with the versions
    // of its task in the sheet it belongs to.
    kovcore::ReportCase currentCase() const;
    kovcore::ReportPage currentPage() const;

    // Whether the case may give way to another, or the window close: at once when nothing would
    // be lost, else after asking "¿Guardar los cambios del caso?" (Guardar, No guardar,
    // Cancelar): false when the user cancels, or chose to save and the case was not saved.
    bool mayLeaveCase();

    // What the menu entries do once a place is chosen; each returns the reason it failed.
    kovreport::Written exportPdf(const QString &path);
    // `left out` gets the columns of the case an existing sheet has no place for.
    kovreport::Written saveToSheet(const QString &path, QStringList *leftOut = nullptr);
    // The sheet a name chosen in Guardar en hoja stands for: one typed without an extension is
    // a CSV sheet's, so ".csv" is added.
    static QString sheetFileName(const QString &chosen);
    // The sheet's rows, for the list Abrir caso shows.
    struct SheetRow
    {
        QString task, date, force, verdict;
        kovcore::CaseDetails details;
        std::array<std::string, kovcore::fieldCount> texts;
        std::uint64_t row = 0;  // where it stands in the sheet, as a spreadsheet numbers it
        std::uint64_t hash = 0; // its cells as read (kovcase::rowHash)
        std::optional<kovcase::CasePhoto> photo; // the angles were measured on
    };
    // Every row of the sheet whole; Abrir caso lists a sheet by listSheet(), which keeps a few
    // bytes a row, and reads the chosen one whole by listedRow().
    kovcore::Expected<std::vector<SheetRow>, QString> readSheet(const QString &path) const;
    static kovcore::Expected<kovcase::ListedRows, QString> listSheet(const QString &path);
    static kovcore::Expected<SheetRow, QString>
    listedRow(const QString &path, const kovcase::ListedRows &rows, std::size_t i);
    // Loads a row of `sheet` into the window in place of the case it shows.
    void openRow(const QString &sheet, const SheetRow &row);
    QString reportText() const;
    void paintPage(QPainter &painter, const QRectF &paper) const;

private:
    static SheetRow sheetRow(const kovsheets::CaseRow &row);
    kovcore::ReportPage pageWithoutPhoto() const;
    void newCase();
    void askOpenCase();
    bool askSaveToSheet(); // true when the case was saved
    bool askDetails();     // false when the user cancels
    bool detailsGivenOrAsked();
    void askExportPdf();
    void print();
    void copyReport();
    void showMethod();
    void showAbout();
    void tellStatus(const QString &text);

    CaseView &view;
    QWidget *window;
    kovcase::CaseDocument &document;
    QMenuBar *bar;
    Notice *status;
    QString lastSheet; // the sheet last opened or saved to, which the file dialogs start at
    // The case's photo and points as last opened, saved, exported or printed.
    std::optional<kovcase::CasePhoto> keptPhoto;
};

} // namespace kovforms
