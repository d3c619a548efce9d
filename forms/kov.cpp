// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/kov.hpp"

#include "entry/fields.hpp"
#include "forms/controls.hpp"
#include "forms/layout.hpp"
#include "forms/pictures.hpp"
#include "model/assessment.hpp"
#include "model/compression.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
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

template <typename Box = QLineEdit>
Box *makeBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new Box(parent);
    box->setText(text);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(geometry);
    return box;
}

// The light amber behind a box whose value was held to a bound or restored, and the grey of
// a result that no longer matches the boxes (5.2:1 on white).
const QColor warningBackground(0xFF, 0xF4, 0xCE);
const QColor outOfDateText(0x6D, 0x6D, 0x6D);

// A label is announced by its own visible text.
void nameByText(QLabel *label)
{
    label->setAccessibleName(label->text().trimmed());
}

// A typed text as a note quotes it: without its blanks, and cut short when very long.
QString quoted(const QString &typed)
{
    constexpr qsizetype longest = 24;
    const QString text = typed.trimmed();
    return text.size() > longest ? text.left(longest - 1) + QChar(0x2026) : text;
}

// What the box shows next to a value it did not keep: what was typed and what is used.
QString commitNote(kovcore::CommitOutcome outcome, const QString &typed, const QString &used)
{
    switch (outcome) {
    case kovcore::CommitOutcome::HeldToUpper:
        return QString::fromUtf8("Se escribió %1; el máximo es %2, se usa %2")
            .arg(quoted(typed), used);
    case kovcore::CommitOutcome::HeldToLower:
        return QString::fromUtf8("Se escribió %1; el mínimo es %2, se usa %2")
            .arg(quoted(typed), used);
    case kovcore::CommitOutcome::NotANumber:
        if (typed.trimmed().isEmpty())
            return QString::fromUtf8("El cuadro quedó vacío; se usa %1").arg(used);
        return QString::fromUtf8("Se escribió «%1», que no es un número; se usa %2")
            .arg(quoted(typed), used);
    case kovcore::CommitOutcome::Kept:
    case kovcore::CommitOutcome::Rounded:
        break;
    }
    return {};
}

QString lowerFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// "a", "a y b", "a, b y c".
QString spokenList(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ")
           + items.last();
}

// What a calculation tells, in words: the force in kilograms and newtons, the verdict, the
// heaviest object that is safe in the posture, and what the force was worked out from that
// was not what the user typed.
QString resultReportText(const kovcore::Assessment &assessment, QString shownForce,
                         std::string_view verdict, const QStringList &held,
                         const QStringList &unvisited)
{
    if (shownForce.endsWith(u'.'))
        shownForce.chop(1); // "19." reads as 19 kg
    if (shownForce.startsWith(u'.'))
        shownForce.prepend(u'0');
    QString report = QString::fromUtf8("%1 kg de fuerza de compresión (%2 N). %3.")
                         .arg(shownForce, QString::number(assessment.newtons), toQString(verdict));

    if (!assessment.heaviestSafeHundredths) {
        report
            += QString::fromUtf8(" En esta postura ningún objeto es seguro, ni siquiera de 1 kg.");
    } else {
        const int heaviest = *assessment.heaviestSafeHundredths;
        report += QString::fromUtf8(" Objeto más pesado que se puede levantar con seguridad en "
                                    "esta postura: %1 kg%2.")
                      .arg(QString::fromStdString(kovcore::hundredthsText(heaviest)),
                           heaviest == kovcore::heaviestObjectHundredths
                               ? QString::fromUtf8(", el máximo que admite el cuadro")
                               : QString());
    }
    if (!held.isEmpty())
        report += QString::fromUtf8(" Valores llevados a un límite: %1.").arg(spokenList(held));
    if (!unvisited.isEmpty())
        report += QString::fromUtf8(" Cuadros sin visitar, contados como 0: %1.")
                      .arg(spokenList(unvisited));
    return report;
}

} // namespace

