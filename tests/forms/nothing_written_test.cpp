// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The program writes nothing. This executable runs itself as a child with --flow, with HOME,
// the XDG folders, TMPDIR and the working folder pointing at fresh empty folders; the child
// starts the program as main() does and goes through a whole session: start screen, form,
// the typical run, Terminar. After the child has ended, every folder must still be empty.
#include "forms/inicio_kov.hpp"
#include "forms/kov.hpp"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

const char *const flowArgument = "--flow";

// Where a program may write without asking: each gets a folder of its own.
const char *const writableVariables[] = {
    "HOME",           "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
    "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
};

// --- The child: one session of the program -------------------------------------------------

int failures = 0;

bool expect(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "nothing_written flow: %s\n", what);
        ++failures;
    }
    return ok;
}

QString focusedName()
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

bool waitForFocus(const char *name)
{
    return QTest::qWaitFor([name] { return focusedName() == QLatin1String(name); });
}

template <typename T> T *findControl(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(name))
            return qobject_cast<T *>(window);
        if (auto *control = window->findChild<T *>(QLatin1String(name)))
            return control;
    }
    return nullptr;
}

// Runs inside the event loop, as a user would: every step waits for what it brought about.
void session()
{
    auto *start = findControl<QWidget>("INICIO_KOV");
    if (!expect(start && QTest::qWaitForWindowExposed(start), "the start screen did not open"))
        return QApplication::exit(1);
    start->activateWindow();
    expect(QTest::qWaitForWindowActive(start), "the start screen did not become active");

    auto *continuar = findControl<QPushButton>("cONTINUAR");
    if (!expect(continuar != nullptr, "no CONTINUAR button"))
        return QApplication::exit(1);
    QTest::mouseClick(continuar, Qt::LeftButton);

    auto *form = findControl<QWidget>("kov");
    if (!expect(form && QTest::qWaitForWindowActive(form), "the form did not open"))
        return QApplication::exit(1);

    const struct
    {
        const char *box;
        const char *typed;
    } steps[] = {
        {"peso_txtbox", "70"},      {"estatura_txtbox", "1.75"}, {"pobjeto_txtbox", "10"},
        {"angtronco_txtbox", "30"}, {"angbrazo_txtbox", "30"},   {"angantbrazo_txtbox", "90"},
    };
    for (const auto &step : steps) {
        if (!expect(waitForFocus(step.box), "the focus did not reach the next box"))
            return QApplication::exit(1);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(step.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    expect(waitForFocus("resuno_txtbox"), "the focus did not reach the result box");

    // The session really calculated: the typical run is dangerous at 281 to 282 kg.
    auto *result = findControl<QLineEdit>("resuno_txtbox");
    auto *conclusion = findControl<QLineEdit>("concl_txtbox");
    const double force = result ? result->text().toDouble() : 0;
    expect(force > 281 && force < 282, "the result box does not show the typical force");
    expect(conclusion && conclusion->text() == QLatin1String("El levantamiento es peligroso"),
           "the conclusion box does not show the dangerous verdict");

    auto *terminar = findControl<QPushButton>("terminar_cmdbtn");
    if (!expect(terminar != nullptr, "no Terminar button"))
        return QApplication::exit(1);
    QTest::mouseClick(terminar, Qt::LeftButton);
    // Closing the last window ends the event loop; the program ends there.
}

int runSession(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto *start = new INICIO_KOV;
    start->showMaximized();
    QTimer::singleShot(0, &app, session);
    const int status = app.exec();
    return status != 0 ? status : failures == 0 ? 0 : 1;
}

// --- The parent: the folders before and after ----------------------------------------------

QStringList entriesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class NothingWrittenTest : public QObject
{
    Q_OBJECT

private slots:
    void a_whole_session_leaves_every_writable_folder_empty();
};

void NothingWrittenTest::a_whole_session_leaves_every_writable_folder_empty()
{
    const QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList folders;
    for (const char *variable : writableVariables) {
        const QString folder = root.filePath(QString::fromLatin1(variable));
        QVERIFY(QDir().mkpath(folder));
        environment.insert(QString::fromLatin1(variable), folder);
        folders << folder;
    }
    // Qt refuses a runtime folder that others may enter.
    QVERIFY(QFile::setPermissions(root.filePath(QStringLiteral("XDG_RUNTIME_DIR")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner));
    const QString workingFolder = root.filePath(QStringLiteral("working"));
    QVERIFY(QDir().mkpath(workingFolder));
    folders << workingFolder;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workingFolder);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(flowArgument)});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QVERIFY2(program.waitForFinished(120'000), "the session did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    for (const QString &folder : folders) {
        const QStringList written = entriesUnder(folder);
        QVERIFY2(written.isEmpty(),
                 qPrintable(QStringLiteral("written: ") + written.join(QStringLiteral(", "))));
    }
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], flowArgument) == 0)
        return runSession(argc, argv);
    QCoreApplication app(argc, argv);
    NothingWrittenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "nothing_written_test.moc"
