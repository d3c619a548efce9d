// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The form on desktops other than the default one: its colours read from the pixels drawn under
// a dark and a high-contrast desktop palette, and at 200 % Tab brings what goes with a control
// into view. Run on the default screen and on a monitor at 200 % (see CMakeLists.txt).
#include "forms/assessment_form.hpp"
#include "forms/controls.hpp"
#include "contrast_checks.hpp"
#include "layout_checks.hpp"
#include "screen_reader_log.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string while no widget has the focus, so showForm can poll it before the window
// is active without touching a null pointer.
QString nameOfFocus()
{
    return focused() ? focused()->objectName() : QString();
}

// The two-colour constructor takes button and window and works out the other roles from them; the
// roles that matter for reading are then set outright.
QPalette darkPalette()
{
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    // Has to follow the calls above, since setColor without a group writes the role for every
    // group, Disabled included. Grey 0x80 on 0x35 comes to about 3.1:1 by the WCAG formula, so a
    // greyed box that simply took this pair would miss the 4.5 asked below.
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    dark.setColor(QPalette::ToolTipBase, QColor(0x2A, 0x2A, 0x2A));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    return dark;
}

// Only black, white and yellow are set here. No colour group is named, so disabled text is white
// on black too, and greying cannot show through the palette's text colour.
QPalette highContrastPalette()
{
    QPalette black(Qt::black, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button,
                                           QPalette::ToolTipBase, QPalette::AlternateBase})
        black.setColor(role, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText,
                                           QPalette::ButtonText, QPalette::ToolTipText})
        black.setColor(role, Qt::white);
    black.setColor(QPalette::Highlight, Qt::yellow);
    black.setColor(QPalette::HighlightedText, Qt::black);
    return black;
}

// What a control shows, in device pixels, and where a point of it lands there.
struct Drawn
{
    QImage image;
    qreal scale;
    // Takes a point in the widget's own coordinates, which must lie inside it. At 200 % the point
    // (6, 10) is read from pixel (12, 20) of the image.
    QColor at(QPoint logical) const
    {
        return image.pixelColor(qRound(logical.x() * scale), qRound(logical.y() * scale));
    }
};

// The grab holds the widget and its children only. What surrounds the control is not in the image,
// so the tests read colours outside it from the form, through drawnAt.
Drawn drawn(QWidget *widget)
{
    QImage image = widget->grab().toImage();
    return {image, image.devicePixelRatio()};
}

// The drawn colour that differs most from `background`, inside `area` (logical pixels): the
// text's own colour, wherever antialiasing leaves it whole.
QColor strongestAgainst(const Drawn &shown, const QColor &background, QRect area)
{
    // Starting from the background means a ratio of 1:1. An area of one flat colour gives the
    // background back, and the caller's contrast check then fails as it should when no text was
    // drawn.
    QColor strongest = background;
    const QRect pixels(qRound(area.x() * shown.scale), qRound(area.y() * shown.scale),
                       qRound(area.width() * shown.scale), qRound(area.height() * shown.scale));
    // QRect's bottom() and right() are the last pixels inside, hence <=. At 200 %, an area from y
    // 3 with height 20 covers rows 6 to 45.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = shown.image.pixelColor(x, y);
            if (contrast(c, background) > contrast(strongest, background))
                strongest = c;
        }
    return strongest;
}

} // namespace

// Qt Test calls init and cleanup around each data row, so a row starts with no form and the
// desktop's own palette. The tests open the form with showForm, drive it by keys sent to whatever
// has the focus, and then read pixels, box texts, accessible interfaces or the log of spoken
// texts. The number of Tabs matters throughout: six lead from the body weight box to the result
// box.
class FormAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colours_keep_their_contrast_on_any_desktop_palette_data();
    void colours_keep_their_contrast_on_any_desktop_palette();
    void the_marks_sign_is_drawn_in_strokes_that_reach_3_to_1_data();
    void the_marks_sign_is_drawn_in_strokes_that_reach_3_to_1();
    void tab_brings_the_question_and_the_verdict_into_view();
    void alt_for_the_menu_commits_nothing_until_the_box_is_left();
    void the_result_box_describes_itself_in_plain_text();
    void shift_f1_has_the_note_spoken_data();
    void menu_entries_tell_their_keys_as_screen_readers_read_them_data();
    void menu_entries_tell_their_keys_as_screen_readers_read_them();
    void an_entry_reached_in_an_open_menu_is_told_by_its_name();
    void shift_f1_has_the_note_spoken();

