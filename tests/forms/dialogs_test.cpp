// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The menus' dialogs by keyboard and by screen reader: what each field tells as Tab reaches it,
// where Tab goes, that Escape closes each one, and that each fits its screen. Run on the
// default screen and again on scaled ones (see CMakeLists.txt).
#include "forms/assessment_form.hpp"
#include "forms/case_details_dialog.hpp"
#include "forms/case_menu.hpp"
#include "layout_checks.hpp"
#include "screen_reader_log.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every field test starts from these values. The rows of
// every_detail_is_heard_once_with_its_value_as_tab_reaches_it_data repeat them as literals, so a
// value changed here must be changed there too.
kovcore::CaseDetails someDetails()
{
    kovcore::CaseDetails d;
    d.company = "Conservas del Cantábrico";
    d.site = "Santoña";
    d.post = "Almacén";
    d.task = "Descarga de cajas";
    d.kind = "inicial";
    // The date test works from this value: one step up gives the 25th, then one step down gives
    // November, and both dates exist. A date such as the 31st would break those steps.
    d.date = "24/12/2026";
    d.evaluator = "Begoña Ibáñez";
    d.workers = "6";
    d.observations = "Turno de mañana";
    d.measures = "Mesa elevadora";
    return d;
}

// A control as a test names it: its objectName, or the text of a button that has none.
QString nameOf(const QWidget *widget)
{
    // The focus may be nowhere, and focusWidget() is then null; a readable text in the comparison
    // shows that without a crash.
    if (!widget)
        return u"(nothing)"_s;
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // A button's text carries the & that marks its mnemonic, so it is removed from the copy that
    // text() returns: "&Abrir" and "Abrir" both come out as "Abrir".
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text().remove(u'&');
    return QString::fromLatin1(widget->metaObject()->className());
}

// Walks up the parents starting from the object itself, so a control counts as within itself, and
// so does an inner widget such as a date edit's line edit. A null object is within nothing.
bool isWithin(const QObject *object, const QObject *control)
{
    for (; object; object = object->parent())
        if (object == control)
            return true;
    return false;
}

// The modal dialog that `open` shows, handed to `step` as soon as it is up; `open` returns once
// it is closed. A dialog that `step` leaves open is closed after it, so a failure cannot hang.
void whileModal(const std::function<void()> &open, const std::function<void(QDialog *)> &step)
{
    // Queued before open() because open() blocks in the dialog's own event loop, and it is that
    // loop which fires the timer. `step` is captured by copy, so the callback doesn't depend on
    // this function's parameter still existing.
    QTimer::singleShot(0, qApp, [step] {
        QPointer<QDialog> dialog;
        // The active modal widget is looked up anew at each poll. Being up is not enough: the
        // steps send keys to the focus widget, so the dialog must be the active window and hold
        // the focus first.
        const bool up = QTest::qWaitFor([&dialog] {
            dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            return dialog && dialog->isActiveWindow()
                   && dialog->isAncestorOf(QApplication::focusWidget());
        });
        // `step` is not called when no dialog came up in time. Nothing is reported here, so each
        // caller checks afterwards something that only its step could have set.
        if (!up || !dialog)
            return;
        step(dialog);
        // The step may have closed or even deleted the dialog, hence the QPointer and the test of
        // visibility. Rejecting one that is still open ends its event loop and lets open() return.
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    open();
}

// Tab from control to control, from the one focused now, until the first comes back.
QStringList tabOrder(QWidget *window, int most = 20)
{
    // The starting control is both the first entry and, after a full round, the last: three stops
    // give four names. The details dialog has 17 stops and so needs 17 Tabs, within the default
    // limit of 20; a longer dialog needs a larger `most`.
    QStringList order{nameOf(QApplication::focusWidget())};
    for (int i = 0; i < most; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QString now = nameOf(QApplication::focusWidget());
        // Focus that leaves the window ends the walk as well, and the name it went to is kept so
        // that the failed comparison shows it. The return is recognised by name, so no other stop
        // may share the first one's name.
        if (!window->isAncestorOf(QApplication::focusWidget()) || now == order.first()) {
            order << now;
            break;
        }
        order << now;
    }
    return order;
}

} // namespace

// Each test, and each row of a `_data` slot, runs between init and cleanup with a new form. Tests
// reach dialogs in two ways: showDetails shows the details dialog without blocking, so the test
// body drives it directly, while menu entries block in a modal loop and are driven by callbacks
// through whileModal or openRows.
class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void every_detail_is_heard_once_with_its_value_as_tab_reaches_it_data();
    void every_detail_is_heard_once_with_its_value_as_tab_reaches_it();
    void tipo_tells_each_change_of_its_value();
    void fecha_is_one_tab_stop_with_its_parts_on_the_arrows();
    void tab_goes_round_each_dialog_data();
    void tab_goes_round_each_dialog();
    void escape_closes_each_dialog_data();
    void escape_closes_each_dialog();
    void details_fit_the_screen_and_each_field_scrolls_into_view();
    void the_print_preview_fits_and_keeps_its_print_button_in_view();
    void each_other_dialog_fits_the_screen_data();
    void each_other_dialog_fits_the_screen();

private:
    // Shows the details dialog, its first field focused.
    bool showDetails();
    // Through Abrir caso's file dialog to its rows list, handed to `step`.
    void openRows(const std::function<void(QDialog *)> &step);
    QAction *action(const char *name) const;

    // Becomes null by itself when cleanup deletes the form, so no stale pointer is left between
    // tests.
    QPointer<AssessmentForm> form;
    std::unique_ptr<kovforms::CaseDetailsDialog> details;
    // One directory serves the whole run and is removed with the test object; openRows overwrites
    // its sheet there on each call.
    QTemporaryDir dir;
};

