// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/start_screen.hpp"

#include "forms/assessment_form.hpp"
#include "forms/pictures.hpp"
#include "layout_checks.hpp"
#include "tests/support/support.hpp"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using kovtest::visibleWindows;

// Checks the start screen as its user meets it: placement, fonts, logo, keyboard, accessibility,
// and the handover to the assessment form. Around each test, and each data row of one, init shows
// a new screen and waits until its title box has the focus, and cleanup deletes that screen and
// any forms left behind. The screen may delete itself, so it is held by a QPointer, and a null
// pointer is how the tests see that it has gone. Window counts then tell what remains: formCount
// includes forms that exist but are hidden, which a look at the visible windows would miss.
int formCount()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += qobject_cast<AssessmentForm *>(window) ? 1 : 0;
    return count;
}

// Notes which windows are visible at the moment the watched one hides.
class HideWatcher : public QObject
{
public:
    // Plain pointers, to be followed only while those windows live; the test reads them right
    // after the click that fills the list.
    QList<QWidget *> visibleAtHide;
    // Set at the first hide, so that a later one cannot overwrite the recorded list.
    bool hidden = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            visibleAtHide = visibleWindows();
            // The watched window is taken out whether or not it still counts as visible at this
            // point; removeAll does nothing when it is absent.
            visibleAtHide.removeAll(static_cast<QWidget *>(watched));
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Qt Test runs the private slots as tests: a slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row. A new slot needs no registration beyond its
// declaration here.
class StartScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void the_window_has_its_title_size_and_icon();
    void controls_stand_where_the_layout_puts_them_data();
    void controls_stand_where_the_layout_puts_them();
    void controls_use_the_fonts_of_the_layout_data();
    void controls_use_the_fonts_of_the_layout();
    void every_control_has_an_accessible_name_and_description();
    void the_logo_is_shown_at_its_own_size();
    void the_logo_is_shown_crisp_at_the_screen_s_ratio_data();
    void the_logo_is_shown_crisp_at_the_screen_s_ratio();
    void the_logo_blends_into_the_window();
    void the_logo_is_decoded_once_for_both_windows();

    void the_focus_starts_in_the_title_box_and_cycles_with_the_button_data();
    void the_focus_starts_in_the_title_box_and_cycles_with_the_button();
    void typing_in_the_title_box_changes_only_its_text();
    void keys_in_the_title_box_do_not_press_continuar_data();
    void keys_in_the_title_box_do_not_press_continuar();
    void continuar_leaves_only_the_form_with_the_focus_in_the_body_weight_box();
    void closing_the_start_screen_ends_without_a_form();
    void keys_on_the_focused_continuar_open_the_form_data();
    void keys_on_the_focused_continuar_open_the_form();
    void the_window_is_named_with_its_title();
    void the_minimum_size_covers_every_control();

private:
    template <typename T = QWidget> T *control(const QString &name) const
    {
        // Looks among the window's descendants only, by case-sensitive object name, and gives
        // nullptr when the name is missing or belongs to another type.
        return start->findChild<T *>(name);
    }

    // Becomes null by itself when the screen is destroyed, so cleanup can delete it without
    // knowing whether a test closed it.
    QPointer<StartScreen> start;
};

// The order matters: a window must be shown before it can be active, and active before one of its
// controls has the keyboard focus. If a check fails here, Qt Test skips the test itself.
void StartScreenTest::init()
{
    start = new StartScreen;
    start->show();
    QVERIFY(QTest::qWaitForWindowExposed(start));
    start->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(start));
    // Focus arrives through the event loop, so this polls instead of comparing once.
    QTRY_COMPARE(focused(), control("inicio_kov"));
}

void StartScreenTest::cleanup()
{
    delete start.data();
    // Deleting a form deletes its menus, which are top-level windows of their own too.
    QList<QPointer<AssessmentForm>> forms;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<AssessmentForm *>(window))
            forms << form;
    }
    // The forms were gathered first because deleting one while walking the window list would leave
    // pointers to its dead menus there. A form that has already gone is null here, and deleting
    // null does nothing.
    for (const QPointer<AssessmentForm> &form : forms)
        delete form.data();
}