private:
    bool showForm();
    QLineEdit *box(const char *name) const { return form->findChild<QLineEdit *>(name); }
    // The focus is looked up at each call, so a series of presses follows it from box to box.
    // Something must have the focus when this is called.
    void press(int key) { QTest::keyClick(focused(), Qt::Key(key)); }
    // Each text into its box, from the body weight on, then Tab on to the result box.
    void enter(const std::array<const char *, 6> &texts);

    // Created by showForm without a parent and deleted in cleanup. The pointer turns null by
    // itself if the form goes earlier, and deleting null does nothing.
    QPointer<AssessmentForm> form;
    QPalette desktop;
};

void FormAccessTest::init()
{
    desktop = QApplication::palette();
}

// Runs after a failed test as well, where the test function has returned early. The form goes
// first, so putting the palette back does not restyle a window about to be deleted.
void FormAccessTest::cleanup()
{
    delete form.data();
    QApplication::setPalette(desktop);
}

// Returns a bool instead of using QVERIFY, which would leave only this helper and let the test run
// on; callers wrap the call in QVERIFY. A palette to be tested must be set before the call, so
// that the form is built under it.
bool FormAccessTest::showForm()
{
    form = new AssessmentForm;
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return false;
    form->activateWindow();
    // An active window is not enough: the tests count their Tabs from peso_txtbox, so keys sent
    // before it has the focus would land elsewhere.
    return QTest::qWaitForWindowActive(form)
           && QTest::qWaitFor([] { return nameOfFocus() == u"peso_txtbox"; });
}

// Needs the focus on the body weight box. The third text is the object's weight; the sixth Tab
// ends on the result box, with the calculation's outcome shown.
void FormAccessTest::enter(const std::array<const char *, 6> &texts)
{
    for (const char *text : texts) {
        QTest::keyClicks(focused(), QString::fromUtf8(text));
        press(Qt::Key_Tab);
    }
}

void FormAccessTest::colours_keep_their_contrast_on_any_desktop_palette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QString>("shown");

    const std::pair<const char *, QPalette> palettes[] = {
        {"default", QApplication::palette()},
        {"dark", darkPalette()},
        {"high contrast", highContrastPalette()},
    };
    // Three palettes by six things shown make 18 rows, named like "dark, mark". The default
    // palette is read here before any row has replaced it.
    for (const auto &[name, palette] : palettes)
        for (const char *shown : {"safe verdict", "dangerous verdict", "greyed verdict",
                                  "out-of-date figure", "mark", "label"})
            QTest::addRow("%s, %s", name, shown) << palette << QString::fromLatin1(shown);
}

