// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/case_details_dialog.hpp"

#include "forms/controls.hpp"
#include "forms/screen_reader.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QCheckBox>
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

// One pattern shows, writes and parses the date, so what detailDate writes reads back as the same
// day: 5 March 2026 is "05/03/2026" both ways. MM must stay in capitals, since mm means minutes in
// Qt's patterns.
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

QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Trims both ends, so "  Montaje " becomes "Montaje", while spaces and line breaks inside the text
// stay. CaseMenu matches a task with a sheet's rows by exact equality, where a stray blank would
// make it another task.
std::string toUtf8(const QString &text)
{
    return text.trimmed().toStdString();
}

QWidget *fieldFor(const kovcore::DetailRule &rule, const std::string &given, QWidget *parent)
{
    QWidget *field = nullptr;
    switch (rule.input) {
    case kovcore::DetailInput::Line:
        field = new QLineEdit(qText(given), parent);
        break;
    case kovcore::DetailInput::Lines: {
        auto *edit = new QPlainTextEdit(qText(given), parent);
        edit->setTabChangesFocus(true); // Tab goes on to the next field, as in the others
        edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * 4);
        field = edit;
        break;
    }
    case kovcore::DetailInput::Choice: {
        auto *choice = new QComboBox(parent);
        for (const std::string_view c : rule.choices)
            choice->addItem(qText(c));
        const int index = choice->findText(qText(given));
        choice->setCurrentIndex(index >= 0 ? index : 0);
        field = choice;
        break;
    }
    case kovcore::DetailInput::Date: {
        auto *date = new DateField(parent);
        date->setDisplayFormat(QString::fromLatin1(dateFormat));
        date->setCalendarPopup(true);
        const QDate givenDate = QDate::fromString(qText(given), QString::fromLatin1(dateFormat));
        date->setDate(givenDate.isValid() ? givenDate : QDate::currentDate());
        field = date;
        break;
    }
    }
    field->setObjectName(qText(rule.objectName));
    field->setAccessibleName(qText(rule.accessibleName));
    if (!rule.toolTip.empty())
        field->setToolTip(qText(rule.toolTip));
    heardWholeOnFocus(field);
    return field;
}

std::string valueOf(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return toUtf8(line->text());
    if (const auto *lines = qobject_cast<const QPlainTextEdit *>(field))
        return toUtf8(lines->toPlainText());
    if (const auto *choice = qobject_cast<const QComboBox *>(field))
        return toUtf8(choice->currentText());
    if (const auto *date = qobject_cast<const QDateEdit *>(field))
        return toUtf8(detailDate(date->date()));
    return {};
}

} // namespace

// An invalid date gives an empty string, as QDate::toString does.
QString detailDate(const QDate &date)
{
    return date.toString(QString::fromLatin1(dateFormat));
}

CaseDetailsDialog::CaseDetailsDialog(const kovcore::CaseDetails &given, QWidget *parent,
                                     std::optional<bool> photoInReport)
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

    auto *form = new QFormLayout(page);
    for (std::size_t i = 0; i < kovcore::detailRules.size(); ++i) {
        const kovcore::DetailRule &rule = kovcore::detailRules[i];
        fields[i] = fieldFor(rule, given.*rule.member, page);
        form->addRow(qText(rule.dialogLabel), fields[i]);
    }
    if (photoInReport) {
        photo = new QCheckBox(QString::fromUtf8("Incluir la foto en el informe"), page);
        photo->setObjectName(QStringLiteral("fotoInforme_check"));
        photo->setChecked(*photoInReport);
        photo->setAccessibleDescription(QString::fromUtf8(
            "La foto en que se midieron los ángulos muestra a un trabajador"));
        form->addRow(photo);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroller);
    layout->addWidget(buttons);
    const QMargins margins = layout->contentsMargins();
    const QSize whole(std::max(520, page->sizeHint().width() + margins.left() + margins.right()),
                      page->sizeHint().height() + layout->spacing()
                          + buttons->sizeHint().height() + margins.top() + margins.bottom());
    fitToScreen(this, whole);

    // Where the page scrolls, Tab brings the whole field into view: the scroll area alone
    // would show only the caret's line of a field of several lines.
    connect(qApp, &QApplication::focusChanged, this, [page, scroller](QWidget *, QWidget *now) {
        QWidget *field = now;
        while (field && field->parentWidget() != page)
            field = field->parentWidget();
        if (!field)
            return;
        const QRect onPage = field->geometry();
        const int margin = scroller->fontMetrics().height() / 2;
        scroller->ensureVisible(onPage.center().x(), onPage.center().y(),
                                onPage.width() / 2 + margin, onPage.height() / 2 + margin);
    });
}

std::optional<bool> CaseDetailsDialog::photoInReport() const
{
    return photo ? std::optional(photo->isChecked()) : std::nullopt;
}

kovcore::CaseDetails CaseDetailsDialog::details() const
{
    kovcore::CaseDetails d;
    for (std::size_t i = 0; i < kovcore::detailRules.size(); ++i)
        d.*kovcore::detailRules[i].member
            = kovcore::enteredDetail(kovcore::detailRules[i], valueOf(fields[i]));
    return d;
}

} // namespace kovforms
