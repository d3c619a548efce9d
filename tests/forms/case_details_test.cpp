// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/case_details.hpp"

#include "forms/case_details_dialog.hpp"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks that the case details dialog and the table of detail rules agree, running on that table
// rather than on a list of fields kept here. Each rule names a widget, its label and the member of
// the details it fills, so one sample text per rule can go in, through the constructor or the
// widget, and be read back through details(). The last test leaves the table and pins how line
// breaks are treated in one-line and many-line fields.
QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A text for each detail that its field can hold and that says which detail it is.
std::string givenText(const kovcore::DetailRule &rule)
{
    // Without a default, a kind not handled here falls through to the one-line text below.
    switch (rule.input) {
    case kovcore::DetailInput::Choice:
        return std::string(rule.choices.back()); // not the default
    case kovcore::DetailInput::Date:
        // A leap day with a day above 12: reading it as month first, or in a year such as 2027,
        // gives no valid date.
        return "29/02/2028";
    case kovcore::DetailInput::Lines:
        // The break and the accent must both survive the trip through the widget and back to
        // UTF-8.
        return "dato de " + std::string(rule.column) + "\nsegunda línea";
    case kovcore::DetailInput::Line:
        break;
    }
    // The column's name makes each text its own, so two fields swapped in the dialog would show up
    // as a mismatch.
    return "dato de " + std::string(rule.column);
}

// What the user types into the field, by the kind of field it is.
void typeInto(QWidget *field, const QString &text)
{
    // A null field or another kind of widget matches no branch and is passed over silently; only
    // the caller's later comparison can tell.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->setText(text);
    else if (auto *lines = qobject_cast<QPlainTextEdit *>(field))
        lines->setPlainText(text);
    else if (auto *choice = qobject_cast<QComboBox *>(field))
        choice->setCurrentIndex(choice->findText(text));
    else if (auto *date = qobject_cast<QDateEdit *>(field))
        date->setDate(QDate::fromString(text, u"dd/MM/yyyy"_s));
}

} // namespace

class CaseDetailsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs it once per
    // row.
    void every_detail_has_its_field_label_and_name_data();
    void every_detail_has_its_field_label_and_name();
    void every_detail_typed_comes_back_in_its_place();
    void line_breaks_pasted_into_a_one_line_detail_become_spaces_data();
    void line_breaks_pasted_into_a_one_line_detail_become_spaces();
};

void CaseDetailsTest::every_detail_has_its_field_label_and_name_data()
{
    // The row carries an index, since int needs no metatype declaration, and is named after the
    // column so that a failure says which detail broke.
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < kovcore::detailRules.size(); ++i)
        QTest::newRow(std::string(kovcore::detailRules[i].column).c_str()) << static_cast<int>(i);
}

void CaseDetailsTest::every_detail_has_its_field_label_and_name()
{
    QFETCH(int, index);
    const kovcore::DetailRule &rule = kovcore::detailRules[static_cast<std::size_t>(index)];
    kovcore::CaseDetails given;
    given.*rule.member = givenText(rule);
    kovforms::CaseDetailsDialog dialog(given);

    auto *field = dialog.findChild<QWidget *>(qText(rule.objectName));
    // A failed check returns from the test here, before the pointer is used.
    QVERIFY2(field, rule.objectName.data());
    QCOMPARE(field->accessibleName(), qText(rule.accessibleName));
    auto *form = dialog.findChild<QFormLayout *>();
    QVERIFY(form);
    auto *label = qobject_cast<QLabel *>(form->labelForField(field));
    QVERIFY(label);
    QCOMPARE(label->text(), qText(rule.dialogLabel));
    QCOMPARE(label->buddy(), field);                          // its mnemonic reaches it
    QCOMPARE(dialog.details().*rule.member, givenText(rule)); // shown as given
}

void CaseDetailsTest::every_detail_typed_comes_back_in_its_place()
{
    kovforms::CaseDetailsDialog dialog({});
    const kovcore::CaseDetails opening = dialog.details();
    // With no details given, the date opens as today's.
    QCOMPARE(opening.date, kovforms::detailDate(QDate::currentDate()).toStdString());
    // All fields are filled before any is read, so one that overwrites another's member is caught.
    for (const kovcore::DetailRule &rule : kovcore::detailRules)
        typeInto(dialog.findChild<QWidget *>(qText(rule.objectName)), qText(givenText(rule)));
    const kovcore::CaseDetails typed = dialog.details();
    for (const kovcore::DetailRule &rule : kovcore::detailRules)
        QCOMPARE(typed.*rule.member, givenText(rule));
}

void CaseDetailsTest::line_breaks_pasted_into_a_one_line_detail_become_spaces_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("LF") << u"Descarga\nde cajas"_s << u"Descarga de cajas"_s;
    // CR LF counts as one break, giving one space and not two, and the break at the end leaves no
    // trailing space.
    QTest::newRow("CR LF, a cell copied") << u"Descarga\r\nde cajas\r\n"_s << u"Descarga de cajas"_s;
    QTest::newRow("CR") << u"Descarga\rde cajas"_s << u"Descarga de cajas"_s;
    QTest::newRow("line separator") << u"Descarga\u2028de cajas"_s << u"Descarga de cajas"_s;
    QTest::newRow("none") << u"Descarga de cajas"_s << u"Descarga de cajas"_s;
}

// A line break pasted into Tarea would split the task's versions in a sheet and break the
// page's line: it becomes a space. Observaciones keeps its lines.
void CaseDetailsTest::line_breaks_pasted_into_a_one_line_detail_become_spaces()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    kovforms::CaseDetailsDialog dialog({});
    for (const char *name : {"tarea_txt", "empresa_txt", "evaluador_txt"})
        qobject_cast<QLineEdit *>(dialog.findChild<QWidget *>(QLatin1String(name)))
            ->setText(pasted);
    // Typed in the same dialog to show that its break is kept while the others are replaced.
    typeInto(dialog.findChild<QWidget *>(u"observaciones_txt"_s), u"una\ndos"_s);
    const kovcore::CaseDetails d = dialog.details();
    for (const std::string *value : {&d.task, &d.company, &d.evaluator})
        QCOMPARE(QString::fromStdString(*value), kept);
    QCOMPARE(d.observations, std::string("una\ndos"));
}

QTEST_MAIN(CaseDetailsTest)
#include "case_details_test.moc"