void StartScreenTest::the_window_has_its_title_size_and_icon()
{
    QCOMPARE(start->windowTitle(), QStringLiteral("ZAVIR     KOV"));
    // Tests that wait for the pointer to become null after a close rely on this attribute.
    QVERIFY(start->testAttribute(Qt::WA_DeleteOnClose));
    const QIcon icon = start->windowIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), QList<QSize>{QSize(106, 147)});

    // Before the window system has a say: the design size of 540 x 371 cannot hold the
    // button, so the normal size is the minimum that shows every control.
    StartScreen fresh;
    // expandedTo takes the larger value in each direction: 540 against 633 gives 633, and 371
    // against 449 gives 449.
    QCOMPARE(fresh.size(), QSize(540, 371).expandedTo(fresh.minimumSize()));
    QCOMPARE(fresh.size(), QSize(633, 449));
}

void StartScreenTest::controls_stand_where_the_layout_puts_them_data()
{
    placementColumns();

    QTest::newRow("title box") << u"inicio_kov"_s << u"FUERZA DE COMPRESION DE DISCO L5/S1"_s
                               << QRect(120, 48, 505, 37);
    QTest::newRow("button, with its six periods")
        << u"cONTINUAR"_s << u"CONTINUAR......"_s << QRect(344, 384, 169, 57);
    QTest::newRow("logo") << u"Image1"_s << QString() << QRect(32, 160, 106, 147);
}

void StartScreenTest::controls_stand_where_the_layout_puts_them()
{
    QFETCH(QString, name);
    checkPlacement(control(name));
}

void StartScreenTest::controls_use_the_fonts_of_the_layout_data()
{
    fontColumns();

    QTest::newRow("the window") << u"INICIO_KOV"_s << u"Arial"_s << 15.75 << false;
    QTest::newRow("the title box") << u"inicio_kov"_s << u"MS Sans Serif"_s << 18.0 << false;
    QTest::newRow("the button") << u"cONTINUAR"_s << u"Arial"_s << 12.0 << true;
}

void StartScreenTest::controls_use_the_fonts_of_the_layout()
{
    QFETCH(QString, name);
    // The window's name and the title box's differ only in case, and control() searches below the
    // window, never the window itself, so the window has to be picked here.
    checkFont(name == "INICIO_KOV" ? start.data() : control(name));
}

void StartScreenTest::every_control_has_an_accessible_name_and_description()
{
    for (const char *name : {"inicio_kov", "cONTINUAR", "Image1"}) {
        QWidget *widget = control(name);
        QVERIFY2(widget, name);
        QVERIFY2(!widget->accessibleName().isEmpty(), name);
        QVERIFY2(!widget->accessibleDescription().isEmpty(), name);
    }
    // The spoken name leaves out the six periods that the button shows.
    QCOMPARE(control("cONTINUAR")->accessibleName(), QStringLiteral("Continuar"));
}

void StartScreenTest::the_logo_is_shown_at_its_own_size()
{
    auto *logo = control<QLabel>("Image1");
    QVERIFY(!logo->hasScaledContents());
    QCOMPARE(logo->focusPolicy(), Qt::NoFocus);
    // Images in different formats can compare unequal even when they look the same, so both sides
    // are brought to one format.
    const QImage expected = kovforms::logoPicture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(expected.size(), QSize(106, 147));
    QCOMPARE(logo->pixmap().toImage().convertToFormat(QImage::Format_RGB32), expected);
}

void StartScreenTest::the_logo_is_shown_crisp_at_the_screen_s_ratio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("drawnFor");
    QTest::newRow("1x") << 1.0 << 1;
    QTest::newRow("2x") << 2.0 << 2;
    // For 1.5 the pixmap has 212 x 294 pixels marked with ratio 2, which still takes up 106 x 147
    // on the screen.
    QTest::newRow("1.5x gets the 2x drawing") << 1.5 << 2;
}

