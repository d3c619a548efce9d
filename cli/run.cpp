// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/run.hpp"

#include "cli/file_identity.hpp"
#include "cli/platform.hpp"
#include "model/case_text.hpp"
#include "model/criterion.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"
#include "sheets/csv.hpp"
#include "sheets/memory_io.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <io.h>
#endif

namespace kovcli {

namespace {

using kovsheets::inputColumnCount;
using kovsheets::inputColumns;

// Runs one case or a list of sheets through the row calculation and writes a single output, to
// standard output or a file. Bytes come in through a descriptor-backed source, runSheet() turns
// them into result rows, and a sink passes these to the descriptor that Output opened. Output must
// be opened before the sink is made from its descriptor, and finish() comes last, because it
// flushes the writer and settles the exit status. Messages and the progress line share standard
// error, so the line is wiped before a message is printed.
const char *const standardInputName = "(entrada estándar)";

// Reads from a descriptor it does not own: runSheets() closes the files it opened once the sheet
// is done.
class FileSource : public kovsheets::ByteSource
{
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        // A signal can interrupt a read before any byte arrives. That is no failure of the input,
        // so the read is repeated; 0, the end of the input, is returned as it is.
        for (;;) {
            const auto got = ::read(fd_, buffer, static_cast<unsigned>(size));
            if (got >= 0 || errno != EINTR) {
                // errno is copied at once, since later library calls may overwrite it.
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

// Keeps the errno of a failed write, because the write passes through the sheet writer, which
// reports only success or failure; Output::finish() picks the reason up here.
class FileSink : public kovsheets::ByteSink
{
public:
    explicit FileSink(int fd) : fd_(fd) {}
    bool write(const char *data, std::size_t size) override
    {
        // A write may take fewer bytes than offered, as pipes do. With 10 bytes offered and 4
        // taken, the pointer moves on by 4 and the remaining 6 are offered again.
        while (size > 0) {
            const auto put = ::write(fd_, data, static_cast<unsigned>(size));
            if (put < 0) {
                // Interrupted before anything was written: the pointer and size are unchanged, so
                // the same bytes are tried again.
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
        // start_ is left alone, so the quiet first second belongs to the whole run, while the pace
        // is measured afresh for each sheet.
        name_ = name;
        size_ = size;
        sheetStart_ = Clock::now();
    }

    void update(std::uint64_t bytes, std::uint64_t rows)
    {
        if (!shown_)
            return;
        const auto now = Clock::now();
        // Two limits: nothing in the run's first second, then at least 200 ms between lines, so
        // five a second at the most.
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
            return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - sheetStart_).count();
        // Avoids dividing by zero when no time has passed on the clock since the sheet began.
        const double pace = seconds > 0 ? static_cast<double>(rows) / seconds : 0;
        // The name is cut to 60 bytes and snprintf stops at the buffer's end, so a long path
        // cannot overrun it.
        char line[160];
        // A share needs a total: 50 of 200 bytes gives 25 %. With size 0 the count of rows stands
        // in its place, which also keeps the division away from zero.
        if (size_ > 0)
            std::snprintf(line, sizeof line, "%.60s: %3.0f %% leído, %s filas/s", name_.c_str(),
                          100.0 * static_cast<double>(bytes) / static_cast<double>(size_),
                          kovsheets::groupedCount(static_cast<std::uint64_t>(pace)).c_str());
        else
            std::snprintf(line, sizeof line, "%.60s: %s filas, %s filas/s", name_.c_str(),
                          kovsheets::groupedCount(rows).c_str(),
                          kovsheets::groupedCount(static_cast<std::uint64_t>(pace)).c_str());
        show(line);
    }

    void clear()
    {
        // Writes nothing unless a line is showing, so callers can clear before any message without
        // checking first.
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
        // Keeps the widest line since the last clear. After one of 50 columns and one of 44 it is
        // still 50, so the next overwrite is told of the full width that may need covering.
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
    // POSIX isatty() gives exactly 1 for a terminal; the Windows call promises just a nonzero
    // value, hence the two tests.
    return isatty(fd) == 1;
#endif
}

// The output: standard output, or a temporary file that takes the place of --salida's only
// when the run finishes.
class Output
{
public:
    // False, said, when the file cannot be made.
    bool open(const OutputTarget &target)
    {
        if (!target.file) {
            fd_ = STDOUT_FILENO;
            name_ = "la salida estándar";
            return true;
        }
        name_ = *target.file;
        if (!file_.open(*target.file)) {
            // Saved before the calls and string building below, which could change errno.
            const int error = errno;
            if (const std::optional<std::string> &folder = file_.folderRefused())
                message(name_ + ": no se puede escribir: "
                        + (*folder == "." ? std::string("la carpeta actual")
                                          : "la carpeta «" + *folder + "»")
                        + " no deja crear archivos (" + systemErrorText(error) + ")");
            else
                message(name_ + ": no se puede escribir: " + systemErrorText(error));
            return false;
        }
        fd_ = file_.fd();
        return true;
    }
    int fd() const { return fd_; }

    // The written output sent on and, for a file, put in the target's place; the run's status,
    // or 2 when that fails. A run that ends with 2 leaves the target as it was.
    int finish(kovsheets::SheetOutput &sheets, const FileSink &sink, int status)
    {
        // Flushing can itself cause the first write error, so the sink is asked for its error only
        // afterwards.
        bool ok = sheets.flush();
        int error = sink.error();
        if (fd_ != STDOUT_FILENO) {
            // Checked before the commit: a run with an unusable sheet must not replace the target,
            // even if other sheets were written in full.
            if (status == exitUsage) {
                file_.discard();
                return status;
            }
            // Commits only after a good flush, so incomplete results do not take the target's
            // place. A failed commit sets its own errno, which is then the one to report.
            if (ok && !file_.commit()) {
                ok = false;
                error = errno;
            }
        }
        if (!ok && error == EPIPE && (fd_ == STDOUT_FILENO || file_.direct())) {
            // The reader stopped early (`kovcalc x.csv | head`), as a reader may: nothing to say.
            readerStopped_ = true;
            return status;
        }
        // A failed output overrides the run's own status: a run that would have ended with 0 or 1
        // ends with 2.
        if (!ok) {
            message(name_ + ": no se puede escribir: " + systemErrorText(error));
            return exitUsage;
        }
        return status;
    }
    // The pipe the output went into was closed by its reader before the end.
    bool readerStopped() const { return readerStopped_; }

private:
    int fd_ = -1;
    std::string name_; // for messages
    ReplacementFile file_;
    bool readerStopped_ = false;
};

std::string summaryLine(const kovsheets::SheetSummary &total)
{
    // Blank rows and rows without a result are counted apart, so both are taken off: 10 rows with
    // 1 blank and 2 without a result leave 7 computed.
    const std::uint64_t computed = total.rows - total.blankRows - total.rowsWithoutResult;
    std::string line
        = kovsheets::groupedCount(total.rows)
          + (total.rows == 1 ? " fila leída: " : " filas leídas: ") + kovsheets::groupedCount(computed)
          + " con resultado (" + kovsheets::groupedCount(total.dangerous)
          + (total.dangerous == 1 ? " levantamiento peligroso), " : " levantamientos peligrosos), ")
          + kovsheets::groupedCount(total.rowsWithoutResult) + " sin resultado";
    if (total.blankRows > 0)
        line += ", " + kovsheets::groupedCount(total.blankRows)
                + (total.blankRows == 1 ? " vacía" : " vacías");
    return line;
}

// The one case as a sheet of one row, so that it comes out as a sheet's rows do.
std::string caseAsSheet(const kovsheets::RowTexts &texts, char separator)
{
    // The header takes its names from inputColumns and the texts follow in the same order, so each
    // value lands under its own column. The writer is flushed before the bytes are returned, so
    // that nothing it still holds is lost.
    kovsheets::StringSink sheet;
    kovsheets::CsvWriter writer(sheet, separator, false);
    for (const kovsheets::InputColumn &column : inputColumns)
        writer.cell(column.name);
    writer.endRecord();
    for (const std::string_view text : texts)
        writer.cell(text);
    writer.endRecord();
    writer.flush();
    return sheet.bytes;
}

// Works the row out directly, without going through a sheet; the notes therefore always use a
// point as their decimal mark.
std::string caseAsText(const kovsheets::RowTexts &texts)
{
    kovsheets::RowOutcome outcome;
    kovsheets::evaluateRow(texts, '.', outcome);
    const kovsheets::ResultTexts results(outcome);
    std::string text = "Fuerza de compresión L5/S1: " + results.force + " "
                       + std::string(kovcore::unitSymbol(kovcore::ForceUnit::KilogramForce)) + " ("
                       + std::string(results.newtons) + " "
                       + std::string(kovcore::unitSymbol(kovcore::ForceUnit::Newton)) + ")\n";
    text += std::string(results.verdict) + "\n";
    text += kovcore::heaviestSafeLine(outcome.heaviestSafeHundredths) + "\n";
    if (!outcome.notes.empty())
        text += "Valores ajustados: " + outcome.notes + "\n";
    return text;
}

} // namespace

// Returns the status as well as printing, so a caller can end with `return usageError(...)`.
int usageError(const std::string &text)
{
    message(text);
    message("pruebe «kovcalc --help» para ver cómo se usa.");
    return exitUsage;
}

int runOneCase(const kovsheets::RowTexts &texts, CaseFormat format, std::optional<char> separator,
               std::optional<char> decimalMark, const OutputTarget &target)
{
    // Opened before any calculation, so an output that cannot be written ends the run at once.
    Output output;
    if (!output.open(target))
        return exitUsage;
    FileSink sink(output.fd());
    kovsheets::SheetOutput out(sink, format == CaseFormat::Json ? kovsheets::OutputFormat::Json
                                                                : kovsheets::OutputFormat::Csv);
    if (format == CaseFormat::Text) {
        // The text goes through the same writer as the sheets do, so finish() flushes it and
        // reports errors alike for the three formats.
        out.writer().raw(caseAsText(texts));
    } else {
        // One separator both writes the in-memory sheet and reads it back. Setting it explicitly
        // leaves nothing to detect from the header.
        const char sheetSeparator = separator.value_or(',');
        kovsheets::MemorySource source(caseAsSheet(texts, sheetSeparator));
        kovsheets::SheetSettings settings;
        settings.separator = sheetSeparator;
        settings.decimalMark = decimalMark.value_or('.');
        settings.report = [](const std::string &text) { message(text); };
        kovsheets::runSheet(source, "(un caso)", out, settings);
    }
    return output.finish(out, sink, exitAllComputed);
}

int runSheets(std::vector<std::string> files, const OutputTarget &target,
              kovsheets::SheetSettings settings, kovsheets::OutputFormat format, bool summary,
              bool quiet)
{
    if (files.empty()) {
        // At a terminal, reading would just wait for typing, so this is a usage error; with a pipe
        // or a redirected file, standard input is taken as the one sheet.
        if (isTerminal(STDIN_FILENO))
            return usageError("faltan los seis valores (--peso ... --angantbrazo) o una hoja "
                              "(ARCHIVO.csv, o «-» o una tubería para la entrada estándar)");
        files.emplace_back("-");
    }

    // Writing into a file that is also read would read its own output without end.
    const std::optional<FileIdentity> outputIdentity
        = target.file ? diskFileIdentity(*target.file) : diskFileIdentity(STDOUT_FILENO);
    // Compares file identities, not names, so another path to the same file is noticed too. Where
    // the output has no identity there is nothing to compare. All inputs are checked before the
    // output is opened.
    if (outputIdentity)
        for (const std::string &file : files) {
            const bool standardInput = file == "-";
            const std::optional<FileIdentity> input
                = standardInput ? diskFileIdentity(STDIN_FILENO) : diskFileIdentity(file);
            if (input && *input == *outputIdentity) {
                message((standardInput ? std::string(standardInputName) : file)
                        + ": la salida es también una entrada");
                return exitUsage;
            }
        }

    Output output;
    if (!output.open(target))
        return exitUsage;
    const bool errorsOnTerminal = isTerminal(STDERR_FILENO);
    // Shown only when errors go to a terminal and results do not; otherwise the rewritten line
    // would mix with the rows on screen.
    Progress progress(errorsOnTerminal && !isTerminal(output.fd()));
    FileSink sink(output.fd());
    kovsheets::SheetOutput out(sink, format);
    // Both callbacks hold a reference to the local progress object and replace whatever the caller
    // had set.
    settings.progress
        = [&progress](std::uint64_t bytes, std::uint64_t rows) { progress.update(bytes, rows); };
    settings.report = [&progress](const std::string &text) {
        // Wiped first, or the message would be printed onto the end of the progress line.
        progress.clear();
        message(text);
    };

    // The status only gets worse as sheets are read: from 0 to 1 or 2, and from 1 to 2.
    int status = exitAllComputed;
    // A file that cannot be a sheet: said, and the run goes on with the next one.
    const auto refuse = [&](const std::string &text) {
        progress.clear();
        message(text);
        status = exitUsage;
    };
    kovsheets::SheetSummary total;
    for (const std::string &file : files) {
        const bool standardInput = file == "-";
        const std::string name = standardInput ? standardInputName : file;
        const int fd = standardInput ? STDIN_FILENO : openForReading(file);
        if (fd < 0) {
            refuse(errno == EISDIR ? name + ": es una carpeta, no una hoja"
                                   : name + ": no se puede abrir: "
                                         + systemErrorText(errno));
            continue;
        }
        struct stat info
        {
        };
        // Opening a folder for reading succeeds on some systems, so the open descriptor is checked
        // as well as the EISDIR error above.
        const bool known = ::fstat(fd, &info) == 0;
        if (known && S_ISDIR(info.st_mode)) {
            refuse(name + ": es una carpeta, no una hoja");
            ::close(fd);
            continue;
        }
        // Only a regular file's st_size tells how much there is to read; for anything else 0
        // selects the row count in the progress line.
        const bool regular = known && S_ISREG(info.st_mode);
        progress.begin(name, regular ? static_cast<std::uint64_t>(info.st_size) : 0);
        FileSource source(fd);
        const kovsheets::SheetSummary sheet = kovsheets::runSheet(source, name, out, settings);
        // Standard input was not opened here, so it is left open.
        if (!standardInput)
            ::close(fd);
        total.rows += sheet.rows;
        total.blankRows += sheet.blankRows;
        total.rowsWithoutResult += sheet.rowsWithoutResult;
        total.dangerous += sheet.dangerous;
        total.fromKeypoints = total.fromKeypoints || sheet.fromKeypoints;
        // An empty peakAt means the sheet has no peak to offer. The first peak found is taken
        // whatever its force, and later ones must be strictly greater, so on a tie the earlier
        // sheet keeps its place.
        if (!sheet.peakAt.empty() && (total.peakAt.empty() || sheet.peakForce > total.peakForce)) {
            total.peakAt = sheet.peakAt;
            total.peakForce = sheet.peakForce;
        }
        // An unusable sheet always sets 2. Rows without a result set 1 only while the status is
        // still 0, so a 2 from an earlier sheet is not lowered.
        if (sheet.status == kovsheets::SheetSummary::Status::Unusable)
            status = exitUsage;
        else if (sheet.status == kovsheets::SheetSummary::Status::SomeNotComputed
                 && status == exitAllComputed)
            status = exitSomeNotComputed;
        // Once the output has failed, reading further sheets is useless; finish() below decides
        // whether to report it.
        if (out.writer().failed())
            break;
    }
    // Cleared before finish(), which may print a message of its own.
    progress.clear();
    const int finished = output.finish(out, sink, status);
    if (finished != status || output.readerStopped())
        return finished; // the output could not be written, or not all read: no summary
    // An explicit `summary` wins over `quiet`, which silences only the line shown by default at a
    // terminal.
    if (summary || (errorsOnTerminal && !quiet)) {
        message(summaryLine(total));
        // Frame by frame, the one that loads the disc most is what is looked for.
        if (total.fromKeypoints && !total.peakAt.empty())
            message("la fuerza mayor, " + kovcore::resultText(total.peakForce)
                    + " kg, en " + total.peakAt);
    }
    return status;
}

} // namespace kovcli
