// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/assessment_form.hpp"

#include "entry/fields.hpp"
#include "forms/controls.hpp"
#include "forms/pictures.hpp"
#include "forms/controls.hpp"
#include "contrast_checks.hpp"
#include "layout_checks.hpp"
#include "screen_reader_log.hpp"
#include "tests/pictures/fixtures.hpp"
#include "tests/support/support.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The input boxes in the order of the focus cycle, by the names the field registry gives them.
constexpr std::array<const char *, kovcore::fieldCount> boxNames = [] {
    // The braces set every entry to null before the loop fills it, which an array built at compile
    // time needs. Taking the names from the registry means that a field added to fieldRules joins
    // the focus cycle and enterValues() without an edit here, and that boxNames[i] belongs to
    // fieldRules[i].
    std::array<const char *, kovcore::fieldCount> names{};
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i)
        names[i] = kovcore::fieldRules[i].boxName.data(); // a literal, so null-terminated
    return names;
}();

// Set in a copy of this test that runs from a data folder of its own; see main().
bool inInstalledCopy = false;
// main() accepts this argument only when exactly one more follows it, the name of the test
// function to run. runInInstalledCopy() passes the two together, so the two places have to change
// together.
const char *const installedCopyArgument = "--installed-copy";

// A body-weight prompt unlike the built-in picture, so that seeing it proves the file was read.
QImage distinctiveBodyWeightPrompt()
{
    // One flat colour over the whole picture, without an alpha channel. The tests do not compare
    // this image as it stands: they pass it through asShown() first, so that it is stretched in
    // the same way as the picture the form loaded from the file.
    QImage image(758, 941, QImage::Format_RGB32);
    image.fill(QColor(0, 160, 0));
    return image;
}

// Runs the current test function again in a copy of this executable placed in a data
// folder's layout whose KOV1.BMP is distinctiveBodyWeightPrompt(): the build tree's sample
// KOV1.BMP is the built-in picture itself, so only another file shows that it was loaded.
void runInInstalledCopy()
{
    // Stays in scope until the child has ended, because the child runs from this folder and reads
    // its picture there.
    const Install install;
    // A failed QVERIFY returns from this helper only. The tests call it as `return
    // runInInstalledCopy();`, so the calling process goes on to none of the checks meant for the
    // copy, and the failure is still recorded against the running test.
    QVERIFY(install.root.isValid());
    QVERIFY(writeAll(install.prompt(QStringLiteral("KOV1.BMP")),
                     encoded(distinctiveBodyWeightPrompt(), "BMP")));
    // The copy keeps the file name of the running executable, so an extension the platform needs
    // to start a program comes along with it.
    const QString copy = install.executableDir() + u'/'
                         + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));

    QProcess program;
    // The child's output goes straight to this process's own output. Without this, a check that
    // fails in the copy would show here only as an exit code other than 0.
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // With the program name these two make the argc of 3 that main() looks for. The function name
    // limits the copy to the test that is running now; init() and cleanup() still surround it
    // there, so the copy opens its own form.
    program.start(copy, {QString::fromLatin1(installedCopyArgument),
                         QString::fromLatin1(QTest::currentTestFunction())});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    // The limit is in milliseconds, one minute. If it runs out, the function returns here and the
    // destructor of QProcess kills the child, so a copy that hangs does not outlive the test.
    QVERIFY2(program.waitForFinished(60'000), "the installed copy did not end");
    // Looked at before the exit code, which means something only after a normal exit. The code
    // itself is what QTest::qExec() returned in the copy, and that is 0 only when no check failed.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0); // its own checks passed
}

// The typical run's values, one inside each box's range; a box not listed keeps its initial
// text.
QString typicalValue(const QString &name)
{
    using kovcore::Field;
    // The same six values as typicalText() in the core tests' header and as the list {"70",
    // "1.75", "10", "30", "30", "90"} used throughout this file; a change to the typical case has
    // to reach all three.
    constexpr std::pair<Field, const char *> values[]
        = {{Field::BodyWeight, "70"}, {Field::Stature, "1.75"}, {Field::ObjectWeight, "10"},
           {Field::TrunkAngle, "30"}, {Field::ArmAngle, "30"},  {Field::ForearmAngle, "90"}};
    // The name is turned into a field through the registry first, then the field is looked up
    // among the values. A box the registry knows but the list does not falls through to its
    // initial text; only a name the registry lacks gets as far as the null string at the end.
    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        if (name != QLatin1String(rule.boxName.data()))
            continue;
        for (const auto &[field, value] : values)
            if (field == rule.field)
                return QString::fromLatin1(value);
        // The length is passed along because a string view need not end in a null character.
        return QString::fromLatin1(rule.initialText.data(), rule.initialText.size());
    }
    return {};
}

// The two verdict colours: dark blue for a safe lift, dark red for a dangerous one. They are
// compared as exact values, both in the palette and among the pixels drawn.
const QColor darkBlue(0, 0, 128);
const QColor darkRed(128, 0, 0);

// The key goes to whatever has the focus at the moment of the call, so a run of presses follows
// the focus round the form. It takes an int because the data rows hold their keys in int columns.
void press(int key)
{
    QTest::keyClick(focused(), static_cast<Qt::Key>(key));
}

// Types over the selected text; an empty text erases it.
void replaceText(const QString &text)
{
    // Typing an empty string would send no key at all and leave the old text standing, so erasing
    // needs a Backspace of its own. Both branches count on the whole text being selected, as it is
    // when a box gains the focus by Tab; otherwise Backspace would take one character and typing
    // would insert.
    if (text.isEmpty())
        QTest::keyClick(focused(), Qt::Key_Backspace);
    else
        QTest::keyClicks(focused(), text);
}

// The fill of a marked box, written out here and not read from MarkedTextBox::fill, so that a
// change of the colour in that class fails the tests that compare with this one.
const QColor warningBackground(0xFF, 0xF4, 0xCE);
// The grey of an out-of-date figure, on the result box's white, and the darker one of a greyed
// verdict, on the disabled conclusion box.
const QColor outOfDateFigureGrey(0x6D, 0x6D, 0x6D);
const QColor greyedVerdictGrey(0x5F, 0x5F, 0x5F);

QString accessibleText(QWidget *widget, QAccessible::Text kind)
{
    // Asks the accessibility interface, which is what a screen reader is answered from, and not
    // the widget's own properties. A widget without an interface gives a null string, so a
    // comparison with the expected words fails instead of crashing.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(kind) : QString();
}

// A tooltip as it reads, whether it is given as plain or rich text.
QString readToolTip(const QWidget *widget)
{
    if (!Qt::mightBeRichText(widget->toolTip()))
        return widget->toolTip();
    // The document resolves tags and entities, and toPlainText() also turns no-break spaces into
    // plain ones, so the result can be compared with the report as a reader sees it.
    QTextDocument document;
    document.setHtml(widget->toolTip());
    return document.toPlainText();
}

// The class is given by name because the popup of What's This, QWhatsThat, has no public header.
// inherits() also accepts derived classes, which is how asking for "QLabel" finds a tooltip. Null
// when none is visible, so the callers can poll it with QTRY_VERIFY.
QWidget *visiblePopup(const char *className)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits(className))
            return window;
    }
    return nullptr;
}

// QImage counts two images of different pixel formats as unequal even when they look the same, so
// both sides of a comparison are brought to one format.
QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// One pixel of exactly this colour is enough. The blended pixels at the edges of smoothed letters
// do not count, so the text must have at least one pixel painted in its full colour. grab() paints
// the widget afresh, whether or not it is enabled.
bool showsColour(QWidget *widget, const QColor &colour)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of
// its _data function, so no row sees values committed by another. The private slots are found
// through the meta-object, which is why the generated .moc file is included at the end of this
// source.
class AssessmentFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void the_window_has_its_title_and_normal_geometry();
    void controls_stand_where_the_layout_puts_them_data();
    void controls_stand_where_the_layout_puts_them();
    void controls_use_the_fonts_of_the_layout_data();
    void controls_use_the_fonts_of_the_layout();
    void input_boxes_say_their_unit_and_range_data();
    void input_boxes_say_their_unit_and_range();
    void every_control_has_an_accessible_name_and_description();

    void the_focus_goes_round_the_cycle_data();
    void the_focus_goes_round_the_cycle();
    void an_input_box_selects_its_whole_text_on_gaining_the_focus_data();
    void an_input_box_selects_its_whole_text_on_gaining_the_focus();
    void the_result_box_takes_the_focus_unselected_and_refuses_typing_data();
    void the_result_box_takes_the_focus_unselected_and_refuses_typing();
    void the_picture_follows_the_focus_data();
    void the_picture_follows_the_focus();
    void opening_shows_the_body_weight_prompt_with_its_text_selected();
    void a_form_painted_before_it_is_active_shows_the_body_weight_file_not_the_stand_in();

    void leaving_a_box_commits_its_text_and_writes_back_what_was_kept_data();
    void leaving_a_box_commits_its_text_and_writes_back_what_was_kept();
    void switching_to_another_window_commits_nothing();
    void the_result_box_shows_the_force_and_the_verdict_data();
    void the_result_box_shows_the_force_and_the_verdict();
    void the_disabled_conclusion_is_drawn_in_the_verdict_colour_data();
    void the_disabled_conclusion_is_drawn_in_the_verdict_colour();
    void clicking_the_result_box_commits_the_focused_box_first_data();
    void clicking_the_result_box_commits_the_focused_box_first();
    void a_recalculation_replaces_the_text_and_the_colour_data();
    void a_recalculation_replaces_the_text_and_the_colour();
    void enter_and_escape_do_nothing_special_data();
    void enter_and_escape_do_nothing_special();
    void terminar_commits_the_focused_box_then_closes_the_form_data();
    void terminar_commits_the_focused_box_then_closes_the_form();

    void a_box_is_marked_while_it_holds_other_than_what_was_typed_data();
    void a_box_is_marked_while_it_holds_other_than_what_was_typed();
    void the_result_greys_when_a_value_it_used_changes_until_recalculated_data();
    void the_result_greys_when_a_value_it_used_changes_until_recalculated();
    void labels_are_named_by_their_visible_text_data();
    void labels_are_named_by_their_visible_text();
    void the_window_is_named_with_its_title();
    void the_picture_description_asks_what_the_focused_box_needs_data();
    void the_picture_description_asks_what_the_focused_box_needs();
    void the_conclusion_reads_as_read_only_text_yet_stays_disabled();
    void keys_on_the_focused_terminar_close_the_form_data();
    void keys_on_the_focused_terminar_close_the_form();
    void the_minimum_size_covers_every_control();
    void the_result_box_tells_the_whole_result_data();
    void the_result_box_tells_the_whole_result();
    void a_recalculation_that_changes_the_verdict_tells_the_new_one();
    void a_screen_reader_hears_the_verdict_with_the_result_data();
    void a_screen_reader_hears_the_verdict_with_the_result();
    void text_boxes_tell_their_text_as_one_whole_run_data();
    void text_boxes_tell_their_text_as_one_whole_run();
    void a_value_not_kept_is_announced_as_the_box_is_left_data();
    void a_value_not_kept_is_announced_as_the_box_is_left();
    void shift_f1_and_the_context_menu_show_the_note_data();
    void shift_f1_and_the_context_menu_show_the_note();
    void a_box_counted_as_0_is_marked_until_it_is_committed();
    void a_pasted_cell_reads_as_its_number_without_its_line_break_data();
    void a_pasted_cell_reads_as_its_number_without_its_line_break();
    void the_result_tooltip_wraps_to_a_readable_width();
    void a_focused_button_shows_a_plain_focus_mark();

    void a_box_note_stays_until_the_next_box_is_left_or_escape_is_pressed_data();
    void a_box_note_stays_until_the_next_box_is_left_or_escape_is_pressed();
    void a_verdict_worked_out_with_boxes_counted_as_0_greys_under_a_note_naming_them();
    void contrast_is_worked_out_as_wcag_says_data();
    void contrast_is_worked_out_as_wcag_says();
    void a_marked_box_stands_out_from_the_box_and_the_window_data();
    void a_marked_box_stands_out_from_the_box_and_the_window();
    void the_grey_of_a_result_not_to_be_taken_as_shown_reads_on_its_background_data();
    void the_grey_of_a_result_not_to_be_taken_as_shown_reads_on_its_background();
    void a_window_smaller_than_the_layout_scrolls_to_every_control_data();
    void a_window_smaller_than_the_layout_scrolls_to_every_control();
    void a_click_into_a_box_selected_on_entry_keeps_the_selection_data();
    void a_click_into_a_box_selected_on_entry_keeps_the_selection();

    void the_tab_into_the_result_is_heard_once_in_order_data();
    void the_tab_into_the_result_is_heard_once_in_order();
    void leaving_a_box_tells_only_its_note_and_the_next_focus_data();
    void leaving_a_box_tells_only_its_note_and_the_next_focus();
    void the_result_going_out_of_date_is_told_once();

private:
    // Looks through everything below the form, at any depth, for an object with this name that is
    // also a T. A misspelt name or a type that does not fit gives null, and the callers use the
    // result as it comes.
    template <typename T = QWidget> T *control(const QString &name) const
    {
        return form->findChild<T *>(name);
    }
    QLineEdit *box(const QString &name) const { return control<QLineEdit>(name); }
    // Presses the key until the named control has the focus; false if it never gets it.
    bool moveFocusTo(const QString &name, int key = Qt::Key_Tab) const;
    // Types the texts into the boxes from the first on, tabbing from each (an empty text
    // leaves its box as it is), then, when `onToResult`, tabs on over the boxes left to the
    // result box: a whole case, however many boxes the form has.
    void enterValues(const QStringList &texts, bool onToResult = false) const;
    QImage shownPicture() const
    {
        return comparable(control<QLabel>("Imagen")->pixmap().toImage());
    }
    // A prompt as Imagen shows it: stretched to the box.
    QImage asShown(const QImage &picture) const
    {
        // The target size is in device pixels. A contents rectangle of 265 x 281 at a ratio of 1.5
        // is 397.5 x 421.5, which toSize() rounds to 398 x 422. The proportions of the picture are
        // given up, as they are in the box, and the smoothing has to be the same for the pixels to
        // compare equal.
        const auto *imagen = control<QLabel>("Imagen");
        const QSize size
            = (QSizeF(imagen->contentsRect().size()) * imagen->devicePixelRatioF()).toSize();
        return picture.convertToFormat(QImage::Format_RGB32)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // The form deletes itself when it is closed, and this pointer then turns null. The closing
    // tests wait for exactly that, and cleanup() relies on it so as not to delete the form twice.
    QPointer<AssessmentForm> form;
};

void AssessmentFormTest::init()
{
    // Made with new because the form carries WA_DeleteOnClose: on the stack it would be destroyed
    // twice in the tests that close it.
    form = new AssessmentForm;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // The focus arrives through the event loop after the window turns active, hence the polling.
    // From here on a test may count on the body weight box having the focus with its text
    // selected, which enterValues() and the bare replaceText() calls need.
    QTRY_COMPARE(focused(), box("peso_txtbox"));
}

void AssessmentFormTest::cleanup()
{
    // Null after a test that closed the form, and deleting null does nothing.
    delete form.data();
}

bool AssessmentFormTest::moveFocusTo(const QString &name, int key) const
{
    // No key is pressed when the box already has the focus. Each press that is made leaves a box
    // and so commits it, which means that moving forward over several boxes also commits their
    // initial texts. The limit of ten ends the loop for a name that is not in the cycle.
    for (int i = 0; i < 10 && kovtest::focusedName() != name; ++i)
        press(key);
    return kovtest::focusedName() == name;
}

