// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The assessment form's menu bar and the case it keeps beside the boxes: the details the user
// gives, the sheet the case came from or went to, and what each menu entry does with them.
// The boxes themselves stay the form's: the menu reads the committed values through the form
// and loads an opened case by typing its texts into the boxes, as a user would.
#pragma once

#include "case/photo.hpp"
#include "entry/fields.hpp"
#include "model/case_details.hpp"
#include "model/report_page.hpp"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>
#include <vector>

class AssessmentForm;
class QMenuBar;
class QPainter;
class QRectF;

namespace kovforms {

class CaseMenu : public QObject
{
    Q_OBJECT

public:
    explicit CaseMenu(AssessmentForm *form);

    QMenuBar *menuBar() const { return bar; }

    const kovcore::CaseDetails &details() const { return caseDetails; }
    void setDetails(const kovcore::CaseDetails &details);

    // The case as it stands (the focused box committed first) and its page, with the versions
    // of its task in the sheet it belongs to.
    kovcore::ReportCase currentCase() const;
    kovcore::ReportPage currentPage() const;

    // What the menu entries do once a place is chosen; each returns the reason it failed.
    std::optional<QString> exportPdf(const QString &path) const;
    // `left out` gets the columns of the case an existing sheet has no place for.
    std::optional<QString> saveToSheet(const QString &path, QStringList *leftOut = nullptr);
    // The sheet's rows, for the list Abrir caso shows.
    struct SheetRow
    {
        QString task, date, force, verdict;
        kovcore::CaseDetails details;
        std::array<std::string, kovcore::fieldCount> texts;
        std::optional<kovcase::CasePhoto> photo; // the angles were measured on
    };
    std::optional<QString> readSheet(const QString &path, std::vector<SheetRow> &rows) const;
    // Loads a row into a fresh form in this one's place; returns that form.
    AssessmentForm *openRow(const QString &sheet, const SheetRow &row);
    QString reportText() const;
    void paintPage(QPainter &painter, const QRectF &paper) const;

private:
    void newCase();
    void askOpenCase();
    void askSaveToSheet();
    bool askDetails(); // false when the user cancels
    bool detailsGivenOrAsked();
    void askExportPdf();
    void print();
    void copyReport();
    void showMethod();
    void showAbout();
    AssessmentForm *replaceForm();

    AssessmentForm *form;
    QMenuBar *bar;
    kovcore::CaseDetails caseDetails;
    bool detailsAsked = false;
    QString sheetPath; // the sheet the case was opened from or last saved to
};

} // namespace kovforms
