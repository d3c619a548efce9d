// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/controls.hpp"

#include "forms/layout.hpp"
#include "forms/pictures.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QMenuBar>
#include <QPushButton>
#include <QRect>
#include <QRectF>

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

} // namespace kovforms
