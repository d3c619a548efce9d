// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/kov.hpp"

#include "entry/fields.hpp"
#include "entry/number.hpp"
#include "forms/layout.hpp"
#include "forms/pictures.hpp"
#include "model/compression.hpp"
#include "model/result.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Caret at the start, the whole text selected: typing replaces it, Shift+End keeps it.
void selectWholeText(QLineEdit *box)
{
    const auto length = static_cast<int>(box->text().size());
    box->setSelection(length, -length);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText); // keeps the title's leading blanks
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

QLineEdit *makeBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(geometry);
    return box;
}

} // namespace

const std::array<kov::InputBox, 6> kov::inputBoxes{{
    {&kov::peso_txtbox, kovcore::Field::BodyWeight, "peso_txtbox", R"(c:\KOV\KOV1.BMP)",
     "Peso de la persona", "en kilogramos"},
    {&kov::estatura_txtbox, kovcore::Field::Stature, "estatura_txtbox", R"(c:\KOV\kov2.bmp)",
     "Estatura de la persona", "en metros"},
    {&kov::pobjeto_txtbox, kovcore::Field::ObjectWeight, "pobjeto_txtbox", R"(c:\KOV\KOV3.BMP)",
     "Peso del objeto", "en kilogramos"},
    {&kov::angtronco_txtbox, kovcore::Field::TrunkAngle, "angtronco_txtbox", R"(c:\KOV\KOV4.BMP)",
     "Ángulo del tronco", "en grados"},
    {&kov::angbrazo_txtbox, kovcore::Field::ArmAngle, "angbrazo_txtbox", R"(c:\KOV\KOV5.BMP)",
     "Ángulo del brazo", "en grados"},
    {&kov::angantbrazo_txtbox, kovcore::Field::ForearmAngle, "angantbrazo_txtbox",
     R"(c:\KOV\KOV6.BMP)", "Ángulo del antebrazo", "en grados enteros"},
}};

