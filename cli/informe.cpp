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
#include "model/assessment.hpp"
#include "model/report_page.hpp"
#include "report/report.hpp"
#include "sheets/cases.hpp"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A file read in pieces, so that a sheet is never held whole.
class FileSource : public kovsheets::ByteSource
{
public:
    explicit FileSource(QFile &file) : file_(file) {}
    std::ptrdiff_t read(char *buffer, std::size_t size) override
    {
        return static_cast<std::ptrdiff_t>(file_.read(buffer, static_cast<qint64>(size)));
    }

private:
    QFile &file_;
};

void say(const QString &message)
{
    std::fprintf(stderr, "kovcalc: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt's own warnings (no runtime folder, fonts) are not kovcalc's messages.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            say(message);
    });
#ifndef Q_OS_WIN
    // A report needs no screen: fonts and the PDF writer work without one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        say(QStringLiteral("uso: kovcalc --informe SALIDA.pdf HOJA.csv..."));
        return 2;
    }
    const QString output = arguments[1];

    kovcase::SheetTasks sheetTasks;
    std::vector<kovcore::RowProblem> problems;
    QStringList sheetNames;
    for (qsizetype s = 2; s < arguments.size(); ++s) {
        const QString path = arguments[s];
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            say(QStringLiteral("%1: %2").arg(path, file.errorString()));
            return 2;
        }
        const std::string name = QFileInfo(path).fileName().toStdString();
        sheetNames << QFileInfo(path).fileName();
        std::string problem;
        FileSource source(file);
        kovsheets::CaseSheet sheet;
        const bool read
            = kovsheets::forEachCaseRow(source, name, problem, sheet, [&](kovsheets::CaseRow &row) {
                  const std::string where = name + ":" + std::to_string(row.row);
                  if (!row.outcome.computed) {
                      problems.push_back({where, row.outcome.notes});
                      return;
                  }
                  sheetTasks.add(row, where);
              });
        if (!read) {
            say(QString::fromStdString(problem));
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
    const int pages = listPages + static_cast<int>(tasks.size());
    const std::string version = kovreport::programVersion().toStdString();
    const std::string sheetsNamed = sheetNames.join(QStringLiteral(", ")).toStdString();

    const auto paintPage = [&](QPainter &painter, const QRectF &paper, int index) {
        const QString footer
            = QString::fromStdString(kovcore::footerText(version, index + 1, pages));
        if (index < listPages) {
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
                painter, paper, kovcore::summaryPage(sheetsNamed, shownTasks, shownProblems),
                footer);
            return;
        }
        // One task's page, its cases worked out again from their texts just for it.
        const std::vector<kovcore::ReportCase> versions
            = kovcase::SheetTasks::versionsOf(tasks[static_cast<std::size_t>(index - listPages)]);
        kovreport::paintCasePage(painter, paper, kovcore::reportPage(versions.back(), versions),
                                 footer);
    };
    if (const std::optional<QString> failed = kovreport::writePdf(
            output, QString::fromUtf8("Evaluación L5/S1: ") + sheetNames.join(u", "), pages,
            paintPage)) {
        say(QStringLiteral("%1: %2; no se ha escrito nada").arg(output, *failed));
        return 2;
    }
    return problems.empty() ? 0 : 1;
}
