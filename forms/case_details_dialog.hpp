// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "model/case_details.hpp"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QDate;

namespace kovforms {

// Datos de la evaluación: who, where and what the case is about, one field per row of
// kovcore::detailRules. Shows the details given and returns them edited when the user accepts;
// nothing is kept anywhere else.
class CaseDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    // With `photoInReport`, the case has a photo, and a check box after the details says
    // whether its report shows it (the photo shows a worker).
    explicit CaseDetailsDialog(const kovcore::CaseDetails &details, QWidget *parent = nullptr,
                               std::optional<bool> photoInReport = std::nullopt);

    kovcore::CaseDetails details() const;
    std::optional<bool> photoInReport() const; // nothing for a case without a photo

private:
    // Each detail's field, in the table's order (a QLineEdit, QPlainTextEdit, QComboBox or
    // QDateEdit as the detail's input says).
    std::array<QWidget *, kovcore::detailRules.size()> fields{};
    QCheckBox *photo = nullptr;
};

// The date as the details keep it, dd/mm/aaaa.
QString detailDate(const QDate &date);

} // namespace kovforms