// Types each non-empty text into its box and tabs on, from the body weight box into the result.
void AssessmentFormTest::enterValues(const QStringList &texts, bool onToResult) const
{
    // The first text goes to the box that has the focus at the call, so the caller has to be on
    // the body weight box. An empty text is not typed but is still tabbed from, and that commits
    // the box as it stands: {"", "", ""} commits 40, 1.40 and 1 and leaves the focus on the trunk
    // angle.
    for (const QString &text : texts) {
        if (!text.isEmpty())
            replaceText(text);
        press(Qt::Key_Tab);
    }
    // Counts on from the boxes already left, so the presses add up to one for each box and the
    // last of them enters the result box. With `onToResult` false the condition fails at once, and
    // the focus stays on the box after the last text.
    for (auto i = static_cast<std::size_t>(texts.size()); onToResult && i < boxNames.size(); ++i)
        press(Qt::Key_Tab);
}

void AssessmentFormTest::the_window_has_its_title_and_normal_geometry()
{
    // The run of blanks inside the title is part of it. The accessible name is compared with the
    // same title after simplified(), which leaves one blank.
    QCOMPARE(form->windowTitle(), QStringLiteral("ZAVIR        KOV"));
    QVERIFY(!form->windowIcon().isNull());
    // Without this attribute a closed form would live on, and the tests that wait for `form` to
    // turn null would time out.
    QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));

    // The design position, before the window system has a say; the design size of 639 x 434
    // cannot hold the controls, so the normal size is the minimum that shows them all.
    AssessmentForm fresh;
    QCOMPARE(fresh.pos(), QPoint(2, 27));
    // expandedTo() takes the larger number in each direction: the width is the minimum's 705 and
    // not 639, and the height the minimum's as well and not 434. The next line pins the numbers,
    // so that a minimum that changed unnoticed cannot carry this check along with it.
    QCOMPARE(fresh.size(), QSize(639, 434).expandedTo(fresh.minimumSize()));
    QCOMPARE(fresh.size(), QSize(705, 487 + kovforms::clientTop(&fresh)));
}

void AssessmentFormTest::controls_stand_where_the_layout_puts_them_data()
{
    placementColumns();

    // Twips divided by 15; the finish button's 1692 x 492 rounds to 113 x 33.
    QTest::newRow("title, with its three leading blanks")
        << u"titulo_lbl"_s << u"   FUERZA DE COMPRESION DE DISCO (L5/S1)"_s
        << QRect(144, 8, 465, 25);
    QTest::newRow("body weight box") << u"peso_txtbox"_s << u"40"_s << QRect(224, 64, 97, 26);
    QTest::newRow("stature box") << u"estatura_txtbox"_s << u"1.40"_s << QRect(224, 104, 97, 26);
    QTest::newRow("object weight box") << u"pobjeto_txtbox"_s << u"1"_s << QRect(224, 144, 97, 26);
    QTest::newRow("trunk angle box") << u"angtronco_txtbox"_s << u"1"_s << QRect(224, 184, 97, 26);
    QTest::newRow("arm angle box") << u"angbrazo_txtbox"_s << u"1"_s << QRect(224, 224, 97, 26);
    QTest::newRow("forearm angle box")
        << u"angantbrazo_txtbox"_s << u"10"_s << QRect(224, 264, 97, 26);
    QTest::newRow("frame") << u"Frame1"_s << QString() << QRect(416, 40, 281, 305);
    // Relative to the frame, its parent, unlike the rows measured on the page: on the page the
    // picture starts at 416 + 8 = 424 and 40 + 16 = 56.
    QTest::newRow("picture, inside the frame")
        << u"Imagen"_s << QString() << QRect(8, 16, 265, 281);
    QTest::newRow("result label") << u"etiq1_lbl"_s
                                  << u"Resultado de la fuerza de compresion de disco en Kg."_s
                                  << QRect(40, 344, 297, 33);
    QTest::newRow("result box") << u"resuno_txtbox"_s << u""_s << QRect(128, 392, 121, 26);
    // The label's rectangle runs to x = 536 while the conclusion box begins at 456, so the two
    // overlap by design. The tests for overlap therefore hold only a note against the other
    // controls, not each control against every other.
    QTest::newRow("conclusion label")
        << u"etiq2_lbl"_s << u"Conclusión:"_s << QRect(344, 360, 193, 25);
    QTest::newRow("conclusion box") << u"concl_txtbox"_s << u""_s << QRect(456, 360, 233, 26);
    QTest::newRow("finish button")
        << u"terminar_cmdbtn"_s << u"Terminar"_s << QRect(512, 408, 113, 33);
}

void AssessmentFormTest::controls_stand_where_the_layout_puts_them()
{
    QFETCH(QString, name);

    QWidget *widget = control(name);
    checkPlacement(widget);
    if (name == "Imagen") {
        // The expected rectangle counts from the frame's corner, so it is right only while the
        // frame is the parent of the picture.
        QCOMPARE(widget->parentWidget(), control("Frame1"));
        QVERIFY(control<QLabel>(name)->hasScaledContents());
        QVERIFY(control<QGroupBox>("Frame1")->title().isEmpty());
    }
    // The mask drops the vertical bits that alignment() returns along with the horizontal ones.
    // The conclusion, a line edit too, is left out because it holds words and not a figure.
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && name != "concl_txtbox")
        QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void AssessmentFormTest::controls_use_the_fonts_of_the_layout_data()
{
    fontColumns();

    // The sizes are in points and come to whole pixels at the 96 dots per inch that main() sets:
    // 11.25 x 96 / 72 = 15, and in the same way 14.25 gives 19, 9.75 gives 13 and 12 gives 16.
    QTest::newRow("the window") << u"kov"_s << u"Arial"_s << 11.25 << true;
    QTest::newRow("an input box, like the window")
        << u"angbrazo_txtbox"_s << u"Arial"_s << 11.25 << true;
    QTest::newRow("the title") << u"titulo_lbl"_s << u"Arial"_s << 14.25 << true;
    QTest::newRow("the result label") << u"etiq1_lbl"_s << u"System"_s << 9.75 << true;
    QTest::newRow("the conclusion label") << u"etiq2_lbl"_s << u"System"_s << 9.75 << true;
    QTest::newRow("the finish button") << u"terminar_cmdbtn"_s << u"Arial"_s << 12.0 << false;
}

void AssessmentFormTest::controls_use_the_fonts_of_the_layout()
{
    QFETCH(QString, name);
    // "kov" stands for the window itself. It has to be taken directly, since findChild() looks
    // only below the object it is called on.
    checkFont(name == "kov" ? form.data() : control(name));
}

void AssessmentFormTest::input_boxes_say_their_unit_and_range_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");

    QTest::newRow("body weight") << u"peso_txtbox"_s << u"Peso de la persona"_s
                                 << u"Peso de la persona, en kilogramos, de 40 a 150"_s;
    QTest::newRow("stature") << u"estatura_txtbox"_s << u"Estatura de la persona"_s
                             << u"Estatura de la persona, en metros, de 1.40 a 2.10"_s;
    QTest::newRow("object weight") << u"pobjeto_txtbox"_s << u"Peso del objeto"_s
                                   << u"Peso del objeto, en kilogramos, de 1 a 50"_s;
    // The angles say how their pictures measure them.
    QTest::newRow("trunk angle")
        << u"angtronco_txtbox"_s << u"Ángulo del tronco"_s
        << u"Ángulo del tronco, en grados, de 1 a 45. Se mide desde la vertical: 0° es de pie"_s;
    QTest::newRow("arm angle")
        << u"angbrazo_txtbox"_s << u"Ángulo del brazo"_s
        << u"Ángulo del brazo, en grados, de 1 a 180. Se mide desde la vertical: 0° hacia abajo, "
           u"90° al frente, 180° hacia arriba"_s;
    QTest::newRow("forearm angle")
        << u"angantbrazo_txtbox"_s << u"Ángulo del antebrazo"_s
        << u"Ángulo del antebrazo, en grados enteros, de 10 a 180. Se mide desde la vertical, no "
           u"desde el brazo: 0° hacia abajo, 90° al frente, 180° hacia arriba"_s;
}

void AssessmentFormTest::input_boxes_say_their_unit_and_range()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);

    // Read on a form just opened, where no box is marked. Then the tooltip is the plain
    // description; a marked box shows its note there, as the tests of the marks check.
    QCOMPARE(box(name)->accessibleName(), accessibleName);
    QCOMPARE(box(name)->accessibleDescription(), description);
    QCOMPARE(box(name)->toolTip(), description);
}

void AssessmentFormTest::every_control_has_an_accessible_name_and_description()
{
    // The layout's controls, the boxes among them, and the two notes, on the page that
    // scrolls.
    const QList<QWidget *> controls = control("pagina")->findChildren<QWidget *>();
    // The ten are the title, the frame, the picture, the result label and box, the conclusion
    // label and box, the finish button and the two notes. The search goes to any depth, so the
    // picture inside the frame counts. A control added to the page has to be added to this number.
    QCOMPARE(controls.size(), 10 + static_cast<qsizetype>(boxNames.size()));
    for (QWidget *widget : controls) {
        // A note is named by what it says, says nothing until it is shown, and is heard as
        // that alone.
        if (QAccessible::queryAccessibleInterface(widget)->role() == QAccessible::Notification) {
            // A note still hidden has nothing to say, and a description would be one more thing
            // for a screen reader to read beside it. Keeping it out of the focus cycle is checked
            // with it.
            QVERIFY2(widget->accessibleDescription().isEmpty(), qPrintable(widget->objectName()));
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
            continue;
        }
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!widget->accessibleDescription().isEmpty(), qPrintable(widget->objectName()));
    }
}

void AssessmentFormTest::the_focus_goes_round_the_cycle_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("expected");

    // The boxes in their order, then the result box and the button, and round again.
    QStringList forward;
    // Starts at the second box because the body weight box already has the focus when the form
    // opens; the first Tab reaches boxNames[1], and boxNames[0] closes the round.
    for (std::size_t i = 1; i < boxNames.size(); ++i)
        forward << QString::fromLatin1(boxNames[i]);
    forward << u"resuno_txtbox"_s << u"terminar_cmdbtn"_s << QString::fromLatin1(boxNames[0]);
    QStringList backward{u"terminar_cmdbtn"_s, u"resuno_txtbox"_s};
    // The index is unsigned, so it is tested before it is lowered: the body runs from size - 1
    // down to 0 and the loop ends without an index below zero being used.
    for (std::size_t i = boxNames.size(); i-- > 0;)
        backward << QString::fromLatin1(boxNames[i]);
    QTest::newRow("Tab goes forward and wraps to the body weight box")
        << int(Qt::Key_Tab) << forward;
    QTest::newRow("Shift+Tab goes backward from the body weight box to the button")
        << int(Qt::Key_Backtab) << backward;
}

void AssessmentFormTest::the_focus_goes_round_the_cycle()
{
    QFETCH(int, key);
    QFETCH(QStringList, expected);

    for (const QString &name : expected) {
        press(key);
        QCOMPARE(kovtest::focusedName(), name);
    }
}

void AssessmentFormTest::an_input_box_selects_its_whole_text_on_gaining_the_focus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");

    for (const char *name : boxNames) {
        // QTestData stores a const char * as a QString, so `how` fits its column without a
        // conversion.
        for (const char *how : {"Tab", "Shift+Tab", "click"})
            QTest::addRow("%s by %s", name, how) << QString::fromLatin1(name) << how;
    }
}

void AssessmentFormTest::an_input_box_selects_its_whole_text_on_gaining_the_focus()
{
    QFETCH(QString, name);
    QFETCH(QString, how);

    QLineEdit *target = box(name);
    if (how == "click") {
        // The body weight box has the focus from the start, and a click on a box that already has
        // it would not show what gaining the focus does.
        if (focused() == target)
            press(Qt::Key_Tab);
        // Left of the right-aligned text, where a plain click puts the caret before it.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        QCOMPARE(focused(), target);
        QTRY_COMPARE(target->selectedText(), target->text());
    } else {
        const int key = how == "Tab" ? Qt::Key_Tab : Qt::Key_Backtab;
        // The first press may already reach the target, as Tab does for the stature, and then
        // moveFocusTo() presses nothing more. Going backward, the first press lands on the finish
        // button.
        press(key); // from the body weight box, so that one too is reached again
        QVERIFY(moveFocusTo(name, key));
        QCOMPARE(target->selectedText(), target->text());
    }
    // Without this an empty box would pass, as an empty selection equals an empty text.
    QVERIFY(!target->text().isEmpty());
    QCOMPARE(target->selectionStart(), 0);
    // The whole text is selected with the caret at its start. QLineEdit::selectAll() would leave
    // the caret at the end, so this also holds the direction of the selection.
    QCOMPARE(target->cursorPosition(), 0);
}

void AssessmentFormTest::the_result_box_takes_the_focus_unselected_and_refuses_typing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("by Tab from the forearm box") << u"Tab"_s;
    QTest::newRow("by Shift+Tab from the button") << u"Shift+Tab"_s;
    QTest::newRow("by a click") << u"click"_s;
}

void AssessmentFormTest::the_result_box_takes_the_focus_unselected_and_refuses_typing()
{
    QFETCH(QString, how);

    QLineEdit *result = box("resuno_txtbox");
    if (how == "Tab") {
        QVERIFY(moveFocusTo("resuno_txtbox", Qt::Key_Tab));
    } else if (how == "Shift+Tab") {
        // The way to the button leads through the result box, which calculates as it is entered,
        // and Shift+Tab then enters it a second time. All three ways in therefore end with a
        // figure in the box.
        QVERIFY(moveFocusTo("terminar_cmdbtn", Qt::Key_Tab));
        press(Qt::Key_Backtab);
    } else {
        QTest::mouseClick(result, Qt::LeftButton);
    }
    QCOMPARE(focused(), result);
    const QString shown = result->text();
    QVERIFY(!shown.isEmpty());
    QVERIFY(!result->hasSelectedText());

    // A digit and a Backspace, since typing and erasing are refused separately. Were the first one
    // accepted and the second too, the old text could come back, but only if the caret stood
    // behind the digit, so both keys are sent before one comparison with the text shown at entry.
    QTest::keyClicks(focused(), "7");
    QTest::keyClick(focused(), Qt::Key_Backspace);
    QCOMPARE(result->text(), shown);
}

void AssessmentFormTest::the_picture_follows_the_focus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pictureFile");
    QTest::addColumn<bool>("byClick");

    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        const char *name = rule.boxName.data();
        const QString file = QString::fromLatin1(rule.pictureFile.data(), rule.pictureFile.size());
        QTest::addRow("%s by Tab", name) << QString::fromLatin1(name) << file << false;
        QTest::addRow("%s by click", name) << QString::fromLatin1(name) << file << true;
    }
}

void AssessmentFormTest::the_picture_follows_the_focus()
{
    QFETCH(QString, name);
    QFETCH(QString, pictureFile);
    QFETCH(bool, byClick);

    // Leave the box first, through the result box whose focus-in loads no picture.
    QVERIFY(moveFocusTo("resuno_txtbox"));
    const QImage before = shownPicture();
    if (byClick)
        QTest::mouseClick(box(name), Qt::LeftButton);
    else
        QVERIFY(moveFocusTo(name));

    // The same loader the form uses supplies the expected picture, stretched to the box, so the
    // test holds whichever file the data folder contains.
    const QImage expected = asShown(kovforms::loadPromptPicture(pictureFile));
    // Two null images compare equal, so a picture that could not be loaded would otherwise pass
    // for a match.
    QVERIFY(!expected.isNull());
    QCOMPARE(shownPicture(), expected);
    // On the way to the result box the last box left is boxNames.back(), and its picture stays on
    // show. For that box's own rows the picture before and after is therefore the same one, and
    // they are left out of this check.
    if (name != QLatin1String(boxNames.back()))
        QVERIFY(before != expected); // the result box left the last box's picture in place
}

