// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/report_page.hpp"

#include "entry/fields.hpp"
#include "model/case_text.hpp"
#include "model/criterion.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace kovcore {

namespace {

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string wholeNumber(double value)
{
    return fixed(std::round(value), 0);
}

std::string signedText(double value, int decimals)
{
    std::string text = fixed(value, decimals);
    if (value > 0 || (value == 0 && text[0] != '-'))
        text.insert(text.begin(), '+');
    return text;
}

// What the values table says of a field the user did not have kept as typed.
std::string valueNote(const FieldEntry &entry)
{
    if (!entry.committed)
        return "Sin visitar: el cálculo usa 0";
    return commitNote(entry);
}

std::string usedText(const FieldEntry &entry)
{
    return entry.committed ? entry.shown : std::string("0");
}

std::string typedText(const FieldEntry &entry)
{
    if (!entry.committed)
        return "—";
    return entry.outcome == CommitOutcome::Kept ? entry.shown : quoted(entry.typed);
}

std::string heaviestText(const std::optional<int> &hundredths)
{
    return hundredths ? hundredthsText(*hundredths) + " kg" : std::string("ninguno");
}

std::string criterionLimit(const Criterion &c)
{
    return fixed(c.limit, 0) + (c.unit == ForceUnit::Newton ? " N" : " kgf");
}

std::string inCriterionUnit(const Criterion &c, double r)
{
    return c.unit == ForceUnit::Newton ? wholeNumber(c.inUnit(r)) + " N" : forceFigure(r) + " kgf";
}

// A force difference (not negative) in the criterion's unit, and the same in the other unit.
std::string amountInUnit(const Criterion &c, double amount)
{
    return c.unit == ForceUnit::Newton ? wholeNumber(amount) + " N" : fixed(amount, 2) + " kgf";
}
std::string amountInOtherUnit(const Criterion &c, double amount)
{
    return c.unit == ForceUnit::Newton ? fixed(amount / standardGravity, 2) + " kgf"
                                       : wholeNumber(amount * standardGravity) + " N";
}

std::string limitInBothUnits(const Criterion &c)
{
    return criterionLimit(c) + " (" + amountInOtherUnit(c, c.limit) + ")";
}

std::string criterionVerdict(const Criterion &c, double r)
{
    const double margin = c.margin(r);
    const std::string by = amountInUnit(c, std::fabs(margin));
    return inCriterionUnit(c, r) + (c.isSafe(r) ? ", " + by + " por debajo" : ", supera en " + by);
}

} // namespace

ReportCase caseFromTexts(const CaseDetails &details,
                         const std::array<std::string, fieldCount> &texts)
{
    ReportCase c{details, {}, {}};
    for (const FieldRule &rule : fieldRules) {
        const std::string &text = texts[indexOf(rule.field)];
        if (rule.usedByModel || !text.empty())
            commitEntry(rule.field, text, c.inputs, c.entries);
    }
    return c;
}

std::string forceChange(double before, double after)
{
    const double newtons = (after - before) * standardGravity;
    std::string change = signedText(std::round(newtons), 0) + " N";
    if (before != 0)
        change += " (" + signedText((after - before) / before * 100, 1) + " %)";
    return change;
}

