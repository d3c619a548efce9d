// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/case_details_dialog.hpp"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovforms {

namespace {

// One pattern shows, writes and parses the date, so what detailDate writes reads back as the same
// day: 5 March 2026 is "05/03/2026" both ways. MM must stay in capitals, since mm means minutes in
// Qt's patterns.
constexpr auto dateFormat = "dd/MM/yyyy";

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// Trims both ends, so "  Montaje " becomes "Montaje", while spaces and line breaks inside the text
// stay. CaseMenu matches a task with a sheet's rows by exact equality, where a stray blank would
// make it another task.
std::string toUtf8(const QString &text)
{
    return text.trimmed().toStdString();
}

// The accessible name is given apart from the row's label, so it carries neither the & of the
// shortcut nor the colon. The parent owns the box.
QLineEdit *lineEdit(QWidget *parent, const char *name, const std::string &text,
                    const QString &accessibleName)
{
    auto *edit = new QLineEdit(fromUtf8(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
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
    return edit;
}

} // namespace

// An invalid date gives an empty string, as QDate::toString does.
QString detailDate(const QDate &date)
{
    return date.toString(QString::fromLatin1(dateFormat));
}

// The header gives the widget pointers no initial value, so each one that details() reads has to
// be created here.
CaseDetailsDialog::CaseDetailsDialog(const kovcore::CaseDetails &given, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("datos_dlg"));
    setWindowTitle(QString::fromUtf8("Datos de la evaluación"));

    company = lineEdit(this, "empresa_txt", given.company, QStringLiteral("Empresa"));
    site = lineEdit(this, "centro_txt", given.site, QStringLiteral("Centro de trabajo"));
    post = lineEdit(this, "puesto_txt", given.post, QStringLiteral("Puesto"));
    task = lineEdit(this, "tarea_txt", given.task, QStringLiteral("Tarea"));
    task->setToolTip(QString::fromUtf8(
        "Las filas de una hoja con la misma tarea son versiones de ella, en el orden de la hoja"));

    kind = new QComboBox(this);
    kind->setObjectName(QStringLiteral("tipo_cmb"));
    kind->setAccessibleName(QString::fromUtf8("Tipo de evaluación"));
    // A string_view need not end in a null character, so its length goes along with its data.
    for (const std::string_view k : kovcore::assessmentKinds)
        kind->addItem(QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())));
    // findText gives -1 for a kind that is not in the list. The first kind is then selected, and
    // details() returns that one instead of the kind given.
    const int kindIndex = kind->findText(fromUtf8(given.kind));
    kind->setCurrentIndex(kindIndex >= 0 ? kindIndex : 0);

    date = new QDateEdit(this);
    date->setObjectName(QStringLiteral("fecha_date"));
    date->setAccessibleName(QStringLiteral("Fecha"));
    date->setDisplayFormat(QString::fromLatin1(dateFormat));
    date->setCalendarPopup(true);
    // A text that does not match the pattern, such as "2026-03-05" or an empty one, gives an
    // invalid date, and the box then starts at today.
    const QDate givenDate
        = QDate::fromString(fromUtf8(given.date), QString::fromLatin1(dateFormat));
    date->setDate(givenDate.isValid() ? givenDate : QDate::currentDate());

    evaluator = lineEdit(this, "evaluador_txt", given.evaluator, QStringLiteral("Evaluador"));
    workers = lineEdit(this, "trabajadores_txt", given.workers,
                       QStringLiteral("Trabajadores expuestos"));
    observations
        = textEdit(this, "observaciones_txt", given.observations, QStringLiteral("Observaciones"));
    measures = textEdit(this, "medidas_txt", given.measures, QStringLiteral("Medidas propuestas"));

    // The & in each label makes its Alt shortcut, and addRow ties the label to the box beside it.
    // The ten letters all differ (E, C, P, T, I, F, V, X, O, M), so a new row needs one that is
    // still free.
    auto *form = new QFormLayout;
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
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The size hint counts the rows only once the layout holds them, so this comes last.
    resize(520, sizeHint().height());
}

// Reads the widgets as they stand, whether or not the dialog was accepted; askDetails calls it
// only after an accept. The date goes out through detailDate, in the pattern the constructor
// parses.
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