void StartScreenTest::the_logo_is_shown_crisp_at_the_screen_s_ratio()
{
    QFETCH(qreal, ratio);
    QFETCH(int, drawnFor);

    const QPixmap shown = kovforms::logoPixmap(ratio);
    QCOMPARE(shown.devicePixelRatio(), qreal(drawnFor));
    QCOMPARE(shown.size(), QSize(106, 147) * drawnFor);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(106, 147)); // the same place on the screen
    QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
             kovforms::logoPicture(drawnFor).convertToFormat(QImage::Format_ARGB32));
}

void StartScreenTest::the_logo_blends_into_the_window()
{
    auto *logo = control<QLabel>("Image1");
    const QImage window = start->grab().toImage();
    // The grabbed image is in device pixels and the geometry is not: at ratio 2 the corner (32,
    // 160) lies at (64, 320).
    const QPoint corner = logo->geometry().topLeft() * window.devicePixelRatio();
    QCOMPARE(window.pixelColor(corner), start->palette().color(QPalette::Window));
    // On a white window, a logo with a solid white ground would pass the comparison above too.
    QVERIFY(start->palette().color(QPalette::Window) != QColor(Qt::white));
}

// Two separate decodings would have different cache keys even with equal pixels; equal keys mean
// shared data.
void StartScreenTest::the_logo_is_decoded_once_for_both_windows()
{
    // What the form's icon is made of shares its pixels with the logo shown here.
    QCOMPARE(kovforms::logoPixmap().cacheKey(), control<QLabel>("Image1")->pixmap().cacheKey());
}

void StartScreenTest::the_focus_starts_in_the_title_box_and_cycles_with_the_button_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    // Qt delivers Shift+Tab as a key of its own, Backtab, so no modifier is sent.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab);
}

// With just two stops, two presses in either direction lead back to the start. The focus is asked
// for again before the second press, so that it goes to the button.
void StartScreenTest::the_focus_starts_in_the_title_box_and_cycles_with_the_button()
{
    QFETCH(int, key);

    QTest::keyClick(focused(), static_cast<Qt::Key>(key));
    QCOMPARE(focused(), control("cONTINUAR"));
    QTest::keyClick(focused(), static_cast<Qt::Key>(key));
    QCOMPARE(focused(), control("inicio_kov"));
}

void StartScreenTest::typing_in_the_title_box_changes_only_its_text()
{
    QCOMPARE(control<QLineEdit>("inicio_kov")->cursorPosition(),
             0); // opens on the start of the title
    // The cursor stands at 0, so without End the typed text would land in front of the title.
    QTest::keyClick(focused(), Qt::Key_End);
    QTest::keyClicks(focused(), " 2026");
    QCOMPARE(control<QLineEdit>("inicio_kov")->text(),
             QStringLiteral("FUERZA DE COMPRESION DE DISCO L5/S1 2026"));
    QCOMPARE(visibleWindows(), QList<QWidget *>{start.data()});
    QCOMPARE(formCount(), 0);
}

void StartScreenTest::keys_in_the_title_box_do_not_press_continuar_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void StartScreenTest::keys_in_the_title_box_do_not_press_continuar()
{
    QFETCH(int, key);

    auto *button = control<QPushButton>("cONTINUAR");
    QVERIFY(!button->autoDefault());
    QVERIFY(!button->isDefault());
    QTest::keyClick(focused(), static_cast<Qt::Key>(key));
    QVERIFY(start);
    // Closing with delete-on-close only schedules the deletion, so the pointer alone could still
    // be set after a close; the visible windows show that the screen stayed up.
    QCOMPARE(visibleWindows(), QList<QWidget *>{start.data()});
    QCOMPARE(formCount(), 0);
}

