// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc: the form's calculation from the command line. One case from six options, or whole
// sheets (CSV) streamed row by row: each value goes through the same commit rules, the model
// and the result text as in the form, so a row's answer is the form's for the same texts.
#include "cli/assessment.hpp"
#include "cli/csv.hpp"
#include "cli/platform.hpp"
#include "cli/sheet.hpp"
#include "entry/number.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef KOV_VERSION
#define KOV_VERSION "0"
#endif

namespace {

using kovcli::columns;

constexpr int exitAllComputed = 0;
constexpr int exitSomeNotComputed = 1;
constexpr int exitUsage = 2;

const char *const standardInputName = "(entrada estándar)";

class FileSource : public kovcli::ByteSource
{
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, size);
            if (got >= 0 || errno != EINTR) {
                if (got < 0)
                    error_ = errno;
                return got;
            }
        }
    }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

class FileSink : public kovcli::ByteSink
{
public:
    explicit FileSink(int fd) : fd_(fd) {}
    bool write(const char *data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t put = ::write(fd_, data, size);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                error_ = errno;
                return false;
            }
            data += put;
            size -= static_cast<std::size_t>(put);
        }
        return true;
    }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

// The share read and the pace, on standard error when it is a terminal and the run has lasted
// over a second; the line is rewritten in place and cleared at the end.
class Progress
{
public:
    Progress() : shown_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

    // A new sheet, of `size` bytes when known (0 for a pipe).
    void begin(std::string_view name, std::uint64_t size)
    {
        name_ = name;
        size_ = size;
        sheetStart_ = Clock::now();
    }

    void update(std::uint64_t bytes, std::uint64_t rows)
    {
        if (!shown_)
            return;
        const auto now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - sheetStart_).count();
        const double pace = seconds > 0 ? static_cast<double>(rows) / seconds : 0;
        char line[160];
        if (size_ > 0)
            std::snprintf(line, sizeof line, "\r%.60s: %3.0f %% leído, %.0f filas/s\033[K",
                          name_.c_str(), 100.0 * static_cast<double>(bytes) / static_cast<double>(size_), pace);
        else
            std::snprintf(line, sizeof line, "\r%.60s: %llu filas, %.0f filas/s\033[K",
                          name_.c_str(), static_cast<unsigned long long>(rows), pace);
        std::fputs(line, stderr);
        onScreen_ = true;
    }

    // Before a message, and at the end.
    void clear()
    {
        if (onScreen_)
            std::fputs("\r\033[K", stderr);
        onScreen_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool shown_;
    bool onScreen_ = false;
    Clock::time_point start_;
    Clock::time_point last_{};
    Clock::time_point sheetStart_{};
    std::string name_;
    std::uint64_t size_ = 0;
};

void message(const std::string &text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
}

int usageError(const std::string &text)
{
    message("kovcalc: " + text);
    message("Pruebe «kovcalc --help» para ver cómo se usa.");
    return exitUsage;
}

// CLI11's messages are in English; the few a user meets are said again in Spanish.
std::string spanishParseError(const CLI::ParseError &error)
{
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ExtrasError *>(&error))
        return "opciones o argumentos que no se esperaban: "
               + what.substr(what.find(':') == std::string::npos ? 0 : what.find(':') + 2);
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&error))
        return "a una opción le falta su valor, o tiene más de uno (" + what + ")";
    return what;
}

std::optional<char> parseSeparator(const std::string &text, std::string &problem)
{
    if (text == "," || text == "coma")
        return ',';
    if (text == ";" || text == "punto-y-coma" || text == "puntoycoma")
        return ';';
    if (text == "\t" || text == "\\t" || text == "tab" || text == "tabulador")
        return '\t';
    problem = "--separador admite «,», «;» o «tab», no «" + text + "»";
    return std::nullopt;
}

int oneCase(const std::array<CLI::Option *, 6> &options, const std::array<std::string, 6> &values)
{
    std::array<std::string_view, 6> texts;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string name = "--" + std::string(columns[i].name);
        if (options[i]->count() == 0)
            return usageError("falta " + name + ": " + kovcli::describe(columns[i]));
        if (!kovcore::readNumber(values[i]))
            return usageError(name + ": " + kovcli::quoted(values[i]) + " no es un número");
        texts[i] = values[i];
    }
    kovcli::Outcome outcome;
    kovcli::assess(texts, outcome);
    std::printf("Fuerza de compresión L5/S1: %s kg (%lld N)\n",
                kovcore::resultText(outcome.force).c_str(),
                static_cast<long long>(outcome.newtons));
    std::printf("%s\n", std::string(kovcore::verdictFor(outcome.force).text).c_str());
    if (outcome.heaviestSafeHundredths)
        std::printf("Peso máximo seguro del objeto en esta postura: %s kg\n",
                    kovcore::hundredthsText(*outcome.heaviestSafeHundredths).c_str());
    else
        std::printf("Peso máximo seguro del objeto en esta postura: ninguno (con 1 kg ya es "
                    "peligroso)\n");
    if (!outcome.notes.empty())
        std::printf("Valores ajustados: %s\n", outcome.notes.c_str());
    if (std::fflush(stdout) != 0) {
        message(std::string("kovcalc: no se puede escribir la salida: ") + std::strerror(errno));
        return exitUsage;
    }
    return exitAllComputed;
}

