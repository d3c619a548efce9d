// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "forms/start_screen.hpp"

#include "forms/assessment_form.hpp"
#include "forms/controls.hpp"
#include "forms/layout.hpp"
#include "forms/pictures.hpp"
#include "forms/screen_reader.hpp"

#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

StartScreen::StartScreen(QWidget *parent) : QWidget(parent)
{
    using kovforms::fromTwips;
    using kovforms::requestedFont;

    kovforms::installTextBoxAccessibility();
    setObjectName(QStringLiteral("INICIO_KOV"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ZAVIR     KOV"));
    setWindowIcon(kovforms::logoIcon());
    setAccessibleName(QString::fromUtf8("%1: pantalla de inicio").arg(windowTitle().simplified()));
    setAccessibleDescription(
        QString::fromUtf8("Portada del cálculo de la fuerza de compresión del disco L5/S1"));
    setFont(requestedFont(QStringLiteral("Arial"), 15.75, false));
    // Only the size: the window system places the screen where it places new windows.
    resize(fromTwips(8100), fromTwips(5565));

    // Its own font before its parent: a line edit lays out its text at once, and in the
    // window's font, which nothing draws with, it would load a font for nothing.
    inicio_kov = new QLineEdit;
    inicio_kov->setFont(requestedFont(QStringLiteral("MS Sans Serif"), 18, false));
    inicio_kov->setParent(this);
    inicio_kov->setText(QStringLiteral("FUERZA DE COMPRESION DE DISCO L5/S1"));
    inicio_kov->setObjectName(QStringLiteral("inicio_kov"));
    inicio_kov->setGeometry(fromTwips(1800, 720, 7575, 555));
    inicio_kov->setAlignment(Qt::AlignCenter);
    // The caret starts before the text: after it, a title a little wider than the box
    // would open scrolled to its end.
    inicio_kov->setCursorPosition(0);
    inicio_kov->setAccessibleName(QString::fromUtf8("Título del programa"));
    inicio_kov->setAccessibleDescription(QString::fromUtf8(
        "Nombre del programa; se puede editar, pero lo escrito no se usa en ninguna parte"));

    // Enter on the button presses it; Enter in the title box must not open the form.
    cONTINUAR = kovforms::makeButton(
        this, {"cONTINUAR", QStringLiteral("CONTINUAR......"), fromTwips(5160, 5760, 2535, 855),
               requestedFont(QStringLiteral("Arial"), 12, true), QStringLiteral("Continuar"),
               QString::fromUtf8("Abre el formulario de cálculo y cierra esta pantalla")});
    connect(cONTINUAR, &QPushButton::clicked, this, &StartScreen::continuar);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(fromTwips(480, 2400, 1590, 2205));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // at its own size, not stretched
    Image1->setPixmap(kovforms::logoPixmap(Image1->devicePixelRatioF()));
    Image1->setAccessibleName(QStringLiteral("Logotipo"));
    Image1->setAccessibleDescription(QString::fromUtf8("Emblema circular de ZAVIR"));

    setTabOrder(inicio_kov, cONTINUAR);
    inicio_kov->setFocus();

    // A restored screen still shows its button; the design size grows to it.
    setMinimumSize(kovforms::sizeCoveringControls(this));
}

bool StartScreen::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !preparing) {
        preparing = true;
        // A moment after this screen is first drawn, while it waits for its button: not in the
        // way of its first frame, long before anyone can press the button.
        QTimer::singleShot(50, this, &StartScreen::prepareForForm);
    }
    return QWidget::event(event);
}

void StartScreen::prepareForForm()
{
    // The first picture a process reads through Qt's image reader, without naming a format it
    // reads itself, loads every image format plug-in installed (Debian's
    // qt6-image-formats-plugins has nine, with libtiff, libwebp and the rest) to ask each whether
    // it reads that format. The prompts are read by kov's own reader, but the style reads its
    // pictures so, the group box frame's among them: the form's first frame would wait for
    // that. Done here, it is over long before anyone presses the button.
    QImageReader(QStringLiteral(":/kov/builtin/logo.bmp")).canRead();
}

void StartScreen::continuar()
{
    // The form is up before this screen goes, so the program never has no window.
    auto *form = new AssessmentForm;
    form->showMaximized();
    close();
}
