// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc: the form's calculation from the command line. One case from six options, or whole
// sheets (CSV) streamed row by row: each value goes through the same commit rules, the model
// and the result text as in the form, so a row's answer is the form's for the same texts.
#include "cli/columns.hpp"
#include "cli/csv.hpp"
#include "cli/file_identity.hpp"
#include "cli/memory_io.hpp"
#include "cli/platform.hpp"
#include "cli/row.hpp"
#include "cli/sheet.hpp"
#include "entry/number.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#endif

#ifndef KOV_VERSION
#define KOV_VERSION "0"
#endif

namespace {

using kovcli::inputColumnCount;
using kovcli::inputColumns;
using kovcli::outputColumns;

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
            const auto got = ::read(fd_, buffer, static_cast<unsigned>(size));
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
            const auto put = ::write(fd_, data, static_cast<unsigned>(size));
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

// The share read and the pace, on standard error when it is a terminal that the output does
// not also go to, once the run has lasted over a second; the line is rewritten in place and
// cleared before any message and at the end.
class Progress
{
public:
    explicit Progress(bool shown) : shown_(shown), start_(Clock::now()) {}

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
            std::snprintf(line, sizeof line, "%.60s: %3.0f %% leído, %.0f filas/s", name_.c_str(),
                          100.0 * static_cast<double>(bytes) / static_cast<double>(size_), pace);
        else
            std::snprintf(line, sizeof line, "%.60s: %llu filas, %.0f filas/s", name_.c_str(),
                          static_cast<unsigned long long>(rows), pace);
        show(line);
    }

    void clear()
    {
        if (onScreen_)
            kovcli::writeError(kovcli::overwriteLine("", width_, kovcli::errorTakesEscapes()));
        onScreen_ = false;
        width_ = 0;
    }

private:
    using Clock = std::chrono::steady_clock;

    void show(std::string_view text)
    {
        kovcli::writeError(kovcli::overwriteLine(text, width_, kovcli::errorTakesEscapes()));
        width_ = std::max(width_, kovcli::displayWidth(text));
        onScreen_ = true;
    }

    bool shown_;
    bool onScreen_ = false;
    std::size_t width_ = 0;
    Clock::time_point start_;
    Clock::time_point last_{};
    Clock::time_point sheetStart_{};
    std::string name_;
    std::uint64_t size_ = 0;
};

bool isTerminal(int fd)
{
#ifdef _WIN32
    return _isatty(fd) != 0;
#else
    return isatty(fd) == 1;
#endif
}

void message(const std::string &text)
{
    kovcli::writeError(text + "\n");
}

int usageError(const std::string &text)
{
    message("kovcalc: " + text);
    message("Pruebe «kovcalc --help» para ver cómo se usa.");
    return exitUsage;
}

// The first option name in one of CLI11's messages.
std::string optionIn(const std::string &what)
{
    const std::size_t dash = what.find('-');
    if (dash == std::string::npos)
        return {};
    std::size_t end = dash;
    while (end < what.size()
           && (what[end] == '-' || std::isalnum(static_cast<unsigned char>(what[end]))))
        ++end;
    return what.substr(dash, end - dash);
}

// CLI11 speaks English; every message a user can meet from it is said in Spanish here.
std::string spanishParseError(const CLI::ParseError &error)
{
    const std::string what = error.what();
    const std::string option = optionIn(what);
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) {
        const std::size_t colon = what.find(':');
        return "opciones o argumentos que no se esperaban:"
               + (colon == std::string::npos ? " " + what : what.substr(colon + 1));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
        if (what.find("missing") != std::string::npos || what.find("requires") != std::string::npos
            || what.find("Expected") != std::string::npos)
            return option.empty() ? std::string("a una opción le falta su valor")
                                  : "a " + option + " le falta su valor";
        if (what.find("zero") != std::string::npos || what.find("flag") != std::string::npos)
            return option + " no lleva valor";
        return option.empty() ? std::string("una opción se da más de una vez")
                              : option + " se da más de una vez";
    }
    if (dynamic_cast<const CLI::RequiredError *>(&error))
        return "falta una opción necesaria" + (option.empty() ? "" : ": " + option);
    if (dynamic_cast<const CLI::ConversionError *>(&error)
        || dynamic_cast<const CLI::ValidationError *>(&error))
        return "valor no válido" + (option.empty() ? "" : " para " + option);
    if (dynamic_cast<const CLI::ExcludesError *>(&error)
        || dynamic_cast<const CLI::RequiresError *>(&error))
        return "opciones que no van juntas" + (option.empty() ? "" : ": " + option);
    return "no se entiende la línea de órdenes" + (option.empty() ? "" : " (" + option + ")");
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