const std::array<kov::InputBox, 6> kov::inputBoxes{{
    {&kov::peso_txtbox, kovcore::Field::BodyWeight, "peso_txtbox", R"(c:\KOV\KOV1.BMP)",
     "Peso de la persona", "en kilogramos", "¿Cuál es el peso de la persona?", nullptr},
    {&kov::estatura_txtbox, kovcore::Field::Stature, "estatura_txtbox", R"(c:\KOV\kov2.bmp)",
     "Estatura de la persona", "en metros", "¿Cuál es la estatura de la persona?", nullptr},
    {&kov::pobjeto_txtbox, kovcore::Field::ObjectWeight, "pobjeto_txtbox", R"(c:\KOV\KOV3.BMP)",
     "Peso del objeto", "en kilogramos", "¿Cuál es el peso del objeto?", nullptr},
    {&kov::angtronco_txtbox, kovcore::Field::TrunkAngle, "angtronco_txtbox", R"(c:\KOV\KOV4.BMP)",
     "Ángulo del tronco", "en grados", "¿Cuál es el ángulo del tronco?",
     "Se mide desde la vertical: 0° es de pie"},
    {&kov::angbrazo_txtbox, kovcore::Field::ArmAngle, "angbrazo_txtbox", R"(c:\KOV\KOV5.BMP)",
     "Ángulo del brazo", "en grados", "¿Cuál es el ángulo del brazo?",
     "Se mide desde la vertical: 0° hacia abajo, 90° al frente, 180° hacia arriba"},
    {&kov::angantbrazo_txtbox, kovcore::Field::ForearmAngle, "angantbrazo_txtbox",
     R"(c:\KOV\KOV6.BMP)", "Ángulo del antebrazo", "en grados enteros",
     "¿Cuál es el ángulo del antebrazo?",
     "Se mide desde la vertical, no desde el brazo: 0° hacia abajo, 90° al frente, "
     "180° hacia arriba"},
}};

// "de 1.40 a 2.10", as the prompt picture writes it.
QString kov::rangeOf(const InputBox &row)
{
    return QStringLiteral("de ") + toQString(kovcore::ruleFor(row.field).rangeText);
}

QString kov::descriptionOf(const InputBox &row)
{
    QString description = QStringLiteral("%1, %2, %3")
                              .arg(QString::fromUtf8(row.accessibleName),
                                   QString::fromUtf8(row.unit), rangeOf(row));
    if (row.measuringRule)
        description += QStringLiteral(". ") + QString::fromUtf8(row.measuringRule);
    return description;
}

QString kov::questionOf(const InputBox &row)
{
    QString question
        = QStringLiteral("%1 Responda %2, %3.")
              .arg(QString::fromUtf8(row.question), QString::fromUtf8(row.unit), rangeOf(row));
    if (row.measuringRule)
        question += u' ' + QString::fromUtf8(row.measuringRule) + u'.';
    return question;
}