// Keys and focus only go to an active window, so the form must be exposed and active before a test
// starts. If a check here fails, Qt Test skips the test function and records the failure.
void DialogsTest::init()
{
    form = new AssessmentForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

// The details dialog goes first, while the unique_ptr is still its only deleter: a form that is
// its parent would delete it too. Then every top-level AssessmentForm is deleted, not just `form`,
// so that one opened during a test doesn't live on into the next.
void DialogsTest::cleanup()
{
    details.reset();
    // Gathered as QPointers before anything is deleted: if deleting one form takes another with
    // it, that entry turns null and deleting it does nothing.
    QList<QPointer<QWidget>> forms;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<AssessmentForm *>(window))
            forms << window;
    for (const QPointer<QWidget> &f : forms)
        delete f.data();
}

// False if the dialog is not exposed, does not become active or does not put the focus on
// empresa_txt. Tests count their Tabs from that field, so they must stop when this fails.
bool DialogsTest::showDetails()
{
    details = std::make_unique<kovforms::CaseDetailsDialog>(someDetails(), form);
    details->show();
    if (!QTest::qWaitForWindowExposed(details.get()))
        return false;
    details->activateWindow();
    return QTest::qWaitForWindowActive(details.get())
           && QTest::qWaitFor([] { return nameOf(QApplication::focusWidget()) == u"empresa_txt"; });
}

// Null when the form has no action of that objectName. Callers trigger the result at once, so the
// name must match exactly.
QAction *DialogsTest::action(const char *name) const
{
    return form->findChild<QAction *>(QString::fromLatin1(name));
}