std::optional<char> parseDecimalMark(const std::string &text, std::string &problem)
{
    if (text == "coma" || text == ",")
        return ',';
    if (text == "punto" || text == ".")
        return '.';
    problem = "--decimal admite «coma» o «punto», no «" + text + "»";
    return std::nullopt;
}

std::optional<kovcli::Encoding> parseEncoding(const std::string &text, std::string &problem)
{
    std::string lower;
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "utf-8" || lower == "utf8")
        return kovcli::Encoding::Utf8;
    if (lower == "cp1252" || lower == "windows-1252" || lower == "latin1" || lower == "ansi")
        return kovcli::Encoding::Windows1252;
    problem = "--codificacion admite «utf-8» o «cp1252», no «" + text + "»";
    return std::nullopt;
}

std::vector<std::string> splitList(const std::string &text)
{
    std::vector<std::string> items;
    std::string item;
    for (const char c : text) {
        if (c == ',') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(item);
    return items;
}

enum class Format { Text, Csv, Json };

struct Options
{
    std::array<std::string, inputColumnCount> values;
    std::array<CLI::Option *, inputColumnCount> valueOptions{};
    std::string separatorText, output, formatText, decimalText, encodingText, columnsText;
    CLI::Option *separator = nullptr, *outputOption = nullptr, *format = nullptr,
                *decimal = nullptr, *encoding = nullptr, *headerless = nullptr, *columns = nullptr,
                *summary = nullptr, *quiet = nullptr;
    std::vector<std::string> files;
};

// Where the results go: standard output, or the file of --salida, opened only once no input
// turned out to be it.
struct Output
{
    int fd = -1;
    std::string name; // for messages
    bool ownFile = false;
};

std::optional<Output> openOutput(const Options &options)
{
    if (options.outputOption->count() == 0)
        return Output{STDOUT_FILENO, "la salida estándar", false};
    const int fd = kovcli::openForWriting(options.output);
    if (fd < 0) {
        message("kovcalc: " + options.output + ": no se puede escribir: " + std::strerror(errno));
        return std::nullopt;
    }
    return Output{fd, options.output, true};
}

bool closeOutput(Output &output, kovcli::SheetOutput &sheets, const FileSink &sink)
{
    bool ok = sheets.flush();
    int error = sink.error();
    if (output.ownFile && ::close(output.fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        message("kovcalc: " + output.name + ": no se puede escribir: " + std::strerror(error));
    return ok;
}

int oneCase(const Options &options, Format format, std::optional<char> separator,
            std::optional<char> decimalMark)
{
    kovcli::RowTexts texts;
    for (std::size_t i = 0; i < inputColumnCount; ++i) {
        const std::string name = "--" + std::string(inputColumns[i].name);
        if (options.valueOptions[i]->count() == 0)
            return usageError("falta " + name + ": " + kovcli::describe(inputColumns[i]));
        if (!kovcore::readNumber(options.values[i]))
            return usageError(name + ": " + kovcli::quoted(options.values[i]) + " no es un número");
        texts[i] = options.values[i];
    }
    std::optional<Output> output = openOutput(options);
    if (!output)
        return exitUsage;
    FileSink sink(output->fd);

    if (format != Format::Text) {
        // The case as a sheet of one row, so that it comes out as a sheet's rows do.
        const char sheetSeparator = separator.value_or(',');
        kovcli::StringSink sheet;
        kovcli::CsvWriter writer(sheet, sheetSeparator, false);
        for (const kovcli::InputColumn &column : inputColumns)
            writer.cell(column.name);
        writer.endRecord();
        for (const std::string_view text : texts)
            writer.cell(text);
        writer.endRecord();
        writer.flush();
        kovcli::MemorySource source(sheet.bytes);
        kovcli::SheetOutput out(sink, format == Format::Json ? kovcli::OutputFormat::Json
                                                             : kovcli::OutputFormat::Csv);
        kovcli::SheetSettings settings;
        settings.separator = sheetSeparator;
        settings.decimalMark = decimalMark.value_or('.');
        settings.report = [](const std::string &text) { message(text); };
        kovcli::runSheet(source, "(un caso)", out, settings);
        return closeOutput(*output, out, sink) ? exitAllComputed : exitUsage;
    }

    kovcli::RowOutcome outcome;
    kovcli::evaluateRow(texts, '.', outcome);
    std::string text = "Fuerza de compresión L5/S1: " + kovcore::resultText(outcome.force) + " kg ("
                       + std::to_string(outcome.newtons) + " N)\n";
    text += std::string(kovcore::verdictFor(outcome.force).text) + "\n";
    if (outcome.heaviestSafeHundredths)
        text += "Peso máximo seguro del objeto en esta postura: "
                + kovcore::hundredthsText(*outcome.heaviestSafeHundredths) + " kg\n";
    else
        text += "Peso máximo seguro del objeto en esta postura: ninguno (con 1 kg ya es "
                "peligroso)\n";
    if (!outcome.notes.empty())
        text += "Valores ajustados: " + outcome.notes + "\n";
    kovcli::SheetOutput out(sink);
    out.writer().raw(text);
    return closeOutput(*output, out, sink) ? exitAllComputed : exitUsage;
}

std::string summaryLine(const kovcli::SheetSummary &total)
{
    const std::uint64_t computed = total.rows - total.blankRows - total.rowsWithoutResult;
    std::string line
        = "kovcalc: " + std::to_string(total.rows)
          + (total.rows == 1 ? " fila leída: " : " filas leídas: ") + std::to_string(computed)
          + " con resultado (" + std::to_string(total.dangerous)
          + (total.dangerous == 1 ? " levantamiento peligroso), " : " levantamientos peligrosos), ")
          + std::to_string(total.rowsWithoutResult) + " sin resultado";
    if (total.blankRows > 0)
        line += ", " + std::to_string(total.blankRows)
                + (total.blankRows == 1 ? " vacía" : " vacías");
    return line;
}

int sheets(Options &options, const kovcli::SheetSettings &base, kovcli::OutputFormat format)
{
    std::vector<std::string> &files = options.files;
    if (files.empty()) {
        if (isTerminal(STDIN_FILENO))
            return usageError("faltan los seis valores (--peso ... --angantbrazo) o una hoja "
                              "(ARCHIVO.csv, o «-» o una tubería para la entrada estándar)");
        files.emplace_back("-");
    }

    // Writing into a file that is also read would read its own output without end.
    const std::optional<kovcli::FileIdentity> outputIdentity
        = options.outputOption->count() > 0 ? kovcli::diskFileIdentity(options.output)
                                            : kovcli::diskFileIdentity(STDOUT_FILENO);
    if (outputIdentity)
        for (const std::string &file : files) {
            const bool standardInput = file == "-";
            const std::optional<kovcli::FileIdentity> input
                = standardInput ? kovcli::diskFileIdentity(STDIN_FILENO)
                                : kovcli::diskFileIdentity(file);
            if (input && *input == *outputIdentity) {
                message("kovcalc: " + (standardInput ? std::string(standardInputName) : file)
                        + ": la salida es también una entrada");
                return exitUsage;
            }
        }

    std::optional<Output> output = openOutput(options);
    if (!output)
        return exitUsage;
    const bool errorsOnTerminal = isTerminal(STDERR_FILENO);
    Progress progress(errorsOnTerminal && !isTerminal(output->fd));
    FileSink sink(output->fd);
    kovcli::SheetOutput out(sink, format);
    kovcli::SheetSettings settings = base;
    settings.progress
        = [&progress](std::uint64_t bytes, std::uint64_t rows) { progress.update(bytes, rows); };
    settings.report = [&progress](const std::string &text) {
        progress.clear();
        message(text);
    };

    int status = exitAllComputed;
    kovcli::SheetSummary total;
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
        const kovcli::SheetSummary summary = kovcli::runSheet(source, name, out, settings);
        if (!standardInput)
            ::close(fd);
        total.rows += summary.rows;
        total.blankRows += summary.blankRows;
        total.rowsWithoutResult += summary.rowsWithoutResult;
        total.dangerous += summary.dangerous;
        if (summary.status == kovcli::SheetSummary::Status::Unusable)
            status = exitUsage;
        else if (summary.status == kovcli::SheetSummary::Status::SomeNotComputed
                 && status == exitAllComputed)
            status = exitSomeNotComputed;
        if (out.writer().failed())
            break;
    }
    progress.clear();
    if (!closeOutput(*output, out, sink))
        return exitUsage;
    const bool quiet = options.quiet->count() > 0;
    if (options.summary->count() > 0 || (errorsOnTerminal && !quiet))
        message(summaryLine(total));
    return status;
}

// The six in the form's order, as --columnas takes them.
std::string defaultColumns()
{
    std::string list;
    for (const kovcli::InputColumn &column : inputColumns)
        list += (list.empty() ? "" : ",") + std::string(column.name);
    return list;
}

// Where the full manual is, and examples in the shells people use there.
#ifdef _WIN32
constexpr std::string_view manualName
    = "«Manual de kovcalc» en el menú Inicio, o kovcalc.html junto al programa";
constexpr std::string_view sheetExamples = R"(
  kovcalc tareas.csv -o resultados.csv
  kovcalc enero.csv febrero.csv -o todo.csv
En PowerShell, mejor -o que «>», que cambiaría la codificación de la hoja:
  Get-ChildItem *.csv | ForEach-Object { kovcalc $_.Name -o ("res_" + $_.Name) }
En cmd:
  for %f in (*.csv) do kovcalc "%f" -o "res_%f"
  type captura.tsv | kovcalc --separador tab > resultados.tsv
)";
#else
constexpr std::string_view manualName = "kovcalc(1)";
constexpr std::string_view sheetExamples = R"(
  kovcalc tareas.csv -o resultados.csv
  kovcalc enero.csv febrero.csv > todo.csv
  captura | kovcalc --separador tab > resultados.tsv
  split -l 100000 --filter 'kovcalc --sin-cabecera' filas.csv
)";
#endif

