// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace kovforms {

// A thing a screen reader is told of that a widget draws and that has no children of its own
// (an entry of a menu, a point on the photo): its place in the tree is below `container`.
template <class Container>
class ChildlessAccessible : public QAccessibleInterface
{
public:
    explicit ChildlessAccessible(Container *owner) : container(owner) {}

    QWindow *window() const override
    {
        return container ? container->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(container.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

protected:
    QPointer<Container> container;
};

} // namespace kovforms
