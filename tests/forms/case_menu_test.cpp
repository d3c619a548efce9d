// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/case_details_dialog.hpp"
#include "forms/case_menu.hpp"

#include "forms/assessment_form.hpp"
#include "forms/controls.hpp"
#include "forms/layout.hpp"
#include "layout_checks.hpp"
#include "tests/support/support.hpp"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the assessment form's window with key presses and calls into its case menu, then checks
// what the user would end up with: box texts, the clipboard, a PDF, and a sheet compared byte for
// byte. The path is mostly the same: a form is shown and focused, type() fills its boxes, sample
// case details are set, and the case menu saves, exports or reopens the case. The current form is
// shared by the tests through one member that showForm() repoints, so a test that opens another
// form must pass it there before typing. Sheets and PDFs go into one temporary folder that
// outlives the single tests. Outside programs read some of the output back, so that the form is
// not the only judge of it.
kovcore::CaseDetails details(const char *task = "Descarga de cajas")
{
    kovcore::CaseDetails d;
    d.company = "Conservas del Cantábrico";
    d.post = "Almacén";
    d.task = task;
    d.kind = "inicial";
    d.date = "24/12/2026";
    d.evaluator = "Begoña Ibáñez";
    d.workers = "6";
    d.measures = "Mesa elevadora";
    return d;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty one, so callers compare with
// content that is not empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives back standard output only. A program that does not start, or is not done within 30
// seconds, gives an empty string, so the caller's search for expected words then fails.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

class CaseMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menu_entries_have_mnemonics_and_the_usual_shortcuts_data();
    void menu_entries_have_mnemonics_and_the_usual_shortcuts();
    void layout_keeps_its_twips_below_the_menu_bar();
    void details_dialog_starts_today_and_gives_back_what_was_typed();
    void new_case_opens_with_the_opening_texts_and_nothing_committed();
    void opened_row_goes_through_the_commit_rules_as_if_typed();
    void exported_pdf_and_copied_report_say_the_case();
    void case_with_boxes_never_visited_exports_as_incomplete();
    void a_workbook_is_refused_in_kovcalcs_words_and_left_as_it_was();
    void a_sheet_named_without_an_extension_is_a_csv_data();
    void a_sheet_named_without_an_extension_is_a_csv();
    void printing_to_a_file_proposes_a_name_without_a_slash();
    void abrir_caso_and_kovcalc_give_every_row_the_same_result();
    void abrir_caso_lists_each_row_as_read_whole_and_opens_the_version_chosen_data();
    void abrir_caso_lists_each_row_as_read_whole_and_opens_the_version_chosen();
    void values_changed_after_the_result_are_what_is_exported();
    void new_sheet_is_written_the_spanish_way_and_kovcalc_reads_it_back();
    void row_is_appended_in_the_sheets_own_form_data();
    void row_is_appended_in_the_sheets_own_form();
    void row_is_appended_in_the_encoding_of_a_late_first_accent();
    void saved_versions_stand_side_by_side_on_the_report();
    void failed_save_loses_nothing_of_the_sheet();
    void file_dialogs_open_in_documents_data();
    void file_dialogs_open_in_documents();

private:
    AssessmentForm *showForm(AssessmentForm *fresh);
    void type(const std::array<std::string, 6> &texts);
    // Turns null when the form is destroyed, which matters because a menu command can replace the
    // window during a test.
    QPointer<AssessmentForm> form;
    // One folder for the whole run: files of earlier tests are still there, so a test that needs a
    // sheet not yet written must use a name of its own.
    QTemporaryDir dir;
};

// Makes the given form the current one and waits until it is on screen and active, since key
// presses go to the focused widget. Failure is told by a null pointer because QVERIFY returns
// without a value and cannot be used in a function that returns one; callers wrap the call in
// QVERIFY instead.
AssessmentForm *CaseMenuTest::showForm(AssessmentForm *fresh)
{
    form = fresh;
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return nullptr;
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return nullptr;
    return form;
}

void CaseMenuTest::init()
{
    QVERIFY(showForm(new AssessmentForm));
    // type() begins in whichever box has the focus, so the tests rely on this being the weight
    // box.
    QTRY_COMPARE(focused()->objectName(), u"peso_txtbox"_s);
}

void CaseMenuTest::cleanup()
{
    // Collected first and deleted afterwards, so that no window is looked up after a deletion. If
    // deleting one form takes another with it, that guarded pointer turns null and the delete does
    // nothing.
    QList<QPointer<AssessmentForm>> forms;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<AssessmentForm *>(window))
            forms << f;
    for (const QPointer<AssessmentForm> &f : forms)
        delete f.data();
}