std::string footerText(std::string_view version, int page, int pages)
{
    return "kov " + std::string(version) + " — página " + std::to_string(page) + " de "
           + std::to_string(pages);
}

ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions)
{
    return reportPage(current, versions,
                      versions.empty() ? std::nullopt : std::optional(versions.size() - 1));
}

ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions,
                      std::optional<std::size_t> shown)
{
    const Assessment a = assess(current.inputs);
    const CaseDetails &d = current.details;
    ReportPage page;
    page.title = "Evaluación de la compresión del disco L5/S1";
    page.date = d.date;
    for (const DetailRule &rule : detailRules) {
        LabelledText item{std::string(rule.label), d.*rule.member};
        switch (rule.place) {
        case DetailPlace::HeaderLeft:
            page.detailsLeft.push_back(std::move(item));
            break;
        case DetailPlace::HeaderRight:
            page.detailsRight.push_back(std::move(item));
            break;
        case DetailPlace::Paragraph:
            page.detailParagraphs.push_back(std::move(item));
            break;
        }
    }

    page.figure = postureFigure(current.inputs);
    const auto angle = [](double degrees) { return forceFigure(degrees) + "°"; };
    page.trunkLabel = "Tronco " + angle(page.figure.trunkAngle);
    page.armLabel = "Brazo " + angle(page.figure.armAngle);
    page.forearmLabel = "Antebrazo " + angle(page.figure.forearmAngle);
    page.objectLabel = forceFigure(committedValue(current.inputs, Field::ObjectWeight)) + " kg";

    page.valueHeadings = {"Valor", "Escrito", "Usado", "Nota"};
    for (const FieldRule &rule : fieldRules) {
        const FieldEntry &entry = current.entries[indexOf(rule.field)];
        page.values.push_back(
            {std::string(rule.shortName) + " (" + std::string(rule.unitSymbol) + ")",
             typedText(entry), usedText(entry), valueNote(entry)});
    }

    page.force = forceFigure(a.force) + " kgf";
    page.newtons = std::to_string(a.newtons) + " N";
    const Verdict verdict = verdictFor(a.force);
    page.verdict = std::string(verdict.text);
    page.verdictColour = {verdict.red, verdict.green, verdict.blue};
    const double margin = verdictCriterion.margin(a.force);
    const std::string limit = criterionLimit(verdictCriterion);
    page.margin = verdictCriterion.isSafe(a.force)
                      ? "Margen hasta " + limit + ": " + amountInUnit(verdictCriterion, margin)
                            + " por debajo (" + amountInOtherUnit(verdictCriterion, margin) + ")"
                      : "Supera los " + limit + " en " + amountInUnit(verdictCriterion, -margin)
                            + " (" + amountInOtherUnit(verdictCriterion, -margin) + ")";
    page.heaviest = a.heaviestSafeHundredths
                        ? "Objeto más pesado seguro en esta postura: "
                              + heaviestText(a.heaviestSafeHundredths)
                        : "En esta postura ningún objeto es seguro, ni siquiera de 1 kg";
    page.result = resultReportText(a, current.entries);

    page.criterionHeadings = {"Criterio", "Límite", "Fuente", "Este caso"};
    for (const Criterion &c : reportedCriteria)
        page.criteria.push_back({std::string(c.name), criterionLimit(c), std::string(c.source),
                                 criterionVerdict(c, a.force), c.isSafe(a.force)});
    const double verdictNewtons = verdictCriterion.unit == ForceUnit::Newton
                                      ? verdictCriterion.limit
                                      : verdictCriterion.limit * standardGravity;
    const char *comparison = verdictNewtons < nioshActionLimit.limit    ? "es más estricto que"
                             : verdictNewtons == nioshActionLimit.limit ? "coincide con"
                                                                        : "es menos estricto que";
    page.stricter = "El criterio de kov, " + limitInBothUnits(verdictCriterion) + ", " + comparison
                    + " el límite de acción de NIOSH (" + criterionLimit(nioshActionLimit) + ").";

    const bool compared = versions.size() > (shown ? 1u : 0u);
    if (compared) {
        page.versionsTitle = "Versiones de la tarea";
        // Each column's heading beside what its cell says of a version: number, date, the value
        // each field used, force, verdict, heaviest safe object, and the change in force.
        struct Version
        {
            std::size_t number;
            const ReportCase &version;
            const Assessment &assessment;
            std::optional<double> forceBefore;
        };
        using Width = TableColumn::Width;
        struct Column
        {
            TableColumn heading;
            std::function<std::string(const Version &)> cell;
        };
        std::vector<Column> columns{
            {{"Versión", Width::Fixed, 12},
             [](const Version &v) { return std::to_string(v.number); }},
            {{"Fecha", Width::Fixed, 17}, [](const Version &v) { return v.version.details.date; }},
        };
        for (const FieldRule &rule : fieldRules)
            columns.push_back({{std::string(rule.columnHeading), Width::OfHeading, 11},
                               [field = rule.field](const Version &v) {
                                   return usedText(v.version.entries[indexOf(field)]);
                               }});
        columns.push_back({{"Fuerza", Width::Fixed, 17}, [](const Version &v) {
                               return forceFigure(v.assessment.force) + " kgf";
                           }});
        columns.push_back({{"Conclusión", Width::Fixed, 16}, [](const Version &v) {
                               return std::string(verdictCriterion.isSafe(v.assessment.force)
                                                      ? "seguro"
                                                      : "peligroso");
                           }});
        columns.push_back({{"Objeto máx.", Width::Fixed, 17}, [](const Version &v) {
                               return heaviestText(v.assessment.heaviestSafeHundredths);
                           }});
        columns.push_back({{"Cambio", Width::Rest}, [](const Version &v) {
                               return v.forceBefore
                                          ? forceChange(*v.forceBefore, v.assessment.force)
                                          : std::string("—");
                           }});
        for (const Column &column : columns)
            page.versionColumns.push_back(column.heading);

        // At most `listed` of them: the latest, or from the one shown on when it is older.
        constexpr std::size_t listed = 8;
        std::size_t first = versions.size() > listed ? versions.size() - listed : 0;
        if (shown && *shown < first)
            first = *shown;
        const std::size_t end = std::min(versions.size(), first + listed);
        std::optional<double> before;
        for (std::size_t i = 0; i < end; ++i) {
            const Assessment va = assess(versions[i].inputs);
            if (i >= first) {
                const Version v{i + 1, versions[i], va, before};
                std::vector<std::string> row;
                for (const Column &column : columns)
                    row.push_back(column.cell(v));
                page.versions.push_back(std::move(row));
            }
            before = va.force;
        }
        if (shown)
            page.versionsNote = "Este informe es la versión " + std::to_string(*shown + 1) + " de "
                                + std::to_string(versions.size()) + ".";
        else
            page.versionsNote = "El caso de este informe no está guardado en la hoja: no es "
                                "ninguna de estas versiones.";
        if (end - first < versions.size()) {
            page.versionsNote += end == versions.size()
                                     ? " Se muestran las " + std::to_string(listed) + " últimas de "
                                           + std::to_string(versions.size()) + " versiones."
                                     : " Se muestran las versiones " + std::to_string(first + 1)
                                           + " a " + std::to_string(end) + " de "
                                           + std::to_string(versions.size()) + ".";
        }
    }

    page.methodTitle = "Método y límites";
    page.method
        = "Modelo biomecánico estático y bidimensional, en el plano sagital: la fuerza de "
          "compresión en el disco L5/S1 se calcula a partir del peso y la estatura de la "
          "persona, el peso del objeto sostenido en las manos y los ángulos del tronco, el brazo "
          "y el antebrazo, con las longitudes de los segmentos como fracciones de la estatura. "
          "No tiene en cuenta la frecuencia ni la duración de la tarea, la distancia recorrida, "
          "los giros, el agarre ni los demás factores de la manipulación manual de cargas: es "
          "una evaluación específica complementaria, no una evaluación completa del riesgo.";
    page.signature = "Firma del evaluador";
    if (!d.evaluator.empty())
        page.signature += ": " + d.evaluator;
    return page;
}

