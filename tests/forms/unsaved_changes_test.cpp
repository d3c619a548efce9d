// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The case knows whether it was kept: leaving it asks only when something typed or detailed
// since the last save, export or print would be lost, by keyboard as by mouse; a save or an
// export says where it went; a sheet's versions are listed as they are.
#include "forms/assessment_form.hpp"
#include "forms/case_menu.hpp"
#include "screen_reader_log.hpp"
#include "tests/support/support.hpp"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

kovcore::CaseDetails details()
{
    kovcore::CaseDetails d;
    d.company = "Conservas del Cantábrico";
    d.task = "Descarga de cajas";
    d.kind = "inicial";
    d.date = "24/12/2026";
    return d;
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

// How a user leaves the case.
enum class Leave { NewCase, OpenCase, FinishButton, FinishEntry, CloseWindow };

// How the question is answered, by keyboard: Escape, or Tab to a button and Space.
enum class Answer { Escape, Discard, Save };

} // namespace

Q_DECLARE_METATYPE(Leave)
Q_DECLARE_METATYPE(Answer)

class UnsavedChangesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void only_what_would_be_lost_is_asked_about_data();
    void only_what_would_be_lost_is_asked_about();
    void every_way_of_leaving_asks_and_escape_keeps_the_case_data();
    void every_way_of_leaving_asks_and_escape_keeps_the_case();
    void no_guardar_leaves_the_case_data();
    void no_guardar_leaves_the_case();
    void guardar_saves_first_and_a_cancelled_save_stays();
    void a_save_or_an_export_says_where_it_went_in_a_status_line();
    void the_question_and_the_status_line_are_heard();
    void an_opened_version_is_that_version_until_it_changes_data();
    void an_opened_version_is_that_version_until_it_changes();

private:
    void typeInto(const char *box, const QString &text);
    void typeWholeCase();
    void leave(Leave how);
    // Answers the next question as `answer` says, by keyboard; records that it came.
    void answerWith(Answer answer);

    QPointer<AssessmentForm> form;
    QTemporaryDir dir;
    bool asked = false;
};

void UnsavedChangesTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(
        true); // the file dialogs' history goes nowhere of the user's
}

void UnsavedChangesTest::init()
{
    form = new AssessmentForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_COMPARE(focused()->objectName(), u"peso_txtbox"_s);
    asked = false;
}

void UnsavedChangesTest::cleanup()
{
    delete form.data();
}