// Typed into each box and Tab: what a user does. Boxes after the texts are tabbed over, on to
// the result box.
void CaseMenuTest::type(const std::array<std::string, 6> &texts)
{
    // The focused widget is asked for anew at each key, because Tab has moved on by the next
    // round. Ctrl+A selects the old text so that typing replaces it.
    for (const std::string &text : texts) {
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), QString::fromStdString(text));
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
    for (std::size_t i = texts.size(); i < kovcore::fieldCount; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
}

void CaseMenuTest::menu_entries_have_mnemonics_and_the_usual_shortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("nuevo") << u"nuevo_action"_s << u"&Nuevo caso"_s << QKeySequence(u"Ctrl+N"_s);
    QTest::newRow("abrir") << u"abrir_action"_s << u"&Abrir caso…"_s << QKeySequence(u"Ctrl+O"_s);
    QTest::newRow("guardar") << u"guardar_action"_s << u"&Guardar en hoja…"_s
                             << QKeySequence(u"Ctrl+S"_s);
    QTest::newRow("datos") << u"datos_action"_s << u"&Datos de la evaluación…"_s << QKeySequence();
    QTest::newRow("exportar") << u"exportar_action"_s << u"&Exportar informe PDF…"_s
                              << QKeySequence();
    QTest::newRow("imprimir") << u"imprimir_action"_s << u"&Imprimir…"_s
                              << QKeySequence(u"Ctrl+P"_s);
    QTest::newRow("terminar") << u"terminar_action"_s << u"&Terminar"_s << QKeySequence();
    QTest::newRow("copiar") << u"copiar_action"_s << u"&Copiar informe"_s << QKeySequence();
    QTest::newRow("metodo") << u"metodo_action"_s << u"&Método y criterios…"_s
                            << QKeySequence(u"F1"_s);
    QTest::newRow("acerca") << u"acerca_action"_s << u"&Acerca de kov"_s << QKeySequence();
}

void CaseMenuTest::menu_entries_have_mnemonics_and_the_usual_shortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    auto *bar = form->findChild<QMenuBar *>(u"menu_bar"_s);
    QVERIFY(bar);
    QStringList menus;
    // The list comparison below checks the order of the menus as well as their names and
    // mnemonics.
    for (QAction *menu : bar->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{u"&Archivo"_s, u"&Edición"_s, u"A&yuda"_s}));
    auto *action = form->findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    // An empty sequence in the table means that the shortcut is not checked, not that the action
    // must have none.
    if (!keys.isEmpty())
        QCOMPARE(action->shortcut(), keys);
}

void CaseMenuTest::layout_keeps_its_twips_below_the_menu_bar()
{
    auto *bar = form->findChild<QMenuBar *>(u"menu_bar"_s);
    QVERIFY(bar);
    const int top = kovforms::clientTop(form);
    QVERIFY(top > 0);
    QCOMPARE(bar->geometry().top(), 0);
    QCOMPARE(bar->width(), form->width());
    // Where the controls stand in the window, on the page that scrolls below the bar.
    const auto inWindow = [this](const char *name) {
        // Mapped to the form because a widget's own position is relative to its parent, here the
        // scrolling page, and would leave out the menu bar.
        const QWidget *control = form->findChild<QWidget *>(QLatin1String(name));
        return QRect(control->mapTo(form, QPoint(0, 0)), control->size());
    };
    // A twip is 1/1440 inch, so at 96 dots per inch 15 make a pixel and a left edge of 3360 would
    // be 224 pixels. The expected place is the bare layout moved down by the height of the bar.
    QCOMPARE(inWindow("peso_txtbox"), kovforms::fromTwips(3360, 960, 1455, 390).translated(0, top));
    QCOMPARE(inWindow("terminar_cmdbtn"),
             kovforms::fromTwips(7680, 6120, 1692, 492).translated(0, top));
    // Ctrl+N in a box does what the menu says, not what a text box might do with it.
    QTest::keyClicks(focused(), u"75"_s);
    QCOMPARE(qobject_cast<QLineEdit *>(focused())->text(), u"75"_s);
}