void AssessmentFormTest::opening_shows_the_body_weight_prompt_with_its_text_selected()
{
    // In the ordinary run the copy does all the work and this process only reports how it ended.
    // In the copy the flag is set, so it goes on to the checks instead of starting yet another
    // copy.
    if (!inInstalledCopy)
        return runInInstalledCopy();

    AssessmentForm fresh; // never shown: no box has had a focus-in yet
    const QImage builtIn = asShown(kovforms::builtInPicture());
    QVERIFY(!builtIn.isNull());
    // What Imagen paints, since the stand-in is made only when it is painted.
    QCOMPARE(comparable(fresh.findChild<QLabel *>("Imagen")->grab().toImage()), builtIn);

    // The form opened by init() has loaded c:\KOV\KOV1.BMP from this copy's data folder.
    const QImage loaded = asShown(distinctiveBodyWeightPrompt());
    QVERIFY(loaded != builtIn);
    QCOMPARE(asShown(kovforms::loadPromptPicture(R"(c:\KOV\KOV1.BMP)")), loaded);
    QCOMPARE(shownPicture(), loaded);
    // The initial text, selected by the focus-in that also loaded the picture.
    QCOMPARE(box("peso_txtbox")->selectedText(), QStringLiteral("40"));
    QCOMPARE(box("peso_txtbox")->cursorPosition(), 0);
}

// A window manager paints a new window before it makes it active, so Imagen is painted
// before the body weight box has had its focus-in.
void AssessmentFormTest::
    a_form_painted_before_it_is_active_shows_the_body_weight_file_not_the_stand_in()
{
    if (!inInstalledCopy)
        return runInInstalledCopy();

    QPointer<AssessmentForm> early = new AssessmentForm;
    early->show(); // its activation and the focus-in it brings wait in the event queue
    // Looked at before the grab and again after it: the picture must have come from the file
    // although no focus-in had loaded it in between. Anything that ran the event loop here would
    // let the activation through and the test would show nothing.
    QVERIFY(!early->findChild<QLineEdit *>("peso_txtbox")->hasFocus());
    auto *imagen = early->findChild<QLabel *>("Imagen");
    const QImage painted = comparable(imagen->grab().toImage());
    QVERIFY(!early->findChild<QLineEdit *>("peso_txtbox")->hasFocus());

    const QImage loaded = asShown(distinctiveBodyWeightPrompt());
    QVERIFY(loaded != asShown(kovforms::builtInPicture()));
    QCOMPARE(painted, loaded);
    delete early.data();
}

void AssessmentFormTest::leaving_a_box_commits_its_text_and_writes_back_what_was_kept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before"); // committed first, when not empty
    QTest::addColumn<QString>("typed");  // empty: the text is erased
    QTest::addColumn<QString>("expected");

    QTest::newRow("body weight above the range is held to 150")
        << u"peso_txtbox"_s << u""_s << u"151"_s << u"150"_s;
    QTest::newRow("body weight at the upper bound stays")
        << u"peso_txtbox"_s << u""_s << u"150"_s << u"150"_s;
    QTest::newRow("body weight below the range is held to 40")
        << u"peso_txtbox"_s << u""_s << u"39.9"_s << u"40"_s;
    QTest::newRow("body weight with a decimal comma stays as typed")
        << u"peso_txtbox"_s << u""_s << u"75,5"_s << u"75,5"_s;
    QTest::newRow("stature with a leading blank stays as typed")
        << u"estatura_txtbox"_s << u""_s << u" 1.75"_s << u" 1.75"_s;
    QTest::newRow("stature keeps its trailing zero")
        << u"estatura_txtbox"_s << u""_s << u"1.40"_s << u"1.40"_s;
    // A value held to a bound is written back as a number, "2.1" and "1.4", while a text that is
    // kept stays as typed and a fresh box gets back its initial "1.40". The rows differ in that
    // trailing zero on purpose.
    QTest::newRow("stature above the range is held to 2.1")
        << u"estatura_txtbox"_s << u""_s << u"2.15"_s << u"2.1"_s;
    QTest::newRow("stature below the range is held to 1.4")
        << u"estatura_txtbox"_s << u""_s << u"1.3"_s << u"1.4"_s;
    QTest::newRow("object weight below the range is held to 1")
        << u"pobjeto_txtbox"_s << u""_s << u"0.5"_s << u"1"_s;
    QTest::newRow("object weight above the range is held to 50")
        << u"pobjeto_txtbox"_s << u""_s << u"51"_s << u"50"_s;
    QTest::newRow("trunk angle above the range is held to 45")
        << u"angtronco_txtbox"_s << u""_s << u"60"_s << u"45"_s;
    QTest::newRow("trunk angle zero is held to 1")
        << u"angtronco_txtbox"_s << u""_s << u"0"_s << u"1"_s;
    QTest::newRow("arm angle above the range is held to 180")
        << u"angbrazo_txtbox"_s << u""_s << u"200"_s << u"180"_s;
    // A half goes to the even neighbour and not simply up: 10.5 becomes 10, 11.5 becomes 12, and
    // 91.5 in the last row becomes 92.
    QTest::newRow("forearm half rounds down to the even 10")
        << u"angantbrazo_txtbox"_s << u""_s << u"10.5"_s << u"10"_s;
    QTest::newRow("forearm half rounds up to the even 12")
        << u"angantbrazo_txtbox"_s << u""_s << u"11.5"_s << u"12"_s;
    QTest::newRow("forearm loses its blanks")
        << u"angantbrazo_txtbox"_s << u""_s << u" 45 "_s << u"45"_s;
    QTest::newRow("forearm above the range is held to 180")
        << u"angantbrazo_txtbox"_s << u""_s << u"181"_s << u"180"_s;
    QTest::newRow("forearm below the range is held to 10")
        << u"angantbrazo_txtbox"_s << u""_s << u"9"_s << u"10"_s;
    QTest::newRow("letters in a fresh body weight box bring back its initial text")
        << u"peso_txtbox"_s << u""_s << u"abc"_s << u"40"_s;
    QTest::newRow("an erased fresh stature box gets its initial text back")
        << u"estatura_txtbox"_s << u""_s << u""_s << u"1.40"_s;
    QTest::newRow("letters in a fresh forearm box bring back its initial text")
        << u"angantbrazo_txtbox"_s << u""_s << u"abc"_s << u"10"_s;
    QTest::newRow("letters after a good object weight bring that one back")
        << u"pobjeto_txtbox"_s << u"12.5"_s << u"abc"_s << u"12.5"_s;
    QTest::newRow("two periods after a good trunk angle bring that one back")
        << u"angtronco_txtbox"_s << u"30"_s << u"1.2.3"_s << u"30"_s;
    // What comes back is the value that was kept, not the one typed: 500 is held to 180 when it is
    // committed, so the letters after it bring back 180.
    QTest::newRow("letters after a held arm angle bring back the bound")
        << u"angbrazo_txtbox"_s << u"500"_s << u"x"_s << u"180"_s;
    QTest::newRow("letters after a good forearm angle bring that one back")
        << u"angantbrazo_txtbox"_s << u"91.5"_s << u"grados"_s << u"92"_s;
}

void AssessmentFormTest::leaving_a_box_commits_its_text_and_writes_back_what_was_kept()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QVERIFY(moveFocusTo(name));
    // Typing, Tab and Shift+Tab commit the earlier text and come back to the box, where the focus
    // selects it all again, so the next text replaces it. For the forearm box this passes through
    // the result box and back.
    if (!before.isEmpty()) {
        replaceText(before);
        press(Qt::Key_Tab);
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), box(name));
    }
    replaceText(typed);
    QCOMPARE(box(name)->text(), typed); // nothing happens while the box has the focus
    press(Qt::Key_Tab);
    QCOMPARE(box(name)->text(), expected);
}

void AssessmentFormTest::switching_to_another_window_commits_nothing()
{
    // Outside the range on purpose: were it committed, the box would show 150. As long as it reads
    // 151, nothing has been kept.
    replaceText("151");
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(box("peso_txtbox")->text(), QStringLiteral("151"));

    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_COMPARE(focused(), box("peso_txtbox"));
    QCOMPARE(box("peso_txtbox")->text(), QStringLiteral("151"));
    // Only now does the box lose the focus to another control of the same form, and the text that
    // survived both changes of window is held to 150.
    press(Qt::Key_Tab);
    QCOMPARE(box("peso_txtbox")->text(), QStringLiteral("150"));
}

void AssessmentFormTest::the_result_box_shows_the_force_and_the_verdict_data()
{
    QTest::addColumn<QStringList>("typed"); // one per box, empty: left as it is
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("the typical lift is dangerous")
        << QStringList{"70", "1.75", "10", "30", "30", "90"} << u"281.33"_s
        << u"El levantamiento es peligroso"_s << darkRed;
    // An empty text still tabs on, so each box commits its initial text: 40, 1.40, 1, 1, 1 and 10.
    QTest::newRow("tabbing through without typing commits the lower bounds, safe")
        << QStringList{"", "", "", "", "", ""} << u"23.42"_s << u"El levantamiento es seguro"_s
        << darkBlue;
    // The largest inputs do not give the largest force: a case with a 70 kg person and a forearm
    // angle of 91 comes to 809.1 in the test of the whole report. An expected figure cannot be
    // guessed from whether the inputs went up or down.
    QTest::newRow("the upper bounds are dangerous")
        << QStringList{"150", "2.1", "50", "45", "180", "180"} << u"717.83"_s
        << u"El levantamiento es peligroso"_s << darkRed;
    // Held to 150, 2.1, 50, 45, 180 and 180, these are the inputs of the row above, so the figure
    // must be the same.
    QTest::newRow("values out of range are held before the calculation")
        << QStringList{"300", "3", "99", "90", "999", "999"} << u"717.83"_s
        << u"El levantamiento es peligroso"_s << darkRed;
    // The typical lift with only the trunk angle changed, from 30 to 20: the force falls from
    // 281.33 to 246.89 and the verdict turns, so the limit between the two verdicts lies between
    // these figures.
    QTest::newRow("a trunk bent 20 degrees")
        << QStringList{"70", "1.75", "10", "20", "30", "90"} << u"246.89"_s
        << u"El levantamiento es seguro"_s << darkBlue;
}

void AssessmentFormTest::the_result_box_shows_the_force_and_the_verdict()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, result);
    QFETCH(QString, verdict);
    QFETCH(QColor, colour);

    enterValues(typed, true);
    QCOMPARE(focused(), box("resuno_txtbox"));
    QCOMPARE(box("resuno_txtbox")->text(), result);
    QLineEdit *conclusion = box("concl_txtbox");
    QCOMPARE(conclusion->text(), verdict);
    QVERIFY(!conclusion->isEnabled());
    // Both colour groups are checked. The box is disabled, so the Disabled colour is the one
    // painted, and a verdict set only in the Active group would not be seen.
    QCOMPARE(conclusion->palette().color(QPalette::Active, QPalette::Text), colour);
    QCOMPARE(conclusion->palette().color(QPalette::Disabled, QPalette::Text), colour);
}

void AssessmentFormTest::the_disabled_conclusion_is_drawn_in_the_verdict_colour_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("otherColour");

    QTest::newRow("safe, in dark blue")
        << QStringList{"", "", "", "", "", ""} << darkBlue << darkRed;
    QTest::newRow("dangerous, in dark red")
        << QStringList{"70", "1.75", "10", "30", "30", "90"} << darkRed << darkBlue;
}

void AssessmentFormTest::the_disabled_conclusion_is_drawn_in_the_verdict_colour()
{
    QFETCH(QStringList, typed);
    QFETCH(QColor, colour);
    QFETCH(QColor, otherColour);

    QLineEdit *conclusion = box("concl_txtbox");
    // Before the calculation the colour must not be in the box at all, neither in its frame nor in
    // its background. Otherwise finding it afterwards would not prove that the text is drawn in
    // it.
    QVERIFY(!showsColour(conclusion, colour));
    enterValues(typed, true);
    QVERIFY(!conclusion->isEnabled());
    QVERIFY(showsColour(conclusion, colour));
    QVERIFY(!showsColour(conclusion, otherColour));
}

void AssessmentFormTest::clicking_the_result_box_commits_the_focused_box_first_data()
{
    QTest::addColumn<QStringList>("typed"); // typed into the boxes before the one clicked away from
    QTest::addColumn<QString>("last");      // typed into the box that has the focus at the click
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("zeroed"); // the boxes counted as 0, as the note names them

    // Only what was committed counts; the other boxes are 0, so with no trunk angle the
    // force is the body weight share 0.475 W.
    const QString allButWeight
        = u"estatura, peso del objeto, ángulo del tronco, ángulo del brazo y ángulo del antebrazo"_s;
    // 0.475 x 40 = 19. The box writes a whole figure with its decimal point and nothing after it,
    // hence "19."; the same share of 150 in the next rows is 71.25.
    QTest::newRow("right after opening, the body weight's 40 alone")
        << QStringList{} << u""_s << u"19."_s << allButWeight;
    QTest::newRow("a body weight just typed")
        << QStringList{} << u"150"_s << u"71.25"_s << allButWeight;
    // 999 is held to 150 before the calculation, so the figure is that of the row above. A
    // calculation made before the commit would give another one.
    QTest::newRow("a body weight typed out of range is held first")
        << QStringList{} << u"999"_s << u"71.25"_s << allButWeight;
    QTest::newRow("letters in the body weight box bring back its 40")
        << QStringList{} << u"abc"_s << u"19."_s << allButWeight;
    // Three Tabs commit 40, 1.40 and 1 and lead to the trunk angle, where 30 is typed and
    // committed by the click. Only the two boxes after it still count as 0, and the note names
    // just those.
    QTest::newRow("a trunk angle just typed")
        << QStringList{"", "", ""} << u"30"_s << u"56.67"_s
        << u"ángulo del brazo y ángulo del antebrazo"_s;
}

void AssessmentFormTest::clicking_the_result_box_commits_the_focused_box_first()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, last);
    QFETCH(QString, result);
    QFETCH(QString, zeroed);

    // Without `onToResult` the focus stops on the box after the last text, which is the one the
    // click leaves.
    enterValues(typed);
    if (!last.isEmpty())
        replaceText(last);
    QTest::mouseClick(box("resuno_txtbox"), Qt::LeftButton);
    QCOMPARE(focused(), box("resuno_txtbox"));
    // The order matters: leaving the focused box commits it, and only then may the result box
    // calculate. The other way round, the figure would come from the value the box held before.
    QCOMPARE(box("resuno_txtbox")->text(), result);
    // Worked out with boxes counted as 0: no verdict, but the case said to be incomplete, grey.
    QCOMPARE(box("concl_txtbox")->text(), QStringLiteral("Caso incompleto"));
    QCOMPARE(box("concl_txtbox")->palette().color(QPalette::Disabled, QPalette::Text),
             greyedVerdictGrey);
    auto *note = control<QLabel>("avisoResultado_lbl");
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), u"Calculado con 0 en: "_s + zeroed
                               + u". Pase por esos cuadros para usar sus valores."_s);
}

void AssessmentFormTest::a_recalculation_replaces_the_text_and_the_colour_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("changedBox");
    QTest::addColumn<QString>("changedText");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("from dangerous to safe with the trunk straightened")
        << QStringList{"70", "1.75", "10", "30", "30", "90"} << u"angtronco_txtbox"_s << u"1"_s
        << u"172.53"_s << u"El levantamiento es seguro"_s << darkBlue;
    // The empty texts leave 1.40, 1, 1 and 10 in place, so the object weight of 1 is what changes
    // to 50.
    QTest::newRow("from safe to dangerous with a heavier object")
        << QStringList{"100", "", "", "45", "", ""} << u"pobjeto_txtbox"_s << u"50"_s << u"483.28"_s
        << u"El levantamiento es peligroso"_s << darkRed;
}