std::string helpFooter()
{
    std::string names;
    for (const kovcli::OutputColumn &column : outputColumns)
        names += "  " + std::string(column.name) + ": " + std::string(column.what) + "\n";
    return R"(Un caso: la fuerza, la conclusión, el peso máximo seguro y los valores ajustados.
  kovcalc --peso 70 --estatura 1,75 --pobjeto 10 --angtronco 30 --angbrazo 30 --angantbrazo 90

Hojas: la cabecera nombra las columnas )"
           + kovcli::inputColumnList() + R"( en cualquier orden
(también «Peso (kg)», «Estatura (m)», «Ángulo del tronco»...: véase )"
           + std::string(manualName) + R"(); las demás
columnas se copian tal cual. La salida es una hoja con el separador, la codificación y el
final de línea de la primera; en una hoja con punto y coma, los números llevan coma decimal.
Añade, o sustituye en su sitio si ya están:
)" + names + std::string(sheetExamples) + R"(
Cada valor se toma como en el formulario: coma o punto decimal, y llevado a su intervalo.
Estado de salida: 0 si todas las filas tienen resultado; 1 si alguna no lo tiene (el motivo,
en avisos y en la salida de errores como ARCHIVO:FILA: ...); 2 si hay un error de uso, un
archivo que no se puede leer o una cabecera a la que le falta una columna.
)";
}

} // namespace