std::string plainText(const ReportPage &page)
{
    std::string text = page.title + "\n\n";
    const auto details = [&](const std::vector<LabelledText> &list) {
        for (const LabelledText &item : list)
            text += item.label + ": " + item.text + "\n";
    };
    details(page.detailsLeft);
    details(page.detailsRight);

    text += "\nValores\n";
    for (const ReportPage::ValueRow &row : page.values) {
        text += row.name + ": escrito " + row.typed + ", usado " + row.used;
        if (!row.note.empty())
            text += " (" + row.note + ")";
        text += "\n";
    }

    text += "\nResultado\n" + page.force + " (" + page.newtons + ")\n" + page.verdict + "\n"
            + page.margin + "\n" + page.heaviest + "\n" + page.result + "\n";

    text += "\nCriterios\n";
    for (const ReportPage::CriterionRow &row : page.criteria)
        text += row.name + ": " + row.limit + " — " + row.thisCase + ". Fuente: " + row.source
                + "\n";
    text += page.stricter + "\n";

    if (!page.versions.empty()) {
        text += "\n" + page.versionsTitle + "\n";
        for (const std::vector<std::string> &row : page.versions) {
            for (std::size_t i = 0; i < row.size(); ++i)
                text += (i ? "; " : "") + page.versionColumns[i].heading + " " + row[i];
            text += "\n";
        }
        if (!page.versionsNote.empty())
            text += page.versionsNote + "\n";
    }

    text += "\n" + page.methodTitle + "\n" + page.method + "\n";
    for (const LabelledText &item : page.detailParagraphs)
        if (!item.text.empty())
            text += "\n" + item.label + "\n" + item.text + "\n";
    return text;
}

SummaryPage summaryPage(std::string_view sheetName, std::span<const TaskSummary> tasks,
                        std::span<const RowProblem> problems)
{
    SummaryPage page;
    page.title = "Evaluación de la compresión del disco L5/S1: tareas de la hoja";
    page.subtitle = std::string(sheetName) + ", de la fuerza mayor a la menor";
    page.headings = {"Tarea",
                     "Versiones",
                     "Fuerza",
                     "Conclusión",
                     "Margen hasta " + criterionLimit(verdictCriterion),
                     "Objeto máx. seguro"};
    for (const TaskSummary &t : tasks) {
        const double margin = verdictCriterion.margin(t.force);
        page.rows.push_back(
            {t.task, std::to_string(t.versions), forceFigure(t.force) + " kgf",
             verdictCriterion.isSafe(t.force) ? "seguro" : "peligroso",
             (margin < 0 ? "-" : "+") + amountInUnit(verdictCriterion, std::fabs(margin)),
             heaviestText(t.heaviestSafeHundredths)});
        page.rowSafe.push_back(verdictCriterion.isSafe(t.force));
    }
    if (!problems.empty()) {
        page.problemsTitle = "Filas sin resultado";
        for (const RowProblem &p : problems)
            page.problems.push_back(p.where + ": " + p.reason);
    }
    return page;
}

} // namespace kovcore
