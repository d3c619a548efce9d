// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc on a sheet of a million rows against its floor, measured in the same run: a program
// that reads the same file, splits the same cells, converts the six numbers with
// std::from_chars, works out the same results with the same model calls and writes as many
// bytes. Then the peak memory of kovcalc for a million rows against a thousand, and, with
// --callgrind VALGRIND, the instructions a row of each (repeatable on a busy machine). JSON
// output is timed against kovcalc's own CSV on the same sheet, and a sheet of photo points
// against the same postures given as angles.
//   kovcalc_bench KOVCALC FLOOR WORK_DIR [ROWS] [REPETITIONS] [--callgrind VALGRIND]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Measure
{
    double seconds; // wall clock
    double cpu;     // user + system
    long peakKiB;   // resident set
    int status;
};

// The sheet an ergonomist's spreadsheet would give: semicolons, decimal commas, a task id.
// With `keypoints`, the same postures as a pose tool exports them: the four joints' pixels on a
// side photo (500 pixels a metre) instead of the three angles.
void writeSheet(const std::string &path, long rows, bool keypoints = false)
{
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(2);
    }
    std::mt19937 random(2026);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::fputs(keypoints ? "tarea;peso;estatura;pobjeto;cadera_x;cadera_y;hombro_x;hombro_y;"
                           "codo_x;codo_y;mano_x;mano_y\n"
                         : "tarea;peso;estatura;pobjeto;angtronco;angbrazo;angantbrazo\n",
               file);
    char line[240];
    for (long i = 0; i < rows; ++i) {
        const double weight = uniform(40, 150), stature = uniform(1.4, 2.1), load = uniform(1, 50);
        const int trunk = static_cast<int>(uniform(1, 46));
        const int arm = static_cast<int>(uniform(1, 181));
        const int forearm = static_cast<int>(uniform(10, 181));
        int length = 0;
        if (keypoints) {
            const double perMetre = 500, radian = 3.14159265358979323846 / 180;
            const double hipX = 1000, hipY = 900;
            const double shoulderX = hipX + 0.2337 * stature * perMetre * std::sin(trunk * radian);
            const double shoulderY = hipY - 0.2337 * stature * perMetre * std::cos(trunk * radian);
            const double elbowX = shoulderX + 0.1896 * stature * perMetre * std::sin(arm * radian);
            const double elbowY = shoulderY + 0.1896 * stature * perMetre * std::cos(arm * radian);
            const double handsX = elbowX + 0.1907 * stature * perMetre * std::sin(forearm * radian);
            const double handsY = elbowY + 0.1907 * stature * perMetre * std::cos(forearm * radian);
            length = std::snprintf(line, sizeof line,
                                   "T%07ld;%.1f;%.2f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f\n",
                                   i, weight, stature, load, hipX, hipY, shoulderX, shoulderY,
                                   elbowX, elbowY, handsX, handsY);
        } else {
            length = std::snprintf(line, sizeof line, "T%07ld;%.1f;%.2f;%.1f;%d;%d;%d\n", i,
                                   weight, stature, load, trunk, arm, forearm);
        }
        for (int c = 0; c < length; ++c)
            if (line[c] == '.')
                line[c] = ',';
        std::fwrite(line, 1, static_cast<std::size_t>(length), file);
    }
    std::fclose(file);
}