void DialogsTest::openRows(const std::function<void(QDialog *)> &step)
{
    const QString sheet = dir.filePath(u"casos.csv"_s);
    QFile file(sheet);
    // QVERIFY returns only from this helper, not from the test that called it. `step` then never
    // runs, and the caller's own check fails as well.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("tarea,peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n"
               "Carga de cajas,70,1.75,12,30,60,90\n"
               "Carga de cajas,70,1.75,20,45,60,90\n");
    // Closing flushes the buffered text, so the whole sheet is on disk before the form opens it.
    file.close();
    // Two modal dialogs come one after the other. The outer step handles the file dialog, and
    // before closing it queues a second callback that waits for the rows list; both run inside
    // trigger(), which returns after the last dialog has closed.
    whileModal([this] { action("abrir_action")->trigger(); },
               [&](QDialog *opened) {
                   auto *files = qobject_cast<QFileDialog *>(opened);
                   if (!files)
                       return;
                   // The rows list comes up once the file dialog has closed.
                   QTimer::singleShot(0, qApp, [&step] {
                       QPointer<QDialog> chooser;
                       const bool up = QTest::qWaitFor([&chooser] {
                           // The file dialog may still be the active modal one at the first polls.
                           // The table view tells the rows list from it, so the wait goes on until
                           // the right dialog is active.
                           chooser = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                           return chooser && chooser->findChild<QTableView *>()
                                  && chooser->isActiveWindow();
                       });
                       if (!up || !chooser)
                           return;
                       step(chooser);
                       if (chooser && chooser->isVisible())
                           chooser->reject();
                   });
                   // The sheet's path typed into the file name and Enter, as a user opens it.
                   auto *name = files->findChild<QLineEdit *>(u"fileNameEdit"_s);
                   // Returning leaves the file dialog open, and whileModal then rejects it.
                   if (!name)
                       return;
                   name->setText(dir.filePath(u"casos.csv"_s));
                   QTest::keyClick(name, Qt::Key_Return);
               });
}

// There is no row for empresa_txt: it has the focus from the start, so no Tab reaches it.
void DialogsTest::every_detail_is_heard_once_with_its_value_as_tab_reaches_it_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    QTest::newRow("centro") << u"centro_txt"_s << u"Centro de trabajo"_s << u"Santoña"_s;
    QTest::newRow("puesto") << u"puesto_txt"_s << u"Puesto"_s << u"Almacén"_s;
    QTest::newRow("tarea") << u"tarea_txt"_s << u"Tarea"_s << u"Descarga de cajas"_s;
    QTest::newRow("tipo") << u"tipo_cmb"_s << u"Tipo"_s << u"inicial"_s;
    QTest::newRow("fecha") << u"fecha_date"_s << u"Fecha"_s << u"24/12/2026"_s;
    QTest::newRow("evaluador") << u"evaluador_txt"_s << u"Evaluador"_s << u"Begoña Ibáñez"_s;
    QTest::newRow("trabajadores") << u"trabajadores_txt"_s << u"Trabajadores expuestos"_s
                                  << u"6"_s;
    QTest::newRow("observaciones") << u"observaciones_txt"_s << u"Observaciones"_s
                                   << u"Turno de mañana"_s;
    QTest::newRow("medidas") << u"medidas_txt"_s << u"Medidas propuestas"_s
                             << u"Mesa elevadora"_s;
}

void DialogsTest::every_detail_is_heard_once_with_its_value_as_tab_reaches_it()
{
    QFETCH(QString, field);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QVERIFY(showDetails());
    auto *target = details->findChild<QWidget *>(field);
    QVERIFY(target);

    // Tab up to the field: what is told from the Tab that reaches it on.
    kovtest::ScreenReaderLog::clear();
    // The log is cleared before each Tab, so at the end it holds only what the last one caused.
    // medidas_txt, the furthest field, is 11 Tabs from empresa_txt, so the limit of 12 covers
    // every row and still ends the loop if a field can't be reached.
    for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i) {
        kovtest::ScreenReaderLog::clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(nameOf(QApplication::focusWidget()), field);

    const QList<kovtest::HeardEvent> &events = kovtest::ScreenReaderLog::events();
    const qsizetype focusAt = kovtest::ScreenReaderLog::focusOn(field);
    QVERIFY2(focusAt >= 0, "the focus is told");
    // Nothing of the field's text, caret or selection before its focus: a screen reader would
    // say it first, apart from the field, and the value again with the focus.
    for (qsizetype i = 0; i < focusAt; ++i) {
        const kovtest::HeardEvent &event = events[i];
        // Events may come from a widget inside the control, such as its line edit, so ancestry is
        // tested and not just the object itself.
        QVERIFY2(!(event.isTextChange() && isWithin(event.object, target)),
                 qPrintable(u"told before its focus: event %1 of %2"_s.arg(event.type).arg(
                     event.objectName)));
    }
    const kovtest::HeardEvent &focus = events[focusAt];
    QCOMPARE(focus.name, name);
    QCOMPARE(focus.value, value);
    // Each comparison adds 0 or 1. Exactly one focus event is wanted, since a second would have
    // the field read out twice.
    qsizetype focuses = 0;
    for (const kovtest::HeardEvent &event : events)
        focuses += event.type == QAccessible::Focus && event.objectName == field;
    QCOMPARE(focuses, 1);
}

