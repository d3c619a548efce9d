// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/kov.hpp"

#include "forms/pictures.hpp"

#include "layout_checks.hpp"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <array>

namespace {

// The six boxes in the order of the focus cycle, with their prompt pictures.
constexpr std::array<const char *, 6> boxNames{"peso_txtbox",     "estatura_txtbox",
                                               "pobjeto_txtbox",  "angtronco_txtbox",
                                               "angbrazo_txtbox", "angantbrazo_txtbox"};

const QColor darkBlue(0, 0, 128);
const QColor darkRed(128, 0, 0);

void press(int key)
{
    QTest::keyClick(focused(), static_cast<Qt::Key>(key));
}

// Types over the selected text; an empty text erases it.
void replaceText(const QString &text)
{
    if (text.isEmpty())
        QTest::keyClick(focused(), Qt::Key_Backspace);
    else
        QTest::keyClicks(focused(), text);
}

QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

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

private:
    template <typename T = QWidget> T *control(const QString &name) const
    {
        return form->findChild<T *>(name);
    }
    QLineEdit *box(const QString &name) const { return control<QLineEdit>(name); }
    // Presses the key until the named control has the focus; false if it never gets it.
    bool moveFocusTo(const QString &name, int key = Qt::Key_Tab) const;
    void enterValues(const QStringList &texts) const;
    QImage shownPicture() const
    {
        return comparable(control<QLabel>("Imagen")->pixmap().toImage());
    }
    // A prompt as Imagen shows it: stretched to the box.
    QImage asShown(const QImage &picture) const
    {
        const auto *imagen = control<QLabel>("Imagen");
        const QSize size =
            (QSizeF(imagen->contentsRect().size()) * imagen->devicePixelRatioF()).toSize();
        return picture.convertToFormat(QImage::Format_RGB32)
            .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    QPointer<kov> form;
};

void AssessmentFormTest::init()
{
    form = new kov;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTRY_COMPARE(focused(), box("peso_txtbox"));
}

void AssessmentFormTest::cleanup()
{
    delete form.data();
}

bool AssessmentFormTest::moveFocusTo(const QString &name, int key) const
{
    for (int i = 0; i < 10 && focused()->objectName() != name; ++i)
        press(key);
    return focused()->objectName() == name;
}

// Types each non-empty text into its box and tabs on, from the body weight box into the result.
void AssessmentFormTest::enterValues(const QStringList &texts) const
{
    for (const QString &text : texts) {
        if (!text.isEmpty())
            replaceText(text);
        press(Qt::Key_Tab);
    }
}

void AssessmentFormTest::the_window_has_its_title_and_normal_geometry()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("ZAVIR        KOV"));
    QVERIFY(!form->windowIcon().isNull());
    QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));

    kov fresh; // the design position and size, before the window system has a say
    QCOMPARE(fresh.geometry(), QRect(2, 27, 639, 434));
}

void AssessmentFormTest::controls_stand_where_the_layout_puts_them_data()
{
    placementColumns();

    // Twips divided by 15; the finish button's 1692 x 492 rounds to 113 x 33.
    QTest::newRow("title, with its three leading blanks")
        << "titulo_lbl"
        << "   FUERZA DE COMPRESION DE DISCO (L5/S1)" << QRect(144, 8, 465, 25);
    QTest::newRow("body weight box") << "peso_txtbox"
                                     << "40" << QRect(224, 64, 97, 26);
    QTest::newRow("stature box") << "estatura_txtbox"
                                 << "1.40" << QRect(224, 104, 97, 26);
    QTest::newRow("object weight box") << "pobjeto_txtbox"
                                       << "1" << QRect(224, 144, 97, 26);
    QTest::newRow("trunk angle box") << "angtronco_txtbox"
                                     << "1" << QRect(224, 184, 97, 26);
    QTest::newRow("arm angle box") << "angbrazo_txtbox"
                                   << "1" << QRect(224, 224, 97, 26);
    QTest::newRow("forearm angle box") << "angantbrazo_txtbox"
                                       << "10" << QRect(224, 264, 97, 26);
    QTest::newRow("frame") << "Frame1" << QString() << QRect(416, 40, 281, 305);
    QTest::newRow("picture, inside the frame") << "Imagen" << QString() << QRect(8, 16, 265, 281);
    QTest::newRow("result label") << "etiq1_lbl"
                                  << "Resultado de la fuerza de compresion de disco en Kg."
                                  << QRect(40, 344, 297, 33);
    QTest::newRow("result box") << "resuno_txtbox"
                                << "" << QRect(128, 392, 121, 26);
    QTest::newRow("conclusion label")
        << "etiq2_lbl" << QString::fromUtf8("Conclusión:") << QRect(344, 360, 193, 25);
    QTest::newRow("conclusion box") << "concl_txtbox"
                                    << "" << QRect(456, 360, 233, 26);
    QTest::newRow("finish button") << "terminar_cmdbtn"
                                   << "Terminar" << QRect(512, 408, 113, 33);
}

