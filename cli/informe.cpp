// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc --informe: the report of whole sheets, drawn by the form's own report routine. A
// program of its own, which kovcalc runs only for --informe, so that kovcalc itself stays free
// of Qt and as quick to start. A first page (or more) lists every task, the heaviest force first,
// and the rows without a result with their reasons; then each task has a page with its
// versions, the rows of the sheets that share its `tarea`, in sheet order.
//
//     kovcalc-informe SALIDA.pdf HOJA.csv...
#include "case/rows.hpp"
#include "cli/platform.hpp"
#include "model/assessment.hpp"
#include "model/report_page.hpp"
#include "report/report.hpp"
#include "sheets/cases.hpp"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// A sheet read in pieces from its open file, so that it is never held whole.
class FileSource : public kovsheets::ByteSource
{
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        for (;;) {
#ifdef _WIN32
            const auto got = ::_read(fd_, buffer, static_cast<unsigned>(size));
#else
            const auto got = ::read(fd_, buffer, size);
#endif
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int fd_;
};

// The PDF's bytes into the temporary file that takes the report's place once it is whole,
// gathered into pieces of 64 KiB (the PDF writer hands them on a few bytes at a time); the
// reason of a write that fails is kept.
class DescriptorDevice : public QIODevice
{
public:
    explicit DescriptorDevice(int fd) : fd_(fd)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    // What is still gathered written out; false when any write failed, the reason in error().
    bool finish() { return sendOn(); }
    int error() const { return error_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (error_ != 0)
            return -1;
        gathered_.append(data, static_cast<std::size_t>(size));
        if (gathered_.size() >= gatherBytes && !sendOn())
            return -1;
        return size;
    }

private:
    static constexpr std::size_t gatherBytes = 64 * 1024;

    bool sendOn()
    {
        const char *data = gathered_.data();
        for (std::size_t left = gathered_.size(); left > 0 && error_ == 0;) {
#ifdef _WIN32
            const auto put = ::_write(fd_, data, static_cast<unsigned>(left));
#else
            const auto put = ::write(fd_, data, left);
#endif
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                error_ = put < 0 ? errno : ENOSPC;
                break;
            }
            data += put;
            left -= static_cast<std::size_t>(put);
        }
        gathered_.clear();
        return error_ == 0;
    }

    int fd_;
    int error_ = 0;
    std::string gathered_;
};

void closeFile(int fd)
{
#ifdef _WIN32
    ::_close(fd);
#else
    ::close(fd);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt's own warnings (no runtime folder, fonts) are not kovcalc's messages.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            kovcli::message(message.toStdString());
    });