void UnsavedChangesTest::typeInto(const char *box, const QString &text)
{
    auto *edit = form->findChild<QLineEdit *>(QLatin1String(box));
    edit->setFocus();
    QTRY_COMPARE(focused(), edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void UnsavedChangesTest::typeWholeCase()
{
    const std::pair<const char *, QString> typical[] = {
        {"peso_txtbox", u"70"_s},     {"estatura_txtbox", u"1,75"_s},
        {"pobjeto_txtbox", u"10"_s},  {"angtronco_txtbox", u"30"_s},
        {"angbrazo_txtbox", u"30"_s}, {"angantbrazo_txtbox", u"90"_s},
    };
    for (const auto &[box, text] : typical)
        typeInto(box, text);
}

void UnsavedChangesTest::leave(Leave how)
{
    switch (how) {
    case Leave::NewCase:
        QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
        break;
    case Leave::OpenCase:
        QTest::keyClick(focused(), Qt::Key_O, Qt::ControlModifier);
        break;
    case Leave::FinishButton:
        QTest::mouseClick(form->findChild<QPushButton *>(u"terminar_cmdbtn"_s), Qt::LeftButton);
        break;
    case Leave::FinishEntry:
        form->findChild<QAction *>(u"terminar_action"_s)->trigger();
        break;
    case Leave::CloseWindow:
        form->close(); // as the window manager's close does
        break;
    }
}

void UnsavedChangesTest::answerWith(Answer answer)
{
    kovtest::whenModalShows(
        [this, answer](QWidget *modal) {
            auto *question = qobject_cast<QMessageBox *>(modal);
            if (!question)
                return false;
            asked = true;
            if (question->text() != u"¿Guardar los cambios del caso?"_s)
                return false; // not this question: left unanswered, the test fails
            if (answer == Answer::Escape) {
                QTest::keyClick(question, Qt::Key_Escape);
                return true;
            }
            const QString wanted = answer == Answer::Save ? u"Guardar"_s : u"No guardar"_s;
            if (!focused() || focused()->window() != question)
                return false; // shown but not active yet: looked at again in a moment
            for (int tab = 0; tab < 4; ++tab) {
                auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
                if (button && button->text() == wanted) {
                    QTest::keyClick(button, Qt::Key_Space);
                    return true;
                }
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            return false;
        },
        form);
}

void UnsavedChangesTest::only_what_would_be_lost_is_asked_about_data()
{
    QTest::addColumn<QString>("typed"); // into the object weight box; empty: nothing typed
    QTest::addColumn<QString>("kept");  // "", "guardado", "exportado"
    QTest::addColumn<QString>("after"); // typed after it was kept
    QTest::addColumn<bool>("asks");

    QTest::newRow("nothing typed") << u""_s << u""_s << u""_s << false;
    QTest::newRow("the opening text typed again") << u"1"_s << u""_s << u""_s << false;
    QTest::newRow("a value typed") << u"12"_s << u""_s << u""_s << true;
    QTest::newRow("a value refused") << u"doce"_s << u""_s << u""_s << true;
    QTest::newRow("saved") << u"12"_s << u"guardado"_s << u""_s << false;
    QTest::newRow("exported") << u"12"_s << u"exportado"_s << u""_s << false;
    QTest::newRow("saved, then changed") << u"12"_s << u"guardado"_s << u"13"_s << true;
    QTest::newRow("saved, then the same typed") << u"12"_s << u"guardado"_s << u"12"_s << false;
}

void UnsavedChangesTest::only_what_would_be_lost_is_asked_about()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, after);
    QFETCH(bool, asks);

    if (!kept.isEmpty())
        typeWholeCase(); // every box visited, as a save needs
    if (!typed.isEmpty())
        typeInto("pobjeto_txtbox", typed);
    if (kept == u"guardado"_s) {
        form->caseMenu()->setDetails(details());
        QVERIFY(form->caseMenu()->saveToSheet(dir.filePath(u"casos.csv"_s)));
    } else if (kept == u"exportado"_s) {
        form->caseMenu()->setDetails(details());
        QVERIFY(form->caseMenu()->exportPdf(dir.filePath(u"informe.pdf"_s)));
    }
    if (!after.isEmpty())
        typeInto("pobjeto_txtbox", after);

    answerWith(Answer::Escape);
    leave(Leave::FinishButton);
    QCOMPARE(asked, asks);
    if (asks)
        QVERIFY(form); // Escape is Cancelar: the case stays
    else
        QTRY_VERIFY(form.isNull()); // closed at once, as Terminar always did
}

void UnsavedChangesTest::every_way_of_leaving_asks_and_escape_keeps_the_case_data()
{
    QTest::addColumn<Leave>("how");
    QTest::newRow("Nuevo caso") << Leave::NewCase;
    QTest::newRow("Abrir caso") << Leave::OpenCase;
    QTest::newRow("the Terminar button") << Leave::FinishButton;
    QTest::newRow("Archivo, Terminar") << Leave::FinishEntry;
    QTest::newRow("the window closed") << Leave::CloseWindow;
}

void UnsavedChangesTest::every_way_of_leaving_asks_and_escape_keeps_the_case()
{
    QFETCH(Leave, how);
    typeInto("peso_txtbox", u"75"_s);
    answerWith(Answer::Escape);
    leave(how);
    QVERIFY(asked);
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->findChild<QLineEdit *>(u"peso_txtbox"_s)->text(), u"75"_s);
    QVERIFY(form->caseEntries()[0].committed);
    QVERIFY(QApplication::activeModalWidget() == nullptr); // no file dialog after Cancelar
}

void UnsavedChangesTest::no_guardar_leaves_the_case_data()
{
    every_way_of_leaving_asks_and_escape_keeps_the_case_data();
}