kov::kov(QWidget *parent) : QWidget(parent)
{
    using kovforms::fromTwips;
    using kovforms::requestedFont;

    setObjectName(QStringLiteral("kov"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ZAVIR        KOV"));
    setWindowIcon(QIcon(kovforms::logoPixmap()));
    setAccessibleName(QString::fromUtf8("Cálculo de la fuerza de compresión del disco L5/S1"));
    setAccessibleDescription(QString::fromUtf8(
        "Seis datos de la persona y del levantamiento, el resultado y la conclusión"));
    setFont(requestedFont(QStringLiteral("Arial"), 11.25, true));
    setGeometry(fromTwips(30, 405, 9585, 6510)); // the normal geometry; it opens maximized

    const QFont labelFont = requestedFont(QStringLiteral("System"), 9.75, true);

    titulo_lbl =
        makeLabel(this, "titulo_lbl", QStringLiteral("   FUERZA DE COMPRESION DE DISCO (L5/S1)"),
                  fromTwips(2160, 120, 6975, 375));
    titulo_lbl->setFont(requestedFont(QStringLiteral("Arial"), 14.25, true));
    titulo_lbl->setAccessibleName(QString::fromUtf8("Título"));
    titulo_lbl->setAccessibleDescription(QString::fromUtf8("Fuerza de compresión del disco L5/S1"));

    int top = 960; // one column, a box every 600 twips
    for (const InputBox &row : inputBoxes) {
        const kovcore::FieldRule &rule = kovcore::ruleFor(row.field);
        QLineEdit *box =
            makeBox(this, row.name, toQString(rule.initialText), fromTwips(3360, top, 1455, 390));
        top += 600;
        const QString name = QString::fromUtf8(row.accessibleName);
        const QString description = QStringLiteral("%1, %2, de %3 a %4")
                                        .arg(name, QString::fromUtf8(row.unit),
                                             toQString(rule.lowerText), toQString(rule.upperText));
        box->setAccessibleName(name);
        box->setAccessibleDescription(description);
        box->setToolTip(description);
        box->installEventFilter(this);
        this->*row.box = box;
    }

    Frame1 = new QGroupBox(this); // a frame without a caption
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(fromTwips(6240, 600, 4215, 4575));
    Frame1->setAccessibleName(QStringLiteral("Marco de la imagen"));
    Frame1->setAccessibleDescription(
        QString::fromUtf8("Contiene la imagen que pregunta por el dato del cuadro activo"));

    Imagen = new QLabel(Frame1);
    Imagen->setObjectName(QStringLiteral("Imagen"));
    Imagen->setGeometry(fromTwips(120, 240, 3975, 4215));
    Imagen->setScaledContents(true);
    // The built-in picture stands in until the body weight box takes the focus and loads its
    // own; it is made only if Imagen is painted before that (see eventFilter).
    Imagen->installEventFilter(this);
    Imagen->setAccessibleName(QStringLiteral("Imagen de la pregunta"));
    Imagen->setAccessibleDescription(
        QString::fromUtf8("Dibujo que pregunta por el valor del cuadro que tiene el foco"));

    etiq1_lbl = makeLabel(this, "etiq1_lbl",
                          QStringLiteral("Resultado de la fuerza de compresion de disco en Kg."),
                          fromTwips(600, 5160, 4455, 495));
    etiq1_lbl->setFont(labelFont);
    etiq1_lbl->setWordWrap(true);
    etiq1_lbl->setAccessibleName(QStringLiteral("Rótulo del resultado"));
    etiq1_lbl->setAccessibleDescription(
        QString::fromUtf8("Resultado de la fuerza de compresión del disco, en kilogramos"));

    resuno_txtbox = makeBox(this, "resuno_txtbox", QString(), fromTwips(1920, 5880, 1815, 390));
    resuno_txtbox->setReadOnly(true);
    resuno_txtbox->setFocusPolicy(Qt::StrongFocus); // it calculates when it gains the focus
    resuno_txtbox->setAccessibleName(QString::fromUtf8("Fuerza de compresión del disco"));
    resuno_txtbox->setAccessibleDescription(QString::fromUtf8(
        "Resultado en kilogramos fuerza; se calcula cada vez que este cuadro recibe el foco"));
    resuno_txtbox->installEventFilter(this);

    etiq2_lbl = makeLabel(this, "etiq2_lbl", QString::fromUtf8("Conclusión:"),
                          fromTwips(5160, 5400, 2895, 375));
    etiq2_lbl->setFont(labelFont);
    etiq2_lbl->setAccessibleName(QString::fromUtf8("Rótulo de la conclusión"));
    etiq2_lbl->setAccessibleDescription(
        QString::fromUtf8("Rótulo del cuadro que dice si el levantamiento es seguro o peligroso"));

    concl_txtbox = makeBox(this, "concl_txtbox", QString(), fromTwips(6840, 5400, 3495, 390));
    concl_txtbox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    concl_txtbox->setEnabled(false);
    concl_txtbox->setAccessibleName(QString::fromUtf8("Conclusión"));
    concl_txtbox->setAccessibleDescription(
        QString::fromUtf8("El levantamiento es seguro con una fuerza de menos de %1 kg, "
                          "y peligroso a partir de ella")
            .arg(kovcore::safeLimit));

    terminar_cmdbtn = new QPushButton(QStringLiteral("Terminar"), this);
    terminar_cmdbtn->setObjectName(QStringLiteral("terminar_cmdbtn"));
    terminar_cmdbtn->setGeometry(fromTwips(7680, 6120, 1692, 492));
    terminar_cmdbtn->setFont(requestedFont(QStringLiteral("Arial"), 12, false));
    terminar_cmdbtn->setAutoDefault(false);
    terminar_cmdbtn->setAccessibleName(QStringLiteral("Terminar"));
    terminar_cmdbtn->setAccessibleDescription(
        QString::fromUtf8("Cierra el formulario y termina el programa"));
    connect(terminar_cmdbtn, &QPushButton::clicked, this, &QWidget::close);

    // The disabled conclusion box keeps its place but Tab passes over it.
    const std::array<QWidget *, 9> cycle{peso_txtbox,      estatura_txtbox, pobjeto_txtbox,
                                         angtronco_txtbox, angbrazo_txtbox, angantbrazo_txtbox,
                                         resuno_txtbox,    concl_txtbox,    terminar_cmdbtn};
    for (std::size_t i = 1; i < cycle.size(); ++i)
        setTabOrder(cycle[i - 1], cycle[i]);
    peso_txtbox->setFocus();
}

bool kov::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Imagen) {
        if (event->type() == QEvent::Paint)
            pictureAboutToBePainted();
        return false;
    }
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return QWidget::eventFilter(watched, event);

    // Only the six boxes and the result box are watched.
    auto *control = static_cast<QWidget *>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const InputBox *row = inputBoxOf(control);

    if (event->type() == QEvent::FocusOut) {
        // Another window or a context menu takes the focus only for a while: the user has
        // not left the box, so nothing is committed.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (control == focusHolder) {
            focusHolder = nullptr;
            if (row)
                leaveInputBox(*row);
        }
        return false;
    }

    if (control == focusHolder)
        return false; // back from another window or a menu
    if (const InputBox *left = inputBoxOf(focusHolder))
        leaveInputBox(*left); // its focus-out came while the window was inactive
    focusHolder = control;

    if (row) {
        enterInputBox(*row, reason);
        return false;
    }
    showResult();
    // A line edit reached by Tab selects its whole text as it takes the focus; the result
    // is shown unselected, so let it take the focus first and deselect afterwards.
    static_cast<QObject *>(resuno_txtbox)->event(event);
    resuno_txtbox->deselect();
    return true;
}