#ifndef Q_OS_WIN
    // A report needs no screen: fonts and the PDF writer work without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Binary standard streams and UTF-8 console output, as kovcalc's own: its messages reach
    // a pipe as the same bytes as on Linux.
    kovcli::prepareStandardStreams(argc, argv);
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    // Who and when, as kovcalc's options gave them, before the file names.
    kovcore::SheetWho who;
    for (const auto &[option, member] :
         {std::pair{QStringLiteral("--empresa="), &kovcore::CaseDetails::company},
          std::pair{QStringLiteral("--evaluador="), &kovcore::CaseDetails::evaluator},
          std::pair{QStringLiteral("--fecha="), &kovcore::CaseDetails::date}})
        if (arguments.size() > 1 && arguments[1].startsWith(option))
            who.give(member, arguments.takeAt(1).mid(option.size()).toStdString());
    if (arguments.size() < 3) {
        kovcli::message("uso: kovcalc --informe SALIDA.pdf HOJA.csv...");
        return 2;
    }
    const QString output = arguments[1];
    const std::string outputName = output.toStdString();
    // The report's file is made first, so that a place it cannot go is said before the sheets
    // are read; it replaces the old one only when whole, and a signal removes it.
    kovcli::ReplacementFile pdf;
    if (!pdf.open(outputName)) {
        kovcli::message(outputName + ": no se puede escribir: " + kovcli::systemErrorText(errno)
                        + "; no se ha escrito nada");
        return 2;
    }

    kovcase::SheetTasks sheetTasks;
    std::vector<kovcore::RowProblem> problems;
    std::uint64_t rowsRead = 0;
    QStringList sheetNames;
    for (qsizetype s = 2; s < arguments.size(); ++s) {
        const QString path = arguments[s];
        int fd = kovcli::openForReading(path.toStdString());
        if (struct stat info{}; fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            closeFile(fd);
            fd = -1;
            errno = EISDIR;
        }
        if (fd < 0) {
            kovcli::message(path.toStdString()
                            + (errno == EISDIR ? std::string(": es una carpeta, no una hoja")
                                               : ": no se puede abrir: "
                                                     + kovcli::systemErrorText(errno)));
            return 2;
        }
        const std::string name = QFileInfo(path).fileName().toStdString();
        sheetNames << QFileInfo(path).fileName();
        FileSource source(fd);
        kovsheets::CaseSheet sheet;
        const kovcore::Expected<void> read
            = kovsheets::forEachCaseRow(source, name, sheet, [&](kovsheets::CaseRow &row) {
                  ++rowsRead;
                  const auto column = [&](std::string kovcore::CaseDetails::*member) {
                      return row.cell(kovcore::detailRuleOf(member).column);
                  };
                  who.addRow(column(&kovcore::CaseDetails::company),
                             column(&kovcore::CaseDetails::evaluator),
                             column(&kovcore::CaseDetails::date));
                  const std::string where = name + ":" + std::to_string(row.row);
                  if (!row.outcome.computed) {
                      problems.push_back({where, row.outcome.notes});
                      return;
                  }
                  sheetTasks.add(row, where);
              });
        closeFile(fd);
        if (!read) {
            kovcli::message(read.error());
            return 2;
        }
    }
    std::vector<kovcase::SheetTasks::Task> tasks = sheetTasks.release();
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto &a, const auto &b) {
        return a.summary.force > b.summary.force;
    });
    std::vector<kovcore::TaskSummary> summaries;
    summaries.reserve(tasks.size());
    for (const kovcase::SheetTasks::Task &task : tasks)
        summaries.push_back(task.summary);

    // The task list's pages hold a fixed number of lines, tasks first, then the problems.
    const std::size_t lines = summaries.size() + problems.size();
    const auto perPage = static_cast<std::size_t>(kovreport::summaryRowsPerPage);
    const int listPages
        = static_cast<int>(std::max<std::size_t>(1, (lines + perPage - 1) / perPage));
    const std::string version = kovreport::programVersion().toStdString();
    const std::string sheetsNamed = sheetNames.join(QStringLiteral(", ")).toStdString();

    // One task's page, its cases worked out again from their texts just for it.
    const auto taskPage = [](const kovcase::SheetTasks::Task &task) {
        const std::vector<kovcore::ReportCase> versions = kovcase::SheetTasks::versionsOf(task);
        kovcore::ReportPage page = kovcore::reportPage(versions.back(), versions, versions.size() - 1);
        kovcore::attachPhoto(page, task.photo);
        return page;
    };

    const std::vector<kovcore::LabelledText> byWhom = who.details();
    const auto paint = [&](QPagedPaintDevice &device, QPainter &painter, const QRectF &paper) {
        // A task's text may take more than a page: every page is counted before the first
        // footer says how many there are.
        int pages = listPages;
        for (const kovcase::SheetTasks::Task &task : tasks)
            pages += kovreport::casePageCount(painter, paper, taskPage(task));
        const auto footer = [&](int page) {
            return QString::fromStdString(kovcore::footerText(version, page, pages));
        };
        for (int index = 0; index < listPages; ++index) {
            if (index > 0)
                device.newPage();
            const std::size_t first = static_cast<std::size_t>(index) * perPage;
            const std::size_t last = std::min(lines, first + perPage);
            const std::size_t taskEnd = std::min(last, summaries.size());
            const std::span<const kovcore::TaskSummary> shownTasks
                = first < taskEnd ? std::span(summaries).subspan(first, taskEnd - first)
                                  : std::span<const kovcore::TaskSummary>();
            const std::size_t problemFirst = std::max(first, summaries.size()) - summaries.size();
            const std::size_t problemLast = last > summaries.size() ? last - summaries.size() : 0;
            const std::span<const kovcore::RowProblem> shownProblems
                = problemFirst < problemLast
                      ? std::span(problems).subspan(problemFirst, problemLast - problemFirst)
                      : std::span<const kovcore::RowProblem>();
            kovreport::paintSummaryPage(
                painter, paper,
                kovcore::summaryPage(sheetsNamed, shownTasks, shownProblems, byWhom),
                footer(index + 1));
        }
        int page = listPages;
        for (const kovcase::SheetTasks::Task &task : tasks) {
            const kovreport::CasePages casePages(painter, paper, taskPage(task));
            for (int i = 0; i < casePages.count(); ++i) {
                device.newPage();
                casePages.paint(i, footer(++page));
            }
        }
    };
    DescriptorDevice device(pdf.fd());
    const kovreport::Written written = kovreport::writePdfInto(
        device, QString::fromUtf8("Evaluación L5/S1: ") + sheetNames.join(u", "), paint);
    if (!written || !device.finish() || !pdf.commit()) {
        const int error = device.error() != 0 ? device.error() : errno;
        kovcli::message(outputName + ": "
                        + (!written && device.error() == 0 ? written.error().toStdString()
                                                          : "no se puede escribir: "
                                                                + kovcli::systemErrorText(error))
                        + "; no se ha escrito nada");
        return 2;
    }
    if (!problems.empty())
        kovcli::message(outputName + ": " + kovsheets::groupedCount(rowsRead)
                        + (rowsRead == 1 ? " fila leída, " : " filas leídas, ")
                        + kovsheets::groupedCount(problems.size())
                        + " sin resultado; el informe dice por qué, en la lista de las tareas (la "
                          "primera: "
                        + problems.front().where + ": " + problems.front().reason + ")");
    return problems.empty() ? 0 : 1;
}