void AssessmentFormTest::a_recalculation_replaces_the_text_and_the_colour()
{
    QFETCH(QStringList, first);
    QFETCH(QString, changedBox);
    QFETCH(QString, changedText);
    QFETCH(QString, result);
    QFETCH(QString, verdict);
    QFETCH(QColor, colour);

    enterValues(first, true);
    const QString firstResult = box("resuno_txtbox")->text();
    const QString firstVerdict = box("concl_txtbox")->text();
    QVERIFY(!firstResult.isEmpty());
    // The two verdicts must differ, or the test would not show that the text and the colour are
    // replaced.
    QVERIFY(firstVerdict != verdict);

    // Shift+Tab from the result box passes over the boxes in between and commits them again. They
    // hold the same texts as before, so only the changed box makes a difference to the second
    // calculation.
    QVERIFY(moveFocusTo(changedBox, Qt::Key_Backtab));
    replaceText(changedText);
    QVERIFY(moveFocusTo("resuno_txtbox"));
    QCOMPARE(box("resuno_txtbox")->text(), result);
    QCOMPARE(box("concl_txtbox")->text(), verdict);
    QCOMPARE(box("concl_txtbox")->palette().color(QPalette::Disabled, QPalette::Text), colour);
    QCOMPARE(box("concl_txtbox")->palette().color(QPalette::Active, QPalette::Text), colour);
}

void AssessmentFormTest::enter_and_escape_do_nothing_special_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");

    // Qt tells the two keys apart: Key_Return is the one on the main keyboard, Key_Enter the one
    // on the keypad. Both have a row.
    QTest::newRow("Enter in the body weight box") << u"peso_txtbox"_s << int(Qt::Key_Return);
    QTest::newRow("Escape in the body weight box") << u"peso_txtbox"_s << int(Qt::Key_Escape);
    QTest::newRow("Enter in the result box") << u"resuno_txtbox"_s << int(Qt::Key_Enter);
    QTest::newRow("Escape on the button") << u"terminar_cmdbtn"_s << int(Qt::Key_Escape);
}

void AssessmentFormTest::enter_and_escape_do_nothing_special()
{
    QFETCH(QString, name);
    QFETCH(int, key);

    QVERIFY(moveFocusTo(name));
    const QString resultBefore = box("resuno_txtbox")->text();
    press(key);
    // Both checks are needed. The pointer turns null only once a closed form is deleted, which
    // waits for the event loop, while a form that is merely closed is already invisible.
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(kovtest::focusedName(), name);
    QCOMPARE(box("peso_txtbox")->text(), QStringLiteral("40"));
    QCOMPARE(box("resuno_txtbox")->text(), resultBefore);
}

void AssessmentFormTest::terminar_commits_the_focused_box_then_closes_the_form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("committed");

    QTest::newRow("body weight held to 150") << u"peso_txtbox"_s << u"151"_s << u"150"_s;
    QTest::newRow("forearm angle rounded to 10") << u"angantbrazo_txtbox"_s << u"10.5"_s << u"10"_s;
    QTest::newRow("stature not a number") << u"estatura_txtbox"_s << u"?"_s << u"1.40"_s;
}

void AssessmentFormTest::terminar_commits_the_focused_box_then_closes_the_form()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, committed);

    QVERIFY(moveFocusTo(name));
    replaceText(typed);
    auto *button = control<QPushButton>("terminar_cmdbtn");
    QString textAtPress;
    bool visibleAtPress = false;
    // The button sends pressed() while the mouse button goes down, after the focus has moved to
    // it. By then the box left has to be committed and the form still open. Both are noted inside
    // the slot because the form and its boxes may be gone when mouseClick() returns.
    connect(button, &QPushButton::pressed, this, [&] {
        textAtPress = box(name)->text();
        visibleAtPress = form->isVisible();
    });

    // What was typed would be lost: asked, the user drops it.
    kovtest::answerNextQuestion(u"No guardar"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(textAtPress, committed);
    QVERIFY(visibleAtPress);
    // The form is deleted from the event loop after it closes, so the null pointer has to be
    // waited for.
    QTRY_VERIFY(form.isNull());
    // Nothing else may stay open behind the form, the question about unsaved values included.
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

void AssessmentFormTest::a_box_is_marked_while_it_holds_other_than_what_was_typed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before"); // committed first, when not empty
    QTest::addColumn<QString>("typed");  // empty: the text is erased
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("note"); // empty: no mark

    QTest::newRow("object weight held up to 50")
        << u"pobjeto_txtbox"_s << u""_s << u"60"_s << u"50"_s
        << u"Se escribió 60; el máximo es 50, se usa 50"_s;
    QTest::newRow("trunk angle held up to 45")
        << u"angtronco_txtbox"_s << u""_s << u"60"_s << u"45"_s
        << u"Se escribió 60; el máximo es 45, se usa 45"_s;
    // A height given in centimetres is simply a number above the range; it is not converted.
    QTest::newRow("stature typed in centimetres held up to 2.1")
        << u"estatura_txtbox"_s << u""_s << u"175"_s << u"2.1"_s
        << u"Se escribió 175; el máximo es 2.1, se usa 2.1"_s;
    QTest::newRow("body weight held down to 40")
        << u"peso_txtbox"_s << u""_s << u"39.9"_s << u"40"_s
        << u"Se escribió 39.9; el mínimo es 40, se usa 40"_s;
    // 9.4 is below the range and not a whole number either. The note gives the bound as the
    // reason, not the rounding, and quotes the text without its blanks.
    QTest::newRow("forearm angle held down to 10, blanks and all")
        << u"angantbrazo_txtbox"_s << u""_s << u" 9.4 "_s << u"10"_s
        << u"Se escribió 9.4; el mínimo es 10, se usa 10"_s;
    QTest::newRow("letters in a fresh box restore its initial text")
        << u"peso_txtbox"_s << u""_s << u"abc"_s << u"40"_s
        << u"Se escribió «abc», que no es un número; se usa 40"_s;
    // The blank that spoils the number cannot be seen, so the note draws a sign in its place and
    // explains it by its code and name. The escape in the row keeps it visible in this source as
    // well.
    QTest::newRow("a no-break space that makes it no number is shown and named")
        << u"peso_txtbox"_s << u""_s << u"70\u00A0"_s << u"40"_s
        << u"Se escribió «70␣», que no es un número (␣ es U+00A0, espacio de no separación); "
           u"se usa 40"_s;
    QTest::newRow("an erased box gets its last good text back")
        << u"pobjeto_txtbox"_s << u"12.5"_s << u""_s << u"12.5"_s
        << u"El cuadro quedó vacío; se usa 12.5"_s;
    QTest::newRow("letters after a held arm angle restore the bound")
        << u"angbrazo_txtbox"_s << u"500"_s << u"x"_s << u"180"_s
        << u"Se escribió «x», que no es un número; se usa 180"_s;
    // The first text, 60, leaves the box marked and holding 50. 20 is then kept as typed, and the
    // mark has to go.
    QTest::newRow("a held value committed as typed again clears the mark")
        << u"pobjeto_txtbox"_s << u"60"_s << u"20"_s << u"20"_s << QString();
    QTest::newRow("a restored value committed as typed again clears the mark")
        << u"estatura_txtbox"_s << u"uno"_s << u"1.75"_s << u"1.75"_s << QString();
    QTest::newRow("a value inside the range is not marked")
        << u"peso_txtbox"_s << u""_s << u"75.5"_s << u"75.5"_s << QString();
    QTest::newRow("a forearm angle rounded down to whole degrees")
        << u"angantbrazo_txtbox"_s << u""_s << u"10.5"_s << u"10"_s
        << u"Se escribió 10.5; se usan grados enteros: 10"_s;
    QTest::newRow("a forearm angle with a decimal comma rounded up")
        << u"angantbrazo_txtbox"_s << u""_s << u"90,6"_s << u"91"_s
        << u"Se escribió 90,6; se usan grados enteros: 91"_s;
    // The box shows "90" for the typed "90.0", yet there is no mark: what counts is whether the
    // number changed, not whether the characters did.
    QTest::newRow("a whole forearm angle written with decimals is not marked")
        << u"angantbrazo_txtbox"_s << u""_s << u"90.0"_s << u"90"_s << QString();
}

void AssessmentFormTest::a_box_is_marked_while_it_holds_other_than_what_was_typed()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, note);

    QLineEdit *target = box(name);
    // Description and colours are taken before anything is typed, as the state to which a box
    // without a mark has to return.
    const QString description = target->accessibleDescription();
    const QPalette normal = target->palette();
    QVERIFY(moveFocusTo(name));
    if (!before.isEmpty()) {
        replaceText(before);
        press(Qt::Key_Tab);
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), target);
    }
    replaceText(typed);
    press(Qt::Key_Tab);
    QCOMPARE(target->text(), shown);

    if (note.isEmpty()) {
        QCOMPARE(target->palette().color(QPalette::Base), normal.color(QPalette::Base));
        QCOMPARE(target->palette().color(QPalette::Text), normal.color(QPalette::Text));
        QCOMPARE(target->toolTip(), description);
        QCOMPARE(accessibleText(target, QAccessible::Description), description);
        return;
    }
    QCOMPARE(target->palette().color(QPalette::Base), warningBackground);
    // The text colour is fixed along with the fill, so that it reads on the light background
    // whatever the palette of the window would give.
    QCOMPARE(target->palette().color(QPalette::Text), QColor(Qt::black));
    QCOMPARE(target->toolTip(), note);
    // The note comes first, then the standing description. The notes of this kind end without a
    // full stop, so one is put between them; the note of a box counted as 0 brings its own, as
    // another test checks.
    QCOMPARE(accessibleText(target, QAccessible::Description),
             note + QStringLiteral(". ") + description);
    // The palette only says what should be drawn; this looks at what is drawn.
    QVERIFY(showsColour(target, warningBackground));

    // The mark stays while the focus goes round, and goes once the box keeps what is typed.
    QVERIFY(moveFocusTo("resuno_txtbox"));
    QCOMPARE(target->toolTip(), note);
    QVERIFY(moveFocusTo(name, Qt::Key_Backtab));
    // A value inside the range that is kept as typed, whole degrees for the forearm included, so
    // committing it must clear the mark.
    replaceText(typicalValue(name));
    press(Qt::Key_Tab);
    QCOMPARE(target->text(), typicalValue(name));
    QCOMPARE(target->palette().color(QPalette::Base), normal.color(QPalette::Base));
    QCOMPARE(target->toolTip(), description);
    QCOMPARE(accessibleText(target, QAccessible::Description), description);
}

void AssessmentFormTest::the_result_greys_when_a_value_it_used_changes_until_recalculated_data()
{
    QTest::addColumn<QStringList>("first"); // the run that calculates first
    QTest::addColumn<QString>("changedBox");
    QTest::addColumn<QString>("changedText");
    QTest::addColumn<bool>("greys");

    const QStringList typical{"70", "1.75", "10", "30", "30", "90"};
    QTest::newRow("a heavier object greys it") << typical << "pobjeto_txtbox"
                                               << "20" << true;
    // The typical trunk angle is 30; 90 is held to 45, which differs from the 30 that was used.
    QTest::newRow("a trunk angle held to another bound greys it") << typical << "angtronco_txtbox"
                                                                  << "90" << true;
    // The value that is kept is compared with the one the calculation used, not text with text:
    // "70.0" is still 70. In the next two rows 60 and 99 both end as 50, and letters bring back
    // the 30 that was there.
    QTest::newRow("the same value typed another way leaves it") << typical << "peso_txtbox"
                                                                << "70.0" << false;
    QTest::newRow("a held value held to the same bound leaves it")
        << QStringList{"70", "1.75", "60", "30", "30", "90"} << "pobjeto_txtbox"
        << "99" << false;
    QTest::newRow("letters that bring the same value back leave it") << typical << "angbrazo_txtbox"
                                                                     << "abc" << false;
    QTest::newRow("the forearm rounded to another degree greys it")
        << typical << "angantbrazo_txtbox"
        << "90.6" << true;
}

void AssessmentFormTest::the_result_greys_when_a_value_it_used_changes_until_recalculated()
{
    QFETCH(QStringList, first);
    QFETCH(QString, changedBox);
    QFETCH(QString, changedText);
    QFETCH(bool, greys);

    QLineEdit *result = box("resuno_txtbox");
    QLineEdit *conclusion = box("concl_txtbox");
    const QColor normalText = result->palette().color(QPalette::Text);
    enterValues(first, true);
    QCOMPARE(focused(), result);
    const QString firstResult = result->text();
    const QColor verdictColour = conclusion->palette().color(QPalette::Disabled, QPalette::Text);
    QCOMPARE(result->palette().color(QPalette::Text), normalText);

    QVERIFY(moveFocusTo(changedBox, Qt::Key_Backtab));
    replaceText(changedText);
    // From the body weight box this leads round to the finish button. Either way the box is
    // committed without a calculation, which is the state under test.
    press(Qt::Key_Backtab); // away from the result box, which would calculate
    QCOMPARE(result->text(), firstResult);
    QCOMPARE(conclusion->palette().color(QPalette::Disabled, QPalette::Text),
             greys ? greyedVerdictGrey : verdictColour);
    const QString recalculate = QStringLiteral("Vuelva a este cuadro para recalcular");
    auto *note = control<QLabel>("avisoResultado_lbl");
    const QString outOfDate
        = u"El resultado ya no corresponde a los valores: vuelva al cuadro del resultado"_s;
    // Both sides are truth values: for a row that greys, the note must be visible with this very
    // text, and for the others it must not be.
    QCOMPARE(note->isVisible() && note->text() == outOfDate, greys);
    if (greys) {
        QVERIFY(showsColour(conclusion, greyedVerdictGrey));
        QCOMPARE(result->palette().color(QPalette::Text), outOfDateFigureGrey);
        // The Inactive group as well, so that the figure stays grey while another window is in
        // front.
        QCOMPARE(result->palette().color(QPalette::Inactive, QPalette::Text), outOfDateFigureGrey);
        QCOMPARE(result->toolTip(), recalculate);
        QVERIFY(accessibleText(result, QAccessible::Description).contains(recalculate));
    } else {
        QCOMPARE(result->palette().color(QPalette::Text), normalText);
        QVERIFY(result->toolTip() != recalculate);
        QVERIFY(!accessibleText(result, QAccessible::Description).contains(recalculate));
    }

    QVERIFY(moveFocusTo("resuno_txtbox"));
    QVERIFY(!note->isVisible());
    QCOMPARE(result->palette().color(QPalette::Text), normalText);
    // The last word tells which verdict the second calculation reached, since a row may end with
    // either.
    QCOMPARE(conclusion->palette().color(QPalette::Disabled, QPalette::Text),
             conclusion->text().endsWith(u"seguro") ? darkBlue : darkRed);
    QVERIFY(result->toolTip() != recalculate);
    QVERIFY(!accessibleText(result, QAccessible::Description).contains(recalculate));
    // Recalculating gives another figure exactly when the note had called the old one out of date,
    // so neither a missed change nor a false warning gets through.
    QCOMPARE(result->text() != firstResult, greys);
}

void AssessmentFormTest::labels_are_named_by_their_visible_text_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");

    QTest::newRow("the title, without its leading blanks")
        << "titulo_lbl"
        << "FUERZA DE COMPRESION DE DISCO (L5/S1)";
    QTest::newRow("the result label") << "etiq1_lbl"
                                      << "Resultado de la fuerza de compresion de disco en Kg.";
    QTest::newRow("the conclusion label") << "etiq2_lbl" << QString::fromUtf8("Conclusión:");
}

void AssessmentFormTest::labels_are_named_by_their_visible_text()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);

    auto *label = control<QLabel>(name);
    QCOMPARE(label->accessibleName(), accessibleName);
    QCOMPARE(accessibleText(label, QAccessible::Name), accessibleName);
    // trimmed() takes off the three leading blanks that place the title; the accessible name does
    // without them.
    QCOMPARE(label->text().trimmed(), accessibleName);
    QVERIFY(!label->accessibleDescription().isEmpty());
}

void AssessmentFormTest::the_window_is_named_with_its_title()
{
    const QString name = accessibleText(form, QAccessible::Name);
    // simplified() reduces the run of blanks in "ZAVIR        KOV" to one, so the spoken name
    // begins with "ZAVIR KOV".
    QVERIFY2(name.startsWith(form->windowTitle().simplified()), qPrintable(name));
    QCOMPARE(name, QString::fromUtf8("ZAVIR KOV: cálculo de la fuerza de compresión del disco "
                                     "L5/S1"));
}