void FormAccessTest::colours_keep_their_contrast_on_any_desktop_palette()
{
    QFETCH(QPalette, palette);
    QFETCH(QString, shown);
    QApplication::setPalette(palette);
    QVERIFY(showForm());

    QLineEdit *conclusion = box("concl_txtbox");
    QLineEdit *result = box("resuno_txtbox");
    // The two runs differ in the third to fifth texts: 5, 10 and 30 lead to the safe verdict, 20,
    // 45 and 60 to the dangerous one. The "label" row matches no branch and types nothing.
    if (shown == u"safe verdict") {
        enter({"70", "1.75", "5", "10", "30", "90"});
    } else if (shown == u"dangerous verdict") {
        enter({"70", "1.75", "20", "45", "60", "90"});
    } else if (shown == u"greyed verdict" || shown == u"mark") {
        press(Qt::Key_Backtab); // round to the result box, every box left unvisited
        press(Qt::Key_Backtab);
    } else if (shown == u"out-of-date figure") {
        // The figure is first worked out with 90 in the last box. Going back and typing 80 there
        // leaves a figure on show that no longer belongs to the entries.
        enter({"70", "1.75", "20", "45", "60", "90"});
        press(Qt::Key_Backtab);
        QTest::keyClicks(focused(), u"80"_s);
        press(Qt::Key_Backtab); // the figure is out of date once that box is left
    }
    // A filled verdict box is the sign that the calculation has been made; pixels read sooner
    // would show the empty form. The label row calculates nothing, so it must not wait for one.
    QTRY_VERIFY(!form->findChild<QLineEdit *>(u"concl_txtbox"_s)->text().isEmpty()
                || shown == u"label");

    // One row serves all the boxes sampled below, so it has to fall inside each of them.
    const int middle = result->height() / 2;
    QWidget *control = nullptr;
    QColor background;
    QColor text;
    // The WCAG minimum for normal text. The mark's frame is a graphic, not text, and lowers this
    // to 3:1 in its branch.
    double needed = 4.5;
    // Takes in the safe, dangerous and greyed rows, which differ only in how the box was filled.
    if (shown.endsWith(u"verdict")) {
        control = conclusion;
        const Drawn d = drawn(conclusion);
        // A single point stands for the background, so it must be clear of both text and frame:
        // here 6 pixels in from the right edge, in the result box 6 from the left.
        background = d.at({conclusion->width() - 6, middle});
        // Three pixels are cut from each side to keep the frame out. Otherwise a strong frame
        // could be taken for the text and hide text that is too faint.
        text = strongestAgainst(d, background, conclusion->rect().adjusted(3, 3, -3, -3));
    } else if (shown == u"out-of-date figure") {
        control = result;
        const Drawn d = drawn(result);
        background = d.at({6, middle});
        text = strongestAgainst(d, background, result->rect().adjusted(3, 3, -3, -3));
    } else if (shown == u"mark") {
        // The frame against the fill inside it and the window outside it.
        control = box("estatura_txtbox");
        const Drawn d = drawn(control);
        background = d.at({control->width() / 2, middle});
        // Three pixels below the top edge the point must still be on the frame; deeper in it would
        // meet the fill, and fill against fill gives 1:1.
        text = d.at({control->width() / 2, 3});
        needed = 3.0;
        // The negative x is left of the box, so this reads the form beside it. The frame has to
        // stand out on both sides: from the window here, from the fill in the common check at the
        // end.
        const QColor window = drawnAt(form, control, QPoint(-3, middle));
        QVERIFY2(contrast(text, window) >= needed,
                 qPrintable(u"frame %1 on the window %2: %3"_s.arg(text.name(), window.name(),
                                                                     ratio(contrast(text, window)))));
    } else {
        control = form->findChild<QWidget *>(u"etiq1_lbl"_s);
        const Drawn d = drawn(control);
        // Read just outside the label, from the form. A label's whole rectangle is searched for
        // text afterwards, with no border cut off.
        background = drawnAt(form, control, QPoint(-3, 3));
        text = strongestAgainst(d, background, control->rect());
    }
    QVERIFY2(contrast(text, background) >= needed,
             qPrintable(u"%1 on %2: %3"_s.arg(text.name(), background.name(),
                                              ratio(contrast(text, background)))));
    // Reached only when the check has passed, so the log gives the measured ratio of passing rows
    // too.
    qInfo("%s on %s: %s", qPrintable(text.name()), qPrintable(background.name()),
          qPrintable(ratio(contrast(text, background))));
}

void FormAccessTest::the_marks_sign_is_drawn_in_strokes_that_reach_3_to_1_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed"); // empty: counted as 0 by a calculation
    QTest::newRow("\"!\", held to a bound") << u"pobjeto_txtbox"_s << u"60"_s;
    QTest::newRow("\"0\", counted as 0") << u"estatura_txtbox"_s << QString();
}