void CaseMenuTest::details_dialog_starts_today_and_gives_back_what_was_typed()
{
    kovforms::CaseDetailsDialog fresh({}, form);
    QCOMPARE(fresh.details().date, kovforms::detailDate(QDate::currentDate()).toStdString());
    QCOMPARE(fresh.details().kind, std::string("inicial"));

    kovforms::CaseDetailsDialog given(details(), form);
    QCOMPARE(given.details(), details()); // shown as given, given back unchanged
    auto *company = given.findChild<QLineEdit *>(u"empresa_txt"_s);
    // The spaces around the name must be gone when the details are read back.
    company->setText(u"  Astilleros del Norte  "_s);
    auto *kind = given.findChild<QComboBox *>(u"tipo_cmb"_s);
    // findText gives -1 for a missing entry, which would clear the choice and fail the check of
    // the kind below.
    kind->setCurrentIndex(kind->findText(u"periódica"_s));
    auto *measures = given.findChild<QPlainTextEdit *>(u"medidas_txt"_s);
    measures->setPlainText(u"Mesa elevadora.\nRotación de puestos."_s);
    const kovcore::CaseDetails edited = given.details();
    QCOMPARE(edited.company, std::string("Astilleros del Norte"));
    QCOMPARE(edited.kind, std::string("periódica"));
    QCOMPARE(edited.measures, std::string("Mesa elevadora.\nRotación de puestos."));
    // Not edited here, so the given date must survive and not be replaced by today's.
    QCOMPARE(edited.date, std::string("24/12/2026"));
}

void CaseMenuTest::new_case_opens_with_the_opening_texts_and_nothing_committed()
{
    type({"70", "1.75", "10", "30", "30", "90"});
    QTRY_COMPARE(focused()->objectName(), u"resuno_txtbox"_s);
    form->caseMenu()->setDetails(details());
    QPointer<AssessmentForm> old = form;
    kovtest::answerNextQuestion(u"No guardar"_s); // the typed case is dropped
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    // The same window, made afresh in place.
    QTRY_COMPARE(kovtest::focusedName(), u"peso_txtbox"_s);
    QCOMPARE(form.data(), old.data());
    int windows = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        windows += qobject_cast<AssessmentForm *>(window) ? 1 : 0;
    QCOMPARE(windows, 1);
    for (const kovcore::FieldRule &rule : kovcore::fieldRules)
        QCOMPARE(form->findChild<QLineEdit *>(QLatin1String(rule.boxName))->text(),
                 QLatin1String(rule.initialText));
    for (const kovcore::FieldEntry &entry : form->caseEntries())
        QVERIFY(!entry.committed);
    QVERIFY(form->caseMenu()->details().task.empty());
    QVERIFY(form->findChild<QLineEdit *>(u"resuno_txtbox"_s)->text().isEmpty());
    QVERIFY(form->findChild<QLineEdit *>(u"concl_txtbox"_s)->text().isEmpty());
}

void CaseMenuTest::opened_row_goes_through_the_commit_rules_as_if_typed()
{
    kovforms::CaseMenu::SheetRow row;
    row.details = details();
    row.texts = {"70", "2.5", "10", "60", "abc", "45.6"};
    form->caseMenu()->openRow(dir.filePath(u"casos.csv"_s), row);
    AssessmentForm *opened = form;
    const auto text = [&](const char *name) {
        return opened->findChild<QLineEdit *>(QLatin1String(name))->text();
    };
    QCOMPARE(text("peso_txtbox"), u"70"_s);
    QCOMPARE(text("estatura_txtbox"), u"2.1"_s);
    QCOMPARE(text("angtronco_txtbox"), u"45"_s);
    QCOMPARE(text("angbrazo_txtbox"), u"1"_s); // not a number: the last good text
    QCOMPARE(text("angantbrazo_txtbox"), u"46"_s);
    // Marked as if typed: the note says what was typed and what is used.
    QVERIFY2(opened->findChild<QLineEdit *>(u"angtronco_txtbox"_s)->toolTip().contains(u"60"_s),
             qPrintable(opened->findChild<QLineEdit *>(u"angtronco_txtbox"_s)->toolTip()));
    QCOMPARE(opened->caseMenu()->details(), details());
    // The result waits for the Tab into the result box, as always.
    QVERIFY(text("resuno_txtbox").isEmpty());
    opened->findChild<QLineEdit *>(u"resuno_txtbox"_s)->setFocus();
    QTRY_VERIFY(!text("resuno_txtbox").isEmpty());
}

void CaseMenuTest::exported_pdf_and_copied_report_say_the_case()
{
    type({"70", "1.75", "10", "30", "30", "90"});
    form->caseMenu()->setDetails(details());
    const QString pdf = dir.filePath(u"informe.pdf"_s);
    QVERIFY(form->caseMenu()->exportPdf(pdf));
    const QString words = run(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s}).simplified();
    for (const QString &expected :
         {u"281,33 kgf"_s, u"2759 N"_s, u"El levantamiento es peligroso"_s, u"Begoña Ibáñez"_s,
          u"3400 N"_s, u"6400 N"_s})
        QVERIFY2(words.contains(expected), qPrintable(expected + u" not in "_s + words));

    form->findChild<QAction *>(u"copiar_action"_s)->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    for (const QString &expected :
         {u"281,33 kgf (2759 N)"_s, u"El levantamiento es peligroso"_s,
          u"Empresa: Conservas del Cantábrico"_s, u"Peso del objeto (kg): escrito 10, usado 10"_s})
        QVERIFY2(copied.contains(expected), qPrintable(expected + u" not in "_s + copied));
}

