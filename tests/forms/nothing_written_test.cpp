// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The program writes nothing. This executable runs itself as a child with --flow, with HOME,
// the XDG folders, TMPDIR and the working folder pointing at fresh empty folders; the child
// starts the program as main() does and goes through a whole session with Qt Test: start
// screen, form, the typical run, a file dialog opened and closed, Terminar. After the child has ended, every folder must
// still be empty.
#include "app/startup.hpp"
#include "entry/fields.hpp"
#include "tests/support/support.hpp"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const char *const flowArgument = "--flow";

// Where a program may write without asking: each gets a folder of its own.
const char *const writableVariables[] = {
    "HOME",           "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
    "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR",
};

} // namespace

// --- The child: one session of the program -------------------------------------------------

class ProgramSession : public QObject
{
    Q_OBJECT

private slots:
    void the_typical_run_from_the_start_screen_to_terminar();
};

void ProgramSession::the_typical_run_from_the_start_screen_to_terminar()
{
    // Acted inside the event loop, as a user would: every step waits for what it brought
    // about.
    kovtest::whileTheEventLoopRuns([] {
        auto *start = kovtest::findControl("INICIO_KOV");
        QVERIFY(start);
        QVERIFY(QTest::qWaitForWindowExposed(start));
        start->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(start));

        auto *continuar = kovtest::findControl<QPushButton>("cONTINUAR");
        QVERIFY(continuar);
        QTest::mouseClick(continuar, Qt::LeftButton);

        auto *form = kovtest::findControl("kov");
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowActive(form));


        const struct
        {
            const char *box;
            const char *typed;
        } steps[] = {
            {"peso_txtbox", "70"},      {"estatura_txtbox", "1.75"}, {"pobjeto_txtbox", "10"},
            {"angtronco_txtbox", "30"}, {"angbrazo_txtbox", "30"},   {"angantbrazo_txtbox", "90"},
        };
        for (const auto &step : steps) {
            QTRY_COMPARE(kovtest::focusedName(), QLatin1String(step.box));
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(step.typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Any other box is left as it opens.
        for (std::size_t box = std::size(steps); box < kovcore::fieldCount; ++box)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(kovtest::focusedName(), u"resuno_txtbox"_s);

        // The session really calculated: the typical run is dangerous at 281 to 282 kg.
        auto *result = kovtest::findControl<QLineEdit>("resuno_txtbox");
        auto *conclusion = kovtest::findControl<QLineEdit>("concl_txtbox");
        QVERIFY(result && conclusion);
        const double force = result->text().toDouble();
        QVERIFY2(force > 281 && force < 282, qPrintable(result->text()));
        QCOMPARE(conclusion->text(), u"El levantamiento es peligroso"_s);

        // A file dialog looked into and closed: Qt's dialogs keep a history of their own, in a
        // settings file, unless the program keeps it from them.
        bool looked = false;
        kovtest::whenModalShows(
            [&looked](QWidget *modal) {
                auto *files = qobject_cast<QFileDialog *>(modal);
                if (!files)
                    return false;
                looked = true;
                files->reject();
                return true;
            },
            form);
        auto *open = form->findChild<QAction *>(u"abrir_action"_s);
        QVERIFY(open);
        kovtest::answerNextQuestion(u"No guardar"_s); // the case typed is not kept first
        open->trigger();
        QVERIFY(looked);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));

        auto *terminar = kovtest::findControl<QPushButton>("terminar_cmdbtn");
        QVERIFY(terminar);
        // The case was typed and never saved: asked, the user drops it.
        kovtest::answerNextQuestion(u"No guardar"_s);
        QTest::mouseClick(terminar, Qt::LeftButton);
    });
    // Closing the last window ends the event loop; the program ends there.
    QCOMPARE(kovapp::run(), 0);
}

namespace {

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
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner));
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
    if (argc == 2 && std::strcmp(argv[1], flowArgument) == 0) {
        // As main() starts the program: the application object, then the start-up path.
        QApplication app(argc, argv);
        ProgramSession session;
        return QTest::qExec(&session, QStringList{QString::fromLocal8Bit(argv[0])});
    }
    QCoreApplication app(argc, argv);
    NothingWrittenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "nothing_written_test.moc"
