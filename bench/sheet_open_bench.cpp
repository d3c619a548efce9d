// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Abrir caso on a long sheet, through the menu as a user goes: the file chosen, the rows listed,
// the last one opened; then that case exported to PDF and copied as text. The time and the peak
// memory of each, against the sheet's size, in fresh processes. Two sheets of about the same
// size: one as Guardar en hoja writes them (the details in every row, tasks of five versions)
// and one of the six values alone, the most rows for the size.
//   sheet_open_bench WORK_DIR [MEGABYTES] [RUNS]
#include "forms/assessment_form.hpp"
#include "forms/case_menu.hpp"
#include "tests/support/support.hpp"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// About `bytes` of sheet; the number of rows written.
long writeSheet(const std::string &path, long bytes, bool narrow)
{
    // Closed as the function returns, so the whole sheet is handed to the system before a child
    // process reads it.
    std::ofstream out(path, std::ios::binary);
    std::string line;
    long written = 0;
    long rows = 0;
    if (narrow) {
        line = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n";
    } else {
        line = "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo;empresa;centro;"
               "puesto;tipo;fecha;evaluador;trabajadores;observaciones;medidas\r\n";
    }
    // Each pass writes the line prepared by the pass before, the header first, and checks the size
    // before it counts another row, so every counted row is written. The sheet overshoots by less
    // than one line: the narrow header is 60 bytes and the first row 21, so a request for 80 bytes
    // gives 81 and returns 1.
    for (;;) {
        out << line;
        written += static_cast<long>(line.size());
        if (written >= bytes)
            break;
        const long i = rows++;
        // The differing moduli vary the combinations from row to row. The decimal comma is free
        // because the separator is a semicolon: i = 7 gives 57;1,47;8;8;7;17.
        const std::string values = std::to_string(50 + i % 90) + ";1," + std::to_string(40 + i % 70)
                                   + ";" + std::to_string(1 + i % 50) + ";"
                                   + std::to_string(1 + i % 45) + ";" + std::to_string(i % 180)
                                   + ";" + std::to_string(10 + i % 170);
        // Dividing by 5 gives five consecutive rows the same task; in the wide sheet i % 5 sets
        // them apart by date, 20 to 24 December. Row 7 is task 1 dated the 22nd.
        if (narrow)
            line = "T" + std::to_string(i / 5) + ";" + values + "\r\n";
        else
            line = "Descarga de cajas " + std::to_string(i / 5) + ";" + values
                   + ";Conservas del Cantábrico;Planta de Santoña;Almacén;periódica;2"
                   + std::to_string(i % 5) + "/12/2026;Begoña Ibáñez;6;Cajas de 10 a 20 kg desde "
                   + "el palé;Mesa elevadora\r\n";
    }
    return rows;
}

// One run's results. The child prints them and the parent reads them back into the same type.
struct Figures
{
    double listSeconds = 0, openSeconds = 0, exportSeconds = 0, copySeconds = 0;
    long baseKb = 0, listPeakKb = 0, exportPeakKb = 0, listed = 0;
};

// In a fresh process: the form, then Abrir caso on `sheet`, then the export.
int measure(const QString &sheet, const QString &pdf)
{
    // Qt gets an argument list of its own, so the --measure arguments never reach it. QApplication
    // keeps a reference to argc, which must therefore outlive it.
    int argc = 1;
    char name[] = "sheet_open_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    auto *form = new AssessmentForm;
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return 1;
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return 1;
    // Pending events are handled before the baseline is read, so that work left from showing the
    // form is not charged to the sheet.
    QApplication::processEvents();

    Figures f;
    f.baseKb = kovtest::residentKb();
    kovtest::resetPeakResident();
    QElapsedTimer clock;
    clock.start();
    // Set up before trigger(), which does not return until the dialogs are closed. The handler
    // serves both: it returns false after the file dialog, to be called again for the list, and
    // true once the list has been accepted.
    kovtest::whenModalShows(
        [&](QWidget *modal) {
            if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                kovtest::chooseFile(files, sheet);
                return false;
            }
            auto *rows = modal->findChild<QAbstractItemView *>(QStringLiteral("filas_tbl"));
            if (!rows)
                return false;
            // Runs from just before trigger(), so it includes choosing the file as well as reading
            // and listing it. The restart below makes openSeconds cover only the time from
            // accepting the list to the return of trigger().
            f.listSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
            f.listed = rows->model()->rowCount();
            clock.restart();
            static_cast<QDialog *>(modal)->accept(); // the last row, chosen as the list opens
            return true;
        },
        form);
    form->findChild<QAction *>(QStringLiteral("abrir_action"))->trigger();
    f.openSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    f.listPeakKb = kovtest::peakResidentKb();
    // listed stays 0 if the list never appeared, and then openSeconds would mean nothing. Every
    // generated row has a task, so an empty one shows that no case reached the form.
    if (f.listed == 0 || form->caseMenu()->details().task.empty()) {
        std::fprintf(stderr, "sheet_open_bench: no row was opened\n");
        return 1;
    }

    // Starts a new peak, so the one for listing does not hide that of the export. The export and
    // the copy share this peak but are timed apart.
    kovtest::resetPeakResident();
    clock.restart();
    if (!form->caseMenu()->exportPdf(pdf)) {
        std::fprintf(stderr, "sheet_open_bench: the export failed\n");
        return 1;
    }
    f.exportSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    const QString text = form->caseMenu()->reportText();
    f.copySeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    f.exportPeakKb = kovtest::peakResidentKb();
    if (text.isEmpty())
        return 1;
    // The parent parses this line with sscanf: the order and the count of eight must match there,
    // and nothing else may go to standard output before it. Messages go to standard error.
    std::printf("%.4f %.4f %.4f %.4f %ld %ld %ld %ld\n", f.listSeconds, f.openSeconds,
                f.exportSeconds, f.copySeconds, f.baseKb, f.listPeakKb, f.exportPeakKb, f.listed);
    // The form has to go before the QApplication, which is destroyed on return.
    delete form;
    return 0;
}