void AssessmentFormTest::controls_stand_where_the_layout_puts_them()
{
    QFETCH(QString, name);

    QWidget *widget = control(name);
    checkPlacement(widget);
    if (name == "Imagen") {
        QCOMPARE(widget->parentWidget(), control("Frame1"));
        QVERIFY(control<QLabel>(name)->hasScaledContents());
        QVERIFY(control<QGroupBox>("Frame1")->title().isEmpty());
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && name != "concl_txtbox")
        QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

void AssessmentFormTest::controls_use_the_fonts_of_the_layout_data()
{
    fontColumns();

    QTest::newRow("the window") << "kov"
                                << "Arial" << 11.25 << true;
    QTest::newRow("an input box, like the window") << "angbrazo_txtbox"
                                                   << "Arial" << 11.25 << true;
    QTest::newRow("the title") << "titulo_lbl"
                               << "Arial" << 14.25 << true;
    QTest::newRow("the result label") << "etiq1_lbl"
                                      << "System" << 9.75 << true;
    QTest::newRow("the conclusion label") << "etiq2_lbl"
                                          << "System" << 9.75 << true;
    QTest::newRow("the finish button") << "terminar_cmdbtn"
                                       << "Arial" << 12.0 << false;
}

void AssessmentFormTest::controls_use_the_fonts_of_the_layout()
{
    QFETCH(QString, name);
    checkFont(name == "kov" ? form.data() : control(name));
}

void AssessmentFormTest::input_boxes_say_their_unit_and_range_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("description");

    QTest::newRow("body weight") << "peso_txtbox"
                                 << "Peso de la persona"
                                 << "Peso de la persona, en kilogramos, de 40 a 150";
    QTest::newRow("stature") << "estatura_txtbox"
                             << "Estatura de la persona"
                             << "Estatura de la persona, en metros, de 1.4 a 2.1";
    QTest::newRow("object weight") << "pobjeto_txtbox"
                                   << "Peso del objeto"
                                   << "Peso del objeto, en kilogramos, de 1 a 50";
    QTest::newRow("trunk angle") << "angtronco_txtbox" << QString::fromUtf8("Ángulo del tronco")
                                 << QString::fromUtf8("Ángulo del tronco, en grados, de 1 a 45");
    QTest::newRow("arm angle") << "angbrazo_txtbox" << QString::fromUtf8("Ángulo del brazo")
                               << QString::fromUtf8("Ángulo del brazo, en grados, de 1 a 180");
    QTest::newRow("forearm angle")
        << "angantbrazo_txtbox" << QString::fromUtf8("Ángulo del antebrazo")
        << QString::fromUtf8("Ángulo del antebrazo, en grados enteros, de 10 a 180");
}

void AssessmentFormTest::input_boxes_say_their_unit_and_range()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    QFETCH(QString, description);

    QCOMPARE(box(name)->accessibleName(), accessibleName);
    QCOMPARE(box(name)->accessibleDescription(), description);
    QCOMPARE(box(name)->toolTip(), description);
}