void DialogsTest::tipo_tells_each_change_of_its_value()
{
    QVERIFY(showDetails());
    auto *kind = details->findChild<QComboBox *>(u"tipo_cmb"_s);
    kind->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), kind);

    // Two steps down and one up. Each key must change the choice, so the list needs at least two
    // entries after "inicial"; at the end of the list the key would do nothing and the check below
    // would fail.
    for (const int step : {1, 1, -1}) {
        const QString before = kind->currentText();
        kovtest::ScreenReaderLog::clear();
        QTest::keyClick(kind, step > 0 ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(kind->currentText() != before);
        QStringList told;
        for (const kovtest::HeardEvent &event : kovtest::ScreenReaderLog::about(u"tipo_cmb"_s))
            if (event.type == QAccessible::ValueChanged)
                told << event.value;
        // Compared as a whole list, so a missing event, a repeated one and one that carries the
        // old text all fail.
        QCOMPARE(told, QStringList{kind->currentText()});
        // What a screen reader reads of it: the choice as its text and its place as its value.
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(kind);
        // The order matters: the interface itself is tested before its text and value interfaces
        // are asked for, and all three are used below.
        QVERIFY(heard && heard->textInterface() && heard->valueInterface());
        QCOMPARE(heard->textInterface()->text(0, heard->textInterface()->characterCount()),
                 kind->currentText());
        QCOMPARE(heard->valueInterface()->currentValue().toInt(), kind->currentIndex());
    }
}

void DialogsTest::fecha_is_one_tab_stop_with_its_parts_on_the_arrows()
{
    QVERIFY(showDetails());
    auto *date = details->findChild<QDateEdit *>(u"fecha_date"_s);
    auto *kind = details->findChild<QComboBox *>(u"tipo_cmb"_s);
    kind->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), kind);

    QTest::keyClick(kind, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), date);
    QTest::keyClick(date, Qt::Key_Up); // the day, where Tab arrives
    QCOMPARE(date->date(), QDate(2026, 12, 25));
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right); // past the day's two digits and the slash
    QTest::keyClick(date, Qt::Key_Down);  // the month
    // From 24/12/2026, Up on the day gave the 25th and Down on the month gives November:
    // 25/11/2026. Had the caret still been in the day, the result would be 24/12/2026 again.
    QCOMPARE(date->date(), QDate(2026, 11, 25));
    QVERIFY(date->calendarPopup());

    // The caret is in the month, with the year still to its right. A plain QDateEdit would move
    // Tab on to the next part; here one Tab must leave the whole field, and one Backtab must do so
    // the other way.
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(nameOf(QApplication::focusWidget()), u"evaluador_txt"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), date);
    QTest::keyClick(date, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), kind);
}