// 70 typed, then straight to the result box: the export is allowed, and the page says the case
// is incomplete rather than safe.
void CaseMenuTest::case_with_boxes_never_visited_exports_as_incomplete()
{
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), u"70"_s);
    form->findChild<QLineEdit *>(u"resuno_txtbox"_s)->setFocus();
    QTRY_VERIFY(!form->findChild<QLineEdit *>(u"resuno_txtbox"_s)->text().isEmpty());
    form->caseMenu()->setDetails(details());
    const QString pdf = dir.filePath(u"incompleto.pdf"_s);
    QVERIFY(form->caseMenu()->exportPdf(pdf));
    const QString words = run(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s}).simplified();
    QVERIFY2(words.contains(u"Caso incompleto: calculado con 0 en estatura"_s), qPrintable(words));
    QVERIFY2(!words.contains(u"El levantamiento es seguro"_s), qPrintable(words));
    QVERIFY2(!words.contains(u"Objeto más pesado seguro"_s), qPrintable(words));
}

// Guardar en hoja onto a name of Excel's or LibreOffice's own files, new or there already,
// writes nothing and says why as kovcalc says it of such a file.
void CaseMenuTest::a_workbook_is_refused_in_kovcalcs_words_and_left_as_it_was()
{
    type({"70", "1.75", "10", "30", "30", "90"});
    form->caseMenu()->setDetails(details());
    const QString fresh = dir.filePath(u"nuevo.xlsx"_s);
    const kovreport::Written refused = form->caseMenu()->saveToSheet(fresh);
    QVERIFY(!refused);
    QVERIFY2(refused.error().startsWith(
                 u"nuevo.xlsx: es un libro de Excel (.xlsx), no una hoja de texto; "
                 u"ábralo y guárdelo como CSV"_s),
             qPrintable(refused.error()));
    QVERIFY(!QFile::exists(fresh));

    // A workbook saved under a sheet's name: its first bytes say what it is.
    const QString disguised = dir.filePath(u"libro.csv"_s);
    static const char start[] = "PK\x03\x04\x14\x00\x06\x00[Content_Types].xml xl/workbook.xml";
    const QByteArray workbook(start, sizeof start - 1); // its NUL bytes kept
    {
        QFile f(disguised);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(workbook);
    }
    const kovreport::Written also = form->caseMenu()->saveToSheet(disguised);
    QVERIFY(!also);
    QCOMPARE(fileBytes(disguised), workbook);
    QProcess kovcalc;
    kovcalc.start(QStringLiteral(KOVCALC), {disguised});
    QVERIFY(kovcalc.waitForFinished(30000));
    const QString said = QString::fromUtf8(kovcalc.readAllStandardError());
    QVERIFY2(said.contains(also.error()), qPrintable(said + u"\n"_s + also.error()));
}

void CaseMenuTest::a_sheet_named_without_an_extension_is_a_csv_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("bare name") << u"/home/ana/casos"_s << u"/home/ana/casos.csv"_s;
    QTest::newRow("in a folder with a dot") << u"/home/ana/v1.2/casos"_s
                                            << u"/home/ana/v1.2/casos.csv"_s;
    QTest::newRow("a CSV already") << u"/home/ana/casos.csv"_s << u"/home/ana/casos.csv"_s;
    QTest::newRow("a text sheet") << u"/home/ana/casos.txt"_s << u"/home/ana/casos.txt"_s;
    QTest::newRow("a workbook, refused later") << u"/home/ana/casos.xlsx"_s
                                               << u"/home/ana/casos.xlsx"_s;
}

// A name typed without an extension in Guardar en hoja becomes a CSV sheet's.
void CaseMenuTest::a_sheet_named_without_an_extension_is_a_csv()
{
    QFETCH(QString, chosen);
    QFETCH(QString, sheet);
    QCOMPARE(kovforms::CaseMenu::sheetFileName(chosen), sheet);
}