void StartScreenTest::continuar_leaves_only_the_form_with_the_focus_in_the_body_weight_box()
{
    HideWatcher watcher;
    start->installEventFilter(&watcher);

    // The click is handled before this call returns, so the watcher can be checked without
    // waiting.
    QTest::mouseClick(control("cONTINUAR"), Qt::LeftButton);
    QVERIFY(watcher.hidden);
    QCOMPARE(watcher.visibleAtHide.size(), 1); // the form was up before the start screen went
    QVERIFY(qobject_cast<AssessmentForm *>(watcher.visibleAtHide.first()));

    // The screen is deleted later, from the event loop, so this has to poll.
    QTRY_VERIFY(start.isNull());
    const QList<QWidget *> windows = visibleWindows();
    QCOMPARE(windows.size(), 1);
    auto *form = qobject_cast<AssessmentForm *>(windows.first());
    QVERIFY(form);
    QVERIFY(form->isMaximized());
    QVERIFY(!form->isModal());
    QCOMPARE(formCount(), 1);
    QTRY_COMPARE(focused(), form->findChild<QWidget *>("peso_txtbox"));
}

void StartScreenTest::closing_the_start_screen_ends_without_a_form()
{
    QVERIFY(start->close());
    QTRY_VERIFY(start.isNull());
    QVERIFY(visibleWindows().isEmpty());
    // Not even a hidden form may have been created.
    QCOMPARE(formCount(), 0);
}

void StartScreenTest::keys_on_the_focused_continuar_open_the_form_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    // Space presses any focused button. Return and Enter usually click a QPushButton only when it
    // is default or auto-default, and the test checks that this one is neither.
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void StartScreenTest::keys_on_the_focused_continuar_open_the_form()
{
    QFETCH(int, key);

    auto *button = control<QPushButton>("cONTINUAR");
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), button);
    QVERIFY(!button->isDefault()); // pressed by its key, not as the window's default
    QVERIFY(!button->autoDefault());
    QTest::keyClick(focused(), static_cast<Qt::Key>(key));
    // The button goes with the screen, so its pointer must not be used from here on.
    QTRY_VERIFY(start.isNull());
    QCOMPARE(formCount(), 1);
    QCOMPARE(visibleWindows().size(), 1);
    QVERIFY(qobject_cast<AssessmentForm *>(visibleWindows().first()));
}

void StartScreenTest::the_window_is_named_with_its_title()
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(start);
    QVERIFY(accessible);
    const QString name = accessible->text(QAccessible::Name);
    // simplified() turns the run of spaces in the title into a single one, giving "ZAVIR KOV".
    QVERIFY2(name.startsWith(start->windowTitle().simplified()), qPrintable(name));
    QCOMPARE(name, QStringLiteral("ZAVIR KOV: pantalla de inicio"));
}

void StartScreenTest::the_minimum_size_covers_every_control()
{
    const QSize minimum = start->minimumSize();
    // The corners of a QRect are inclusive: the title box ends at 120 + 505 - 1 = 624 and the
    // button at 384 + 57 - 1 = 440.
    const QRect controls = controlsBounds(start);
    // The title box reaches furthest right, the button furthest down.
    QCOMPARE(controls, QRect(QPoint(32, 48), QPoint(624, 440)));
    // Pixel 624 is the 625th column, and 625 + 8 = 633; in the same way 441 + 8 = 449.
    QCOMPARE(minimum, QSize(633, 449)); // a margin of 8 beyond them
    QVERIFY(QRect(QPoint(0, 0), minimum).contains(controls));

    // Restored to anything smaller, the screen keeps its button in view.
    start->showNormal();
    start->resize(300, 200);
    // The request for 300 x 200 is held at the minimum; the window system may answer late, hence
    // the polling.
    QTRY_COMPARE(start->size(), minimum);
    for (const char *name : {"inicio_kov", "cONTINUAR", "Image1"})
        QVERIFY2(start->rect().contains(control(name)->geometry()), name);
}

// Widgets need a QApplication, which this main function creates. The .moc include below it is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(StartScreenTest)
#include "start_screen_test.moc"
