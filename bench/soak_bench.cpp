// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Soak run of the assessment form: 100,000 Tab steps round its focus cycle, typing into each
// input box on the way (good values, values out of range, texts that are not numbers), with
// the event loop run after every step as a user's session would. Prints the resident memory
// after the first lap and at checkpoints up to the end: it should not grow beyond noise.
#include "app/startup.hpp"
#include "forms/assessment_form.hpp"
#include "forms/start_screen.hpp"
#include "tests/support/support.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <cstddef>
#include <cstdio>

namespace {

constexpr long tabSteps = 100'000;

// The focus cycle of the form; the disabled conclusion box is passed over.
constexpr std::array<const char *, 8> cycle{
    "peso_txtbox",     "estatura_txtbox",    "pobjeto_txtbox", "angtronco_txtbox",
    "angbrazo_txtbox", "angantbrazo_txtbox", "resuno_txtbox",  "terminar_cmdbtn",
};

// What is typed into the six boxes, one row per lap in turn; nullptr leaves the box as it is.
constexpr std::array<std::array<const char *, 6>, 4> laps{{
    {"70", "1.75", "10", "30", "30", "90"},
    {"151", "2.2", "0.5", "60", "200", "9.5"},
    {"abc", "", "1e999", "-5", " 1,75 ", "45.6"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
}};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program starts, up to the form.
    kovapp::prepareApplication();
    StartScreen *start = kovapp::showStartScreen();
    QTest::mouseClick(start->findChild<QPushButton *>(QStringLiteral("cONTINUAR")), Qt::LeftButton);
    AssessmentForm *form = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<AssessmentForm *>(window); found && found->isVisible())
            form = found;
    if (!form || !QTest::qWaitForWindowExposed(form)) {
        std::fprintf(stderr, "soak_bench: the form did not open\n");
        return 1;
    }
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form) || kovtest::focusedName() != QLatin1String(cycle[0])) {
        std::fprintf(stderr, "soak_bench: the form did not take the focus in its first box\n");
        return 1;
    }

    std::printf(
        "soak_bench: %ld Tab steps round the form's focus cycle of %zu, typing on the way\n",
        tabSteps, cycle.size());
    QElapsedTimer clock;
    clock.start();
    long firstLapKb = -1;
    for (long step = 0; step < tabSteps; ++step) {
        const std::size_t place = static_cast<std::size_t>(step) % cycle.size();
        QWidget *focused = QApplication::focusWidget();
        if (place < laps[0].size()) {
            const long lap = step / static_cast<long>(cycle.size());
            if (const char *text = laps[static_cast<std::size_t>(lap) % laps.size()][place]) {
                // The box's text is selected on entry: typing replaces it, Backspace clears it.
                if (*text == '\0')
                    QTest::keyClick(focused, Qt::Key_Backspace);
                else
                    QTest::keyClicks(focused, QString::fromLatin1(text));
            }
        }
        QTest::keyClick(focused, Qt::Key_Tab);
        QCoreApplication::processEvents();
        const char *expected = cycle[(place + 1) % cycle.size()];
        if (kovtest::focusedName() != QLatin1String(expected)) {
            std::fprintf(stderr, "soak_bench: step %ld left the focus on \"%s\", not \"%s\"\n",
                         step, qPrintable(kovtest::focusedName()), expected);
            return 1;
        }

        const long done = step + 1;
        if (done == static_cast<long>(cycle.size())) {
            firstLapKb = kovtest::residentKb();
            std::printf("  after the first lap (%ld steps): VmRSS %ld kB\n", done, firstLapKb);
        } else if (done % 20'000 == 0) {
            const long now = kovtest::residentKb();
            std::printf(
                "  after %6ld steps: VmRSS %ld kB (%+ld kB since the first lap), %.0f steps/s\n",
                done, now, now - firstLapKb,
                static_cast<double>(done) / (static_cast<double>(clock.elapsed()) / 1000.0));
        }
        std::fflush(stdout);
    }
    const auto *result = form->findChild<QLineEdit *>(QStringLiteral("resuno_txtbox"));
    std::printf("  last result shown: %s\n", result ? qPrintable(result->text()) : "?");
    delete form;
    return 0;
}