// The print dialog's "print to file" proposes the document's name as the file's: a "/" in it
// would name a folder that is not there.
void CaseMenuTest::printing_to_a_file_proposes_a_name_without_a_slash()
{
    type({"70", "1.75", "10", "30", "30", "90"});
    kovcore::CaseDetails d = details();
    d.task = "Carga L5/S1: cajas";
    form->caseMenu()->setDetails(d);
    QString docName;
    kovtest::whenModalShows(
        [&docName](QWidget *modal) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(modal);
            if (!preview)
                return false;
            docName = preview->printer()->docName();
            preview->reject();
            return true;
        },
        form);
    form->findChild<QAction *>(u"imprimir_action"_s)->trigger();
    QTRY_VERIFY(!docName.isEmpty());
    QCOMPARE(docName, u"Evaluación L5-S1 - Carga L5-S1- cajas"_s);
}

// One sheet through Abrir caso's list of rows and through kovcalc: each row has a force in
// both or in neither, and the same one. The rows are the ones that tell readers apart: extra
// cells, empty extra cells, a cell missing, a word for a number, a period in a semicolon
// sheet, a value held to its bound, a quoted cell, and an empty row.
void CaseMenuTest::abrir_caso_and_kovcalc_give_every_row_the_same_result()
{
    const QString sheet = dir.filePath(u"comparada.csv"_s);
    QVERIFY(writeFile(sheet,
                "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n"
                "A;70;1,75;10;30;30;90\r\n"
                "B;70;1,75;10;30;30;90;extra\r\n"
                "C;70;1,75;10;30;30;90;;\r\n"
                "D;diez;1,75;10;30;30;90\r\n"
                "E;70;1,75;10;30;30\r\n"
                "F;\"70\";1.75;10;30;30;90\r\n"
                "G;70;1,75;10;300;30;90\r\n"
                ";;;;;;\r\n"
                "H;70;1,75; 7,5 ;20;30;90\r\n"));
    QProcess kovcalc;
    kovcalc.start(QStringLiteral(KOVCALC), {sheet});
    QVERIFY(kovcalc.waitForFinished(30000));
    // kovcalc's force of each task, or nothing.
    QMap<QString, QString> computed;
    const QList<QByteArray> lines = kovcalc.readAllStandardOutput().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].trimmed().split(';');
        if (cells.size() > 7 && !cells[0].isEmpty())
            computed.insert(QString::fromUtf8(cells[0]), QString::fromUtf8(cells[7]));
    }
    QCOMPARE(computed.size(), 8);

    QMap<QString, QString> listed;
    kovtest::whenModalShows(
        [&](QWidget *modal) {
            if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                kovtest::chooseFile(files, sheet);
                return false; // the rows' list comes next
            }
            auto *rows = modal->findChild<QTableView *>(u"filas_tbl"_s);
            if (!rows)
                return false;
            const QAbstractItemModel *cells = rows->model();
            for (int r = 0; r < cells->rowCount(); ++r)
                if (const QString task = cells->index(r, 0).data().toString(); !task.isEmpty())
                    listed.insert(task, cells->index(r, 2).data().toString());
            static_cast<QDialog *>(modal)->reject();
            return true;
        },
        form);
    form->findChild<QAction *>(u"abrir_action"_s)->trigger();
    QTRY_COMPARE(listed.size(), computed.size());
    for (auto it = computed.cbegin(); it != computed.cend(); ++it) {
        // kovcalc writes the semicolon sheet's decimal comma; the list, the form's figure.
        QString force = it.value();
        force.replace(u',', u'.');
        QVERIFY2(listed.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(listed.value(it.key()), force);
    }
}

// Abrir caso keeps a few bytes of each row for its list and reads the chosen one again: the
// list says what each row read whole says, the case opened is that row, and its page lists its
// task's versions as the sheet has them, the one opened marked.
void CaseMenuTest::abrir_caso_lists_each_row_as_read_whole_and_opens_the_version_chosen_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("version");
    // Rows 0, 2 and 5 are the versions of "Descarga"; the others, rows of other tasks and a
    // row without a result.
    QTest::newRow("first version") << 0 << 0;
    QTest::newRow("middle version") << 2 << 1;
    QTest::newRow("last version") << 5 << 2;
}

