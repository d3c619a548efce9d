// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "app/startup.hpp"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

class DesktopIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void the_window_is_matched_to_its_menu_entry();
};

// A dock groups a window with the launcher whose desktop file the application names.
void DesktopIdentityTest::the_window_is_matched_to_its_menu_entry()
{
    kovapp::prepareApplication();
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.zavir.kov"));

    const QFileInfo entry(QStringLiteral(KOV_DESKTOP_ENTRY));
    QVERIFY2(entry.exists(), qPrintable(entry.filePath()));
    QCOMPARE(entry.completeBaseName(), QGuiApplication::desktopFileName());
    QFile file(entry.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QByteArray contents = file.readAll();
    QVERIFY(contents.contains("\nExec=kov\n"));
    // On X11 a dock matches by WM_CLASS, whose class Qt takes from the application's name.
    QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("kov"));
    QVERIFY(contents.contains("\nStartupWMClass=kov\n"));
}

QTEST_MAIN(DesktopIdentityTest)
#include "desktop_identity_test.moc"