void kov::pictureAboutToBePainted()
{
    if (Imagen->pixmap().isNull()) {
        // Painted before any box took the focus: the stand-in is what shows.
        showPicture(kovforms::stretchedPixmap(kovforms::builtInPicture(),
                                              Imagen->contentsRect().size(),
                                              Imagen->devicePixelRatioF()));
    }
    if (!readingAhead) {
        // The form is on the screen: the other prompts can be read before their boxes are
        // reached, so that a first visit costs no more than a later one.
        readingAhead = true;
        QTimer::singleShot(0, this, [this] { readPromptAhead(0); });
    }
}

void kov::showPicture(const QPixmap &picture)
{
    // A picture without transparency covers all of Imagen, so the frame behind it need not be
    // painted again each time the picture changes.
    Imagen->setAttribute(Qt::WA_OpaquePaintEvent, !picture.hasAlphaChannel());
    Imagen->setPixmap(picture);
}

void kov::readPromptAhead(std::size_t index)
{
    if (index >= inputBoxes.size())
        return;
    prompts.stretched(QString::fromLatin1(inputBoxes[index].pictureFile),
                      Imagen->contentsRect().size(), Imagen->devicePixelRatioF());
    // One prompt a turn of the event loop: a key pressed meanwhile waits for one at most.
    QTimer::singleShot(0, this, [this, index] { readPromptAhead(index + 1); });
}

const kov::InputBox *kov::inputBoxOf(const QObject *object) const
{
    if (!object)
        return nullptr;
    for (const InputBox &row : inputBoxes) {
        if (this->*row.box == object)
            return &row;
    }
    return nullptr;
}

void kov::enterInputBox(const InputBox &row, Qt::FocusReason reason)
{
    // Already at the size Imagen stretches it to, so showing it costs no decoding or scaling.
    showPicture(prompts.stretched(QString::fromLatin1(row.pictureFile),
                                  Imagen->contentsRect().size(), Imagen->devicePixelRatioF()));
    QLineEdit *box = this->*row.box;
    selectWholeText(box);
    if (reason == Qt::MouseFocusReason) {
        // The click that brought the focus goes on to place the caret, which drops the
        // selection; select again once the click is through.
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus())
                selectWholeText(box);
        });
    }
}

void kov::leaveInputBox(const InputBox &row)
{
    QLineEdit *box = this->*row.box;
    const std::string typed = box->text().toStdString();
    if (!kovcore::readNumber(typed))
        QApplication::beep(); // the box gets its last good text back
    box->setText(QString::fromStdString(kovcore::commit(row.field, typed, inputs)));
}

void kov::showResult()
{
    const double force = kovcore::compressionForce(inputs);
    resuno_txtbox->setText(QString::fromStdString(kovcore::resultText(force)));
    const kovcore::Verdict verdict = kovcore::verdictFor(force);
    concl_txtbox->setText(toQString(verdict.text));
    // For every colour group, the disabled one included: the box stays disabled.
    QPalette palette = concl_txtbox->palette();
    palette.setColor(QPalette::Text, QColor(verdict.red, verdict.green, verdict.blue));
    concl_txtbox->setPalette(palette);
}