void CaseMenuTest::abrir_caso_lists_each_row_as_read_whole_and_opens_the_version_chosen()
{
    QFETCH(int, chosen);
    QFETCH(int, version);
    const QString sheet = dir.filePath(u"tres_versiones.csv"_s);
    QVERIFY(writeFile(sheet,
                "tarea;fecha;empresa;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n"
                "Descarga;01/12/2026;Conservas;70;1,75;10;30;30;90\r\n"
                "Apilado;01/12/2026;Conservas;80;1,80;5;20;10;20\r\n"
                "Descarga;08/12/2026;Conservas;70;1,75;8;30;30;90\r\n"
                "Apilado;08/12/2026;Conservas;diez;1,80;5;20;10;20\r\n"
                "\"Carga\npalé\";09/12/2026;Conservas;70;1,75;60;30;30;90\r\n"
                "Descarga;15/12/2026;Conservas;70;1,75;6;25;30;90\r\n"));
    const auto whole = form->caseMenu()->readSheet(sheet);
    QVERIFY(whole);
    QCOMPARE(whole->size(), std::size_t(6));

    QStringList listed, expected;
    for (const kovforms::CaseMenu::SheetRow &row : *whole)
        expected << QStringList{row.task, row.date, row.force, row.verdict}.join(u'|');
    kovtest::whenModalShows(
        [&](QWidget *modal) {
            if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                kovtest::chooseFile(files, sheet);
                return false;
            }
            auto *rows = modal->findChild<QTableView *>(u"filas_tbl"_s);
            if (!rows)
                return false;
            const QAbstractItemModel *cells = rows->model();
            for (int r = 0; r < cells->rowCount(); ++r) {
                QStringList row;
                for (int c = 0; c < 4; ++c)
                    row << cells->index(r, c).data().toString();
                listed << row.join(u'|');
            }
            rows->selectRow(chosen);
            static_cast<QDialog *>(modal)->accept();
            return true;
        },
        form);
    form->findChild<QAction *>(u"abrir_action"_s)->trigger();
    QTRY_COMPARE(listed, expected);

    const kovforms::CaseMenu::SheetRow &row = (*whole)[static_cast<std::size_t>(chosen)];
    QTRY_COMPARE(form->caseMenu()->details(), row.details);
    const kovcore::ReportPage page = form->caseMenu()->currentPage();
    QCOMPARE(page.versions.size(), std::size_t(3));
    QCOMPARE(page.shownVersion, std::optional<std::size_t>(std::size_t(version)));
    const char *objects[] = {"10", "8", "6"};
    for (std::size_t v = 0; v < 3; ++v)
        QCOMPARE(page.versions[v][4], std::string(objects[v]));
}

// A value changed after the result was shown: what is printed is worked out from the values
// the boxes hold now, and the result on the screen is worked out again to say the same.
void CaseMenuTest::values_changed_after_the_result_are_what_is_exported()
{
    type({"70", "1.75", "10", "30", "30", "90"});
    QTRY_COMPARE(form->findChild<QLineEdit *>(u"resuno_txtbox"_s)->text(), u"281.33"_s);
    auto *object = form->findChild<QLineEdit *>(u"pobjeto_txtbox"_s);
    object->setFocus();
    QTRY_COMPARE(focused(), object);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), u"5"_s); // still in its box: leaving it commits it
    form->caseMenu()->setDetails(details());
    const QString pdf = dir.filePath(u"cambiado.pdf"_s);
    QVERIFY(form->caseMenu()->exportPdf(pdf));
    const QString words = run(u"pdftotext"_s, {u"-raw"_s, pdf, u"-"_s}).simplified();
    QVERIFY2(words.contains(u"206,65 kgf"_s), qPrintable(words));
    QVERIFY2(!words.contains(u"281,33 kgf"_s), qPrintable(words));
    // The screen was brought up to date with it: the figure the paper has, no longer greyed.
    auto *result = form->findChild<QLineEdit *>(u"resuno_txtbox"_s);
    QCOMPARE(result->text(), u"206.65"_s);
    QCOMPARE(form->findChild<QLineEdit *>(u"concl_txtbox"_s)->text(),
             u"El levantamiento es seguro"_s);
    QVERIFY(result->palette().color(QPalette::Text) != QColor(0x6D, 0x6D, 0x6D));
}

void CaseMenuTest::new_sheet_is_written_the_spanish_way_and_kovcalc_reads_it_back()
{
    type({"70", "1.75", "10", "30", "30", "90"});
    form->caseMenu()->setDetails(details());
    const QString sheet = dir.filePath(u"nueva.csv"_s);
    QVERIFY(form->caseMenu()->saveToSheet(sheet));
    const QByteArray bytes = fileBytes(sheet);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // UTF-8, marked for spreadsheets
    QVERIFY(bytes.contains(';'));
    QVERIFY(bytes.contains("1,75"));
    QVERIFY(bytes.contains("Conservas del Cantábrico"));
    QVERIFY(bytes.contains("\r\n"));
    // kovcalc gives the form's answer on the saved row.
    const QString out = run(QStringLiteral(KOVCALC), {sheet});
    QVERIFY2(out.contains(u"281,33"_s), qPrintable(out));
    QVERIFY2(out.contains(u"Descarga de cajas"_s), qPrintable(out));
}