void AssessmentFormTest::every_control_has_an_accessible_name_and_description()
{
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    QCOMPARE(controls.size(), 14);
    for (QWidget *widget : controls) {
        QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        QVERIFY2(!widget->accessibleDescription().isEmpty(), qPrintable(widget->objectName()));
    }
}

void AssessmentFormTest::the_focus_goes_round_the_cycle_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Tab goes forward and wraps to the body weight box")
        << int(Qt::Key_Tab)
        << QStringList{"estatura_txtbox", "pobjeto_txtbox",     "angtronco_txtbox",
                       "angbrazo_txtbox", "angantbrazo_txtbox", "resuno_txtbox",
                       "terminar_cmdbtn", "peso_txtbox"};
    QTest::newRow("Shift+Tab goes backward from the body weight box to the button")
        << int(Qt::Key_Backtab)
        << QStringList{"terminar_cmdbtn", "resuno_txtbox",    "angantbrazo_txtbox",
                       "angbrazo_txtbox", "angtronco_txtbox", "pobjeto_txtbox",
                       "estatura_txtbox", "peso_txtbox"};
}

void AssessmentFormTest::the_focus_goes_round_the_cycle()
{
    QFETCH(int, key);
    QFETCH(QStringList, expected);

    for (const QString &name : expected) {
        press(key);
        QCOMPARE(focused()->objectName(), name);
    }
}

void AssessmentFormTest::an_input_box_selects_its_whole_text_on_gaining_the_focus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");

    for (const char *name : boxNames) {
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
        if (focused() == target)
            press(Qt::Key_Tab);
        // Left of the right-aligned text, where a plain click puts the caret before it.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
        QCOMPARE(focused(), target);
        QTRY_COMPARE(target->selectedText(), target->text());
    } else {
        const int key = how == "Tab" ? Qt::Key_Tab : Qt::Key_Backtab;
        press(key); // from the body weight box, so that one too is reached again
        QVERIFY(moveFocusTo(name, key));
        QCOMPARE(target->selectedText(), target->text());
    }
    QVERIFY(!target->text().isEmpty());
    QCOMPARE(target->selectionStart(), 0);
    QCOMPARE(target->cursorPosition(), 0);
}

void AssessmentFormTest::the_result_box_takes_the_focus_unselected_and_refuses_typing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("by Tab from the forearm box") << "Tab";
    QTest::newRow("by Shift+Tab from the button") << "Shift+Tab";
    QTest::newRow("by a click") << "click";
}

void AssessmentFormTest::the_result_box_takes_the_focus_unselected_and_refuses_typing()
{
    QFETCH(QString, how);

    QLineEdit *result = box("resuno_txtbox");
    if (how == "Tab") {
        QVERIFY(moveFocusTo("resuno_txtbox", Qt::Key_Tab));
    } else if (how == "Shift+Tab") {
        QVERIFY(moveFocusTo("terminar_cmdbtn", Qt::Key_Tab));
        press(Qt::Key_Backtab);
    } else {
        QTest::mouseClick(result, Qt::LeftButton);
    }
    QCOMPARE(focused(), result);
    const QString shown = result->text();
    QVERIFY(!shown.isEmpty());
    QVERIFY(!result->hasSelectedText());

    QTest::keyClicks(focused(), "7");
    QTest::keyClick(focused(), Qt::Key_Backspace);
    QCOMPARE(result->text(), shown);
}

void AssessmentFormTest::the_picture_follows_the_focus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pictureFile");
    QTest::addColumn<bool>("byClick");

    const std::array<const char *, 6> files{R"(c:\KOV\KOV1.BMP)", R"(c:\KOV\kov2.bmp)",
                                            R"(c:\KOV\KOV3.BMP)", R"(c:\KOV\KOV4.BMP)",
                                            R"(c:\KOV\KOV5.BMP)", R"(c:\KOV\KOV6.BMP)"};
    for (std::size_t i = 0; i < boxNames.size(); ++i) {
        QTest::addRow("%s by Tab", boxNames[i]) << boxNames[i] << files[i] << false;
        QTest::addRow("%s by click", boxNames[i]) << boxNames[i] << files[i] << true;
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

    const QImage expected = asShown(kovforms::loadPromptPicture(pictureFile));
    QVERIFY(!expected.isNull());
    QCOMPARE(shownPicture(), expected);
    if (name != "angantbrazo_txtbox")
        QVERIFY(before != expected); // the result box left the forearm picture in place
}