void AssessmentFormTest::the_picture_description_asks_what_the_focused_box_needs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("question");

    QTest::newRow("body weight")
        << u"peso_txtbox"_s
        << u"¿Cuál es el peso de la persona? Responda en kilogramos, de 40 a 150."_s;
    QTest::newRow("stature")
        << u"estatura_txtbox"_s
        << u"¿Cuál es la estatura de la persona? Responda en metros, de 1.40 a 2.10."_s;
    QTest::newRow("object weight")
        << u"pobjeto_txtbox"_s
        << u"¿Cuál es el peso del objeto? Responda en kilogramos, de 1 a 50."_s;
    QTest::newRow("trunk angle")
        << u"angtronco_txtbox"_s
        << u"¿Cuál es el ángulo del tronco? Responda en grados, de 1 a 45. Se mide desde la vertical: 0° es de pie."_s;
    QTest::newRow("arm angle")
        << u"angbrazo_txtbox"_s
        << u"¿Cuál es el ángulo del brazo? Responda en grados, de 1 a 180. Se mide desde la vertical: 0° hacia abajo, 90° al frente, 180° hacia arriba."_s;
    QTest::newRow("forearm angle")
        << u"angantbrazo_txtbox"_s
        << u"¿Cuál es el ángulo del antebrazo? Responda en grados enteros, de 10 a 180. Se mide desde la vertical, no desde el brazo: 0° hacia abajo, 90° al frente, 180° hacia arriba."_s;
}

void AssessmentFormTest::the_picture_description_asks_what_the_focused_box_needs()
{
    QFETCH(QString, name);
    QFETCH(QString, question);

    auto *imagen = control<QLabel>("Imagen");
    QVERIFY(moveFocusTo("resuno_txtbox")); // from another box's question
    // The result box leaves the picture alone, so this is the question of the last box passed on
    // the way.
    const QString before = accessibleText(imagen, QAccessible::Description);
    QVERIFY(moveFocusTo(name));
    QCOMPARE(accessibleText(imagen, QAccessible::Description), question);
    // The forearm box is the last one before the result box, so for its row the question before
    // and after is the same.
    if (name != "angantbrazo_txtbox")
        QVERIFY(before != question);

    AssessmentForm
        fresh; // before any box has had the focus, the built-in picture asks for the weight
    QVERIFY(fresh.findChild<QLabel *>("Imagen")->accessibleDescription().startsWith(
        QString::fromUtf8("¿Cuál es el peso de la persona?")));
}

void AssessmentFormTest::the_conclusion_reads_as_read_only_text_yet_stays_disabled()
{
    QLineEdit *conclusion = box("concl_txtbox");
    enterValues({"70", "1.75", "10", "30", "30", "90"}, true);
    QCOMPARE(conclusion->text(), QStringLiteral("El levantamiento es peligroso"));

    QVERIFY(!conclusion->isEnabled()); // so Tab still passes over it
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(conclusion);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    // The widget is disabled but its interface says that it is not: it presents itself as readable
    // text that cannot be changed or focused. Each of the four states is checked, since a plain
    // disabled line edit would report otherwise.
    QVERIFY(!accessible->state().disabled);
    QVERIFY(accessible->state().readOnly);
    QVERIFY(!accessible->state().editable);
    QVERIFY(!accessible->state().focusable);
    QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf8("Conclusión"));
    QCOMPARE(accessible->text(QAccessible::Value), conclusion->text());

    QAccessibleTextInterface *text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), int(conclusion->text().size()));
    QCOMPARE(text->text(0, text->characterCount()), conclusion->text());
    QCOMPARE(text->selectionCount(), 0);
    int start = -1;
    int end = -1;
    // In "El levantamiento" offset 3 is the first letter of the second word, so the word found
    // there must be whole and without the blank before it.
    QCOMPARE(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end),
             QStringLiteral("levantamiento"));
    const QRect first = text->characterRect(0);
    QVERIFY(first.isValid());
    // A round trip: the point in the middle of the first character's rectangle has to lead back to
    // offset 0, which fails if the two methods use different coordinates.
    QCOMPARE(text->offsetAtPoint(first.center()), 0);
}

void AssessmentFormTest::keys_on_the_focused_terminar_close_the_form_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void AssessmentFormTest::keys_on_the_focused_terminar_close_the_form()
{
    QFETCH(int, key);

    // Moving to the button leaves the body weight box and commits it, so it reads 150 before the
    // key is pressed. Mouse and keyboard thus both close the form only after the commit.
    replaceText(QStringLiteral("151"));
    auto *button = control<QPushButton>("terminar_cmdbtn");
    QVERIFY(moveFocusTo("terminar_cmdbtn"));
    QVERIFY(!button->isDefault()); // pressed by its key, not as the window's default
    QVERIFY(!button->autoDefault());
    QCOMPARE(box("peso_txtbox")->text(), QStringLiteral("150"));
    kovtest::answerNextQuestion(u"No guardar"_s); // what was typed would be lost
    press(key);
    QTRY_VERIFY(form.isNull());
}

void AssessmentFormTest::the_minimum_size_covers_every_control()
{
    const QSize minimum = form->minimumSize();
    const QRect controls = controlsBounds(control("pagina"));
    // The frame reaches furthest to the right, the room of the note under the result furthest
    // down, the room of a box's note furthest to the left.
    QCOMPARE(controls, QRect(QPoint(8, 8), QPoint(696, 478)));
    // The rectangle's last column is 696 and its last row 478, both counted from 0, so it ends
    // after 697 x 479 pixels; 8 more each way give 705 x 487. The menu bar's height comes on top,
    // as the page starts below it.
    QCOMPARE(minimum, QSize(705, 487 + kovforms::clientTop(form))); // a margin of 8 beyond
    QVERIFY(QRect(QPoint(0, 0), minimum).contains(controls));

    // Restored to anything smaller, the window keeps them all in view.
    form->showNormal();
    // Smaller than the minimum both ways, so the window has to end up at the minimum and not at
    // the size asked for. The window system may answer late, hence the polling.
    form->resize(320, 200);
    QTRY_COMPARE(form->size(), minimum);
    // Hidden children are found too, so the room kept for the two notes is covered along with the
    // visible controls.
    for (QWidget *child : control("pagina")->findChildren<QWidget *>())
        QVERIFY2(form->rect().contains(QRect(child->mapTo(form, QPoint(0, 0)), child->size())),
                 qPrintable(child->objectName()));
}

void AssessmentFormTest::the_result_box_tells_the_whole_result_data()
{
    QTest::addColumn<QStringList>("typed"); // one per box, tabbing on; empty: left as it is
    QTest::addColumn<bool>("click");        // then click the result box instead of tabbing to it
    QTest::addColumn<QString>("report");    // the tooltip's and What's This's
    QTest::addColumn<QString>("spoken");    // the description: the report after the figure

    // Here the answer is the upper bound of the object weight box itself, and the text says so; in
    // the rows with a lower weight the figure stands alone.
    const QString noLimit
        = u" Objeto más pesado que se puede levantar con seguridad en esta postura: 50.00 kg, el "
          u"máximo que admite el cuadro."_s;
    QTest::newRow("safe at the lower bounds")
        << QStringList{"", "", "", "", "", ""} << false
        << u"23.42 kg de fuerza de compresión (230 N). El levantamiento es seguro."_s + noLimit
        << u"El levantamiento es seguro. 230 newtons."_s + noLimit;
    // The newtons agree with the force times 9.80665, rounded: 281.33 gives 2758.9, so 2759.
    // Working them out from the shown figure can miss by one near a half: for 717.83 the product
    // is 7039.51, while the report says 7039.
    QTest::newRow("dangerous, the typical lift")
        << QStringList{"70", "1.75", "10", "30", "30", "90"} << false
        << u"281.33 kg de fuerza de compresión (2759 N). El levantamiento es peligroso. Objeto más pesado que se puede levantar con seguridad en esta postura: 7.90 kg."_s
        << u"El levantamiento es peligroso. 2759 newtons. Objeto más pesado que se puede levantar con seguridad en esta postura: 7.90 kg."_s;
    // All three reasons for an adjusted value in one case: 60 is held to 50 and to 45, a word is
    // no number and brings back the initial 1, and 90,6 is rounded to 91. The list quotes each
    // text as it was typed, with the decimal comma.
    QTest::newRow("values held to a bound, rounded and restored")
        << QStringList{"70", "1.75", "60", "60", "treinta", "90,6"} << false
        << u"809.1 kg de fuerza de compresión (7935 N). El levantamiento es peligroso. Objeto más pesado que se puede levantar con seguridad en esta postura: 7.93 kg. Valores ajustados: peso del objeto: 60 → 50; ángulo del tronco: 60 → 45; ángulo del brazo: «treinta» no es un número → 1; ángulo del antebrazo: 90,6 → 91."_s
        << u"El levantamiento es peligroso. 7935 newtons. Objeto más pesado que se puede levantar con seguridad en esta postura: 7.93 kg. Valores ajustados: peso del objeto: 60 → 50; ángulo del tronco: 60 → 45; ángulo del brazo: «treinta» no es un número → 1; ángulo del antebrazo: 90,6 → 91."_s;
    QTest::newRow("no object is safe at the upper bounds")
        << QStringList{"150", "2.1", "50", "45", "180", "180"} << false
        << u"717.83 kg de fuerza de compresión (7039 N). El levantamiento es peligroso. En esta postura ningún objeto es seguro, ni siquiera de 1 kg."_s
        << u"El levantamiento es peligroso. 7039 newtons. En esta postura ningún objeto es seguro, ni siquiera de 1 kg."_s;
    // With boxes counted as 0 neither the verdict nor the heaviest safe object is claimed, and
    // a screen reader hears first that the case is incomplete.
    QTest::newRow("clicked right after opening, five boxes count as 0")
        << QStringList{} << true
        << u"19 kg de fuerza de compresión (186 N). Caso incompleto: calculado con 0 en estatura, "
           u"peso del objeto, ángulo del tronco, ángulo del brazo y ángulo del antebrazo."_s
        << u"Caso incompleto. Calculado con 0 en: estatura, peso del objeto, ángulo del tronco, "
           u"ángulo del brazo y ángulo del antebrazo. Pase por esos cuadros para usar sus "
           u"valores. 186 newtons."_s;
    // Four texts lead to the arm angle box. The click commits its initial 1, so the forearm is the
    // only box left that counts as 0.
    QTest::newRow("clicked from the arm box, the forearm counts as 0")
        << QStringList{"70", "1.75", "10", "30"} << true
        << u"158.5 kg de fuerza de compresión (1554 N). Caso incompleto: calculado con 0 en ángulo del antebrazo."_s
        << u"Caso incompleto. Calculado con 0 en: ángulo del antebrazo. Pase por esos cuadros para usar sus valores. 1554 newtons."_s;
}

void AssessmentFormTest::the_result_box_tells_the_whole_result()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, click);
    QFETCH(QString, report);
    QFETCH(QString, spoken);

    QLineEdit *result = box("resuno_txtbox");
    const QString before = accessibleText(result, QAccessible::Description);
    enterValues(typed, !click);
    if (click)
        QTest::mouseClick(result, Qt::LeftButton);
    QCOMPARE(focused(), result);
    QCOMPARE(readToolTip(result), report);
    QCOMPARE(result->whatsThis(), report);
    QCOMPARE(result->accessibleDescription(), spoken);
    QCOMPARE(accessibleText(result, QAccessible::Description), spoken);
    QVERIFY(before != spoken);
    // The box shows a whole figure as "19.", while the report begins "19 kg". The expression takes
    // off a point only at the very end, so "23.42" stays as it is.
    QVERIFY(report.startsWith(QString(result->text()).remove(QRegularExpression("\\.$"))));
    // What a screen reader hears after the figure is the report after its first sentence, with
    // the newtons said in words and the note under the result for the boxes counted as 0.
    QVERIFY(!spoken.contains(u" kg de fuerza"_s));
}

void AssessmentFormTest::a_recalculation_that_changes_the_verdict_tells_the_new_one()
{
    QLineEdit *result = box("resuno_txtbox");
    enterValues({"70", "1.75", "10", "30", "30", "90"}, true);
    QVERIFY(result->toolTip().contains(QStringLiteral("El levantamiento es peligroso")));

    QVERIFY(moveFocusTo("angtronco_txtbox", Qt::Key_Backtab));
    replaceText(QStringLiteral("1"));
    press(Qt::Key_Backtab);
    // Out of date: the tooltip asks for a new calculation, the description still says what
    // the old one told.
    QCOMPARE(result->toolTip(), QStringLiteral("Vuelva a este cuadro para recalcular"));
    // The wording here is the report's, "2759 N"; the description of a result that is up to date
    // says "2759 newtons" instead.
    QVERIFY(result->accessibleDescription().contains(QStringLiteral("2759 N")));

    // Entering the box again calculates with the trunk at 1. Force, verdict and heaviest safe
    // object all have to be the new ones, in the tooltip and in the description.
    QVERIFY(moveFocusTo("resuno_txtbox"));
    const QString report
        = QString::fromUtf8("172.53 kg de fuerza de compresión (1692 N). El levantamiento es "
                            "seguro. Objeto más pesado que se puede levantar con seguridad en esta "
                            "postura: 16.95 kg.");
    QCOMPARE(readToolTip(result), report);
    QCOMPARE(accessibleText(result, QAccessible::Description),
             u"El levantamiento es seguro. 1692 newtons. Objeto más pesado que se puede levantar con "
             u"seguridad en esta postura: 16.95 kg."_s);
}

void AssessmentFormTest::a_screen_reader_hears_the_verdict_with_the_result_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("verdict");

    QTest::newRow("safe") << QStringList{"", "", "", "", "", ""} << "23.42"
                          << "El levantamiento es seguro";
    QTest::newRow("dangerous") << QStringList{"70", "1.75", "10", "30", "30", "90"} << "281.33"
                               << "El levantamiento es peligroso";
}

// Qt tells a screen reader of the new focus right after it emits focusChanged, and asks the
// focused control then for its value and description. The offscreen platform has no screen
// reader bridge, so the test looks at what the result box says at that same moment.
void AssessmentFormTest::a_screen_reader_hears_the_verdict_with_the_result()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, result);
    QFETCH(QString, verdict);

    QLineEdit *resultBox = box("resuno_txtbox");
    QLineEdit *conclusion = box("concl_txtbox");
    QString valueAtFocus;
    QString descriptionAtFocus;
    QString conclusionAtFocus;
    // Kept so that it can be cut right after the entry: the slot writes to local variables through
    // references, and they are gone once this function returns.
    const QMetaObject::Connection watch
        = connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
              // The signal comes for each box tabbed through; only the arrival at the result box
              // is of interest.
              if (now != resultBox)
                  return;
              valueAtFocus = accessibleText(resultBox, QAccessible::Value);
              descriptionAtFocus = accessibleText(resultBox, QAccessible::Description);
              conclusionAtFocus = accessibleText(conclusion, QAccessible::Value);
          });
    enterValues(typed, true);
    disconnect(watch);

    QCOMPARE(focused(), resultBox);
    QCOMPARE(valueAtFocus, result);
    // The verdict first: the figure is heard as the value, not again in the description.
    QVERIFY2(descriptionAtFocus.startsWith(verdict + u'.'), qPrintable(descriptionAtFocus));
    QVERIFY2(!descriptionAtFocus.contains(result), qPrintable(descriptionAtFocus));
    // The conclusion has to carry the new verdict at that same moment, so the calculation must be
    // finished before this slot hears of the focus. Calculating any later would let a screen
    // reader hear the old state.
    QCOMPARE(conclusionAtFocus, verdict);
}

void AssessmentFormTest::text_boxes_tell_their_text_as_one_whole_run_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed"); // empty: as it opens

    QTest::newRow("a one-digit value") << u"pobjeto_txtbox"_s << QString();
    QTest::newRow("a two-digit value") << u"peso_txtbox"_s << u"40"_s;
    QTest::newRow("a decimal value") << u"estatura_txtbox"_s << u"1.75"_s;
    QTest::newRow("the result") << u"resuno_txtbox"_s << QString();
    QTest::newRow("the conclusion") << u"concl_txtbox"_s << QString();
}