void CaseMenuTest::row_is_appended_in_the_sheets_own_form_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QByteArray>("rowStart");
    QTest::addColumn<QByteArray>("lineEnd");
    // Both sheets have the six number columns and tarea, but differ in separator, decimal mark and
    // line end. The appended row must follow the sheet, so a height typed as 1.75 becomes 1,75
    // only in the second.
    QTest::newRow("comma, LF") << QByteArray("tarea,peso,estatura,pobjeto,angtronco,angbrazo,"
                                             "angantbrazo\nA,80,1.80,5,20,10,20\n")
                               << QByteArray("Descarga de cajas,70,1.75,") << QByteArray("\n");
    QTest::newRow("semicolon, CRLF")
        << QByteArray("tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n"
                      "A;80;1,80;5;20;10;20\r\n")
        << QByteArray("Descarga de cajas;70;1,75;") << QByteArray("\r\n");
}

void CaseMenuTest::row_is_appended_in_the_sheets_own_form()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, rowStart);
    QFETCH(QByteArray, lineEnd);
    const QString path = dir.filePath(u"hoja.csv"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sheet);
    }
    type({"70", "1.75", "10", "30", "30", "90"});
    form->caseMenu()->setDetails(details());
    QStringList leftOut;
    QVERIFY(form->caseMenu()->saveToSheet(path, &leftOut));
    // The sheet has no columns for the details but the task: the user is told which.
    QVERIFY2(leftOut.contains(u"empresa"_s) && leftOut.contains(u"evaluador"_s),
             qPrintable(leftOut.join(u',')));
    QVERIFY(!leftOut.contains(u"tarea"_s));
    const QByteArray bytes = fileBytes(path);
    QVERIFY2(bytes.startsWith(sheet), bytes.constData()); // nothing of the sheet changed
    const QByteArray added = bytes.mid(sheet.size());
    QVERIFY2(added.startsWith(rowStart), added.constData());
    QVERIFY(added.endsWith(lineEnd));
    QCOMPARE(added.count('\n'), 1);
}

// A Windows-1252 sheet whose first accent stands past its first 64 KiB: the row goes in
// Windows-1252 too, and kovcalc reads the whole sheet, old rows and new, in the one encoding.
void CaseMenuTest::row_is_appended_in_the_encoding_of_a_late_first_accent()
{
    QByteArray sheet = "tarea;empresa;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n";
    for (int i = 0; i < 3000; ++i)
        sheet += "t" + QByteArray::number(i) + ";Conservas;70;1,75;10;30;30;90\r\n";
    QVERIFY(sheet.size() > 65536);
    sheet += "u;Pe\xF1" "a S.A.;70;1,75;10;30;30;90\r\n";
    const QString path = dir.filePath(u"larga.csv"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sheet);
    }
    type({"70", "1.75", "10", "30", "30", "90"});
    form->caseMenu()->setDetails(details());
    QVERIFY(form->caseMenu()->saveToSheet(path));
    const QByteArray added = fileBytes(path).mid(sheet.size());
    QVERIFY2(added.startsWith("Descarga de cajas;Conservas del Cant\xE1" "brico;70;1,75;"),
             added.constData());
    const QString json = run(QStringLiteral(KOVCALC), {u"--formato"_s, u"json"_s, path});
    QVERIFY2(json.contains(u"\"empresa\":\"Peña S.A.\""_s), qPrintable(json.right(600)));
    QVERIFY2(json.contains(u"\"empresa\":\"Conservas del Cantábrico\""_s),
             qPrintable(json.right(600)));
}

void CaseMenuTest::saved_versions_stand_side_by_side_on_the_report()
{
    const QString sheet = dir.filePath(u"versiones.csv"_s);
    type({"70", "1.75", "10", "30", "30", "90"});
    form->caseMenu()->setDetails(details());
    QVERIFY(form->caseMenu()->saveToSheet(sheet));

    // The next day: opened again, the object made lighter, saved as a new version.
    auto read = form->caseMenu()->readSheet(sheet);
    QVERIFY(read);
    std::vector<kovforms::CaseMenu::SheetRow> rows = *read;
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].force, u"281.33"_s);
    QCOMPARE(rows[0].task, u"Descarga de cajas"_s);
    form->caseMenu()->openRow(sheet, rows[0]);
    AssessmentForm *opened = form;
    auto *object = opened->findChild<QLineEdit *>(u"pobjeto_txtbox"_s);
    object->setFocus();
    QTRY_COMPARE(focused(), object);
    QTest::keyClick(object, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(object, u"5"_s);
    QTest::keyClick(object, Qt::Key_Tab);
    QVERIFY(opened->caseMenu()->saveToSheet(sheet));
    read = opened->caseMenu()->readSheet(sheet);
    QVERIFY(read);
    rows = *read;
    QCOMPARE(rows.size(), std::size_t(2));

    const kovcore::ReportPage page = opened->caseMenu()->currentPage();
    QCOMPARE(page.versions.size(), std::size_t(2));
    QCOMPARE(page.versions[0][4], std::string("10"));
    QCOMPARE(page.versions[1][4], std::string("5"));
    QVERIFY(page.versions[1].back().find(" N (-") != std::string::npos);
}