void FormAccessTest::the_marks_sign_is_drawn_in_strokes_that_reach_3_to_1()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QVERIFY(showForm());
    auto *marked = form->findChild<kovforms::MarkedTextBox *>(name);
    // Two ways to a mark. Going backwards from the first box to the result box leaves the height
    // unvisited, and it is counted as 0; typing 60 as the object's weight and leaving that box has
    // it held to a bound.
    if (typed.isEmpty()) {
        press(Qt::Key_Backtab);
        press(Qt::Key_Backtab);
    } else {
        press(Qt::Key_Tab);
        press(Qt::Key_Tab); // the object's weight
        QTest::keyClicks(focused(), typed);
        press(Qt::Key_Tab);
    }
    QTRY_VERIFY(marked->mark() != kovforms::MarkedTextBox::Mark::None);

    // The sign is the disc at the box's left, inside its frame; its character is judged inside
    // the square that the disc's circle holds, where nothing but the disc and the character is.
    const Drawn d = drawn(marked);
    const QColor disc = kovforms::MarkedTextBox::frameColour;
    const int h = marked->height();
    int discLeft = -1;
    // The frame has the same colour as the disc, so hits at x 3 and 4 are passed over and 5 is the
    // first column that can count as the disc's left edge.
    for (int x = 3; x < h && discLeft < 0; ++x)
        if (d.at({x, h / 2}) == disc && x > 4)
            discLeft = x;
    QVERIFY(discLeft > 0);
    int discRight = discLeft;
    // Walks until the box's fill, not until the disc's colour ends: the character lies across the
    // middle and would stop the walk halfway. The limit h + 6 ends it if no fill is met.
    while (discRight < h + 6 && d.at({discRight + 1, h / 2}) != QColor(kovforms::MarkedTextBox::fill))
        ++discRight;
    const int diameter = discRight - discLeft + 1;
    // Half the side of a square inside the circle: at most 0.354 of the diameter fits. A disc 20
    // wide gives 7, and the square's corners lie 9.9 from the centre, within the radius of 10.
    const int half = static_cast<int>(diameter * 0.35);
    const QPoint centre(discLeft + diameter / 2, h / 2);
    // Across each row, the character's strokes as runs of pixels that reach 3:1 on the disc.
    QList<int> runs;
    double strongest = 1.0;
    const int scale = qRound(d.scale);
    // From here on the units are device pixels. At 200 %, centre 12 and half 7 give rows 10 to 38;
    // the extra 1 in the column loop takes in the second device pixel of the last column.
    for (int y = (centre.y() - half) * scale; y <= (centre.y() + half) * scale; ++y) {
        int run = 0;
        for (int x = (centre.x() - half) * scale; x <= (centre.x() + half) * scale + 1; ++x) {
            const double c = contrast(d.image.pixelColor(x, y), disc);
            strongest = std::max(strongest, c);
            // A run is stored when a weaker pixel ends it. A row through the middle of a "0"
            // therefore gives two runs, one for each side, and a row through a "!" gives one.
            if (c >= 3.0) {
                ++run;
            } else if (run > 0) {
                runs << run;
                run = 0;
            }
        }
    }
    // Sorted so that the middle element is the median; a few thin rows at a character's curved
    // ends then do not decide the result.
    std::sort(runs.begin(), runs.end());
    QVERIFY(runs.size() >= diameter / 2); // the character's height, at the least
    // Most of the strokes two pixels wide (per 100 %) in full contrast: not a pixel-wide line that
    // antialiasing blends into the disc.
    const int median = runs[runs.size() / 2];
    // Logged before the check, so the measurements are there when it fails as well.
    qInfo("%lld stroke runs at 3:1 or more, median %d px; strongest %s", qsizetype(runs.size()),
          median, qPrintable(ratio(strongest)));
    // At 200 % the median has to be 4 device pixels, the same thickness to the eye as 2 at 100 %.
    QVERIFY2(median >= 2 * scale, qPrintable(u"median stroke %1 px"_s.arg(median)));
}