void DialogsTest::tab_goes_round_each_dialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("order");

    // The order closes with the first field again because tabOrder records the return. Aceptar and
    // Cancelar stand by their texts, as nameOf gives them for buttons without an objectName.
    QTest::newRow("Datos de la evaluación")
        << u"datos"_s
        << QStringList{u"empresa_txt"_s,       u"centro_txt"_s,      u"puesto_txt"_s,
                       u"tarea_txt"_s,         u"revision_txt"_s,    u"tipo_cmb"_s,
                       u"fecha_date"_s,        u"evaluador_txt"_s,   u"formacion_txt"_s,
                       u"trabajadores_txt"_s,  u"observaciones_txt"_s, u"medidas_txt"_s,
                       u"prioridad_txt"_s,     u"responsable_txt"_s, u"plazo_txt"_s,
                       u"Aceptar"_s,           u"Cancelar"_s,        u"empresa_txt"_s};
    QTest::newRow("Abrir caso") << u"filas"_s
                                << QStringList{u"filas_tbl"_s, u"Abrir"_s, u"Cancelar"_s,
                                               u"filas_tbl"_s};
}

void DialogsTest::tab_goes_round_each_dialog()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, order);
    if (dialog == u"datos") {
        QVERIFY(showDetails());
        QCOMPARE(tabOrder(details.get()), order);
        return;
    }
    QStringList seen;
    // tabOrder has to run while the list is open, so its result is carried out through `seen`. If
    // the list never appears, `seen` stays empty and the comparison fails.
    openRows([&seen](QDialog *chooser) { seen = tabOrder(chooser); });
    QCOMPARE(seen, order);
}

void DialogsTest::escape_closes_each_dialog_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Datos de la evaluación") << u"datos_action"_s;
    QTest::newRow("Acerca de kov") << u"acerca_action"_s;
    QTest::newRow("Método y criterios") << u"metodo_action"_s;
    QTest::newRow("Abrir caso") << u"abrir_action"_s;
}