// Orca reads a line up to the end of the attribute run it is in; a run of no length cuts
// the last character off ("40" heard as "4").
void AssessmentFormTest::text_boxes_tell_their_text_as_one_whole_run()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);

    QLineEdit *target = box(name);
    if (!typed.isEmpty()) {
        QVERIFY(moveFocusTo(name));
        replaceText(typed);
        press(Qt::Key_Tab);
    }
    // The result and the conclusion are empty when the form opens, and a whole case fills them
    // both. The input boxes open with a text and skip this.
    if (target->text().isEmpty())
        enterValues({"70", "1.75", "10", "30", "30", "90"}, true);
    const QString text = target->text();
    QVERIFY(!text.isEmpty());

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(target);
    QVERIFY(accessible);
    QAccessibleTextInterface *textInterface = accessible->textInterface();
    QVERIFY(textInterface);
    QCOMPARE(textInterface->characterCount(), int(text.size()));
    QCOMPARE(textInterface->text(0, textInterface->characterCount()), text);
    // Runs up to the text's length itself, one past the last character, because the caret can
    // stand there and a screen reader may ask about that place. For "40" the offsets 0, 1 and 2
    // must each give the run from 0 to 2.
    for (int offset = 0; offset <= text.size(); ++offset) {
        int start = -1;
        int end = -1;
        textInterface->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, int(text.size()));
    }
    int start = -1;
    int end = -1;
    QCOMPARE(textInterface->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);
    // Each character is where the box draws it: the point at its middle finds it again.
    for (int offset = 0; offset < text.size(); ++offset) {
        const QRect character = textInterface->characterRect(offset);
        QVERIFY(character.isValid());
        // The rectangles of characters are in screen coordinates, so the box is moved there before
        // the two are compared.
        QVERIFY(QRect(target->mapToGlobal(QPoint(0, 0)), target->size()).contains(character));
        QCOMPARE(textInterface->offsetAtPoint(character.center()), offset);
    }
}

void AssessmentFormTest::a_value_not_kept_is_announced_as_the_box_is_left_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("announced"); // empty: nothing

    QTest::newRow("held to the upper bound")
        << u"pobjeto_txtbox"_s << u"60"_s << u"Se escribió 60; el máximo es 50, se usa 50"_s;
    QTest::newRow("held to the lower bound")
        << u"peso_txtbox"_s << u"30"_s << u"Se escribió 30; el mínimo es 40, se usa 40"_s;
    QTest::newRow("restored after letters")
        << u"estatura_txtbox"_s << u"alto"_s
        << u"Se escribió «alto», que no es un número; se usa 1.40"_s;
    QTest::newRow("the forearm rounded") << u"angantbrazo_txtbox"_s << u"90,6"_s
                                         << u"Se escribió 90,6; se usan grados enteros: 91"_s;
    QTest::newRow("kept as typed") << u"peso_txtbox"_s << u"70"_s << QString();
}

void AssessmentFormTest::a_value_not_kept_is_announced_as_the_box_is_left()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, announced);

    QVERIFY(moveFocusTo(name));
    replaceText(typed);
    press(Qt::Key_Tab);

    auto *notice = form->findChild<QLabel *>("aviso_lbl");
    if (announced.isEmpty()) {
        // A hidden label and no label at all are both fine when there is nothing to announce.
        QVERIFY(!notice || !notice->isVisible());
        return;
    }
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), announced);
    QVERIFY(focused()->objectName() != name); // the focus went on
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(notice);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    // A notification is read out by its name, so the name has to be the whole note.
    QCOMPARE(accessible->text(QAccessible::Name), announced);
    QCOMPARE(notice->focusPolicy(), Qt::NoFocus);
    // Beside the box it speaks of, level with it, and clear of every control: above all of
    // the picture, whose question and drawing it would hide.
    QLineEdit *left = box(name);
    QCOMPARE(notice->parentWidget(), left->parentWidget());
    // Two pixels of play, because the heights of the note and the box may round their middles
    // differently.
    QVERIFY(qAbs(notice->geometry().center().y() - left->geometry().center().y()) <= 2);
    QVERIFY(notice->geometry().right() < left->x());
    // Only the page's own children: their geometry is measured from the same corner as the note's.
    // The picture is measured from the frame and could not be compared, but the frame around it is
    // among them.
    for (QWidget *other : control("pagina")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != notice && other->isVisible())
            QVERIFY2(!notice->geometry().intersects(other->geometry()),
                     qPrintable(other->objectName()));
    }
    // The whole note shows, however long: it wraps within its room.
    QVERIFY(notice->width() <= left->x());
    // A label cuts off wrapped text that is higher than itself, so the height has to reach what
    // the text needs at this width.
    QVERIFY(notice->height() >= notice->heightForWidth(notice->width()));
    QVERIFY(!notice->findChild<QTimer *>()); // it does not go by itself
}

void AssessmentFormTest::shift_f1_and_the_context_menu_show_the_note_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed"); // then Tab and back; empty: as it opens
    QTest::addColumn<QString>("note");

    QTest::newRow("a box's description")
        << u"peso_txtbox"_s << QString() << u"Peso de la persona, en kilogramos, de 40 a 150"_s;
    QTest::newRow("a held box's note")
        << u"pobjeto_txtbox"_s << u"60"_s << u"Se escribió 60; el máximo es 50, se usa 50"_s;
    QTest::newRow("the result's report")
        << u"resuno_txtbox"_s << QString()
        << u"23.42 kg de fuerza de compresión (230 N). El levantamiento es seguro. Objeto más pesado que se puede levantar con seguridad en esta postura: 50.00 kg, el máximo que admite el cuadro."_s;
}

void AssessmentFormTest::shift_f1_and_the_context_menu_show_the_note()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, note);

    QLineEdit *target = box(name);
    QVERIFY(moveFocusTo(name));
    if (!typed.isEmpty()) {
        replaceText(typed);
        press(Qt::Key_Tab);
        press(Qt::Key_Backtab);
    }
    QCOMPARE(focused(), target);
    QCOMPARE(target->whatsThis(), note);
    QCOMPARE(readToolTip(target), note); // the same note as the mouse finds
    // Nothing may be open yet, or the popup found after Shift+F1 could be an older one.
    QVERIFY(!visiblePopup("QWhatsThat"));

    QTest::keyClick(target, Qt::Key_F1, Qt::ShiftModifier);
    QTRY_VERIFY(visiblePopup("QWhatsThat"));
    // Closed, and waited for until it is gone, so that the popup found after the menu is a new one
    // and not this.
    visiblePopup("QWhatsThat")->close();
    QTRY_VERIFY(!visiblePopup("QWhatsThat"));

    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                target->mapToGlobal(QPoint(4, 4)));
    // sendEvent() must return while the menu is still open. A menu run with exec() would hold the
    // test here, so the box has to show its menu without waiting for it.
    QApplication::sendEvent(target, &menuEvent);
    QTRY_VERIFY(visiblePopup("QMenu"));
    auto *whatsThis = visiblePopup("QMenu")->findChild<QAction *>("queEsEsto_action");
    QVERIFY(whatsThis);
    QCOMPARE(whatsThis->text(), QString::fromUtf8("¿Qué es esto?"));
    // trigger() runs the action but does not close the menu, as a choice by the user would, so the
    // menu is closed by hand afterwards.
    whatsThis->trigger();
    visiblePopup("QMenu")->close();
    QTRY_VERIFY(visiblePopup("QWhatsThat"));
    visiblePopup("QWhatsThat")->close();
    // Menus and popups take the focus only for a while: nothing was committed, the box keeps it.
    QTRY_COMPARE(focused(), target);
    QCOMPARE(target->whatsThis(), note);
}

void AssessmentFormTest::a_box_counted_as_0_is_marked_until_it_is_committed()
{
    QLineEdit *stature = box("estatura_txtbox");
    const QString description = stature->accessibleDescription();
    // The click commits the body weight box only; the stature still shows its initial 1.40 but has
    // not been confirmed, so the calculation reads it as 0. The note names both numbers.
    QTest::mouseClick(box("resuno_txtbox"), Qt::LeftButton); // right after opening
    const QString note
        = u"Este cuadro no se ha confirmado: el cálculo usa 0, no 1.40. Pase por él para usar su valor."_s;
    QCOMPARE(stature->toolTip(), note);
    QCOMPARE(stature->whatsThis(), note);
    // This note already ends in a full stop, so only a blank joins it to the description, unlike
    // the notes about a held or rounded value.
    QCOMPARE(accessibleText(stature, QAccessible::Description), note + u" "_s + description); // one full stop between them
    QVERIFY(!accessibleText(stature, QAccessible::Description).contains(u".."_s));
    QCOMPARE(stature->palette().color(QPalette::Base), warningBackground);
    QCOMPARE(
        box("angantbrazo_txtbox")->toolTip(),
        u"Este cuadro no se ha confirmado: el cálculo usa 0, no 10. Pase por él para usar su valor."_s);
    // The body weight box had the focus, so the click committed it.
    QCOMPARE(box("peso_txtbox")->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(stature->text(), u"1.40"_s); // what the box shows is not changed

    // On round to the stature box, past the finish button and the body weight box only.
    QVERIFY(moveFocusTo("estatura_txtbox"));
    press(Qt::Key_Tab); // committed as it stands
    QCOMPARE(stature->toolTip(), description);
    QCOMPARE(accessibleText(stature, QAccessible::Description), description);
    QCOMPARE(stature->palette().color(QPalette::Base), QColor(Qt::white));
    // Confirming one box clears its own mark and no other: the forearm, not yet passed, stays
    // marked although the figure is now out of date.
    QVERIFY(box("angantbrazo_txtbox")->toolTip().startsWith(u"Este cuadro no se ha confirmado"_s));
}

void AssessmentFormTest::a_pasted_cell_reads_as_its_number_without_its_line_break_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a line feed") << u"estatura_txtbox"_s << u"1,75\n"_s << u"1,75"_s;
    QTest::newRow("a carriage return and line feed")
        << u"estatura_txtbox"_s << u"1,75\r\n"_s << u"1,75"_s;
    // A tab is not a line break, so it stays in the text. It is read as a blank around the number,
    // and the box is not marked for it.
    QTest::newRow("a tab, which is a blank") << u"peso_txtbox"_s << u"70\t"_s << u"70\t"_s;
    QTest::newRow("line breaks on both sides") << u"pobjeto_txtbox"_s << u"\r\n10\r\n"_s << u"10"_s;
}

void AssessmentFormTest::a_pasted_cell_reads_as_its_number_without_its_line_break()
{
    QFETCH(QString, name);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);

    QLineEdit *target = box(name);
    // Set before the box is reached, so that nothing lies between the focus selecting the old text
    // and the paste that replaces it.
    QGuiApplication::clipboard()->setText(pasted);
    QVERIFY(moveFocusTo(name));
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); // over the selected text
    QCOMPARE(target->text(), shown);
    QCOMPARE(target->cursorPosition(), int(shown.size()));
    press(Qt::Key_Tab);
    QCOMPARE(target->text(), shown); // kept as typed, not marked
    QCOMPARE(target->palette().color(QPalette::Base), QColor(Qt::white));

    QVERIFY(moveFocusTo("peso_txtbox", Qt::Key_Backtab));
    QStringList typical{"70", "1.75", "10", "30", "30", "90"};
    // The place of the pasted box in the focus cycle is its place in the list. Emptying that entry
    // makes enterValues() pass over the box. The pasted 1,75, 70 and 10 are the typical values, so
    // the typical 281.33 comes out only if the paste was read as its number.
    typical[int(std::find(boxNames.cbegin(), boxNames.cend(), name) - boxNames.cbegin())]
        = QString(); // left as pasted
    enterValues(typical, true);
    QCOMPARE(box("resuno_txtbox")->text(), u"281.33"_s);
}

void AssessmentFormTest::the_result_tooltip_wraps_to_a_readable_width()
{
    QLineEdit *result = box("resuno_txtbox");
    // 60 is held to 50 and to 45, the word brings back 1, and 90,6 becomes 91: the list of
    // adjusted values makes this report long enough to need several lines.
    enterValues({"70", "1.75", "60", "60", "treinta", "90,6"}, true); // four values adjusted
    QVERIFY(readToolTip(result).size() > 250);
    // Qt wraps a tooltip by itself only when it is rich text; plain text this long would run on in
    // a single line.
    QVERIFY(Qt::mightBeRichText(result->toolTip()));
    QToolTip::showText(result->mapToGlobal(QPoint(4, 4)), result->toolTip(), result);
    QWidget *tip = nullptr;
    QTRY_VERIFY((tip = visiblePopup("QLabel")) != nullptr);
    // The width the same words would take in one line with the tooltip's own font. It has to be
    // more than twice the tip's width, and the tip higher than three lines, so the text must
    // really have been wrapped and not cut.
    const int oneLine = tip->fontMetrics().horizontalAdvance(readToolTip(result));
    QVERIFY2(tip->width() < 700, qPrintable(QString::number(tip->width())));
    QVERIFY2(oneLine > 2 * tip->width(), qPrintable(QString::number(oneLine)));
    QVERIFY(tip->height() > 3 * tip->fontMetrics().height());
    // A tooltip left open would be found by a later search for a visible QLabel.
    QToolTip::hideText();
}

void AssessmentFormTest::a_focused_button_shows_a_plain_focus_mark()
{
    auto *button = control<QPushButton>("terminar_cmdbtn");
    const QColor mark = button->palette().color(QPalette::ButtonText);
    // The mark is a frame four pixels inside the edge; count its colour along the top side.
    auto marked = [&] {
        // Paints the button anew at each call, so that the same function serves before and after
        // the focus arrives.
        const QImage image = button->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const int y = int(4 * ratio);
        int count = 0;
        // Eight pixels at each end are left out, which keeps the corners of the mark from the
        // count. At a ratio of 1 the 113 pixels of the button leave 113 - 16 = 97 to look at.
        for (int x = int(8 * ratio); x < image.width() - int(8 * ratio); ++x)
            count += image.pixelColor(x, y) == mark ? 1 : 0;
        return count;
    };
    const int width = button->width() - 16;
    // A few pixels of this colour are allowed without the focus, fewer than 97 / 4 = 24 of them,
    // but no line. With the focus all 97 must have it, so a dotted mark would fail.
    QVERIFY2(marked() < width / 4, qPrintable(QString::number(marked())));
    QVERIFY(moveFocusTo("terminar_cmdbtn"));
    QCOMPARE(marked(), width);
}

void AssessmentFormTest::a_box_note_stays_until_the_next_box_is_left_or_escape_is_pressed_data()
{
    QTest::addColumn<QString>("name"); // the box whose value is held, and its note shown
    QTest::addColumn<QString>("then");
    QTest::addColumn<bool>("stays");

    QTest::newRow("typing in the next box leaves it") << u"pobjeto_txtbox"_s << u"type"_s << true;
    QTest::newRow("another window for a while leaves it")
        << u"pobjeto_txtbox"_s << u"window"_s << true;
    QTest::newRow("a context menu leaves it") << u"pobjeto_txtbox"_s << u"menu"_s << true;
    QTest::newRow("Escape in the next box clears it")
        << u"pobjeto_txtbox"_s << u"Escape"_s << false;
    QTest::newRow("leaving the next box clears it") << u"pobjeto_txtbox"_s << u"Tab"_s << false;
    // The forearm box is followed by the result box, so these two rows check a note that stands
    // while the result has the focus.
    QTest::newRow("leaving the result box clears it")
        << u"angantbrazo_txtbox"_s << u"Tab"_s << false;
    QTest::newRow("Escape in the result box clears it")
        << u"angantbrazo_txtbox"_s << u"Escape"_s << false;
}