// Takes a copy to sort and needs at least one value; the default three runs give the middle one,
// four would give the third smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // The program starts itself in this mode. The word is checked as well as the count, since
    // WORK_DIR MEGABYTES RUNS also makes argc 4.
    if (argc == 4 && std::string(argv[1]) == "--measure")
        return measure(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc < 2) {
        std::fprintf(stderr, "uso: sheet_open_bench WORK_DIR [MEGABYTES] [RUNS]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long megabytes = argc > 2 ? std::stol(argv[2]) : 50;
    const int runs = argc > 3 ? std::stoi(argv[3]) : 3;
    QDir().mkpath(QString::fromStdString(dir));
    for (const bool narrow : {false, true}) {
        const std::string sheet = dir + (narrow ? "/seis_valores.csv" : "/casos.csv");
        const long bytes = megabytes * 1000 * 1000;
        const long rows = writeSheet(sheet, bytes, narrow);
        // Declared inside the loop over the sheets, so the medians of one never mix with the
        // other's.
        std::vector<double> list, open, exported, copied, base, peak, exportPeak;
        long listed = 0;
        for (int run = 0; run < runs; ++run) {
            QProcess child;
            // Lets the child's messages through to the terminal and keeps its standard output for
            // the figures.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QString::fromLocal8Bit(argv[0]),
                        {QStringLiteral("--measure"), QString::fromStdString(sheet),
                         QString::fromStdString(dir + "/informe.pdf")});
            // Allows ten minutes a run. A child that did not start or timed out fails the first
            // test, one that reported an error the second.
            if (!child.waitForFinished(600000) || child.exitCode() != 0) {
                std::fprintf(stderr, "sheet_open_bench: the measuring run failed\n");
                return 1;
            }
            Figures f;
            const QByteArray said = child.readAllStandardOutput();
            if (std::sscanf(said.constData(), "%lf %lf %lf %lf %ld %ld %ld %ld", &f.listSeconds,
                            &f.openSeconds, &f.exportSeconds, &f.copySeconds, &f.baseKb,
                            &f.listPeakKb, &f.exportPeakKb, &f.listed)
                != 8)
                return 1;
            list.push_back(f.listSeconds);
            open.push_back(f.openSeconds);
            exported.push_back(f.exportSeconds);
            copied.push_back(f.copySeconds);
            base.push_back(static_cast<double>(f.baseKb));
            peak.push_back(static_cast<double>(f.listPeakKb));
            exportPeak.push_back(static_cast<double>(f.exportPeakKb));
            listed = f.listed;
        }
        // Megabytes are decimal and memory is in KiB: 50 MB is 48,828 KiB. A peak of 90,000 KiB is
        // then 1.84 x the sheet, and over a form of 40,000 KiB it is 1.02 x above.
        const double sheetKb = static_cast<double>(bytes) / 1024.0;
        std::printf("Abrir caso, %s, %.1f MB, %ld rows (%ld listed); medians of %d runs:\n",
                    narrow ? "six values a row" : "cases with their details",
                    static_cast<double>(bytes) / 1e6, rows,
                    listed, runs);
        std::printf("  the form before: %.0f KiB resident\n", median(base));
        std::printf("  rows listed in %.2f s; peak %.0f KiB = %.2f x the sheet (target <= 2), "
                    "%.2f x above the form's\n",
                    median(list), median(peak), median(peak) / sheetKb,
                    (median(peak) - median(base)) / sheetKb);
        std::printf("  the chosen row opened in %.2f s\n", median(open));
        std::printf("  Exportar informe PDF %.3f s, Copiar informe %.3f s, peak %.0f KiB\n",
                    median(exported), median(copied), median(exportPeak));
    }
    return 0;
}
