// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "model/case_details.hpp"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace kovforms {

// Datos de la evaluación: who, where and what the case is about. Shows the details given and
// returns them edited when the user accepts; nothing is kept anywhere else.
class CaseDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CaseDetailsDialog(const kovcore::CaseDetails &details, QWidget *parent = nullptr);

    kovcore::CaseDetails details() const;

private:
    QLineEdit *company;
    QLineEdit *site;
    QLineEdit *post;
    QLineEdit *task;
    QComboBox *kind;
    QDateEdit *date;
    QLineEdit *evaluator;
    QLineEdit *workers;
    QPlainTextEdit *observations;
    QPlainTextEdit *measures;
};

// The date as the details keep it, dd/mm/aaaa.
QString detailDate(const QDate &date);

} // namespace kovforms
