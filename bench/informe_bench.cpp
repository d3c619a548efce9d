// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc --informe on generated sheets: the time and the peak memory of the whole run (kovcalc
// and the report program it starts), at 1,000 rows and at four times as many, tasks of five
// versions each.
//   informe_bench KOVCALC WORKDIR
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Five consecutive rows share a task name and differ in date, which makes them versions of one
// task: row 7 is "Tarea 1", dated 22/12/2026. All values derive from the row number, so each run
// measures the same sheet.
void writeSheet(const std::string &path, int rows)
{
    std::ofstream out(path, std::ios::binary);
    out << "tarea;empresa;fecha;evaluador;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\r\n";
    for (int i = 0; i < rows; ++i)
        out << "Tarea " << i / 5 << ";Conservas;2" << (i % 5) << "/12/2026;Begoña;" << 50 + i % 90
            << ";1," << 40 + i % 70 << ";" << 1 + i % 50 << ";" << 1 + i % 45 << ";" << i % 180
            << ";" << 10 + i % 170 << "\r\n";
}

struct Measured
{
    double seconds;
    long peakKb;
    // The exit code, or -1 when the child did not exit normally, so both kinds of failure are
    // nonzero.
    int status;
};

Measured run(const std::string &kovcalc, const std::string &pdf, const std::string &sheet)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(kovcalc.c_str(), kovcalc.c_str(), "--informe", pdf.c_str(), sheet.c_str(),
              static_cast<char *>(nullptr));
        // Reached only if execl fails. _exit skips the stdio flush, which could print the parent's
        // pending output a second time.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage); // the child's and its own children's, the largest
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: informe_bench KOVCALC WORKDIR\n");
        return 2;
    }
    const std::string kovcalc = argv[1];
    const std::string dir = argv[2];
    // Opening an output stream creates the sheet but not its folder.
    std::system(("mkdir -p '" + dir + "'").c_str());
    Measured at[2]{};
    const int sizes[2] = {1000, 4000};
    for (int k = 0; k < 2; ++k) {
        const std::string sheet = dir + "/rows" + std::to_string(sizes[k]) + ".csv";
        writeSheet(sheet, sizes[k]);
        Measured best{1e9, 0, 0};
        for (int repeat = 0; repeat < 3; ++repeat) {
            const Measured m = run(kovcalc, dir + "/informe.pdf", sheet);
            if (m.status != 0) {
                std::fprintf(stderr, "informe_bench: kovcalc --informe gave %d\n", m.status);
                return 1;
            }
            // The quickest of three runs, as other load on the machine only adds time, but the
            // largest peak, so the memory check uses the worst case.
            best.seconds = std::min(best.seconds, m.seconds);
            best.peakKb = std::max(best.peakKb, m.peakKb);
        }
        at[k] = best;
        // The page count is worked out, not read from the PDF: one per task plus one for every 38
        // tasks begun, so 1,000 rows give 200 + 6 = 206.
        std::printf("kovcalc --informe, %d rows (%d tasks, %d pages): %.2f s, peak %ld KiB\n",
                    sizes[k], sizes[k] / 5, sizes[k] / 5 + (sizes[k] / 5 + 37) / 38, best.seconds,
                    best.peakKb);
    }
    std::printf("kovcalc --informe peak memory, 4000 rows against 1000: ratio %.3f (target <= "
                "1.1)\n",
                double(at[1].peakKb) / double(at[0].peakKb));
    // Only the memory ratio decides the exit status; the times are just printed.
    return double(at[1].peakKb) / double(at[0].peakKb) <= 1.1 ? 0 : 1;
}