void AssessmentFormTest::opening_shows_the_body_weight_prompt_with_its_text_selected()
{
    kov fresh; // never shown: no box has had a focus-in yet
    const QImage builtIn = asShown(kovforms::builtInPicture());
    QVERIFY(!builtIn.isNull());
    // What Imagen paints, since the stand-in is made only when it is painted.
    QCOMPARE(comparable(fresh.findChild<QLabel *>("Imagen")->grab().toImage()), builtIn);

    QCOMPARE(shownPicture(), asShown(kovforms::loadPromptPicture(R"(c:\KOV\KOV1.BMP)")));
    QCOMPARE(box("peso_txtbox")->selectedText(), QStringLiteral("40"));
    QCOMPARE(box("peso_txtbox")->cursorPosition(), 0);
}

void AssessmentFormTest::leaving_a_box_commits_its_text_and_writes_back_what_was_kept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before"); // committed first, when not empty
    QTest::addColumn<QString>("typed");  // empty: the text is erased
    QTest::addColumn<QString>("expected");

    QTest::newRow("body weight above the range is held to 150") << "peso_txtbox"
                                                                << ""
                                                                << "151"
                                                                << "150";
    QTest::newRow("body weight at the upper bound stays") << "peso_txtbox"
                                                          << ""
                                                          << "150"
                                                          << "150";
    QTest::newRow("body weight below the range is held to 40") << "peso_txtbox"
                                                               << ""
                                                               << "39.9"
                                                               << "40";
    QTest::newRow("body weight with a decimal comma stays as typed") << "peso_txtbox"
                                                                     << ""
                                                                     << "75,5"
                                                                     << "75,5";
    QTest::newRow("stature with a leading blank stays as typed") << "estatura_txtbox"
                                                                 << ""
                                                                 << " 1.75"
                                                                 << " 1.75";
    QTest::newRow("stature keeps its trailing zero") << "estatura_txtbox"
                                                     << ""
                                                     << "1.40"
                                                     << "1.40";
    QTest::newRow("stature above the range is held to 2.1") << "estatura_txtbox"
                                                            << ""
                                                            << "2.15"
                                                            << "2.1";
    QTest::newRow("stature below the range is held to 1.4") << "estatura_txtbox"
                                                            << ""
                                                            << "1.3"
                                                            << "1.4";
    QTest::newRow("object weight below the range is held to 1") << "pobjeto_txtbox"
                                                                << ""
                                                                << "0.5"
                                                                << "1";
    QTest::newRow("object weight above the range is held to 50") << "pobjeto_txtbox"
                                                                 << ""
                                                                 << "51"
                                                                 << "50";
    QTest::newRow("trunk angle above the range is held to 45") << "angtronco_txtbox"
                                                               << ""
                                                               << "60"
                                                               << "45";
    QTest::newRow("trunk angle zero is held to 1") << "angtronco_txtbox"
                                                   << ""
                                                   << "0"
                                                   << "1";
    QTest::newRow("arm angle above the range is held to 180") << "angbrazo_txtbox"
                                                              << ""
                                                              << "200"
                                                              << "180";
    QTest::newRow("forearm half rounds down to the even 10") << "angantbrazo_txtbox"
                                                             << ""
                                                             << "10.5"
                                                             << "10";
    QTest::newRow("forearm half rounds up to the even 12") << "angantbrazo_txtbox"
                                                           << ""
                                                           << "11.5"
                                                           << "12";
    QTest::newRow("forearm loses its blanks") << "angantbrazo_txtbox"
                                              << ""
                                              << " 45 "
                                              << "45";
    QTest::newRow("forearm above the range is held to 180") << "angantbrazo_txtbox"
                                                            << ""
                                                            << "181"
                                                            << "180";
    QTest::newRow("forearm below the range is held to 10") << "angantbrazo_txtbox"
                                                           << ""
                                                           << "9"
                                                           << "10";
    QTest::newRow("letters in a fresh body weight box bring back its initial text") << "peso_txtbox"
                                                                                    << ""
                                                                                    << "abc"
                                                                                    << "40";
    QTest::newRow("an erased fresh stature box gets its initial text back") << "estatura_txtbox"
                                                                            << ""
                                                                            << ""
                                                                            << "1.40";
    QTest::newRow("letters in a fresh forearm box bring back its initial text")
        << "angantbrazo_txtbox"
        << ""
        << "abc"
        << "10";
    QTest::newRow("letters after a good object weight bring that one back") << "pobjeto_txtbox"
                                                                            << "12.5"
                                                                            << "abc"
                                                                            << "12.5";
    QTest::newRow("two periods after a good trunk angle bring that one back") << "angtronco_txtbox"
                                                                              << "30"
                                                                              << "1.2.3"
                                                                              << "30";
    QTest::newRow("letters after a held arm angle bring back the bound") << "angbrazo_txtbox"
                                                                         << "500"
                                                                         << "x"
                                                                         << "180";
    QTest::newRow("letters after a good forearm angle bring that one back") << "angantbrazo_txtbox"
                                                                            << "91.5"
                                                                            << "grados"
                                                                            << "92";
}