void UnsavedChangesTest::no_guardar_leaves_the_case()
{
    QFETCH(Leave, how);
    typeInto("angtronco_txtbox", u"60"_s); // held to 45, and marked
    answerWith(Answer::Discard);
    bool chooserShown = false;
    if (how == Leave::OpenCase)
        kovtest::whenModalShows(
            [&chooserShown](QWidget *modal) {
                auto *files = qobject_cast<QFileDialog *>(modal);
                if (!files)
                    return false;
                chooserShown = true;
                files->reject();
                return true;
            },
            form);
    QPointer<AssessmentForm> window = form;
    leave(how);
    QVERIFY(asked);
    switch (how) {
    case Leave::NewCase: {
        // The same window, the case afresh: the opening texts, nothing committed, no mark, the
        // focus in the first box with its text selected.
        QCOMPARE(form.data(), window.data());
        QTRY_COMPARE(kovtest::focusedName(), u"peso_txtbox"_s);
        auto *peso = qobject_cast<QLineEdit *>(focused());
        QCOMPARE(peso->selectedText(), peso->text());
        for (const kovcore::FieldRule &rule : kovcore::fieldRules)
            QCOMPARE(form->findChild<QLineEdit *>(QLatin1String(rule.boxName))->text(),
                     QLatin1String(rule.initialText));
        for (const kovcore::FieldEntry &entry : form->caseEntries())
            QVERIFY(!entry.committed);
        auto *trunk = form->findChild<QLineEdit *>(u"angtronco_txtbox"_s);
        QVERIFY2(!trunk->toolTip().contains(u"60"_s), qPrintable(trunk->toolTip()));
        // Nothing typed since: it closes at once.
        form->close();
        QTRY_VERIFY(form.isNull());
        break;
    }
    case Leave::OpenCase:
        QVERIFY(chooserShown);
        QVERIFY(form); // the file not chosen: the case stays as it was
        QCOMPARE(form->findChild<QLineEdit *>(u"angtronco_txtbox"_s)->text(), u"45"_s);
        break;
    case Leave::FinishButton:
    case Leave::FinishEntry:
    case Leave::CloseWindow:
        QTRY_VERIFY(form.isNull());
        break;
    }
}

void UnsavedChangesTest::guardar_saves_first_and_a_cancelled_save_stays()
{
    typeWholeCase();
    form->caseMenu()->setDetails(details());
    const QString sheet = dir.filePath(u"guardado.csv"_s);

    // Guardar, then the file dialog cancelled: nothing saved, the window stays.
    answerWith(Answer::Save);
    kovtest::whenModalShows(
        [](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            if (files)
                files->reject();
            return files != nullptr;
        },
        form);
    leave(Leave::FinishButton);
    QVERIFY(asked);
    QVERIFY(form);
    QVERIFY(!QFile::exists(sheet));

    // Guardar, and a file chosen: saved, then closed.
    asked = false;
    answerWith(Answer::Save);
    kovtest::whenModalShows(
        [sheet](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            return files && kovtest::chooseFile(files, sheet);
        },
        form);
    leave(Leave::FinishButton);
    QVERIFY(asked);
    QTRY_VERIFY(form.isNull());
    QFile saved(sheet);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.contains("Descarga de cajas;70;1,75;10;30;30;90"), bytes.constData());
}

void UnsavedChangesTest::a_save_or_an_export_says_where_it_went_in_a_status_line()
{
    QWidget *status = form->caseMenu()->statusLine();
    QVERIFY(!status->isVisible());
    const QSize before = form->minimumSize();

    typeWholeCase();
    form->caseMenu()->setDetails(details());
    const QString sheet = dir.filePath(u"estado.csv"_s);
    QVERIFY(form->caseMenu()->saveToSheet(sheet));
    auto *line = qobject_cast<QLabel *>(status);
    QVERIFY(line);
    QVERIFY(status->isVisible());
    QVERIFY2(line->text().startsWith(u"Caso guardado en «"_s + sheet + u"»"_s),
             qPrintable(line->text()));
    // Heard as it shows: a notification, named by what it says.
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(status);
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::Notification);
    QCOMPARE(heard->text(QAccessible::Name), line->text());

    const QString pdf = dir.filePath(u"estado.pdf"_s);
    QVERIFY(form->caseMenu()->exportPdf(pdf));
    QVERIFY2(line->text().startsWith(u"Informe exportado a «"_s + pdf + u"»"_s),
             qPrintable(line->text()));

    // A refused save says nothing there, and leaves the last word as it was.
    const QString said = line->text();
    QVERIFY(!form->caseMenu()->saveToSheet(dir.filePath(u"no/existe/hoja.csv"_s)));
    QCOMPARE(line->text(), said);

    QCOMPARE(form->minimumSize(), before);                      // the layout keeps its size
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier); // saved: not asked
    QTRY_VERIFY(!status->isVisible());
}

