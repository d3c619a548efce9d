// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "app/startup.hpp"

#include "forms/inicio_kov.hpp"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void the_window_is_matched_to_its_menu_entry();
    void the_start_screen_opens_maximized();
};

// A dock groups a window with the launcher whose desktop file the application names.
void StartupTest::the_window_is_matched_to_its_menu_entry()
{
    kovapp::prepareApplication();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.zavir.kov"));

    const QFileInfo entry(QStringLiteral(KOV_DESKTOP_ENTRY));
    QVERIFY2(entry.exists(), qPrintable(entry.filePath()));
    QCOMPARE(entry.completeBaseName(), QGuiApplication::desktopFileName());
    QFile file(entry.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QVERIFY(file.readAll().contains("\nExec=kov\n"));
}

void StartupTest::the_start_screen_opens_maximized()
{
    kovapp::prepareApplication();
    QPointer<INICIO_KOV> start = kovapp::showStartScreen();
    QVERIFY(start);
    QVERIFY(QTest::qWaitForWindowExposed(start));
    QVERIFY(start->isMaximized());
    QVERIFY(start->testAttribute(Qt::WA_DeleteOnClose));
    start->close();
    QTRY_VERIFY(start.isNull());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