void AssessmentFormTest::leaving_a_box_commits_its_text_and_writes_back_what_was_kept()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QVERIFY(moveFocusTo(name));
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
        << QStringList{"70", "1.75", "10", "30", "30", "90"} << "281.33"
        << "El levantamiento es peligroso" << darkRed;
    QTest::newRow("tabbing through without typing commits the lower bounds, safe")
        << QStringList{"", "", "", "", "", ""} << "23.42"
        << "El levantamiento es seguro" << darkBlue;
    QTest::newRow("the upper bounds are dangerous")
        << QStringList{"150", "2.1", "50", "45", "180", "180"} << "717.83"
        << "El levantamiento es peligroso" << darkRed;
    QTest::newRow("values out of range are held before the calculation")
        << QStringList{"300", "3", "99", "90", "999", "999"} << "717.83"
        << "El levantamiento es peligroso" << darkRed;
    QTest::newRow("a trunk bent 20 degrees")
        << QStringList{"70", "1.75", "10", "20", "30", "90"} << "246.89"
        << "El levantamiento es seguro" << darkBlue;
}

void AssessmentFormTest::the_result_box_shows_the_force_and_the_verdict()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, result);
    QFETCH(QString, verdict);
    QFETCH(QColor, colour);

    enterValues(typed);
    QCOMPARE(focused(), box("resuno_txtbox"));
    QCOMPARE(box("resuno_txtbox")->text(), result);
    QLineEdit *conclusion = box("concl_txtbox");
    QCOMPARE(conclusion->text(), verdict);
    QVERIFY(!conclusion->isEnabled());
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
    QVERIFY(!showsColour(conclusion, colour));
    enterValues(typed);
    QVERIFY(!conclusion->isEnabled());
    QVERIFY(showsColour(conclusion, colour));
    QVERIFY(!showsColour(conclusion, otherColour));
}

void AssessmentFormTest::clicking_the_result_box_commits_the_focused_box_first_data()
{
    QTest::addColumn<QStringList>("typed"); // typed into the boxes before the one clicked away from
    QTest::addColumn<QString>("last");      // typed into the box that has the focus at the click
    QTest::addColumn<QString>("result");

    // Only what was committed counts; the other boxes are 0, so with no trunk angle the
    // force is the body weight share 0.475 W.
    QTest::newRow("right after opening, the body weight's 40 alone") << QStringList{} << ""
                                                                     << "19.";
    QTest::newRow("a body weight just typed") << QStringList{} << "150"
                                              << "71.25";
    QTest::newRow("a body weight typed out of range is held first") << QStringList{} << "999"
                                                                    << "71.25";
    QTest::newRow("letters in the body weight box bring back its 40") << QStringList{} << "abc"
                                                                      << "19.";
    QTest::newRow("a trunk angle just typed") << QStringList{"", "", ""} << "30"
                                              << "56.67";
}