void FormAccessTest::tab_brings_the_question_and_the_verdict_into_view()
{
    QVERIFY(showForm());
    form->showMaximized();
    QTRY_VERIFY(form->isMaximized());
    auto *scroller = form->findChild<QScrollArea *>(u"desplazamiento"_s);
    QWidget *viewport = scroller->viewport();
    // The whole widget must be inside the viewport; one cut off at an edge does not count. mapTo
    // needs the viewport to be an ancestor of the widget.
    const auto inView = [viewport](const QWidget *widget) {
        const QRect where(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return viewport->rect().contains(where);
    };
    QWidget *question = form->findChild<QWidget *>(u"Frame1"_s);
    QWidget *verdict = box("concl_txtbox");
    for (int i = 0; i < 6; ++i) {
        QVERIFY2(inView(focused()), qPrintable(nameOfFocus()));
        // In a viewport 500 high, a question of up to 484 must be visible in full. A taller one is
        // checked by a strip one pixel high along its top, so its top edge has to be in view too.
        if (question->height() <= viewport->height() - 16)
            QVERIFY2(inView(question), qPrintable(nameOfFocus()));
        else // too tall for the window: its width at least
            QVERIFY2(viewport->rect().contains(
                         QRect(question->mapTo(viewport, QPoint(0, 0)), QSize(question->width(), 1))),
                     qPrintable(nameOfFocus()));
        press(Qt::Key_Tab);
    }
    // The verdict box does not have the focus here, yet it must have been scrolled into view
    // together with the result box.
    QCOMPARE(nameOfFocus(), u"resuno_txtbox"_s);
    QVERIFY(inView(focused()));
    QVERIFY(inView(verdict));
}

void FormAccessTest::alt_for_the_menu_commits_nothing_until_the_box_is_left()
{
    QVERIFY(showForm());
    QLineEdit *weight = box("peso_txtbox");
    // A box left selected as Tab reached it is as it was after a look at the menu: typing
    // replaces its text.
    QTest::keyClick(weight, Qt::Key_Alt);
    QTest::keyRelease(weight, Qt::Key_Alt);
    // Sent to whatever has the focus now, since Alt may have moved it from the box to the menu
    // bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(focused(), weight);
    QCOMPARE(weight->selectedText(), u"40"_s);
    QTest::keyClicks(weight, u"abc"_s);
    // Alt alone gives the menu bar the keyboard; Escape gives it back.
    QTest::keyClick(weight, Qt::Key_Alt);
    QTest::keyRelease(weight, Qt::Key_Alt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Had the trip to the menu committed the box, "abc" would already have been replaced by 40, as
    // happens at the end of this test.
    QCOMPARE(weight->text(), u"abc"_s);
    // The entry of a menu opened with its mnemonic, closed again.
    QMenu *file = form->findChild<QMenu *>(u"archivo_menu"_s);
    form->findChild<QMenuBar *>()->setActiveAction(file->menuAction());
    QTRY_VERIFY(file->isVisible());
    // Two Escapes are sent: the first closes the menu, the second takes the keyboard back from the
    // menu bar.
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
    QCOMPARE(weight->text(), u"abc"_s);
    QTRY_COMPARE(focused(), weight);
    // Left, it is committed as ever: not a number, so its last good text comes back.
    press(Qt::Key_Tab);
    QCOMPARE(weight->text(), u"40"_s);
}

void FormAccessTest::the_result_box_describes_itself_in_plain_text()
{
    QVERIFY(showForm());
    QLineEdit *result = box("resuno_txtbox");
    // Asks for the interface and its description anew at each call, because the text changes with
    // the form's state. A missing interface gives an empty string, which the loop at the end
    // rejects.
    const auto described = [result] {
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(result);
        return heard ? heard->text(QAccessible::Description) : QString();
    };
    QStringList seen{described()};
    press(Qt::Key_Tab); // a box left before any calculation
    seen << described();
    // With the Tab pressed above these make six, so the focus arrives at the result box and the
    // report is there to be described.
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Tab);
    seen << described(); // with its report
    press(Qt::Key_Backtab);
    QTest::keyClicks(focused(), u"120"_s);
    press(Qt::Key_Tab); // out of date
    seen << described();
    for (const QString &description : seen) {
        QVERIFY(!description.isEmpty());
        // mightBeRichText only guesses from the text and can miss markup, so a lone "<" is refused
        // as well.
        QVERIFY2(!Qt::mightBeRichText(description) && !description.contains(u'<'),
                 qPrintable(description));
    }
}

void FormAccessTest::shift_f1_has_the_note_spoken_data()
{
    QTest::addColumn<int>("tabs"); // from the body weight box
    QTest::newRow("an input box") << 0;
    QTest::newRow("the result box") << 6;
}

void FormAccessTest::shift_f1_has_the_note_spoken()
{
    QFETCH(int, tabs);
    QVERIFY(showForm());
    for (int i = 0; i < tabs; ++i)
        press(Qt::Key_Tab);
    const QString note = focused()->whatsThis();
    QVERIFY(!note.isEmpty());
    // Cleared after the Tabs, so that anything spoken on the way to the box cannot pass for the
    // answer to Shift+F1.
    kovtest::ScreenReaderLog::clear();
    QTest::keyClick(focused(), Qt::Key_F1, Qt::ShiftModifier);
    QTRY_VERIFY(kovtest::ScreenReaderLog::spoken().contains(note));
    // Closes the note before cleanup deletes the form. If it is open as a popup, the key has to go
    // there and not to the box.
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                      : focused(),
                    Qt::Key_Escape);
}

