// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "app/startup.hpp"

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class QtTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void a_box_context_menu_is_in_spanish_data();
    void a_box_context_menu_is_in_spanish();
    void the_standard_buttons_are_in_spanish();
    void the_file_dialog_names_the_kinds_of_file_in_spanish_data();
    void the_file_dialog_names_the_kinds_of_file_in_spanish();
};

void QtTextsTest::initTestCase()
{
    // Debian's qt6-translations-l10n, which tools/install-deps installs.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Checked first so that a missing catalogue is reported with the folder searched; a failure
    // here also keeps Qt Test from running the tests below.
    QVERIFY2(QFile::exists(folder + QStringLiteral("/qtbase_es.qm")), qPrintable(folder));
    kovapp::prepareApplication();
}

void QtTextsTest::a_box_context_menu_is_in_spanish_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QStringList>("english"); // none of these is left

    // The words keep their & mnemonics because they are compared with whole action texts.
    QTest::newRow("an input box") << false
                                  << QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste",
                                                 "Delete", "Select All"};
    QTest::newRow("the read-only result box") << true << QStringList{"&Copy", "Select All"};
}

void QtTextsTest::a_box_context_menu_is_in_spanish()
{
    QFETCH(bool, readOnly);
    QFETCH(QStringList, english);

    QLineEdit box(QStringLiteral("1.75"));
    box.setReadOnly(readOnly);
    // The caller owns this menu; declared after the box, it is deleted before it.
    const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        // "&Copiar\tCtrl+C" would give "&Copiar".
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0); // without its shortcut
    }
    QVERIFY(!texts.isEmpty());
    for (const QString &word : english)
        QVERIFY2(!texts.contains(word), qPrintable(texts.join(u", ")));
    // Missing English words alone would also fit another language.
    QVERIFY2(texts.contains(QStringLiteral("&Copiar")), qPrintable(texts.join(u", ")));
}

void QtTextsTest::the_standard_buttons_are_in_spanish()
{
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

void QtTextsTest::the_file_dialog_names_the_kinds_of_file_in_spanish_data()
{
    QTest::addColumn<QString>("name"); // made in a folder of the test's own; empty: the folder
    QTest::addColumn<QString>("kind"); // what the file dialog's type column says

    QTest::newRow("a folder") << QString() << QStringLiteral("Carpeta");
    // A file's kind is its MIME type's comment, in the desktop's language: not Qt's to say.
}

void QtTextsTest::the_file_dialog_names_the_kinds_of_file_in_spanish()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.path();
    if (!name.isEmpty()) {
        path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // What the file dialog's model asks for each row of its type column.
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(path)), kind);
}

QTEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