int main(int argc, char **argv)
{
    kovcli::prepareStandardStreams(argc, argv);
    // The system's messages (why a file cannot be opened) in the user's language; numbers are
    // read and written by the program's own rules, whatever the locale.
#ifdef LC_MESSAGES
    std::setlocale(LC_MESSAGES, "");
#endif

    CLI::App app{"Fuerza de compresión del disco L5/S1 (kg y N), conclusión y peso máximo seguro "
                 "del objeto, para un caso o para hojas de tareas en CSV.",
                 "kovcalc"};
    const auto formatter = app.get_formatter();
    formatter->label("Usage", "Uso");
    formatter->label("OPTIONS", "OPCIONES");
    formatter->label("Positionals", "Archivos");
    formatter->label("REQUIRED", "NECESARIA");
    formatter->label("Needs", "Necesita");
    formatter->label("Excludes", "Excluye");
    formatter->label("Env", "Entorno");
    formatter->column_width(30);
    app.set_help_flag("-h,--help", "Muestra esta ayuda y termina")->group("Generales");
    app.set_version_flag("--version", std::string("kovcalc ") + KOV_VERSION,
                         "Muestra la versión y termina")
        ->group("Generales");

    Options options;
    for (std::size_t i = 0; i < inputColumnCount; ++i)
        options.valueOptions[i]
            = app.add_option("--" + std::string(inputColumns[i].name), options.values[i],
                             kovcli::describe(inputColumns[i]))
                  ->type_name(std::string(inputColumns[i].valueName))
                  ->group("Un caso (los seis valores)");
    const std::string sheetsGroup = "Hojas";
    options.separator = app.add_option("-s,--separador", options.separatorText,
                                       "Separador: «,», «;» o «tab» (si no, se deduce)")
                            ->type_name("SEP")
                            ->group(sheetsGroup);
    options.outputOption = app.add_option("-o,--salida", options.output,
                                          "Escribe en ARCHIVO, no en la salida estándar")
                               ->type_name("ARCHIVO")
                               ->group(sheetsGroup);
    options.format = app.add_option("--formato", options.formatText,
                                    "csv (las hojas), json (un objeto por fila) o texto (un caso)")
                         ->type_name("FORMATO")
                         ->group(sheetsGroup);
    options.decimal = app.add_option("--decimal", options.decimalText,
                                     "Marca decimal de los resultados: coma o punto (si no, "
                                     "coma con «;», punto con «,» o tab)")
                          ->type_name("MARCA")
                          ->group(sheetsGroup);
    options.encoding = app.add_option("--codificacion", options.encodingText,
                                      "utf-8 o cp1252 (si no, cp1252 cuando no es UTF-8)")
                           ->type_name("COD")
                           ->group(sheetsGroup);
    options.headerless = app.add_flag("--sin-cabecera")
                             ->description(std::string(
                                 "Filas sin cabecera (trozos de una hoja); la salida tampoco "
                                 "la lleva"))
                             ->group(sheetsGroup);
    options.columns = app.add_option("--columnas", options.columnsText,
                                     "Con --sin-cabecera, las columnas en orden, separadas por "
                                     "comas (si no, "
                                         + defaultColumns() + ")")
                          ->type_name("LISTA")
                          ->group(sheetsGroup);
    options.summary
        = app.add_flag("--resumen")
              ->description(std::string("Resume al final las filas leídas, calculadas, sin "
                                        "resultado y peligrosas (en un terminal, siempre)"))
              ->group(sheetsGroup);
    options.quiet = app.add_flag("--silencio")
                        ->description(std::string("Sin mensajes de filas en la salida de errores "
                                                  "(siguen en avisos)"))
                        ->group(sheetsGroup);
    app.add_option("archivos", options.files,
                   "Hojas CSV con cabecera; «-» es la entrada estándar (también sin archivos, "
                   "por una tubería)")
        ->type_name("CSV");
    app.footer(helpFooter());

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success &success) {
        return app.exit(success);
    } catch (const CLI::ParseError &error) {
        return usageError(spanishParseError(error));
    }

    std::string problem;
    std::optional<char> separator;
    if (options.separator->count() > 0
        && !(separator = parseSeparator(options.separatorText, problem)))
        return usageError(problem);
    std::optional<char> decimalMark;
    if (options.decimal->count() > 0
        && !(decimalMark = parseDecimalMark(options.decimalText, problem)))
        return usageError(problem);
    std::optional<kovcli::Encoding> encoding;
    if (options.encoding->count() > 0 && !(encoding = parseEncoding(options.encodingText, problem)))
        return usageError(problem);
    std::optional<Format> format;
    if (options.format->count() > 0) {
        if (options.formatText == "csv")
            format = Format::Csv;
        else if (options.formatText == "json")
            format = Format::Json;
        else if (options.formatText == "texto")
            format = Format::Text;
        else
            return usageError("--formato admite «csv», «json» o «texto», no «" + options.formatText
                              + "»");
    }

    bool anyValue = false;
    for (const CLI::Option *option : options.valueOptions)
        anyValue = anyValue || option->count() > 0;
    if (anyValue) {
        if (!options.files.empty())
            return usageError("los valores de un caso y las hojas no van juntos");
        for (const CLI::Option *sheetOnly : {options.encoding, options.headerless, options.columns,
                                             options.summary, options.quiet})
            if (sheetOnly->count() > 0)
                return usageError(sheetOnly->get_name() + " es para las hojas, no para un caso");
        const Format caseFormat = format.value_or(Format::Text);
        if (caseFormat == Format::Text && (separator || decimalMark))
            return usageError(std::string(separator ? "--separador" : "--decimal")
                              + " es para las hojas o para un caso con --formato csv");
        return oneCase(options, caseFormat, separator, decimalMark);
    }

    if (format == Format::Text)
        return usageError("--formato texto es para un caso; las hojas salen en csv o json");
    kovcli::SheetSettings settings;
    settings.separator = separator;
    settings.decimalMark = decimalMark;
    settings.encoding = encoding;
    settings.rowMessages = options.quiet->count() == 0;
    if (options.columns->count() > 0 && options.headerless->count() == 0)
        return usageError("--columnas va con --sin-cabecera (con cabecera, ella nombra las "
                          "columnas)");
    if (options.headerless->count() > 0) {
        std::vector<std::string> names;
        if (options.columns->count() > 0)
            names = splitList(options.columnsText);
        else
            for (const kovcli::InputColumn &column : inputColumns)
                names.emplace_back(column.name);
        settings.columnsWithoutHeader = names;
    }
    return sheets(options, settings,
                  format == Format::Json ? kovcli::OutputFormat::Json : kovcli::OutputFormat::Csv);
}
