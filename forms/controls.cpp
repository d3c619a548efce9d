// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/controls.hpp"

#include "forms/layout.hpp"
#include "forms/pictures.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>

#include <memory>
#include <string_view>

namespace kovforms {

namespace {

class EnterPresses : public QObject
{
public:
    explicit EnterPresses(QPushButton *target) : QObject(target), button(target) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == button && event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !key->isAutoRepeat()) {
                button->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton *button;
};

// A button whose keyboard focus is plain to see: a dark frame inside its edge, drawn over
// whatever the style draws, as wide as two pixels.
class FocusMarkedButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::ButtonText), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(4, 4, -4, -4));
    }
};

} // namespace

void pressWithEnter(QPushButton *button)
{
    button->setAutoDefault(false); // a default or auto-default button would answer Enter too
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

int clientTop(const QWidget *window)
{
    const auto *bar = window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
    return bar ? bar->sizeHint().height() : 0;
}

QSize sizeCoveringControls(const QWidget *window)
{
    QRect covered;
    for (const QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        covered |= control->geometry();
    const int margin = fromTwips(120);
    return {covered.right() + 1 + margin, covered.bottom() + 1 + margin};
}

QSize windowMinimumFor(const QSize &covering, const QSize &available)
{
    // What a title bar and borders take, with a little over: the frame is not known before the
    // window is shown.
    const QSize frame(fromTwips(480), fromTwips(960));
    return covering.boundedTo(available - frame);
}

void fitToScreen(QWidget *window, const QSize &wanted)
{
    window->resize(windowMinimumFor(wanted, window->screen()->availableSize()));
}

void keepPrintWithinReach(QPrintPreviewDialog *preview)
{
    auto *bar = preview->findChild<QToolBar *>();
    if (!bar)
        return;
    // Found by the texts the preview gives them, in whatever language Qt speaks.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    const QString pageSetup = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
    QList<QAction *> first;
    for (QAction *action : bar->actions())
        if (action->text() == print || action->text() == pageSetup)
            first << action;
    QAction *before = bar->actions().value(0);
    for (QAction *action : first) {
        if (action->text() == print && action->shortcut().isEmpty())
            action->setShortcut(QKeySequence::Print);
        bar->insertAction(before, action);
    }
    if (!first.isEmpty())
        bar->insertSeparator(before);
    // As large as the screen has room for: the page is read in it.
    fitToScreen(preview, preview->screen()->availableSize());
}

QPalette lightPalette()
{
    // Fusion's own: light grey windows, white boxes, black text, whatever the desktop's.
    static const QPalette palette = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : QPalette(QColor(0xEF, 0xEF, 0xEF));
    }();
    return palette;
}

QIcon logoIcon()
{
    // Only the drawing the screens need: the other would be decoded at start-up for nothing.
    return QIcon(logoPixmap(qApp->devicePixelRatio()));
}

QPushButton *makeButton(QWidget *window, const ButtonRow &row)
{
    QPushButton *button = new FocusMarkedButton(row.text, window);
    button->setObjectName(QString::fromLatin1(row.name));
    button->setGeometry(row.geometry);
    button->setFont(row.font);
    pressWithEnter(button);
    button->setAccessibleName(row.accessibleName);
    button->setAccessibleDescription(row.description);
    return button;
}

QValidator::State LineBreaksDropped::validate(QString &input, int &position) const
{
    qsizetype kept = 0;
    int caret = position;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c == u'\n' || c == u'\r') {
            if (i < position)
                --caret;
            continue;
        }
        input[kept++] = c;
    }
    input.truncate(kept);
    position = caret;
    return Acceptable;
}

const QColor MarkedTextBox::fill = QColor::fromRgb(kovcase::colour(kovcase::Colour::MarkFill));
const QColor MarkedTextBox::frameColour
    = QColor::fromRgb(kovcase::colour(kovcase::Colour::MarkFrame));

namespace {

// The sign's circle, inside the frame at the box's left, and the room it keeps from the text.
QRect signArea(const QRect &box)
{
    const int diameter = box.height() - 10;
    return {6, (box.height() - diameter) / 2, diameter, diameter};
}

} // namespace

void MarkedTextBox::setMark(Mark mark)
{
    if (mark == shownMark)
        return;
    shownMark = mark;
    if (mark == Mark::None) {
        setPalette(QPalette()); // back to the window's own colours
        setTextMargins(0, 0, 0, 0);
    } else {
        QPalette marked = palette();
        marked.setColor(QPalette::Base, fill);
        marked.setColor(QPalette::Text, Qt::black);
        setPalette(marked);
        // A long text typed into a marked box never runs under the sign.
        setTextMargins(signArea(rect()).right() + 2, 0, 3, 0); // and clear of the frame
    }
    update();
}

void MarkedTextBox::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (shownMark == Mark::None)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(frameColour, 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // Inside the style's own edge, which shows the focus.
    painter.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));

    const QRect sign = signArea(rect());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frameColour);
    painter.drawEllipse(sign);
    // As tall as the disc lets it be, and in the heaviest weight: at the layout's size a
    // smaller or lighter character has strokes a pixel wide, which antialiasing blends into the
    // disc's colour (2.6:1).
    QFont signFont = font();
    signFont.setWeight(QFont::Black);
    signFont.setPixelSize(sign.height() - 1);
    painter.setFont(signFont);
    painter.setPen(QColor::fromRgb(kovcase::colour(kovcase::Colour::MarkSign)));
    const std::string_view signText = kovcase::markSign(shownMark);
    painter.drawText(sign, Qt::AlignCenter,
                     QString::fromLatin1(signText.data(), static_cast<qsizetype>(signText.size())));
}

} // namespace kovforms