void AssessmentFormTest::clicking_the_result_box_commits_the_focused_box_first()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, last);
    QFETCH(QString, result);

    enterValues(typed);
    if (!last.isEmpty())
        replaceText(last);
    QTest::mouseClick(box("resuno_txtbox"), Qt::LeftButton);
    QCOMPARE(focused(), box("resuno_txtbox"));
    QCOMPARE(box("resuno_txtbox")->text(), result);
    QCOMPARE(box("concl_txtbox")->text(), QStringLiteral("El levantamiento es seguro"));
    QCOMPARE(box("concl_txtbox")->palette().color(QPalette::Disabled, QPalette::Text), darkBlue);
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
        << QStringList{"70", "1.75", "10", "30", "30", "90"} << "angtronco_txtbox"
        << "1"
        << "172.53"
        << "El levantamiento es seguro" << darkBlue;
    QTest::newRow("from safe to dangerous with a heavier object")
        << QStringList{"100", "", "", "45", "", ""} << "pobjeto_txtbox"
        << "50"
        << "483.28"
        << "El levantamiento es peligroso" << darkRed;
}

void AssessmentFormTest::a_recalculation_replaces_the_text_and_the_colour()
{
    QFETCH(QStringList, first);
    QFETCH(QString, changedBox);
    QFETCH(QString, changedText);
    QFETCH(QString, result);
    QFETCH(QString, verdict);
    QFETCH(QColor, colour);

    enterValues(first);
    const QString firstResult = box("resuno_txtbox")->text();
    const QString firstVerdict = box("concl_txtbox")->text();
    QVERIFY(!firstResult.isEmpty());
    QVERIFY(firstVerdict != verdict);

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

    QTest::newRow("Enter in the body weight box") << "peso_txtbox" << int(Qt::Key_Return);
    QTest::newRow("Escape in the body weight box") << "peso_txtbox" << int(Qt::Key_Escape);
    QTest::newRow("Enter in the result box") << "resuno_txtbox" << int(Qt::Key_Enter);
    QTest::newRow("Escape on the button") << "terminar_cmdbtn" << int(Qt::Key_Escape);
}

void AssessmentFormTest::enter_and_escape_do_nothing_special()
{
    QFETCH(QString, name);
    QFETCH(int, key);

    QVERIFY(moveFocusTo(name));
    const QString resultBefore = box("resuno_txtbox")->text();
    press(key);
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(focused()->objectName(), name);
    QCOMPARE(box("peso_txtbox")->text(), QStringLiteral("40"));
    QCOMPARE(box("resuno_txtbox")->text(), resultBefore);
}

void AssessmentFormTest::terminar_commits_the_focused_box_then_closes_the_form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("committed");

    QTest::newRow("body weight held to 150") << "peso_txtbox"
                                             << "151"
                                             << "150";
    QTest::newRow("forearm angle rounded to 10") << "angantbrazo_txtbox"
                                                 << "10.5"
                                                 << "10";
    QTest::newRow("stature not a number") << "estatura_txtbox"
                                          << "?"
                                          << "1.40";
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
    connect(button, &QPushButton::pressed, this, [&] {
        textAtPress = box(name)->text();
        visibleAtPress = form->isVisible();
    });

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(textAtPress, committed);
    QVERIFY(visibleAtPress);
    QTRY_VERIFY(form.isNull());
    for (QWidget *window : QApplication::topLevelWidgets())
        QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
}

QTEST_MAIN(AssessmentFormTest)
#include "assessment_form_test.moc"