// A save that cannot be made whole (no room left on the disk, or the folder cannot take the
// new file) leaves the sheet as it was, and no temporary file beside it.
void CaseMenuTest::failed_save_loses_nothing_of_the_sheet()
{
    const QString path = dir.filePath(u"llena.csv"_s);
    QByteArray sheet("tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n");
    for (int i = 0; i < 200; ++i)
        sheet += "T" + QByteArray::number(i) + ";80;1,80;5;20;10;20\r\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(sheet);
    }
    type({"70", "1.75", "10", "30", "30", "90"});
    form->caseMenu()->setDetails(details());

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 2048; // less than the sheet: the disk is full
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const kovreport::Written failed = form->caseMenu()->saveToSheet(path);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QVERIFY(!failed);
    QVERIFY(!failed.error().isEmpty());
    QCOMPARE(fileBytes(path), sheet);
    QCOMPARE(QDir(dir.path()).entryList({u"llena*"_s}, QDir::Files | QDir::Hidden),
             QStringList{u"llena.csv"_s});

    // With a box never visited the row would not say what the form computed: refused, and
    // the boxes named.
    AssessmentForm *fresh = new AssessmentForm;
    fresh->caseMenu()->setDetails(details());
    const kovreport::Written unvisited = fresh->caseMenu()->saveToSheet(path);
    QVERIFY(!unvisited);
    QVERIFY2(unvisited.error().contains(u"Estatura de la persona"_s),
             qPrintable(unvisited.error()));
    QCOMPARE(fileBytes(path), sheet);
    delete fresh;

    // Into a folder that is a file's name, which no user can write into.
    const kovreport::Written refused = form->caseMenu()->saveToSheet(path + u"/hoja.csv"_s);
    QVERIFY(!refused);
    QCOMPARE(fileBytes(path), sheet);
}

} // namespace

QTEST_MAIN(CaseMenuTest)
void CaseMenuTest::file_dialogs_open_in_documents_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("documents"); // whether the user has a Documents folder
    QTest::addColumn<QString>("suggested");
    QTest::newRow("abrir") << u"abrir_action"_s << true << QString();
    QTest::newRow("guardar") << u"guardar_action"_s << true << u"casos.csv"_s;
    QTest::newRow("exportar") << u"exportar_action"_s << true << u"Descarga de cajas.pdf"_s;
    QTest::newRow("abrir, no Documents") << u"abrir_action"_s << false << QString();
    QTest::newRow("exportar, no Documents") << u"exportar_action"_s << false
                                            << u"Descarga de cajas.pdf"_s;
}

// Before any sheet is used, each file dialog opens in Documents, or in the home folder of a
// user without one; not in the profile's root, as Windows would have it.
void CaseMenuTest::file_dialogs_open_in_documents()
{
    QFETCH(QString, action);
    QFETCH(bool, documents);
    QFETCH(QString, suggested);
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u".config"_s)));
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(u"Documents"_s));
    const QString expected = documents ? home.filePath(u"Documents"_s) : home.path();

    // A save asks for the case's details first; an untouched case opens another unasked.
    if (!suggested.isEmpty())
        form->caseMenu()->setDetails(details());
    QString folder;
    QString selected;
    kovtest::whenModalShows(
        [&](QWidget *modal) {
            auto *files = qobject_cast<QFileDialog *>(modal);
            if (!files)
                return false;
            folder = files->directory().absolutePath();
            selected = files->selectedFiles().value(0);
            files->reject();
            return true;
        },
        form);
    form->findChild<QAction *>(action)->trigger();
    QTRY_VERIFY(!folder.isEmpty());
    QCOMPARE(folder, QDir(expected).absolutePath());
    if (!suggested.isEmpty())
        QCOMPARE(selected, QDir(expected).filePath(suggested));
}

#include "case_menu_test.moc"
