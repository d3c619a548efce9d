// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc: the form's calculation from the command line. One case from six options, or whole
// sheets (CSV) streamed row by row: each value goes through the same commit rules, the model
// and the result text as in the form, so a row's answer is the form's for the same texts.
#include "cli/informe_launch.hpp"
#include "cli/platform.hpp"
#include "cli/run.hpp"
#include "entry/number.hpp"
#include "model/case_text.hpp"
#include "sheets/columns.hpp"
#include "sheets/encoding.hpp"
#include "sheets/row.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <clocale>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#ifndef KOV_VERSION
// Stands in when the build defines no version, so that --version still has something to print.
#define KOV_VERSION "0"
#endif

namespace {

using kovcli::exitUsage;
using kovcli::usageError;
using kovsheets::inputColumnCount;
using kovsheets::inputColumns;
using kovsheets::outputColumns;

// The first option name in one of CLI11's messages.
std::string optionIn(const std::string &what)
{
    // No dash means no option name: the empty result tells the caller to word its message without
    // one.
    const std::size_t dash = what.find('-');
    if (dash == std::string::npos)
        return {};
    std::size_t end = dash;
    // The name runs over dashes, letters and digits and ends at anything else, so "--peso: ..."
    // gives "--peso". The cast keeps isalnum defined for bytes above 127, which may be negative as
    // char.
    while (end < what.size()
           && (what[end] == '-' || std::isalnum(static_cast<unsigned char>(what[end]))))
        ++end;
    return what.substr(dash, end - dash);
}

// CLI11 speaks English; every message a user can meet from it is said in Spanish here.
std::string spanishParseError(const CLI::ParseError &error)
{
    // The exception's class chooses the message, and for some classes the English wording does
    // too, so the searches below depend on the texts of the CLI11 in use and need checking when it
    // changes.
    const std::string what = error.what();
    const std::string option = optionIn(what);
    if (dynamic_cast<const CLI::ExtrasError *>(&error)) {
        // What follows the colon is the list of arguments with its leading space, which is why the
        // Spanish text ends right at its own colon and the other branch adds a space.
        const std::size_t colon = what.find(':');
        return "opciones o argumentos que no se esperaban:"
               + (colon == std::string::npos ? " " + what : what.substr(colon + 1));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch *>(&error)) {
        // One class covers a missing value, a value given to a flag and a repeated option, so the
        // wording tells them apart. The order counts: what no test catches is taken for a
        // repetition.
        if (what.find("missing") != std::string::npos || what.find("requires") != std::string::npos
            || what.find("Expected") != std::string::npos)
            return option.empty() ? std::string("a una opción le falta su valor")
                                  : "a " + option + " le falta su valor";
        // The flag's name comes without dashes in this message, so they are put back: "resumen was
        // given a disallowed flag override" becomes "--resumen no lleva valor". It goes before the
        // next test, which would also match the word "flag" but looks for a name with dashes.
        if (const std::size_t given = what.find(" was given a disallowed flag override");
            given != std::string::npos)
            return "--" + what.substr(0, given) + " no lleva valor";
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
    // Reached by the classes not told apart above, so that an English text does not get through
    // from them either.
    return "no se entiende la línea de órdenes" + (option.empty() ? "" : " (" + option + ")");
}

// Takes the character itself or its Spanish name. Anything else gives nothing and fills problem
// with the message for the user; on success problem is left untouched. The two characters \t are
// accepted too, since many shells pass them on without turning them into a tab.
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

// The same contract as parseSeparator: nothing comes back only when problem has been filled.
std::optional<char> parseDecimalMark(const std::string &text, std::string &problem)
{
    if (text == "coma" || text == ",")
        return ',';
    if (text == "punto" || text == ".")
        return '.';
    problem = "--decimal admite «coma» o «punto», no «" + text + "»";
    return std::nullopt;
}

// Compares without regard to case, so "UTF-8" and "utf8" are the same. The names latin1 and ansi
// both choose Windows-1252. As with the other two parsers, an unknown name fills problem.
std::optional<kovsheets::Encoding> parseEncoding(const std::string &text, std::string &problem)
{
    std::string lower;
    // tolower is undefined for negative values other than EOF, and the bytes of an accented letter
    // may be negative as char, hence the cast.
    for (const char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "utf-8" || lower == "utf8")
        return kovsheets::Encoding::Utf8;
    if (lower == "cp1252" || lower == "windows-1252" || lower == "latin1" || lower == "ansi")
        return kovsheets::Encoding::Windows1252;
    problem = "--codificacion admite «utf-8» o «cp1252», no «" + text + "»";
    return std::nullopt;
}

// Cuts at each comma and keeps empty items, so positions are not shifted: "peso,,estatura" gives
// three names, the middle one empty, and an empty text gives one empty name. Spaces are kept as
// part of a name.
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
    // The last item has no comma after it, so it is added once the text has ended.
    items.push_back(item);
    return items;
}

// What the command line fills in. CLI11 keeps references to the text members and writes to them
// during the parse, so the object has to stay in place and outlive it.
struct Options
{
    // Values and valueOptions share their index with inputColumns: entry i of each is about the
    // same column.
    std::array<std::string, inputColumnCount> values;
    std::array<CLI::Option *, inputColumnCount> valueOptions{};
    std::string separatorText, output, formatText, decimalText, encodingText, columnsText;
    // The app owns these objects; they are kept to ask count(), which tells an option that was not
    // given from one given with an empty text.
    CLI::Option *separator = nullptr, *outputOption = nullptr, *format = nullptr,
                *decimal = nullptr, *encoding = nullptr, *headerless = nullptr, *columns = nullptr,
                *summary = nullptr, *quiet = nullptr;
    std::vector<std::string> files;
};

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

// Builds the end of the help from the same column tables that the program works with, so a column
// added there appears here without a change to this text.
std::string helpFooter()
{
    std::string names;
    for (const kovsheets::OutputColumn &column : outputColumns)
        names += "  " + std::string(column.name) + ": " + std::string(column.what) + "\n";
    // These raw strings are printed as they stand, line breaks included, so the pieces joined in
    // between must fit the line they fall in.
    return R"(Un caso: la fuerza, la conclusión, el peso máximo seguro y los valores ajustados.
  kovcalc --peso 70 --estatura 1,75 --pobjeto 10 --angtronco 30 --angbrazo 30 --angantbrazo 90

Hojas: la cabecera nombra las columnas )"
           + kovsheets::inputColumnList(", ", true) + R"( en cualquier orden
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

// Declares the options, parses them, and then takes one of three ways: the report, a single case
// or sheets. Each combination that does not fit is refused with usageError before that way's work
// starts, and the value returned by the chosen way is the exit status.
int main(int argc, char **argv)
{
    // Comes before the parse because the help, the version and the usage errors already write to
    // these streams.
    kovcli::prepareStandardStreams(argc, argv);
    // The system's messages (why a file cannot be opened) in the user's language; numbers are
    // read and written by the program's own rules, whatever the locale.
#ifdef LC_MESSAGES
    std::setlocale(LC_MESSAGES, "");
#endif

    // The name is given here so that the usage line says kovcalc, whatever path the program was
    // started by.
    CLI::App app{"Fuerza de compresión del disco L5/S1 (kg y N), conclusión y peso máximo seguro "
                 "del objeto, para un caso o para hojas de tareas en CSV.",
                 "kovcalc"};
    const auto formatter = app.get_formatter();
    // The formatter looks its labels up by the English word, so the first argument must stay
    // exactly as CLI11 writes it.
    formatter->label("Usage", "Uso");
    formatter->label("OPTIONS", "OPCIONES");
    formatter->label("Positionals", "Archivos");
    formatter->label("REQUIRED", "NECESARIA");
    formatter->label("Needs", "Necesita");
    formatter->label("Excludes", "Excluye");
    formatter->label("Env", "Entorno");
    formatter->column_width(30);
    // Without the override disabled, CLI11 would accept a value written after the flag with an
    // equals sign; now that is a parse error, which spanishParseError words as "no lleva valor".
    app.set_help_flag("-h,--help", "Muestra esta ayuda y termina")
        ->group("Generales")
        ->disable_flag_override();
    app.set_version_flag("--version", std::string("kovcalc ") + KOV_VERSION,
                         "Muestra la versión y termina")
        ->group("Generales")
        ->disable_flag_override();

    Options options;
    // The values are bound as texts, not numbers, so that "1,75" reaches the program's own number
    // rules with its comma instead of failing in CLI11's conversion.
    for (std::size_t i = 0; i < inputColumnCount; ++i)
        options.valueOptions[i]
            = app.add_option("--" + std::string(inputColumns[i].name), options.values[i],
                             kovsheets::describe(inputColumns[i]))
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
    // No variable is bound to this flag or the next two; their count is read after the parse.
    options.headerless = app.add_flag("--sin-cabecera")
                             ->description(std::string(
                                 "Filas sin cabecera (trozos de una hoja); la salida tampoco "
                                 "la lleva"))
                             ->group(sheetsGroup)
                             ->disable_flag_override();
    options.columns = app.add_option("--columnas", options.columnsText,
                                     "Con --sin-cabecera, las columnas en orden, separadas por "
                                     "comas (si no, "
                                         + kovsheets::inputColumnList(",") + ")")
                          ->type_name("LISTA")
                          ->group(sheetsGroup);
    options.summary
        = app.add_flag("--resumen")
              ->description(std::string("Resume al final las filas leídas, calculadas, sin "
                                        "resultado y peligrosas (en un terminal, siempre)"))
              ->group(sheetsGroup)
              ->disable_flag_override();
    options.quiet = app.add_flag("--silencio")
                        ->description(std::string("Sin mensajes de filas en la salida de errores "
                                                  "(siguen en avisos)"))
                        ->group(sheetsGroup)
                        ->disable_flag_override();
    std::string reportFile;
    CLI::Option *report
        = app.add_option("--informe", reportFile,
                         "Informe en PDF de las hojas: las tareas y una página por tarea")
              ->type_name("PDF")
              ->group(sheetsGroup);
    // Each member stays unset unless its option is given, which is how the report knows to take
    // that detail from the sheets' columns.
    kovcli::ReportBy reportBy;
    // The loop binds the members themselves through the pointers, so reportBy must live until the
    // parse is over.
    for (const auto &[name, value, description] :
         {std::tuple{"--empresa", &reportBy.company, "Empresa de la lista de tareas del informe"},
          std::tuple{"--evaluador", &reportBy.evaluator, "Evaluador de la lista de tareas"},
          std::tuple{"--fecha", &reportBy.date, "Fecha de la lista de tareas (dd/mm/aaaa)"}})
        app.add_option(name, *value,
                       std::string(description) + "; sin ella, la de la columna de las hojas")
            ->type_name("TEXTO")
            ->group(sheetsGroup);
    // Takes the arguments that belong to no option, as many as there are. A lone dash is stored
    // like a name and gets its meaning later.
    app.add_option("archivos", options.files,
                   "Hojas CSV con cabecera; «-» es la entrada estándar (también sin archivos, "
                   "por una tubería)")
        ->type_name("CSV");
    app.footer(helpFooter());

    try {
        // CLI11 reports the help and the version by throwing too. Success derives from ParseError,
        // so its handler has to come first or a request for help would end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::Success &success) {
        // The help or the version is the run's whole output, written in one piece (a console
        // would otherwise get it a byte at a time); one that cannot be written fails.
        std::ostringstream out;
        std::ostringstream errors;
        // Called for the text it writes to the two streams; its return value is not used, since
        // the status depends on whether that text can be written out.
        app.exit(success, out, errors);
        if (!errors.str().empty())
            kovcli::writeError(errors.str());
        if (!kovcli::writeOutput(out.str())) {
            kovcli::message("la salida estándar: no se puede escribir: "
                            + kovcli::systemErrorText(errno));
            return exitUsage;
        }
        return kovcli::exitAllComputed;
    } catch (const CLI::ParseError &error) {
        return usageError(spanishParseError(error));
    }

    // Refused rather than ignored, since nothing but the report uses these three.
    if (report->count() == 0 && (reportBy.company || reportBy.evaluator || reportBy.date))
        return usageError("--empresa, --evaluador y --fecha sólo van con --informe");
    if (report->count() > 0) {
        // The report's program opens the sheets itself by name, so it needs at least one, and the
        // dash that stands for the standard input cannot be among them.
        if (options.files.empty() || std::find(options.files.begin(), options.files.end(), "-")
                                         != options.files.end())
            return usageError("--informe necesita los nombres de las hojas");
        // The status of the report's program becomes kovcalc's own.
        return kovcli::runReport(reportFile, options.files, reportBy);
    }

    std::string problem;
    std::optional<char> separator;
    // The assignment inside the condition is meant: the text is parsed only when the option was
    // given, and a failed parse has already filled problem. Left unset, the separator is deduced
    // from the sheet.
    if (options.separator->count() > 0
        && !(separator = parseSeparator(options.separatorText, problem)))
        return usageError(problem);
    std::optional<char> decimalMark;
    if (options.decimal->count() > 0
        && !(decimalMark = parseDecimalMark(options.decimalText, problem)))
        return usageError(problem);
    std::optional<kovsheets::Encoding> encoding;
    if (options.encoding->count() > 0 && !(encoding = parseEncoding(options.encodingText, problem)))
        return usageError(problem);
    // Kept unset when not given, because the default differs: text for one case, CSV for sheets.
    std::optional<kovcli::CaseFormat> format;
    if (options.format->count() > 0) {
        if (options.formatText == "csv")
            format = kovcli::CaseFormat::Csv;
        else if (options.formatText == "json")
            format = kovcli::CaseFormat::Json;
        else if (options.formatText == "texto")
            format = kovcli::CaseFormat::Text;
        else
            return usageError("--formato admite «csv», «json» o «texto», no «" + options.formatText
                              + "»");
    }

    // With no file set, the results go to the standard output.
    kovcli::OutputTarget target;
    if (options.outputOption->count() > 0)
        target.file = options.output;

    // One of the six values is enough to mean a single case; one that is missing is then named
    // below instead of the run waiting for a sheet.
    bool anyValue = false;
    for (const CLI::Option *option : options.valueOptions)
        anyValue = anyValue || option->count() > 0;
    if (anyValue) {
        if (!options.files.empty())
            return usageError("los valores de un caso y las hojas no van juntos");
        // The separator, the decimal mark, the format and the output file are not in this list
        // because a single case can use them as well.
        for (const CLI::Option *sheetOnly : {options.encoding, options.headerless, options.columns,
                                             options.summary, options.quiet})
            if (sheetOnly->count() > 0)
                return usageError(sheetOnly->get_name() + " es para las hojas, no para un caso");
        const kovcli::CaseFormat caseFormat = format.value_or(kovcli::CaseFormat::Text);
        // Text is the default here, so --separador without --formato is refused too. When both
        // options are given, the message names the separator.
        if (caseFormat == kovcli::CaseFormat::Text && (separator || decimalMark))
            return usageError(std::string(separator ? "--separador" : "--decimal")
                              + " es para las hojas o para un caso con --formato csv");
        kovsheets::RowTexts texts;
        for (std::size_t i = 0; i < inputColumnCount; ++i) {
            const std::string name = "--" + std::string(inputColumns[i].name);
            if (options.valueOptions[i]->count() == 0) {
                // An optional value left out keeps its entry in texts as it was created, while a
                // required one ends the run with its name and description.
                if (!inputColumns[i].required)
                    continue; // a value the model does not read may be left out
                return usageError("falta " + name + ": " + kovsheets::describe(inputColumns[i]));
            }
            // The number read is only a check: the text itself goes on, so a single case passes
            // through the same rules as a sheet's row.
            if (!kovcore::readNumber(options.values[i]))
                return usageError(name + ": " + kovsheets::quoted(options.values[i])
                                  + " no es un número"
                                  + kovcore::unseenCharactersNote(options.values[i]));
            texts[i] = options.values[i];
        }
        return kovcli::runOneCase(texts, caseFormat, separator, decimalMark, target);
    }

    // An unset format compares unequal to Text, so this catches only an explicit --formato texto.
    if (format == kovcli::CaseFormat::Text)
        return usageError("--formato texto es para un caso; las hojas salen en csv o json");
    // Whatever is still unset in the three optionals is left for the sheet code to settle by
    // itself.
    kovsheets::SheetSettings settings;
    settings.separator = separator;
    settings.decimalMark = decimalMark;
    settings.encoding = encoding;
    settings.rowMessages = options.quiet->count() == 0;
    // With a header the sheet names its own columns, so a second list could contradict it.
    if (options.columns->count() > 0 && options.headerless->count() == 0)
        return usageError("--columnas va con --sin-cabecera (con cabecera, ella nombra las "
                          "columnas)");
    // Setting columnsWithoutHeader is what says that the first line is already data. Without
    // --columnas the names are those of inputColumns, in the table's order, so the rows must
    // follow it.
    if (options.headerless->count() > 0) {
        std::vector<std::string> names;
        if (options.columns->count() > 0)
            names = splitList(options.columnsText);
        else
            for (const kovsheets::InputColumn &column : inputColumns)
                names.emplace_back(column.name);
        settings.columnsWithoutHeader = names;
    }
    // A format left unset counts as CSV here. An empty list of files is passed on as it is; the
    // help describes that case as reading the standard input.
    return kovcli::runSheets(options.files, target, settings,
                             format == kovcli::CaseFormat::Json ? kovsheets::OutputFormat::Json
                                                                : kovsheets::OutputFormat::Csv,
                             options.summary->count() > 0, options.quiet->count() > 0);
}