void DialogsTest::escape_closes_each_dialog()
{
    QFETCH(QString, entry);
    bool closed = false;
    const auto escape = [&closed](QDialog *dialog) {
        // Closing may hide the dialog or delete it, and either counts as closed; the QPointer lets
        // the wait notice deletion without touching a dead object.
        QPointer<QDialog> shown(dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        closed = QTest::qWaitFor([&shown] { return !shown || !shown->isVisible(); });
    };
    // This entry shows a file dialog first, so openRows goes through it and Escape is tried on the
    // rows list behind it.
    if (entry == u"abrir_action")
        openRows(escape);
    else
        whileModal([&] { action(entry.toLatin1().constData())->trigger(); }, escape);
    QVERIFY(closed);
}

void DialogsTest::details_fit_the_screen_and_each_field_scrolls_into_view()
{
    QVERIFY(showDetails());
    const QRect screen = details->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, and availableGeometry leaves out panels
    // and taskbars, so the whole window must fit in the space really free.
    QVERIFY2(screen.contains(details->frameGeometry()),
             qPrintable(u"%1x%2 on %3x%4"_s.arg(details->frameGeometry().width())
                            .arg(details->frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    auto *scroller = details->findChild<QScrollArea *>();
    QVERIFY(scroller);
    // Mapped to the dialog's coordinates, the same ones used for each control below, so the two
    // rectangles can be compared.
    const QRect viewport(scroller->viewport()->mapTo(details.get(), QPoint(0, 0)),
                         scroller->viewport()->size());
    QWidget *first = QApplication::focusWidget();
    // The focus is on `first` at the start, so the round's end is tested only from the second pass
    // on. The limit of 40 ends the loop if the focus never comes back.
    for (int i = 0; i < 40 && (i == 0 || QApplication::focusWidget() != first); ++i) {
        QWidget *now = QApplication::focusWidget();
        const QRect shown(now->mapTo(details.get(), QPoint(0, 0)), now->size());
        // A field inside the scroll area must lie wholly within the visible viewport, which holds
        // only if the area scrolled to it when it took the focus. A control outside the area, such
        // as a button below it, need only lie within the dialog.
        const QRect room = scroller->isAncestorOf(now) ? viewport : details->rect();
        QVERIFY2(room.contains(shown), qPrintable(nameOf(now)));
        QTest::keyClick(now, Qt::Key_Tab);
    }
}

void DialogsTest::the_print_preview_fits_and_keeps_its_print_button_in_view()
{
    bool checked = false;
    // Printing asks for the details first, once.
    whileModal([this] { action("imprimir_action")->trigger(); },
               [&checked](QDialog *asked) {
                   // Queued before the details dialog is accepted, so that it can run in the event
                   // loop of the preview that follows while trigger() is still blocked.
                   QTimer::singleShot(0, qApp, [&checked] {
                       QPointer<QPrintPreviewDialog> preview;
                       const bool up = QTest::qWaitFor([&preview] {
                           preview = qobject_cast<QPrintPreviewDialog *>(
                               QApplication::activeModalWidget());
                           return preview && preview->isVisible();
                       });
                       if (!up || !preview)
                           return;
                       // QVERIFY and QCOMPARE return from the function they stand in. Inside this
                       // lambda a failure skips only the remaining checks, and the preview is
                       // still rejected below, without which trigger() would not return.
                       [&] {
                           const QRect screen = preview->screen()->availableGeometry();
                           QVERIFY(screen.contains(preview->frameGeometry()));
                           auto *bar = preview->findChild<QToolBar *>();
                           QVERIFY(bar);
                           // Looked up in Qt's own translation context, so the action is found
                           // whatever language the dialog is shown in.
                           const QString print
                               = QCoreApplication::translate("QPrintPreviewDialog", "Print");
                           QAction *printing = nullptr;
                           for (QAction *a : bar->actions())
                               if (a->text() == print)
                                   printing = a;
                           QVERIFY(printing);
                           QWidget *button = bar->widgetForAction(printing);
                           // A toolbar that is too narrow hides the buttons that don't fit behind
                           // its extension arrow, and such a button is not visible here.
                           QVERIFY(button && button->isVisible());
                           QVERIFY(bar->rect().contains(
                               QRect(button->mapTo(bar, QPoint(0, 0)), button->size())));
                           QCOMPARE(printing->shortcut(), QKeySequence(QKeySequence::Print));
                           checked = true;
                       }();
                       preview->reject();
                   });
                   if (qobject_cast<kovforms::CaseDetailsDialog *>(asked))
                       asked->accept();
               });
    // Set only after the last check inside the preview, so this fails if the preview never came up
    // or if a check stopped early.
    QVERIFY(checked);
}

void DialogsTest::each_other_dialog_fits_the_screen_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Acerca de kov") << u"acerca_action"_s;
    QTest::newRow("Método y criterios") << u"metodo_action"_s;
    // This row measures the first dialog the entry opens; the row below goes through it and
    // measures the list that follows.
    QTest::newRow("Abrir caso's file dialog") << u"abrir_action"_s;
    QTest::newRow("Abrir caso's rows") << u"filas"_s;
}

void DialogsTest::each_other_dialog_fits_the_screen()
{
    QFETCH(QString, entry);
    QRect shown;
    QRect screen;
    // The geometry must be read while the dialog is open. It is left open here, and whileModal or
    // openRows rejects it afterwards.
    const auto measure = [&](QDialog *dialog) {
        shown = dialog->frameGeometry();
        screen = dialog->screen()->availableGeometry();
    };
    if (entry == u"filas")
        openRows(measure);
    else
        whileModal([&] { action(entry.toLatin1().constData())->trigger(); }, measure);
    // Still the default empty rectangle if no dialog came up, which must not pass as one that
    // fits.
    QVERIFY(!shown.isEmpty());
    QVERIFY2(screen.contains(shown), qPrintable(u"%1x%2 at %3,%4 on %5x%6"_s.arg(shown.width())
                                                    .arg(shown.height())
                                                    .arg(shown.x())
                                                    .arg(shown.y())
                                                    .arg(screen.width())
                                                    .arg(screen.height())));
}

// Written out because the log has to start after the application exists and before any form does.
// The test object is made after the application and so destroyed before it, as its widgets need;
// qExec's result becomes the exit code, zero when nothing failed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN sets it
    kovtest::ScreenReaderLog::start(); // before the first form installs the program's handler
    DialogsTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "dialogs_test.moc"