void AssessmentFormTest::a_box_note_stays_until_the_next_box_is_left_or_escape_is_pressed()
{
    QFETCH(QString, name);
    QFETCH(QString, then);
    QFETCH(bool, stays);

    QVERIFY(moveFocusTo(name));
    // Above the range of both boxes the rows use, so the object weight is held to 50 and the
    // forearm to 180, and a note appears in each case.
    replaceText(u"999"_s);
    press(Qt::Key_Tab);
    auto *note = control<QLabel>("aviso_lbl");
    QVERIFY(note->isVisible());
    const QString said = note->text();
    QWidget *next = focused();
    const QString nextText = box(next->objectName())->text();

    if (then == "type") {
        QTest::keyClicks(next, "5");
    } else if (then == "window") {
        // Lives only in this block: the second window is gone before the note is looked at.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTRY_COMPARE(focused(), next);
    } else if (then == "menu") {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                    next->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(next, &menuEvent);
        QTRY_VERIFY(visiblePopup("QMenu"));
        visiblePopup("QMenu")->close();
        QTRY_COMPARE(focused(), next);
    } else {
        // Tab leaves the next box as it was found. Its text is kept, so no new note takes the
        // place of the old one, and the label has to be hidden.
        press(then == "Escape" ? Qt::Key_Escape : Qt::Key_Tab);
    }
    QCOMPARE(note->isVisible(), stays);
    if (stays)
        QCOMPARE(note->text(), said);
    if (then == "Escape") { // nothing else
        QCOMPARE(focused(), next);
        QCOMPARE(box(next->objectName())->text(), nextText);
    }
}

void AssessmentFormTest::a_verdict_worked_out_with_boxes_counted_as_0_greys_under_a_note_naming_them()
{
    QLineEdit *result = box("resuno_txtbox");
    QLineEdit *conclusion = box("concl_txtbox");
    const QColor normalText = result->palette().color(QPalette::Text);
    // 0.475 x 70 = 33.25. The other boxes count as 0, so only the share of the body weight is left
    // in the force.
    replaceText(u"70"_s);
    QTest::mouseClick(result, Qt::LeftButton);

    // The calculation and its figure as ever; in place of the verdict, the case said to be
    // incomplete, in grey.
    QCOMPARE(result->text(), u"33.25"_s);
    // Unlike a result that is out of date, the figure keeps its normal colour here; only the
    // conclusion turns grey.
    QCOMPARE(result->palette().color(QPalette::Text), normalText);
    QCOMPARE(conclusion->text(), u"Caso incompleto"_s);
    QCOMPARE(conclusion->palette().color(QPalette::Disabled, QPalette::Text), greyedVerdictGrey);
    QVERIFY(showsColour(conclusion, greyedVerdictGrey));
    auto *note = control<QLabel>("avisoResultado_lbl");
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
             u"Calculado con 0 en: estatura, peso del objeto, ángulo del tronco, ángulo del brazo y "
             u"ángulo del antebrazo. Pase por esos cuadros para usar sus valores."_s);
    // Under the result, whole, and clear of every other control.
    QVERIFY(note->geometry().top() > result->geometry().bottom());
    QVERIFY(note->height() >= note->heightForWidth(note->width()));
    for (QWidget *other : control("pagina")->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other != note && other->isVisible())
            QVERIFY2(!note->geometry().intersects(other->geometry()),
                     qPrintable(other->objectName()));
    }
    // Each box counted as 0 is marked as such; the body weight box, committed, is not, nor a
    // box whose value the calculation does not read.
    using Mark = kovforms::MarkedTextBox::Mark;
    for (const kovcore::FieldRule &rule : kovcore::fieldRules) {
        const char *name = rule.boxName.data();
        auto *marked = qobject_cast<kovforms::MarkedTextBox *>(box(name));
        QVERIFY(marked);
        // `name` and boxNames[0] are compared as pointers, not character by character. That works
        // because both were taken from the same registry entry with boxName.data(); a name from
        // anywhere else would need a comparison of text.
        QCOMPARE(marked->mark(), name == boxNames[0] || !rule.usedByModel ? Mark::None
                                                                           : Mark::CountedAsZero);
    }

    // The stature committed, the result is out of date, and the note says so instead.
    QVERIFY(moveFocusTo("estatura_txtbox"));
    // The stature counted as 0 in the calculation and is now kept as 1.40, so a value that was
    // used has changed although the box shows what it showed before.
    press(Qt::Key_Tab);
    QCOMPARE(qobject_cast<kovforms::MarkedTextBox *>(box("estatura_txtbox"))->mark(), Mark::None);
    QCOMPARE(note->text(),
             u"El resultado ya no corresponde a los valores: vuelva al cuadro del resultado"_s);
    // Every box visited, the verdict regains its colour and the note goes.
    QVERIFY(moveFocusTo("resuno_txtbox"));
    QVERIFY(result->text() != u"33.25"_s); // with the values the boxes show: 70, 1.40, 1, 1, 1, 10
    QCOMPARE(conclusion->palette().color(QPalette::Disabled, QPalette::Text), darkBlue);
    // The way to the result box passed the remaining boxes and committed them, so none counts as 0
    // any more.
    QVERIFY(!note->isVisible());
}


void AssessmentFormTest::contrast_is_worked_out_as_wcag_says_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("expected");

    // The largest ratio there is: (1 + 0.05) / (0 + 0.05) = 21. The next row holds the other end,
    // where a colour on itself gives 1.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("the same colour") << QColor(0x6D, 0x6D, 0x6D) << QColor(0x6D, 0x6D, 0x6D)
                                     << 1.0;
    // The out-of-date figure's grey reads on white, but would fall a hair under 4.5:1 on the
    // window's grey, where the verdict's darker grey reads.
    QTest::newRow("the figure's grey on white")
        << outOfDateFigureGrey << QColor(Qt::white) << 5.1743;
    // Just below 4.5, which is why the conclusion, drawn next to the window's grey, has a darker
    // grey than the figure. The four decimals matter: rounded to one, this would read 4.5.
    QTest::newRow("the figure's grey on the window")
        << outOfDateFigureGrey << QColor(0xEF, 0xEF, 0xEF) << 4.4999;
    QTest::newRow("the verdict's grey on the window")
        << greyedVerdictGrey << QColor(0xEF, 0xEF, 0xEF) << 5.5533;
    QTest::newRow("the amber fill on white")
        << QColor(0xFF, 0xF4, 0xCE) << QColor(Qt::white) << 1.1004;
}

void AssessmentFormTest::contrast_is_worked_out_as_wcag_says()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, expected);
    // Half a unit of the fourth decimal, the precision of the expected numbers. The line after it
    // checks that the order of the two colours makes no difference.
    QVERIFY2(qAbs(contrast(a, b) - expected) < 0.00005, qPrintable(ratio(contrast(a, b))));
    QCOMPARE(contrast(b, a), contrast(a, b));
}

void AssessmentFormTest::a_marked_box_stands_out_from_the_box_and_the_window_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed"); // empty: counted as 0 by a calculation
    QTest::addColumn<int>("mark");

    using Mark = kovforms::MarkedTextBox::Mark;
    QTest::newRow("held to a bound") << u"pobjeto_txtbox"_s << u"60"_s << int(Mark::NotAsTyped);
    QTest::newRow("restored") << u"estatura_txtbox"_s << u"alto"_s << int(Mark::NotAsTyped);
    QTest::newRow("rounded") << u"angantbrazo_txtbox"_s << u"90,6"_s << int(Mark::NotAsTyped);
    // Nothing is typed here; the click on the result box leaves the arm angle unconfirmed, and
    // that brings the other kind of mark.
    QTest::newRow("counted as 0") << u"angbrazo_txtbox"_s << QString() << int(Mark::CountedAsZero);
}

void AssessmentFormTest::a_marked_box_stands_out_from_the_box_and_the_window()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, mark);

    auto *marked = qobject_cast<kovforms::MarkedTextBox *>(box(name));
    QVERIFY(marked);
    // Taken before the box is marked, to show below that the frame's pixels were different then.
    const QImage before = marked->grab().toImage();
    if (typed.isEmpty()) {
        QTest::mouseClick(box("resuno_txtbox"), Qt::LeftButton);
    } else {
        QVERIFY(moveFocusTo(name));
        replaceText(typed);
        press(Qt::Key_Tab);
    }
    QCOMPARE(int(marked->mark()), mark);

    const QImage image = marked->grab().toImage();
    // The coordinates below are pixels of the image and of the widget alike, which holds only at a
    // ratio of 1.
    QCOMPARE(image.devicePixelRatio(), 1.0);
    const int middle = image.height() / 2;
    // The fill, between the sign and the text; the frame's top side; the window beside the box.
    const QColor fill = image.pixelColor(image.width() / 2, middle);
    const QColor frame = image.pixelColor(image.width() / 2, 3);
    // Three pixels to the left of the box, on the window's own background, at half its height.
    const QColor window = drawnAt(form, marked, QPoint(-3, middle));
    QCOMPARE(fill, kovforms::MarkedTextBox::fill);
    QCOMPARE(frame, kovforms::MarkedTextBox::frameColour);
    // At the same point the unmarked box had another colour, so the line cannot be the border a
    // line edit draws anyway.
    QVERIFY(frame != before.pixelColor(image.width() / 2, 3)); // drawn for the mark alone
    // A mark not of fill alone: the frame and the sign stand out from both at 3:1 or more.
    QVERIFY2(contrast(frame, fill) >= 3.0, qPrintable(ratio(contrast(frame, fill))));
    QVERIFY2(contrast(frame, window) >= 3.0, qPrintable(ratio(contrast(frame, window))));
    qInfo("%s: frame %s, fill %s, window %s: %s on the fill, %s on the window", qPrintable(name),
          qPrintable(frame.name()), qPrintable(fill.name()), qPrintable(window.name()),
          qPrintable(ratio(contrast(frame, fill))), qPrintable(ratio(contrast(frame, window))));
    // The sign at the left: a disc of the frame's colour with a light character in it.
    int signPixels = 0;
    int whitePixels = 0;
    // A square at the left end as wide as the box is high. Starting at x = 4 and six rows down
    // keeps the top line of the frame, at y = 3, out of the count, so the pixels of the frame's
    // colour that are found belong to the sign.
    for (int x = 4; x < image.height(); ++x) {
        for (int y = 6; y < image.height() - 6; ++y) {
            signPixels += image.pixelColor(x, y) == frame ? 1 : 0;
            whitePixels += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
        }
    }
    QVERIFY2(signPixels >= 3, qPrintable(QString::number(signPixels)));
    QVERIFY2(whitePixels >= 3, qPrintable(QString::number(whitePixels)));
}

void AssessmentFormTest::the_grey_of_a_result_not_to_be_taken_as_shown_reads_on_its_background_data()
{
    QTest::addColumn<bool>("outOfDate"); // else: worked out with boxes counted as 0
    QTest::newRow("out of date") << true;
    QTest::newRow("boxes counted as 0") << false;
}

void AssessmentFormTest::the_grey_of_a_result_not_to_be_taken_as_shown_reads_on_its_background()
{
    QFETCH(bool, outOfDate);

    QLineEdit *result = box("resuno_txtbox");
    QLineEdit *conclusion = box("concl_txtbox");
    if (outOfDate) {
        enterValues({"70", "1.75", "10", "30", "30", "90"}, true);
        QVERIFY(moveFocusTo("pobjeto_txtbox", Qt::Key_Backtab));
        replaceText(u"20"_s);
        // Away from the result box again, so the change from 10 to 20 kg is committed and not
        // calculated.
        press(Qt::Key_Backtab);
    } else {
        // On a form just opened this commits the body weight alone, and the result stands with the
        // other boxes counted as 0.
        QTest::mouseClick(result, Qt::LeftButton);
    }
    const QColor grey = conclusion->palette().color(QPalette::Disabled, QPalette::Text);
    QVERIFY(showsColour(conclusion, grey)); // the text is drawn in it
    const QImage drawn = conclusion->grab().toImage();
    const QColor background = drawn.pixelColor(drawn.width() - 6, drawn.height() / 2);
    // The conclusion is held against two backgrounds: the one inside the box, six pixels from its
    // right edge, and the window's just outside. The grey has to reach 4.5:1 on both.
    const QColor window = drawnAt(form, conclusion, QPoint(-3, conclusion->height() / 2));
    QVERIFY2(contrast(grey, background) >= 4.5, qPrintable(ratio(contrast(grey, background))));
    QVERIFY2(contrast(grey, window) >= 4.5, qPrintable(ratio(contrast(grey, window))));
    qInfo("verdict %s on %s: %s; on the window %s: %s", qPrintable(grey.name()),
          qPrintable(background.name()), qPrintable(ratio(contrast(grey, background))),
          qPrintable(window.name()), qPrintable(ratio(contrast(grey, window))));
    // With boxes counted as 0 the figure keeps its normal colour, so there is no grey figure to
    // measure.
    if (!outOfDate)
        return;
    const QColor figure = result->palette().color(QPalette::Text);
    QCOMPARE(figure, outOfDateFigureGrey);
    QVERIFY(showsColour(result, figure));
    // This local image hides the member function box() for the rest of the function. Its figure is
    // right-aligned, so the pixel near the left edge shows the background and no digit.
    const QImage box = result->grab().toImage();
    const QColor behind = box.pixelColor(6, box.height() / 2);
    QVERIFY2(contrast(figure, behind) >= 4.5, qPrintable(ratio(contrast(figure, behind))));
    qInfo("figure %s on %s: %s", qPrintable(figure.name()), qPrintable(behind.name()),
          qPrintable(ratio(contrast(figure, behind))));
}

void AssessmentFormTest::a_window_smaller_than_the_layout_scrolls_to_every_control_data()
{
    QTest::addColumn<QSize>("available"); // the screen's free area, in device-independent pixels

    // The screen divided by its scale: 1280 / 2 = 640 and 1024 / 2 = 512. In the next row 1366 /
    // 1.5 is 910.67, cut to 910, and 768 / 1.5 = 512.
    QTest::newRow("1280 x 1024 at 200 %") << QSize(640, 512);
    QTest::newRow("1366 x 768 at 150 %") << QSize(910, 512);
    QTest::newRow("1024 x 768, with room for all") << QSize(1024, 768);
}

void AssessmentFormTest::a_window_smaller_than_the_layout_scrolls_to_every_control()
{
    QFETCH(QSize, available);

    QWidget *page = control("pagina");
    const QSize covering = page->minimumSize();
    QCOMPARE(covering, kovforms::sizeCoveringControls(page));
    // The page and the menu bar above it.
    const QSize client = covering + QSize(0, kovforms::clientTop(form));
    const QSize minimum = kovforms::windowMinimumFor(client, available);
    // Strictly smaller both ways, so that the window's own frame still finds room on the screen.
    QVERIFY(minimum.width() < available.width() && minimum.height() < available.height());
    const bool fits = minimum == client;
    // Only the largest area holds the whole page. At 910 x 512 the width of 705 would fit, but the
    // height does not, so the window still has to scroll.
    QCOMPARE(fits, available == QSize(1024, 768));

    form->showNormal();
    // The minimum is lowered before the resize; the form's own minimum would otherwise hold the
    // window at the size that shows everything.
    form->setMinimumSize(minimum);
    form->resize(minimum);
    QTRY_COMPARE(form->size(), minimum);
    auto *scroller = control<QScrollArea>("desplazamiento");
    QWidget *view = scroller->viewport();
    // Scroll bars where the page does not fit, none where it does.
    QTRY_COMPARE(scroller->horizontalScrollBar()->isVisible(), minimum.width() < covering.width());
    // Judged by the height the view has now, since a horizontal scroll bar takes some of it away
    // from the page.
    QTRY_COMPARE(scroller->verticalScrollBar()->isVisible(),
                 !fits && view->height() < covering.height());
    // The layout keeps its own geometry on the page.
    QCOMPARE(box("peso_txtbox")->geometry(), QRect(224, 64, 97, 26));
    QCOMPARE(control("terminar_cmdbtn")->geometry(), QRect(512, 408, 113, 33));

    // True only when the whole widget lies inside the visible part, not just a corner of it. The
    // position is mapped to the viewport, so it changes as the page scrolls.
    const auto inView = [&](QWidget *widget) {
        return view->rect().contains(QRect(widget->mapTo(view, QPoint(0, 0)), widget->size()));
    };
    // Tab brings each control it reaches into view, round the whole cycle.
    for (int i = 0; i < 8; ++i) {
        // Eight stops make one round: the six boxes, the result and the button.
        press(Qt::Key_Tab);
        QVERIFY2(inView(focused()), qPrintable(focused()->objectName()));
    }
    // And every control can be scrolled to, whole: the picture and the conclusion too.
    QScrollBar *across = scroller->horizontalScrollBar();
    QScrollBar *down = scroller->verticalScrollBar();
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        // The notes are hidden at this point: the round above kept the initial texts and went
        // through all boxes before the result, so there was nothing to say.
        if (widget->objectName() == "aviso_lbl" || widget->objectName() == "avisoResultado_lbl")
            continue;
        const QRect onPage(widget->mapTo(page, QPoint(0, 0)), widget->size());
        // Puts the widget's right and lower edges on those of the view. The frame ends at x = 696,
        // so in a view 600 wide the value is 697 - 600 = 97. A control near the top left gives a
        // negative value, which the scroll bar holds at its minimum.
        across->setValue(onPage.right() + 1 - view->width());
        down->setValue(onPage.bottom() + 1 - view->height());
        QVERIFY2(inView(widget), qPrintable(widget->objectName()));
    }
}