void FormAccessTest::menu_entries_tell_their_keys_as_screen_readers_read_them_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");
    // "mnemonic;path;shortcut", the shortcut as "<Control>n": what Orca reads of an entry.
    QTest::addColumn<QStringList>("keys");

    QTest::newRow("Nuevo caso") << u"archivo_menu"_s << u"nuevo_action"_s << u"Nuevo caso"_s
                                << QStringList{u"n"_s, QString(), u"<Control>n"_s};
    QTest::newRow("Abrir caso") << u"archivo_menu"_s << u"abrir_action"_s << u"Abrir caso…"_s
                                << QStringList{u"a"_s, QString(), u"<Control>o"_s};
    // A missing shortcut is an empty third string, not a shorter list: the comparison below covers
    // the list's length too.
    QTest::newRow("Copiar informe, no shortcut")
        << u"edicion_menu"_s << u"copiar_action"_s << u"Copiar informe"_s
        << QStringList{u"c"_s, QString(), QString()};
    QTest::newRow("Método y criterios, a function key")
        << u"ayuda_menu"_s << u"metodo_action"_s << u"Método y criterios…"_s
        << QStringList{u"m"_s, QString(), u"F1"_s};
    // Qt's own context menu writes the shortcut into the text, after a tab.
    QTest::newRow("a box's context menu") << u"context"_s << u"&Copy"_s << u"Copy"_s
                                          << QStringList{u"c"_s, QString(), u"<Control>c"_s};
}

void FormAccessTest::menu_entries_tell_their_keys_as_screen_readers_read_them()
{
    QFETCH(QString, menu);
    QFETCH(QString, entry);
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    QVERIFY(showForm());
    // createStandardContextMenu leaves its menu to the caller. Held here, it is freed even when a
    // failed check returns early; it stays null for the form's own menus.
    std::unique_ptr<QMenu> context;
    QMenu *opened = nullptr;
    QAction *action = nullptr;
    if (menu == u"context") {
        context.reset(box("peso_txtbox")->createStandardContextMenu());
        opened = context.get();
        // These entries are looked up by the start of their text, since the shortcut follows the
        // name after a tab and an exact comparison would fail.
        for (QAction *a : opened->actions())
            if (a->text().startsWith(entry))
                action = a;
    } else {
        opened = form->findChild<QMenu *>(menu);
        action = form->findChild<QAction *>(entry);
    }
    QVERIFY(opened && action);

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(opened);
    QVERIFY(heard);
    if (!context)
        QCOMPARE(heard->text(QAccessible::Name), opened->title().remove(u'&'));
    // Relies on a menu's accessible children standing in the same order as its actions;
    // indexOfChild is then checked as the way back.
    QAccessibleInterface *item = heard->child(static_cast<int>(opened->actions().indexOf(action)));
    QVERIFY(item);
    QCOMPARE(item->role(), QAccessible::MenuItem);
    QCOMPARE(item->text(QAccessible::Name), name);
    QCOMPARE(heard->indexOfChild(item), opened->actions().indexOf(action));
    QAccessibleActionInterface *pressing = item->actionInterface();
    QVERIFY(pressing && !pressing->actionNames().isEmpty());
    QCOMPARE(pressing->keyBindingsForAction(pressing->actionNames().first()), keys);
}

void FormAccessTest::an_entry_reached_in_an_open_menu_is_told_by_its_name()
{
    QVERIFY(showForm());
    auto *file = form->findChild<QMenu *>(u"archivo_menu"_s);
    kovtest::ScreenReaderLog::clear();
    form->findChild<QMenuBar *>()->setActiveAction(file->menuAction());
    QTRY_VERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_Down);
    QTRY_VERIFY(file->activeAction());
    // The menu itself is asked which entry became active, so the test does not depend on their
    // order. The ampersand marks the mnemonic and is not part of the spoken name.
    const QString active = file->activeAction()->text().remove(u'&');
    QTRY_VERIFY2(kovtest::ScreenReaderLog::spoken().contains(active),
                 qPrintable(kovtest::ScreenReaderLog::spoken().join(u" / "_s)));
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!file->isVisible());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN sets it
    kovtest::ScreenReaderLog::start(); // before the first form installs the program's handler
    FormAccessTest test;
    // Passing the arguments on lets Qt Test's own options choose single tests or rows. The result
    // is nonzero when a test fails, which is how the process reports it.
    return QTest::qExec(&test, argc, argv);
}
#include "form_access_test.moc"
