// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The program as it starts and ends: kovapp::run(), the body of main(), in a process of its
// own until its event loop ends. The test runs itself as a child once per session
// (--session <name>); the child acts the session with Qt Test while the loop runs, then
// checks what the loop's end left behind, and ends with that verdict as its exit status.
#include "app/startup.hpp"

#include "forms/assessment_form.hpp"
#include "forms/start_screen.hpp"
#include "tests/support/support.hpp"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const char *const sessionArgument = "--session";

// The objectName of every window the program shows, in the order they first appear.
class ShownWindows : public QObject
{
public:
    QStringList names;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()
            && !names.contains(watched->objectName()))
            names << watched->objectName();
        return QObject::eventFilter(watched, event);
    }
};

int formCount()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += qobject_cast<AssessmentForm *>(window) ? 1 : 0;
    return count;
}

// What the program shows first: the start screen alone, maximized, with the focus in its
// title box, once main()'s set-up has run.
void checkStartScreenAlone()
{
    auto *start = kovtest::findControl<StartScreen>("INICIO_KOV");
    QVERIFY(start);
    QVERIFY(QTest::qWaitForWindowExposed(start));
    QCOMPARE(kovtest::visibleWindows(), QList<QWidget *>{start});
    QVERIFY(start->isMaximized());
    QCOMPARE(formCount(), 0);
    QTRY_COMPARE(kovtest::focusedName(), u"inicio_kov"_s);

    QCOMPARE(QApplication::applicationName(), u"kov"_s);
    QCOMPARE(QGuiApplication::desktopFileName(), u"org.zavir.kov"_s);
    // Where MS Sans Serif is missing, the title box, which asks for it by name, is drawn in
    // Liberation Sans, with Arial's widths, so that the title fits.
    auto *title = kovtest::findControl<QLineEdit>("inicio_kov");
    QVERIFY(title);
    QCOMPARE(title->font().family(), u"MS Sans Serif"_s);
    if (!QFontDatabase::families().contains(u"MS Sans Serif"_s))
        QCOMPARE(QFontInfo(title->font()).family(), u"Liberation Sans"_s);
}

// Presses cONTINUAR and waits for the form to stand alone, maximized, with the focus in its
// body weight box.
void continuar()
{
    auto *button = kovtest::findControl<QPushButton>("cONTINUAR");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!kovtest::findControl("INICIO_KOV"));
    const QList<QWidget *> windows = kovtest::visibleWindows();
    QCOMPARE(windows.size(), 1);
    QVERIFY(qobject_cast<AssessmentForm *>(windows.first()));
    QVERIFY(windows.first()->isMaximized());
    QCOMPARE(formCount(), 1);
    QTRY_COMPARE(kovtest::focusedName(), u"peso_txtbox"_s);
}

// How far a session goes before its last step: the start screen as the program opens, or
// the form that cONTINUAR opens.
enum class Reach { StartScreen, Form };

// The program from main()'s start-up to the end of its event loop: once the loop runs, the
// session checks what the program shows on its way to `reach` and then takes its last step,
// which must end the loop; no window is left.
void runProgram(Reach reach, const std::function<void()> &lastStep)
{
    kovtest::whileTheEventLoopRuns([reach, lastStep] {
        checkStartScreenAlone();
        if (QTest::currentTestFailed())
            return;
        if (reach == Reach::Form) {
            continuar();
            if (QTest::currentTestFailed())
                return;
        }
        lastStep();
    });
    QCOMPARE(kovapp::run(), 0);
    QVERIFY(kovtest::visibleWindows().isEmpty());
}

} // namespace

// --- The child: one session, from kovapp::run() to the end of its event loop -------------

class ProgramSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closing_the_start_screen_ends_the_program_without_a_form();
    void terminar_on_the_form_ends_the_program();
    void closing_the_form_ends_the_program();

private:
    ShownWindows shown;
};

void ProgramSession::init()
{
    qApp->installEventFilter(&shown);
}

void ProgramSession::cleanup()
{
    qApp->removeEventFilter(&shown);
}

void ProgramSession::closing_the_start_screen_ends_the_program_without_a_form()
{
    runProgram(Reach::StartScreen, [] { QVERIFY(kovtest::findControl("INICIO_KOV")->close()); });
    QCOMPARE(shown.names, QStringList{u"INICIO_KOV"_s});
    QCOMPARE(formCount(), 0);
}

void ProgramSession::terminar_on_the_form_ends_the_program()
{
    runProgram(Reach::Form, [] {
        auto *terminar = kovtest::findControl<QPushButton>("terminar_cmdbtn");
        QVERIFY(terminar);
        QTest::mouseClick(terminar, Qt::LeftButton);
    });
    QCOMPARE(shown.names, (QStringList{u"INICIO_KOV"_s, u"kov"_s}));
}

void ProgramSession::closing_the_form_ends_the_program()
{
    runProgram(Reach::Form, [] { QVERIFY(kovtest::findControl("kov")->close()); });
    QCOMPARE(shown.names, (QStringList{u"INICIO_KOV"_s, u"kov"_s}));
}

// --- The parent: each session in a process of its own --------------------------------------

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void each_session_ends_the_program_by_itself_data();
    void each_session_ends_the_program_by_itself();
};

void StartupTest::each_session_ends_the_program_by_itself_data()
{
    QTest::addColumn<QString>("session");
    for (const char *session :
         {"closing_the_start_screen_ends_the_program_without_a_form",
          "terminar_on_the_form_ends_the_program", "closing_the_form_ends_the_program"})
        QTest::newRow(session) << QString::fromLatin1(session);
}

void StartupTest::each_session_ends_the_program_by_itself()
{
    QFETCH(QString, session);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(sessionArgument), session});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QVERIFY2(program.waitForFinished(30'000), "the event loop did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0); // the child's own checks passed
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], sessionArgument) == 0) {
        // As main() starts the program: the application object, then the start-up path.
        QApplication app(argc, argv);
        ProgramSession session;
        return QTest::qExec(&session,
                            {QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[2])});
    }
    QCoreApplication app(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