int sheets(std::vector<std::string> files, std::optional<char> separator)
{
    if (files.empty()) {
        if (isatty(STDIN_FILENO) == 1)
            return usageError("faltan los seis valores (--peso ... --angantbrazo) o una hoja "
                              "(ARCHIVO.csv, o «-» o una tubería para la entrada estándar)");
        files.emplace_back("-");
    }

    Progress progress;
    FileSink out(STDOUT_FILENO);
    kovcli::SheetOutput output(out);
    kovcli::SheetSettings settings;
    settings.separator = separator;
    settings.progress
        = [&progress](std::uint64_t bytes, std::uint64_t rows) { progress.update(bytes, rows); };
    settings.report = [&progress](const std::string &text) {
        progress.clear();
        message(text);
    };

    int status = exitAllComputed;
    for (const std::string &file : files) {
        const bool standardInput = file == "-";
        const std::string name = standardInput ? standardInputName : file;
        const int fd = standardInput ? STDIN_FILENO : kovcli::openForReading(file);
        if (fd < 0 && errno == EISDIR) {
            progress.clear();
            message(name + ": es una carpeta, no una hoja");
            status = exitUsage;
            continue;
        }
        if (fd < 0) {
            progress.clear();
            message(name + ": no se puede abrir: " + std::strerror(errno));
            status = exitUsage;
            continue;
        }
        struct stat info
        {
        };
        const bool known = ::fstat(fd, &info) == 0;
        if (known && S_ISDIR(info.st_mode)) {
            progress.clear();
            message(name + ": es una carpeta, no una hoja");
            ::close(fd);
            status = exitUsage;
            continue;
        }
        const bool regular = known && S_ISREG(info.st_mode);
        progress.begin(name, regular ? static_cast<std::uint64_t>(info.st_size) : 0);
        FileSource source(fd);
        const kovcli::SheetSummary summary = kovcli::runSheet(source, name, output, settings);
        if (!standardInput)
            ::close(fd);
        if (summary.status == kovcli::SheetSummary::Status::Unusable)
            status = exitUsage;
        else if (summary.status == kovcli::SheetSummary::Status::SomeNotComputed
                 && status == exitAllComputed)
            status = exitSomeNotComputed;
        if (output.writer().failed())
            break;
    }
    progress.clear();
    if (!output.flush()) {
        message(std::string("kovcalc: no se puede escribir la salida: ")
                + std::strerror(out.error()));
        return exitUsage;
    }
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    kovcli::prepareStandardStreams(argc, argv);
#ifdef LC_MESSAGES
    // The system's messages (why a file cannot be opened) in the user's language; numbers are
    // read and written by the program's own rules, whatever the locale.
    std::setlocale(LC_MESSAGES, "");
#endif

    CLI::App app{"Fuerza de compresión del disco L5/S1 (kg y N), conclusión y peso máximo seguro "
                 "del objeto, para un caso o para hojas de tareas en CSV.",
                 "kovcalc"};
    app.get_formatter()->label("Usage", "Uso");
    app.get_formatter()->label("OPTIONS", "OPCIONES");
    app.get_formatter()->label("Positionals", "Archivos");
    app.get_formatter()->column_width(30);
    app.set_help_flag("-h,--help", "Muestra esta ayuda y termina")->group("Generales");
    app.set_version_flag("--version", std::string("kovcalc ") + KOV_VERSION,
                         "Muestra la versión y termina")
        ->group("Generales");

    std::array<std::string, 6> values;
    std::array<CLI::Option *, 6> options{};
    for (std::size_t i = 0; i < columns.size(); ++i)
        options[i] = app.add_option("--" + std::string(columns[i].name), values[i],
                                    kovcli::describe(columns[i]))
                         ->type_name("VALOR")
                         ->group("Un caso (los seis valores)");
    std::string separatorText;
    CLI::Option *separatorOption
        = app.add_option(
                 "-s,--separador", separatorText,
                 "Separador de las hojas: «,», «;» o «tab» (si no, se deduce de la cabecera)")
              ->type_name("SEP")
              ->group("Hojas");
    std::vector<std::string> files;
    app.add_option("archivos", files,
                   "Hojas CSV con cabecera; «-» es la entrada estándar (también sin archivos, "
                   "por una tubería)")
        ->type_name("CSV");
    app.footer(R"(Un caso: la fuerza, la conclusión, el peso máximo seguro y los valores ajustados.
  kovcalc --peso 70 --estatura 1.75 --pobjeto 10 --angtronco 30 --angbrazo 30 --angantbrazo 90

Hojas: la cabecera nombra las columnas peso, estatura, pobjeto, angtronco, angbrazo y
angantbrazo, en cualquier orden; las demás columnas se copian tal cual. La salida (CSV, con el
separador de la entrada) añade fuerza_kgf, fuerza_n, conclusion, peso_max_seguro_kg y avisos.
  kovcalc tareas.csv > resultados.csv
  kovcalc enero.csv febrero.csv > todo.csv
  captura | kovcalc --separador tab > resultados.tsv

Cada valor se toma como en el formulario: coma o punto decimal, y llevado a su intervalo.
Estado de salida: 0 si todas las filas tienen resultado; 1 si alguna no lo tiene (el motivo,
en avisos y en la salida de errores como ARCHIVO:LÍNEA: ...); 2 si hay un error de uso, un
archivo que no se puede leer o una cabecera a la que le falta una columna.
)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success &success) {
        return app.exit(success);
    } catch (const CLI::ParseError &error) {
        return usageError(spanishParseError(error));
    }

    std::optional<char> separator;
    if (separatorOption->count() > 0) {
        std::string problem;
        separator = parseSeparator(separatorText, problem);
        if (!separator)
            return usageError(problem);
    }

    bool anyValue = false;
    for (const CLI::Option *option : options)
        anyValue = anyValue || option->count() > 0;
    if (anyValue) {
        if (!files.empty())
            return usageError("los valores de un caso y las hojas no van juntos");
        if (separator)
            return usageError("--separador es para las hojas, no para un caso");
        return oneCase(options, values);
    }
    return sheets(std::move(files), separator);
}