void AssessmentFormTest::a_click_into_a_box_selected_on_entry_keeps_the_selection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byTab"); // else: the body weight box as the form opens
    QTest::addColumn<QString>("before"); // typed before the clicks
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the body weight box as the form opens")
        << u"peso_txtbox"_s << false << QString() << 1 << u"70"_s << u"70"_s;
    QTest::newRow("the body weight box reached by Shift+Tab")
        << u"peso_txtbox"_s << true << QString() << 1 << u"70"_s << u"70"_s;
    QTest::newRow("the stature box reached by Tab")
        << u"estatura_txtbox"_s << true << QString() << 1 << u"1,75"_s << u"1,75"_s;
    // Only the first click: a second one places the caret as ever, here before the text.
    QTest::newRow("a second click places the caret")
        << u"peso_txtbox"_s << false << QString() << 2 << u"1"_s << u"140"_s;
    // The 2 replaced the selected text, so there is no selection left to keep: the click sets the
    // caret before the 2, and the 1 gives "12".
    QTest::newRow("a click after typing places the caret")
        << u"estatura_txtbox"_s << true << u"2"_s << 1 << u"1"_s << u"12"_s;
}

void AssessmentFormTest::a_click_into_a_box_selected_on_entry_keeps_the_selection()
{
    QFETCH(QString, name);
    QFETCH(bool, byTab);
    QFETCH(QString, before);
    QFETCH(int, clicks);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QLineEdit *target = box(name);
    if (byTab) {
        // Leaves the body weight box first, so that it too is really entered again. Backward the
        // whole round is gone through; for the stature, Tab then leads from the button over the
        // body weight.
        press(Qt::Key_Backtab);
        QVERIFY(moveFocusTo(name, name == "peso_txtbox" ? Qt::Key_Backtab : Qt::Key_Tab));
    }
    QCOMPARE(focused(), target);
    QCOMPARE(target->selectedText(), target->text());
    if (!before.isEmpty())
        QTest::keyClicks(target, before);
    // Left of the right-aligned text, where a plain click puts the caret before it.
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    // The selection survives one click on a box nothing was typed into. In the other two cases the
    // click places the caret and the selection is gone.
    if (clicks == 1 && before.isEmpty()) {
        QCOMPARE(target->selectedText(), target->text());
        QCOMPARE(target->cursorPosition(), 0);
    } else {
        QVERIFY(!target->hasSelectedText());
    }
    // The typed text tells the two outcomes apart: over a selection it replaces everything, at a
    // caret it is inserted.
    QTest::keyClicks(target, typed);
    QCOMPARE(target->text(), expected);
}

namespace {

// How often the figure is said in `text`, as a number of its own: "281.33", "19." as 19.
qsizetype timesSaid(const QString &figure, const QString &text)
{
    // A whole figure is shown as "19." but spoken of as 19, so the point at the end is dropped
    // before the search.
    QString number = figure;
    if (number.endsWith(u'.'))
        number.chop(1);
    // No digit, point or comma may stand before the number, and no digit or decimal part after it.
    // So 81.33 is not found within 281.33, nor 19 within 19.5, while 281.33 at the end of a
    // sentence counts, its full stop being followed by no digit. Escaping keeps the number's own
    // point from matching any character.
    const QRegularExpression alone(u"(?<![\\d.,])"_s + QRegularExpression::escape(number)
                                   + u"(?![\\d]|[.,]\\d)"_s);
    return text.count(alone);
}

QString eventNames(const QList<kovtest::HeardEvent> &events)
{
    // For the messages of failed checks: the type of each event as a hexadecimal number and the
    // object it came from, in the order they were heard.
    QStringList names;
    for (const kovtest::HeardEvent &event : events)
        names << QString::number(int(event.type), 16) + u" "_s + event.objectName;
    return names.join(u", "_s);
}

} // namespace

void AssessmentFormTest::the_tab_into_the_result_is_heard_once_in_order_data()
{
    QTest::addColumn<QStringList>("typed"); // the six boxes; the last Tab or a click is heard
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("figure"); // empty: whatever the box shows
    QTest::addColumn<QStringList>("inOrder"); // what the report says after the figure

    QTest::newRow("dangerous, the typical lift")
        << QStringList{"70", "1.75", "10", "30", "30", "90"} << false << u"281.33"_s
        << QStringList{u"El levantamiento es peligroso."_s, u"2759 newtons."_s, u"7.90 kg."_s};
    // The figure is left empty and read from the box, so this row is about the wording and its
    // order, not about the number.
    QTest::newRow("values held and rounded")
        << QStringList{"70", "1,75", "60", "60", "30", "90,6"} << false << QString()
        << QStringList{u"El levantamiento es peligroso."_s, u" newtons."_s,
                       u"Objeto más pesado"_s,
                       u"Valores ajustados: peso del objeto: 60 → 50; ángulo del tronco: 60 → 45; "
                       u"ángulo del antebrazo: 90,6 → 91."_s};
    // Three texts and a click: the object weight is committed by the click, and the three angles
    // were not reached, so they are named as counted as 0.
    QTest::newRow("clicked with boxes never visited")
        << QStringList{"70", "1.75", "10"} << true << QString()
        << QStringList{u"Caso incompleto."_s,
                       u"Calculado con 0 en: ángulo del tronco, ángulo del brazo y ángulo del "
                       u"antebrazo. Pase por esos cuadros para usar sus valores."_s,
                       u" newtons."_s};
}

void AssessmentFormTest::the_tab_into_the_result_is_heard_once_in_order()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, click);
    QFETCH(QString, figure);
    QFETCH(QStringList, inOrder);

    // All but the last text are typed and tabbed from; the last one is only typed. Its box is
    // still to be left when the log is cleared, so that its commit is part of the step that is
    // heard.
    enterValues(typed.first(typed.size() - 1));
    replaceText(typed.last());
    // A Tab into the result is the one heard: over any box after the last one typed first.
    for (auto i = static_cast<std::size_t>(typed.size()); !click && i < boxNames.size(); ++i)
        press(Qt::Key_Tab);
    // Cleared right before the key or click, so that only this one step is in the log.
    kovtest::ScreenReaderLog::clear();
    if (click)
        QTest::mouseClick(box("resuno_txtbox"), Qt::LeftButton);
    else
        press(Qt::Key_Tab);
    if (figure.isEmpty())
        figure = box("resuno_txtbox")->text();
    QVERIFY(!figure.isEmpty());
    QCOMPARE(box("resuno_txtbox")->text(), figure);

    const QList<kovtest::HeardEvent> &events = kovtest::ScreenReaderLog::events();
    const qsizetype focusAt = kovtest::ScreenReaderLog::focusOn(u"resuno_txtbox"_s);
    // A negative index means that the log has no focus event for the box; the checks below use it
    // to index the events.
    QVERIFY2(focusAt >= 0, qPrintable(eventNames(events)));
    // Nothing of the box's new text, caret or selection before the focus: a screen reader
    // would take the focus that follows for a silent move.
    for (qsizetype i = 0; i < focusAt; ++i)
        QVERIFY2(events[i].objectName != "resuno_txtbox" || !events[i].isTextChange(),
                 qPrintable(eventNames(events)));
    // The name, the figure, then the report in its order.
    const kovtest::HeardEvent &focus = events[focusAt];
    QCOMPARE(focus.name, u"Fuerza de compresión del disco"_s);
    QCOMPARE(focus.value, figure);
    qsizetype from = 0;
    // Each part is looked for behind the end of the one before, so the parts must come in this
    // order and may not overlap. A part that is missing gives -1, which is below `from` and fails.
    for (const QString &part : inOrder) {
        const qsizetype at = focus.description.indexOf(part, from);
        QVERIFY2(at >= from, qPrintable(part + u" in "_s + focus.description));
        from = at + part.size();
    }
    // Nothing may come before the first part, which the search above would allow.
    QVERIFY2(focus.description.startsWith(inOrder.first()), qPrintable(focus.description));
    // The figure once in all that is spoken at this step, notes included.
    const QString spoken = kovtest::ScreenReaderLog::spoken().join(u" / "_s);
    QVERIFY2(timesSaid(figure, spoken) == 1, qPrintable(spoken));
    // The note under the result is heard with the report, not on its own as well.
    QVERIFY2(!spoken.contains(u"| Calculado con 0"_s) && spoken.count(u"Calculado con 0"_s) <= 1,
             qPrintable(spoken));
}

void AssessmentFormTest::leaving_a_box_tells_only_its_note_and_the_next_focus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("note"); // empty: none

    QTest::newRow("a value kept") << u"peso_txtbox"_s << u"70"_s << QString();
    QTest::newRow("a value left as it opened") << u"estatura_txtbox"_s << QString() << QString();
    QTest::newRow("held to the upper bound")
        << u"pobjeto_txtbox"_s << u"60"_s << u"Se escribió 60; el máximo es 50, se usa 50"_s;
    // The bound is written with the sign the user typed: 2,1 after a comma. The numbers are the
    // same as with a point.
    QTest::newRow("held, with the user's decimal comma")
        << u"estatura_txtbox"_s << u"2,5"_s << u"Se escribió 2,5; el máximo es 2,1, se usa 2,1"_s;
    QTest::newRow("restored after letters")
        << u"angtronco_txtbox"_s << u"alto"_s
        << u"Se escribió «alto», que no es un número; se usa 1"_s;
    // Here the next focus is the result box, so the note about the rounding has to be heard before
    // the result.
    QTest::newRow("rounded, into the result box")
        << u"angantbrazo_txtbox"_s << u"90,6"_s << u"Se escribió 90,6; se usan grados enteros: 91"_s;
}

void AssessmentFormTest::leaving_a_box_tells_only_its_note_and_the_next_focus()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, note);

    QVERIFY(moveFocusTo(name));
    if (!typed.isEmpty())
        replaceText(typed);
    // Cleared after the typing, whose own text events are not what this test is about.
    kovtest::ScreenReaderLog::clear();
    press(Qt::Key_Tab);
    const QString next = focused()->objectName();
    QVERIFY(next != name);

    const QList<kovtest::HeardEvent> &events = kovtest::ScreenReaderLog::events();
    const qsizetype focusAt = kovtest::ScreenReaderLog::focusOn(next);
    QVERIFY2(focusAt >= 0, qPrintable(eventNames(events)));
    // The box left tells nothing of its text, caret or selection: a screen reader would say
    // "text unselected" as the focus leaves it.
    for (const kovtest::HeardEvent &event : kovtest::ScreenReaderLog::about(name))
        QVERIFY2(!event.isTextChange(), qPrintable(eventNames(events)));
    // The box reached tells its text and selection with its focus, not before it too.
    for (qsizetype i = 0; i < focusAt; ++i)
        QVERIFY2(events[i].objectName != next || !events[i].isTextChange(),
                 qPrintable(eventNames(events)));
    // The note, once, before the focus moves on.
    QStringList notes;
    for (qsizetype i = 0; i < focusAt; ++i) {
        if (events[i].isSpoken())
            notes << events[i].name;
    }
    // Compared as whole lists: a note told twice fails, and so does any other announcement before
    // the focus.
    QCOMPARE(notes, note.isEmpty() ? QStringList() : QStringList{note});
    const QStringList spoken = kovtest::ScreenReaderLog::spoken();
    // With a note two things are spoken, without one only the next focus. Anything told after the
    // focus would make the count too high.
    QCOMPARE(spoken.size(), notes.size() + 1); // and the focus, once
}

void AssessmentFormTest::the_result_going_out_of_date_is_told_once()
{
    const QString outOfDate
        = u"El resultado ya no corresponde a los valores: vuelva al cuadro del resultado"_s;
    const auto toldOutOfDate = [&] {
        // filter() keeps the spoken entries that contain the sentence, so the size tells how often
        // it was said since the log was last cleared.
        return kovtest::ScreenReaderLog::spoken().filter(outOfDate).size();
    };
    enterValues({"70", "1.75", "10", "30", "30", "90"}, true);
    auto *note = control<QLabel>("avisoResultado_lbl");
    QVERIFY(!note->isVisible());

    // The first change that makes it out of date says so, on screen and to a screen reader.
    QVERIFY(moveFocusTo("pobjeto_txtbox", Qt::Key_Backtab));
    // 20 in place of the typical 10, a value the calculation used.
    replaceText(u"20"_s);
    kovtest::ScreenReaderLog::clear();
    press(Qt::Key_Tab);
    QCOMPARE(toldOutOfDate(), 1);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), outOfDate);
    // indexOf() wants an entry that is the sentence and nothing else, so it was told on its own.
    // The first index that is not the last one leaves an entry after it, the next focus.
    const qsizetype toldAt = kovtest::ScreenReaderLog::spoken().indexOf(outOfDate);
    QVERIFY(toldAt < kovtest::ScreenReaderLog::spoken().size() - 1); // before the next focus

    // A second change leaves it out of date: nothing more is said.
    replaceText(u"20"_s);
    kovtest::ScreenReaderLog::clear();
    // The focus had moved on to the trunk angle, so this commits 20 in place of 30. It is a real
    // change, yet the result was out of date already.
    press(Qt::Key_Tab);
    QCOMPARE(toldOutOfDate(), 0);
    QVERIFY(note->isVisible());

    // Calculated again, and changed again: said again, once.
    QVERIFY(moveFocusTo("resuno_txtbox"));
    QVERIFY(!note->isVisible());
    // The calculation in between cleared the warning, so the next change, the arm angle from 30 to
    // 90, is a first one again.
    QVERIFY(moveFocusTo("angbrazo_txtbox", Qt::Key_Backtab));
    replaceText(u"90"_s);
    kovtest::ScreenReaderLog::clear();
    press(Qt::Key_Tab);
    QCOMPARE(toldOutOfDate(), 1);
}

int main(int argc, char **argv)
{
    // Written out in place of QTEST_MAIN, because the log has to be started before any form exists
    // and the argument for the installed copy has to be taken out before Qt Test reads the command
    // line.
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true); // as QTEST_MAIN sets it
    kovtest::ScreenReaderLog::start(); // before the first form installs the program's handler

    AssessmentFormTest test;
    if (argc == 3 && std::strcmp(argv[1], installedCopyArgument) == 0) {
        inInstalledCopy = true;
        // Only the program name and the test function are passed on. Qt Test does not know the
        // argument in between and would refuse it. The value returned is the number of failures,
        // which the process that started the copy reads as its exit code.
        return QTest::qExec(&test,
                            {QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[2])});
    }
    return QTest::qExec(&test, argc, argv);
}
#include "assessment_form_test.moc"