void UnsavedChangesTest::the_question_and_the_status_line_are_heard()
{
    typeWholeCase();
    form->caseMenu()->setDetails(details());
    kovtest::ScreenReaderLog::clear();
    const QString sheet = dir.filePath(u"oida.csv"_s);
    QVERIFY(form->caseMenu()->saveToSheet(sheet));
    const QString said = form->caseMenu()->statusLine()->property("text").toString();
    QVERIFY(kovtest::ScreenReaderLog::spoken().contains(said));

    // The question: its window announced with the question's words, the focus on a button.
    typeInto("pobjeto_txtbox", u"12"_s);
    kovtest::ScreenReaderLog::clear();
    bool heardQuestion = false;
    QString focusedAnswer;
    kovtest::whenModalShows(
        [&](QWidget *modal) {
            auto *question = qobject_cast<QMessageBox *>(modal);
            if (!question)
                return false;
            for (const kovtest::HeardEvent &event : kovtest::ScreenReaderLog::events())
                heardQuestion = heardQuestion
                                || (event.type == QAccessible::Alert
                                    && event.object == question);
            if (auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget()))
                focusedAnswer = button->text();
            QTest::keyClick(question, Qt::Key_Escape);
            return true;
        },
        form);
    leave(Leave::FinishEntry);
    QVERIFY(heardQuestion);
    QCOMPARE(focusedAnswer, u"Guardar"_s);
    QVERIFY(form);
}

void UnsavedChangesTest::an_opened_version_is_that_version_until_it_changes_data()
{
    QTest::addColumn<int>("opened"); // index into the sheet's rows
    QTest::newRow("the first") << 0;
    QTest::newRow("a middle one") << 1;
    QTest::newRow("the last") << 2;
}

void UnsavedChangesTest::an_opened_version_is_that_version_until_it_changes()
{
    QFETCH(int, opened);
    const QString sheet = dir.filePath(u"versiones.csv"_s);
    {
        QFile f(sheet);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("tarea;fecha;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n"
                "Descarga;01/12/2026;70;1,75;10;30;30;90\r\n"
                "Descarga;08/12/2026;70;1,75;8;30;30;90\r\n"
                "Otra;09/12/2026;70;1,75;2;10;10;90\r\n"
                "Descarga;15/12/2026;70;1,75;6;20;30;90\r\n");
    }
    const auto read = form->caseMenu()->readSheet(sheet);
    QVERIFY(read);
    const std::vector<kovforms::CaseMenu::SheetRow> &rows = *read;
    std::vector<kovforms::CaseMenu::SheetRow> task;
    for (const kovforms::CaseMenu::SheetRow &row : rows)
        if (row.task == u"Descarga"_s)
            task.push_back(row);
    QCOMPARE(task.size(), std::size_t(3));
    form->caseMenu()->openRow(sheet, task[static_cast<std::size_t>(opened)]);
    const std::string which = "Este informe es la versión " + std::to_string(opened + 1) + " de ";

    // Opened, then every box passed with Tab, then exported: still that version, once.
    for (std::size_t i = 0; i <= kovcore::fieldCount; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    QTRY_COMPARE(focused()->objectName(), u"terminar_cmdbtn"_s);
    QVERIFY(form->caseMenu()->exportPdf(dir.filePath(u"v.pdf"_s)));
    kovcore::ReportPage page = form->caseMenu()->currentPage();
    QCOMPARE(page.versions.size(), std::size_t(3));
    QCOMPARE(page.versionsNote, which + "3.");
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(QString::fromStdString(page.versions[i][1]), task[i].date);

    // Changed: the sheet's versions still, none of them this one.
    typeInto("pobjeto_txtbox", u"4"_s);
    page = form->caseMenu()->currentPage();
    QCOMPARE(page.versions.size(), std::size_t(3));
    QVERIFY2(page.versionsNote.find("no está guardado") != std::string::npos,
             page.versionsNote.c_str());

    // Saved: a version more, the last, and this one.
    QVERIFY(form->caseMenu()->saveToSheet(sheet));
    page = form->caseMenu()->currentPage();
    QCOMPARE(page.versions.size(), std::size_t(4));
    QCOMPARE(page.versionsNote, std::string("Este informe es la versión 4 de 4."));
    QCOMPARE(page.versions[3][4], std::string("4"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN sets it
    kovtest::ScreenReaderLog::start(); // before the first form installs the program's handler
    UnsavedChangesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "unsaved_changes_test.moc"
