// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// When the prompt pictures are read: never while only the start screen is up, and all six
// once the form is on the screen, before their boxes are reached. Every file this process
// opens is seen by taking the place of the C library's open64(), which Qt opens files with.
// The start screen's logo is read without loading any image plugin.

#include "app/startup.hpp"
#include "entry/fields.hpp"
#include "forms/assessment_form.hpp"
#include "forms/pictures.hpp"
#include "forms/start_screen.hpp"
#include "tests/support/support.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex openedLock;
std::vector<std::string> opened;

std::vector<std::string> openedSoFar()
{
    const std::lock_guard<std::mutex> lock(openedLock);
    return opened;
}

} // namespace

extern "C" int open64(const char *path, int flags, ...)
{
    using Open = int (*)(const char *, int, ...);
    static const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (path) {
        const std::lock_guard<std::mutex> lock(openedLock);
        opened.emplace_back(path);
    }
    return next(path, flags, mode);
}

namespace {

// Every field's prompt picture, as the field registry names it.
const std::array<const char *, kovcore::fieldCount> fixedPaths = [] {
    std::array<const char *, kovcore::fieldCount> paths{};
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i)
        paths[i] = kovcore::fieldRules[i].pictureFile.data(); // a literal, so null-terminated
    return paths;
}();

// The files of the data folder this process has opened (from the `since`th file opened on),
// as clean absolute paths, sorted.
QStringList promptFilesOpened(std::size_t since = 0)
{
    const QString dataDir
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kov"));
    QStringList files;
    const std::vector<std::string> all = openedSoFar();
    for (std::size_t i = since; i < all.size(); ++i) {
        const std::string &path = all[i];
        const QString file
            = QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
        if (file.startsWith(dataDir + u'/') && !files.contains(file))
            files.append(file);
    }
    files.sort();
    return files;
}

// The image-format plugins mapped into this process.
QStringList imagePluginsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0 && !plugins.contains(QString::fromLocal8Bit(line.mid(at))))
            plugins.append(QString::fromLocal8Bit(line.mid(at)));
    }
    return plugins;
}

QWidget *visibleWindowNamed(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String(name))
            return window;
    return nullptr;
}

} // namespace

class PromptReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void starting_reads_no_prompt_picture_and_loads_no_image_plugin();
    void the_form_reads_all_six_prompts_once_it_is_shown_without_a_box_being_reached();
    void a_form_painted_before_its_first_box_has_the_focus_reads_only_that_prompt_until_then();
};

void PromptReadingTest::initTestCase()
{
    for (const char *fixedPath : fixedPaths)
        QVERIFY2(QFileInfo::exists(kovforms::localPicturePath(QString::fromLatin1(fixedPath))),
                 fixedPath);
}

void PromptReadingTest::starting_reads_no_prompt_picture_and_loads_no_image_plugin()
{
    kovapp::prepareApplication();
    QPointer<StartScreen> start = kovapp::showStartScreen();
    QVERIFY(QTest::qWaitForWindowExposed(start));
    QVERIFY(QTest::qWaitForWindowActive(start));
    // Its first frame is painted; let whatever start-up posted run too.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(promptFilesOpened(), QStringList());
    // The logo went straight to Qt's own BMP reader: no image plugin was loaded to be asked
    // first. (The form's frame is another matter: Fusion draws it from a PNG of its own.)
    QCOMPARE(imagePluginsLoaded(), QStringList());
}

void PromptReadingTest::
    the_form_reads_all_six_prompts_once_it_is_shown_without_a_box_being_reached()
{
    QWidget *start = visibleWindowNamed("INICIO_KOV");
    QVERIFY(start);
    QTest::mouseClick(start->findChild<QPushButton *>(QStringLiteral("cONTINUAR")), Qt::LeftButton);
    QPointer<QWidget> form = visibleWindowNamed("kov");
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QVERIFY(kovtest::waitForFocus("peso_txtbox"));

    QStringList expected;
    for (const char *fixedPath : fixedPaths)
        expected.append(
            QDir::cleanPath(kovforms::localPicturePath(QString::fromLatin1(fixedPath))));
    expected.sort();
    QTRY_COMPARE(promptFilesOpened(), expected);
    QCOMPARE(kovtest::focusedName(), QStringLiteral("peso_txtbox"));
    form->close();
}

// A window manager paints a new window before it makes it active: reading the other prompts
// then would hold up the frame that shows the focus.
void PromptReadingTest::
    a_form_painted_before_its_first_box_has_the_focus_reads_only_that_prompt_until_then()
{
    const std::size_t mark = openedSoFar().size();
    QPointer<AssessmentForm> form = new AssessmentForm;
    form->show(); // its activation, and the focus-in it brings, wait in the event queue
    form->findChild<QLabel *>(QStringLiteral("Imagen"))->grab();
    // What the paint set going, were it allowed to: one prompt a turn of the event loop.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents();
    QVERIFY(!form->findChild<QWidget *>(QStringLiteral("peso_txtbox"))->hasFocus());
    const QString bodyWeight
        = QDir::cleanPath(kovforms::localPicturePath(QString::fromLatin1(fixedPaths[0])));
    QCOMPARE(promptFilesOpened(mark), QStringList{bodyWeight});

    QVERIFY(kovtest::waitForFocus("peso_txtbox"));
    QTRY_COMPARE(promptFilesOpened(mark).size(), qsizetype(std::size(fixedPaths)));
    delete form.data();
}

QTEST_MAIN(PromptReadingTest)
#include "prompt_reading_test.moc"