kov::kov(QWidget *parent) : QWidget(parent)
{
    using kovforms::fromTwips;
    using kovforms::requestedFont;

    setObjectName(QStringLiteral("kov"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ZAVIR        KOV"));
    setWindowIcon(QIcon(kovforms::logoPixmap()));
    setAccessibleName(QString::fromUtf8("%1: cálculo de la fuerza de compresión del disco L5/S1")
                          .arg(windowTitle().simplified()));
    setAccessibleDescription(QString::fromUtf8(
        "Seis datos de la persona y del levantamiento, el resultado y la conclusión"));
    setFont(requestedFont(QStringLiteral("Arial"), 11.25, true));
    setGeometry(fromTwips(30, 405, 9585, 6510)); // the normal geometry; it opens maximized

    const QFont labelFont = requestedFont(QStringLiteral("System"), 9.75, true);

    titulo_lbl
        = makeLabel(this, "titulo_lbl", QStringLiteral("   FUERZA DE COMPRESION DE DISCO (L5/S1)"),
                    fromTwips(2160, 120, 6975, 375));
    titulo_lbl->setFont(requestedFont(QStringLiteral("Arial"), 14.25, true));
    nameByText(titulo_lbl);
    titulo_lbl->setAccessibleDescription(QString::fromUtf8("Título del formulario"));

    int top = 960; // one column, a box every 600 twips
    for (const InputBox &row : inputBoxes) {
        const kovcore::FieldRule &rule = kovcore::ruleFor(row.field);
        QLineEdit *box
            = makeBox(this, row.name, toQString(rule.initialText), fromTwips(3360, top, 1455, 390));
        top += 600;
        box->setAccessibleName(QString::fromUtf8(row.accessibleName));
        const QString description = descriptionOf(row);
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
    Imagen->setAccessibleDescription(questionOf(inputBoxes.front())); // what the picture asks

    etiq1_lbl = makeLabel(this, "etiq1_lbl",
                          QStringLiteral("Resultado de la fuerza de compresion de disco en Kg."),
                          fromTwips(600, 5160, 4455, 495));
    etiq1_lbl->setFont(labelFont);
    etiq1_lbl->setWordWrap(true);
    nameByText(etiq1_lbl);
    etiq1_lbl->setAccessibleDescription(QString::fromUtf8(
        "Rótulo del resultado: la fuerza de compresión del disco, en kilogramos"));

    resuno_txtbox = makeBox(this, "resuno_txtbox", QString(), fromTwips(1920, 5880, 1815, 390));
    resuno_txtbox->setReadOnly(true);
    resuno_txtbox->setFocusPolicy(Qt::StrongFocus); // it calculates when it gains the focus
    resuno_txtbox->setAccessibleName(QString::fromUtf8("Fuerza de compresión del disco"));
    resultReport = QString::fromUtf8(
        "Resultado en kilogramos fuerza; se calcula cada vez que este cuadro recibe el foco");
    resuno_txtbox->setAccessibleDescription(resultReport);
    resuno_txtbox->installEventFilter(this);

    etiq2_lbl = makeLabel(this, "etiq2_lbl", QString::fromUtf8("Conclusión:"),
                          fromTwips(5160, 5400, 2895, 375));
    etiq2_lbl->setFont(labelFont);
    nameByText(etiq2_lbl);
    etiq2_lbl->setAccessibleDescription(
        QString::fromUtf8("Rótulo del cuadro que dice si el levantamiento es seguro o peligroso"));

    // Disabled, yet read to screen readers as read-only text.
    concl_txtbox = makeBox<kovforms::ReadOnlyTextBox>(this, "concl_txtbox", QString(),
                                                      fromTwips(6840, 5400, 3495, 390));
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
    kovforms::pressWithEnter(terminar_cmdbtn);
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

    // A restored window shows every control whole; the normal geometry grows to it.
    setMinimumSize(kovforms::sizeCoveringControls(this));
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

std::size_t kov::indexOf(const InputBox &row)
{
    return static_cast<std::size_t>(&row - inputBoxes.data());
}

void kov::enterInputBox(const InputBox &row, Qt::FocusReason reason)
{
    // Already at the size Imagen stretches it to, so showing it costs no decoding or scaling.
    showPicture(prompts.stretched(QString::fromLatin1(row.pictureFile),
                                  Imagen->contentsRect().size(), Imagen->devicePixelRatioF()));
    Imagen->setAccessibleDescription(questionOf(row));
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
    const QString typed = box->text();
    const std::string typedText = typed.toStdString();
    kovcore::CommitResult committed = kovcore::commitBox(row.field, typedText, inputs);
    // A rounded forearm angle is not marked: whole degrees are what the box is for.
    const kovcore::CommitOutcome outcome = committed.outcome == kovcore::CommitOutcome::Rounded
                                               ? kovcore::CommitOutcome::Kept
                                               : committed.outcome;
    if (outcome == kovcore::CommitOutcome::NotANumber)
        QApplication::beep(); // the box gets its last good text back
    const QString used = QString::fromStdString(committed.shown);
    box->setText(used);

    BoxState &state = boxStates[indexOf(row)];
    state.committed = true;
    state.outcome = outcome;
    state.typed = outcome == kovcore::CommitOutcome::Kept ? QString() : typed;
    state.used = used;
    showBoxState(row);
    showWhetherResultIsCurrent();
}

// A value held to a bound or restored is marked until the box is next committed as typed:
// the amber background, and a tooltip and description saying what was typed and what is used.
void kov::showBoxState(const InputBox &row)
{
    QLineEdit *box = this->*row.box;
    const BoxState &state = boxStates[indexOf(row)];
    const QString note = commitNote(state.outcome, state.typed, state.used);
    if (note.isEmpty()) {
        box->setPalette(QPalette()); // back to the window's own colours
        box->setToolTip(descriptionOf(row));
        box->setAccessibleDescription(descriptionOf(row));
        return;
    }
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, warningBackground);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    box->setToolTip(note);
    box->setAccessibleDescription(note + QStringLiteral(". ") + descriptionOf(row));
}

void kov::showResult()
{
    QStringList held;
    QStringList unvisited;
    for (const InputBox &row : inputBoxes) {
        const BoxState &state = boxStates[indexOf(row)];
        const QString name = lowerFirst(QString::fromUtf8(row.accessibleName));
        if (!state.committed)
            unvisited << name;
        else if (state.outcome == kovcore::CommitOutcome::HeldToUpper
                 || state.outcome == kovcore::CommitOutcome::HeldToLower)
            held << QString::fromUtf8("%1 (se escribió %2, se usa %3)")
                        .arg(name, quoted(state.typed), state.used);
    }

    // The model's own run, which leaves the set normalised, and what else it tells.
    const double force = kovcore::compressionForce(inputs);
    const kovcore::Assessment assessment{force, kovcore::forceNewtons(force),
                                         kovcore::heaviestSafeObjectHundredths(inputs)};
    const QString shownForce = QString::fromStdString(kovcore::resultText(force));
    resuno_txtbox->setText(shownForce);
    const kovcore::Verdict verdict = kovcore::verdictFor(force);
    // Set before the box takes the focus, so a screen reader announcing the focused result
    // reads the verdict with it.
    resultReport = resultReportText(assessment, shownForce, verdict.text, held, unvisited);
    concl_txtbox->setText(toQString(verdict.text));
    // For every colour group, the disabled one included: the box stays disabled.
    QPalette palette = concl_txtbox->palette();
    palette.setColor(QPalette::Text, QColor(verdict.red, verdict.green, verdict.blue));
    concl_txtbox->setPalette(palette);

    std::array<double, 6> used{};
    for (const InputBox &row : inputBoxes)
        used[indexOf(row)] = kovcore::committedValue(inputs, row.field);
    usedByResult = used;
    showWhetherResultIsCurrent();
}

// Once a value the last calculation used has changed, the figure greys and says how to bring
// it up to date; the conclusion keeps its colour.
void kov::showWhetherResultIsCurrent()
{
    bool current = true;
    if (usedByResult) {
        for (const InputBox &row : inputBoxes) {
            if (kovcore::committedValue(inputs, row.field) != (*usedByResult)[indexOf(row)])
                current = false;
        }
    }
    if (current) {
        resuno_txtbox->setPalette(QPalette());
        resuno_txtbox->setToolTip(usedByResult ? resultReport : QString());
        resuno_txtbox->setAccessibleDescription(resultReport);
        return;
    }
    QPalette palette = resuno_txtbox->palette();
    palette.setColor(QPalette::Text, outOfDateText);
    resuno_txtbox->setPalette(palette);
    const QString recalculate = QStringLiteral("Vuelva a este cuadro para recalcular");
    resuno_txtbox->setToolTip(recalculate);
    resuno_txtbox->setAccessibleDescription(
        QString::fromUtf8("Este resultado ya no corresponde a los datos. %1. Último cálculo: %2")
            .arg(recalculate, resultReport));
}