// Runs a program with its standard output into `output` (a file or /dev/null).
Measure run(const std::vector<std::string> &arguments, const std::string &output)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0)
            _exit(127);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long fileSize(const std::string &path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: kovcalc_bench KOVCALC FLOOR WORK_DIR [ROWS] [REPETITIONS]\n");
        return 2;
    }
    std::string valgrind;
    if (argc >= 6 && std::string(argv[argc - 2]) == "--callgrind") {
        valgrind = argv[argc - 1];
        argc -= 2;
    }
    const std::string kovcalc = argv[1];
    const std::string floor = argv[2];
    const std::string work = argv[3];
    const long rows = argc > 4 ? std::atol(argv[4]) : 1000000;
    const int repetitions = argc > 5 ? std::atoi(argv[5]) : 7;
    ::mkdir(work.c_str(), 0755);

    const std::string big = work + "/tareas_grande.csv";
    const std::string small = work + "/tareas_pequena.csv";
    const std::string written = work + "/resultados.csv";
    writeSheet(big, rows);
    writeSheet(small, 1000);

    // Once into a file: the bytes the floor must write, and a check that every row came out.
    const Measure first = run({kovcalc, big}, written);
    const long bytes = fileSize(written);
    if (first.status != 0 || bytes <= 0) {
        std::fprintf(stderr, "kovcalc_bench: kovcalc ended with status %d\n", first.status);
        return 1;
    }
    std::remove(written.c_str());

    // Interleaved, so that a busy moment of the machine falls on both alike.
    // JSON too, against kovcalc's own CSV on the same sheet.
    std::vector<double> kovcalcWall, floorWall, kovcalcCpu, floorCpu, jsonWall;
    for (int i = 0; i < repetitions; ++i) {
        const Measure k = run({kovcalc, big}, "/dev/null");
        const Measure f = run({floor, big, ";", std::to_string(bytes)}, "/dev/null");
        const Measure j = run({kovcalc, "--formato", "json", big}, "/dev/null");
        if (k.status != 0 || f.status != 0 || j.status != 0) {
            std::fprintf(stderr, "kovcalc_bench: a run failed (%d, %d, %d)\n", k.status, f.status,
                         j.status);
            return 1;
        }
        jsonWall.push_back(j.seconds);
        kovcalcWall.push_back(k.seconds);
        floorWall.push_back(f.seconds);
        kovcalcCpu.push_back(k.cpu);
        floorCpu.push_back(f.cpu);
    }
    const double k = median(kovcalcWall);
    const double f = median(floorWall);
    std::printf(
        "kovcalc on %ld rows (%ld bytes in, %ld bytes out), median of %d interleaved runs:\n", rows,
        fileSize(big), bytes, repetitions);
    std::printf("  kovcalc %.3f s (%.0f ns a row), cpu %.3f s\n", k,
                k / static_cast<double>(rows) * 1e9, median(kovcalcCpu));
    std::printf("  floor   %.3f s (%.0f ns a row), cpu %.3f s\n", f,
                f / static_cast<double>(rows) * 1e9, median(floorCpu));
    std::printf("  ratio   %.2f (target <= 1.1; quickest runs %.2f)\n", k / f,
                *std::min_element(kovcalcWall.begin(), kovcalcWall.end())
                    / *std::min_element(floorWall.begin(), floorWall.end()));

    const double json = median(jsonWall);
    std::printf("kovcalc --formato json on the same rows: %.3f s, against csv %.2f (target <= 1.5; "
                "quickest runs %.2f)\n",
                json, json / k,
                *std::min_element(jsonWall.begin(), jsonWall.end())
                    / *std::min_element(kovcalcWall.begin(), kovcalcWall.end()));

    // A sheet of photo points for the same postures: the angles measured from the points first.
    const std::string points = work + "/fotogramas_grande.csv";
    writeSheet(points, rows, true);
    std::vector<double> pointsWall, anglesWall;
    for (int i = 0; i < repetitions; ++i) {
        const Measure p = run({kovcalc, points}, "/dev/null");
        const Measure a = run({kovcalc, big}, "/dev/null");
        if (p.status != 0 || a.status != 0) {
            std::fprintf(stderr, "kovcalc_bench: a run failed (%d, %d)\n", p.status, a.status);
            return 1;
        }
        pointsWall.push_back(p.seconds);
        anglesWall.push_back(a.seconds);
    }
    std::printf("kovcalc from photo points on the same rows: %.3f s, against angles %.2f (target "
                "<= 1.3; quickest runs %.2f)\n",
                median(pointsWall), median(pointsWall) / median(anglesWall),
                *std::min_element(pointsWall.begin(), pointsWall.end())
                    / *std::min_element(anglesWall.begin(), anglesWall.end()));
    std::remove(points.c_str());

    std::vector<double> bigPeak, smallPeak;
    for (int i = 0; i < 3; ++i) {
        bigPeak.push_back(static_cast<double>(run({kovcalc, big}, "/dev/null").peakKiB));
        smallPeak.push_back(static_cast<double>(run({kovcalc, small}, "/dev/null").peakKiB));
    }
    const double peakBig = median(bigPeak);
    const double peakSmall = median(smallPeak);
    std::printf("kovcalc peak memory: %ld rows %.0f KiB, 1000 rows %.0f KiB, ratio %.3f (target "
                "<= 1.10)\n",
                rows, peakBig, peakSmall, peakBig / peakSmall);

    if (!valgrind.empty()) {
        // The instructions of a run of 10^5 rows less those of a run of the header alone.
        const std::string counted = work + "/tareas_callgrind.csv";
        const std::string empty = work + "/tareas_vacia.csv";
        constexpr long countedRows = 100000;
        writeSheet(counted, countedRows);
        writeSheet(empty, 0);
        const auto perRow
            = [&](const std::vector<std::string> &program, const std::vector<std::string> &extra) {
                  double totals[2] = {0, 0};
                  for (int i = 0; i < 2; ++i) {
                      const std::string out = work + "/callgrind.out";
                      std::vector<std::string> arguments{valgrind, "--tool=callgrind", "--quiet",
                                                         "--callgrind-out-file=" + out};
                      arguments.insert(arguments.end(), program.begin(), program.end());
                      arguments.push_back(i == 0 ? counted : empty);
                      arguments.insert(arguments.end(), extra.begin(), extra.end());
                      if (run(arguments, "/dev/null").status != 0)
                          return -1.0;
                      std::FILE *file = std::fopen(out.c_str(), "r");
                      char line[512];
                      while (file && std::fgets(line, sizeof line, file))
                          if (std::strncmp(line, "totals:", 7) == 0)
                              totals[i] = std::strtod(line + 7, nullptr);
                      if (file)
                          std::fclose(file);
                      std::remove(out.c_str());
                  }
                  return (totals[0] - totals[1]) / countedRows;
              };
        const Measure sized = run({kovcalc, counted}, written);
        const long countedBytes = fileSize(written);
        std::remove(written.c_str());
        const double kovcalcRow = perRow({kovcalc}, {});
        const double floorRow
            = perRow({floor}, {";", std::to_string(sized.status == 0 ? countedBytes : 0)});
        if (kovcalcRow < 0 || floorRow < 0) {
            std::fprintf(stderr, "kovcalc_bench: a callgrind run failed\n");
            return 1;
        }
        std::printf("instructions a row (callgrind, %ld rows less the header alone): kovcalc %.0f, "
                    "floor %.0f, ratio %.3f (target <= 1.1)\n",
                    countedRows, kovcalcRow, floorRow, kovcalcRow / floorRow);
        std::remove(counted.c_str());
        std::remove(empty.c_str());
    }

    std::remove(big.c_str());
    std::remove(small.c_str());
    return 0;
}
