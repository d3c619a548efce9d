// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

// What the tests of both windows share: the control with the focus, and the columns and
// checks of the layout tables (where a control stands, what it says, which font it asks for).

#include "forms/controls.hpp"

#include <QApplication>
#include <QFont>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

inline QWidget *focused()
{
    return QApplication::focusWidget();
}

// Columns name, text (null: not checked) and geometry.
inline void placementColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
}

// Where a control stands in its window's client area, below the menu bar if there is one.
inline QRect clientGeometry(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    const int top = parent && parent->isWindow() ? kovforms::clientTop(parent) : 0;
    return widget->geometry().translated(0, -top);
}

inline void checkPlacement(const QWidget *widget)
{
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QVERIFY(widget);
    QCOMPARE(clientGeometry(widget), geometry);
    if (!text.isNull())
        QCOMPARE(widget->property("text").toString(), text);
}

// Columns name, family, points and bold.
inline void fontColumns()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
}

inline void checkFont(const QWidget *widget)
{
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QVERIFY(widget);
    QCOMPARE(widget->font().family(), family);
    QCOMPARE(widget->font().pointSizeF(), points);
    QCOMPARE(widget->font().bold(), bold);
}

// Where the window's controls reach in its client area, all of them together.
inline QRect controlsBounds(const QWidget *window)
{
    QRect controls;
    for (const QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->objectName() != QLatin1String("menu_bar"))
            controls |= clientGeometry(child);
    return controls;
}
