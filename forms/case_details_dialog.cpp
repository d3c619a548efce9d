// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/case_details_dialog.hpp"

#include "forms/controls.hpp"
#include "forms/screen_reader.hpp"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kovforms {

namespace {

constexpr auto dateFormat = "dd/MM/yyyy";

// A date that is one stop for Tab, as every other field: its day, month and year are reached
// with the arrows (Left and Right between them, Up and Down to change one), and Alt+Down opens
// the calendar.
class DateField : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string toUtf8(const QString &text)
{
    return text.trimmed().toStdString();
}

QLineEdit *lineEdit(QWidget *parent, const char *name, const std::string &text,
                    const QString &accessibleName)
{
    auto *edit = new QLineEdit(fromUtf8(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    heardWholeOnFocus(edit);
    return edit;
}

QPlainTextEdit *textEdit(QWidget *parent, const char *name, const std::string &text,
                         const QString &accessibleName)
{
    auto *edit = new QPlainTextEdit(fromUtf8(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    edit->setTabChangesFocus(true); // Tab goes on to the next field, as in the others
    edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * 4);
    heardWholeOnFocus(edit);
    return edit;
}

} // namespace

QString detailDate(const QDate &date)
{
    return date.toString(QString::fromLatin1(dateFormat));
}

CaseDetailsDialog::CaseDetailsDialog(const kovcore::CaseDetails &given, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("datos_dlg"));
    setWindowTitle(QString::fromUtf8("Datos de la evaluación"));

    // The fields stand on a page that scrolls where the screen is too small for them all; the
    // buttons stay in view below it.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("datos_pagina"));
    auto *scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("datos_desplazamiento"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus); // not a stop in the focus cycle
    scroller->setWidgetResizable(true);
    scroller->setWidget(page); // before the fields, so they come before the buttons for Tab

    company = lineEdit(page, "empresa_txt", given.company, QStringLiteral("Empresa"));
    site = lineEdit(page, "centro_txt", given.site, QStringLiteral("Centro de trabajo"));
    post = lineEdit(page, "puesto_txt", given.post, QStringLiteral("Puesto"));
    task = lineEdit(page, "tarea_txt", given.task, QStringLiteral("Tarea"));
    task->setToolTip(QString::fromUtf8(
        "Las filas de una hoja con la misma tarea son versiones de ella, en el orden de la hoja"));

    kind = new QComboBox(page);
    kind->setObjectName(QStringLiteral("tipo_cmb"));
    kind->setAccessibleName(QStringLiteral("Tipo")); // as its label says
    for (const std::string_view k : kovcore::assessmentKinds)
        kind->addItem(QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())));
    const int kindIndex = kind->findText(fromUtf8(given.kind));
    kind->setCurrentIndex(kindIndex >= 0 ? kindIndex : 0);
    heardWholeOnFocus(kind);

    date = new DateField(page);
    date->setObjectName(QStringLiteral("fecha_date"));
    date->setAccessibleName(QStringLiteral("Fecha"));
    date->setDisplayFormat(QString::fromLatin1(dateFormat));
    date->setCalendarPopup(true);
    const QDate givenDate
        = QDate::fromString(fromUtf8(given.date), QString::fromLatin1(dateFormat));
    date->setDate(givenDate.isValid() ? givenDate : QDate::currentDate());
    heardWholeOnFocus(date);

    evaluator = lineEdit(page, "evaluador_txt", given.evaluator, QStringLiteral("Evaluador"));
    workers = lineEdit(page, "trabajadores_txt", given.workers,
                       QStringLiteral("Trabajadores expuestos"));
    observations
        = textEdit(page, "observaciones_txt", given.observations, QStringLiteral("Observaciones"));
    measures = textEdit(page, "medidas_txt", given.measures, QStringLiteral("Medidas propuestas"));

    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("&Empresa:"), company);
    form->addRow(QStringLiteral("&Centro:"), site);
    form->addRow(QStringLiteral("&Puesto:"), post);
    form->addRow(QStringLiteral("&Tarea:"), task);
    form->addRow(QStringLiteral("T&ipo:"), kind);
    form->addRow(QStringLiteral("&Fecha:"), date);
    form->addRow(QStringLiteral("E&valuador:"), evaluator);
    form->addRow(QStringLiteral("Trabajadores e&xpuestos:"), workers);
    form->addRow(QStringLiteral("&Observaciones:"), observations);
    form->addRow(QStringLiteral("&Medidas propuestas:"), measures);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroller);
    layout->addWidget(buttons);
    const QSize whole(std::max(520, page->sizeHint().width()),
                      page->sizeHint().height() + layout->spacing()
                          + buttons->sizeHint().height() + layout->contentsMargins().top()
                          + layout->contentsMargins().bottom());
    fitToScreen(this, whole);
}

kovcore::CaseDetails CaseDetailsDialog::details() const
{
    kovcore::CaseDetails d;
    d.company = toUtf8(company->text());
    d.site = toUtf8(site->text());
    d.post = toUtf8(post->text());
    d.task = toUtf8(task->text());
    d.kind = toUtf8(kind->currentText());
    d.date = toUtf8(detailDate(date->date()));
    d.evaluator = toUtf8(evaluator->text());
    d.workers = toUtf8(workers->text());
    d.observations = toUtf8(observations->toPlainText());
    d.measures = toUtf8(measures->toPlainText());
    return d;
}

} // namespace kovforms
