// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "model/report_page.hpp"

#include "entry/fields.hpp"
#include "entry/number.hpp"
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

// The page is Spanish: every number on it takes the decimal comma, and one quantity keeps one
// precision wherever it stands (kgf with two decimals, newtons whole, per cent with one).
std::string figure(double value, int decimals)
{
    // snprintf writes at most 63 characters and the terminator, so a huge value is cut short
    // rather than run past the array.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // The sign is judged on the rounded text, not on the value: -0.004 with two decimals prints as
    // "-0.00", which holds nothing but '-', '0' and '.', and loses its sign, while -0.01 keeps it
    // for its 1.
    std::string out = text;
    if (out.starts_with('-') && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1); // no "-0,00"
    // Comes after the sign test, which looks for the point and would not know "-0,00" as a zero.
    for (char &c : out)
        if (c == '.')
            c = ',';
    return out;
}

std::string signedFigure(double value, int decimals)
{
    // The plus goes by the text that figure() returns, so a change that rounds to nothing reads
    // "+0" whichever side it came from: -0.2 without decimals prints "-0", becomes "0" and then
    // "+0".
    std::string text = figure(value, decimals);
    if (!text.starts_with('-'))
        text.insert(text.begin(), '+');
    return text;
}

// A force as the result box rounds it ("281.33", "281.3", "281."), with both decimals.
std::string kilogramsForce(double r)
{
    // Builds on forceFigure's own text instead of rounding the force again, so the page cannot
    // differ from the box in the last digit. The missing zeros are counted from the point: "281."
    // has 0 decimals and becomes "281,00", "281.3" has 1 and becomes "281,30".
    std::string text = forceFigure(r);
    const std::size_t point = text.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
    if (point == std::string::npos)
        text += ',';
    else
        text[point] = ',';
    // The subtraction is unsigned, so forceFigure must give two decimals at most; with three the
    // count would wrap to an enormous one.
    text.append(2 - decimals, '0');
    return text + " " + std::string(fullUnitSymbol(ForceUnit::KilogramForce));
}

std::string newtons(double n)
{
    // Rounded before printing because std::round takes halves away from zero, whereas printf
    // commonly takes an exact half to the even digit: 2.5 gives "3 N" here, not "2 N".
    return figure(std::round(n), 0) + " N";
}

// A number the user typed or a box shows, as typed but for the decimal mark; any other text as
// it stands.
std::string inPageMark(std::string text)
{
    // Without this test the points of a text that is not a number would turn into commas as well.
    if (!readNumber(text))
        return text;
    for (char &c : text)
        if (c == '.')
            c = ',';
    return text;
}

// The entry as the page writes it: its numbers in the page's mark, so that the notes built
// from it say them the same way.
FieldEntry inPageMark(FieldEntry entry)
{
    // The entry came by value, so the case keeps its texts as they were and this copy alone gets
    // the commas.
    entry.typed = inPageMark(std::move(entry.typed));
    entry.shown = inPageMark(std::move(entry.shown));
    return entry;
}

// What the values table says of a field the user did not have kept as typed.
std::string valueNote(const FieldEntry &entry)
{
    // A box never visited is answered here, before commitNote, which is then asked about committed
    // entries only.
    if (!entry.committed)
        return "Sin visitar: el cálculo usa 0";
    return commitNote(inPageMark(entry));
}

// The value used, in the page's mark.
std::string pageUsedText(const FieldEntry &entry)
{
    return inPageMark(usedText(entry));
}

// A dash stands for a box never visited. A text kept as typed appears as its box shows it, and one
// with any other outcome appears in quotes, so the reader can tell what was written from what the
// calculation used.
std::string typedText(const FieldEntry &entry)
{
    if (!entry.committed)
        return "—";
    const FieldEntry page = inPageMark(entry);
    return entry.outcome == CommitOutcome::Kept ? page.shown : quoted(page.typed);
}

std::string heaviestText(const std::optional<int> &hundredths)
{
    // Dividing by 100.0 rather than 100 keeps the decimals: 2345 gives "23,45 kg", where a whole
    // division would give 23.
    return hundredths ? figure(*hundredths / 100.0, 2) + " kg" : std::string("ninguno");
}

std::string criterionLimit(const Criterion &c)
{
    return c.unit == ForceUnit::Newton ? newtons(c.limit) : kilogramsForce(c.limit);
}

// The force r comes in kgf whatever the criterion's unit, while c.limit is already in that unit.
// That is why this converts through inUnit for newtons and criterionLimit converts nothing.
std::string inCriterionUnit(const Criterion &c, double r)
{
    return c.unit == ForceUnit::Newton ? newtons(c.inUnit(r)) : kilogramsForce(r);
}

// A force difference (not negative) in the criterion's unit, and the same in the other unit.
std::string amountInUnit(const Criterion &c, double amount)
{
    return c.unit == ForceUnit::Newton ? newtons(amount) : kilogramsForce(amount);
}
// The amount must be in the criterion's own unit; this crosses to the other by standardGravity,
// dividing for a newton criterion and multiplying for a kgf one. An amount of 281.33 kgf comes out
// as 2759 N.
std::string amountInOtherUnit(const Criterion &c, double amount)
{
    return c.unit == ForceUnit::Newton ? kilogramsForce(amount / standardGravity)
                                       : newtons(amount * standardGravity);
}

std::string limitInBothUnits(const Criterion &c)
{
    return criterionLimit(c) + " (" + amountInOtherUnit(c, c.limit) + ")";
}

// The margin is positive below the limit and negative above it, so its absolute value is printed
// and the words give the side. isSafe picks the words, which leaves a force exactly on the limit
// to the criterion's own rule. With a limit of 350 kgf, a force of 281.33 reads "281,33 kgf, 68,67
// kgf por debajo".
std::string criterionVerdict(const Criterion &c, double r)
{
    const double margin = c.margin(r);
    const std::string by = amountInUnit(c, std::fabs(margin));
    return inCriterionUnit(c, r) + (c.isSafe(r) ? ", " + by + " por debajo" : ", supera en " + by);
}

// Safe or dangerous by the verdict's threshold, unless boxes were counted as 0.
Standing standingOf(const ReportCase &c, double force)
{
    // Tested before the threshold, since a force worked out from zeros could fall under it and
    // pass as safe.
    if (countsZeros(c.entries))
        return Standing::Incomplete;
    return verdictCriterion.isSafe(force) ? Standing::Safe : Standing::Dangerous;
}

// A text's lines, without a last empty one.
std::vector<std::string> linesOf(const std::string &text)
{
    // Blank lines in the middle are kept as empty strings, because measureRows pairs the columns
    // by line number and dropping one would shift the rest. "a\r\n\nb\n" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Steps over the newline. After a last line without one this lands past the end, which
        // also ends the loop.
        from = end + 1;
    }
    return lines;
}

// The measures' table: row i holds line i of each column; a row whose cells are all blank is
// left out.
std::vector<std::vector<std::string>> measureRows(const std::vector<LabelledText> &columns)
{
    // The longest column sets the number of rows and the shorter ones are filled with empty cells,
    // so each row has one cell per column. Measures "A\nB" beside a priority "alta" give the rows
    // {A, alta} and {B, ""}.
    std::vector<std::vector<std::string>> lines;
    std::size_t rows = 0;
    for (const LabelledText &column : columns) {
        lines.push_back(linesOf(column.text));
        rows = std::max(rows, lines.back().size());
    }
    std::vector<std::vector<std::string>> table;
    for (std::size_t r = 0; r < rows; ++r) {
        std::vector<std::string> row;
        bool blank = true;
        for (const std::vector<std::string> &column : lines) {
            row.push_back(r < column.size() ? column[r] : std::string());
            // An empty cell also finds no other character, so the row stays blank until some cell
            // holds more than spaces and tabs.
            blank = blank && row.back().find_first_not_of(" \t") == std::string::npos;
        }
        if (!blank)
            table.push_back(std::move(row));
    }
    return table;
}

} // namespace

ReportCase caseFromTexts(const CaseDetails &details,
                         const std::array<std::string, fieldCount> &texts)
{
    ReportCase c{details, {}, {}};
    for (const FieldRule &rule : fieldRules) {
        // The texts are found by the field's index, not by the rule's place in fieldRules, so a
        // text cannot land in another field if the rules change order.
        const std::string &text = texts[indexOf(rule.field)];
        // An empty text of a field the model uses is still committed, so that commitEntry settles
        // what the empty box counts as and records it in the inputs and the entries together.
        if (rule.usedByModel || !text.empty())
            commitEntry(rule.field, text, c.inputs, c.entries);
    }
    return c;
}

std::string forceChange(double before, double after)
{
    // The forces come in kgf. This local hides the function newtons() here, hence the unit added
    // by hand below. From 281.33 to 293.87 the difference is 12.54 kgf, which gives "+123 N (+4,5
    // %)".
    const double newtons = (after - before) * standardGravity;
    std::string change = signedFigure(std::round(newtons), 0) + " N";
    // A force of zero has no percentage to change by; the division is skipped and the newtons
    // stand alone.
    if (before != 0)
        change += " (" + signedFigure((after - before) / before * 100, 1) + " %)";
    return change;
}

std::string footerText(std::string_view version, int page, int pages)
{
    return "kov " + std::string(version) + " — página " + std::to_string(page) + " de "
           + std::to_string(pages);
}

ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions)
{
    // The empty case is set apart because size() - 1 would wrap round to a huge index. Otherwise
    // the last version in the span is taken as the one shown.
    return reportPage(current, versions,
                      versions.empty() ? std::nullopt : std::optional(versions.size() - 1));
}

ReportPage reportPage(const ReportCase &current, std::span<const ReportCase> versions,
                      std::optional<std::size_t> shown)
{
    const Assessment a = assess(current.inputs);
    const CaseDetails &d = current.details;
    // Colour and both the standing and verdictColour members have no default value, so each path
    // through this function must set them before returning.
    ReportPage page;
    page.title = "Evaluación de la compresión del disco L5/S1";
    page.frame = "Manipulación manual de cargas — RD 487/1997";
    page.date = d.date;
    // The rule's member pointer picks the text out of the details and its place picks the list.
    // Within a list the items keep the order of detailRules, on which the columns of the measures
    // depend.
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
        case DetailPlace::Measures:
            page.measureColumns.push_back(std::move(item));
            break;
        }
    }
    // Has to wait until the loop has gathered every column, as the rows are cut across all of
    // them.
    page.measureRows = measureRows(page.measureColumns);

    page.figure = postureFigure(current.inputs);
    // Labels are taken from the entries, not the inputs, so that the figure shows the same text as
    // the "Usado" column of the values table.
    const auto used = [&](Field field) { return pageUsedText(current.entries[indexOf(field)]); };
    page.trunkLabel = "Tronco " + used(Field::TrunkAngle) + "°";
    page.armLabel = "Brazo " + used(Field::ArmAngle) + "°";
    page.forearmLabel = "Antebrazo " + used(Field::ForearmAngle) + "°";
    page.objectLabel = used(Field::ObjectWeight) + " kg";

    page.valueHeadings = {"Valor", "Escrito", "Usado", "Nota"};
    for (const FieldRule &rule : fieldRules) {
        const FieldEntry &entry = current.entries[indexOf(rule.field)];
        page.values.push_back(
            {std::string(rule.shortName) + " (" + std::string(rule.unitSymbol) + ")",
             typedText(entry), pageUsedText(entry), valueNote(entry)});
    }

    page.force = kilogramsForce(a.force);
    page.newtons = newtons(static_cast<double>(a.newtons));
    // The text and the colour come from the force alone. For an incomplete case the text is
    // replaced below but the colour is not, so it is page.standing that tells such a case apart.
    const Verdict verdict = verdictFor(a.force);
    const bool incomplete = countsZeros(current.entries);
    page.verdict = incomplete ? std::string(incompleteCase) : std::string(verdict.text);
    page.verdictColour = {verdict.red, verdict.green, verdict.blue};
    page.standing = standingOf(current, a.force);
    page.incompleteNote = incompleteCaseNote(current.entries);
    if (incomplete)
        page.figureMissing = "Sin figura de la postura: el caso está incompleto y el cálculo usa "
                             "0 en los cuadros sin visitar.";
    const double margin = verdictCriterion.margin(a.force);
    const std::string limit = criterionLimit(verdictCriterion);
    // The margin is negated in the second branch because the amount helpers take a difference that
    // is not negative. With a limit of 350 kgf, a force of 360 has a margin of -10 and reads
    // "Supera los 350,00 kgf en 10,00 kgf".
    page.margin = verdictCriterion.isSafe(a.force)
                      ? "Margen hasta " + limit + ": " + amountInUnit(verdictCriterion, margin)
                            + " por debajo (" + amountInOtherUnit(verdictCriterion, margin) + ")"
                      : "Supera los " + limit + " en " + amountInUnit(verdictCriterion, -margin)
                            + " (" + amountInOtherUnit(verdictCriterion, -margin) + ")";
    // An empty optional means that no object passes, which calls for a sentence of its own rather
    // than heaviestText's "ninguno".
    page.heaviest = a.heaviestSafeHundredths
                        ? "Objeto más pesado seguro en esta postura: "
                              + heaviestText(a.heaviestSafeHundredths)
                        : "En esta postura ningún objeto es seguro, ni siquiera de 1 kg";
    if (incomplete) { // a force from zeros supports no margin and no heaviest safe object
        // An empty string is how these lines are marked as absent; resultText skips them by that.
        page.margin.clear();
        page.heaviest.clear();
    }

    page.criterionHeadings = {"Criterio", "Límite", "Fuente", "Este caso"};
    // Each criterion judges the force by its own limit, so one case can be safe in one row and
    // dangerous in the next. An incomplete case is compared with none of them.
    for (const Criterion &c : reportedCriteria)
        page.criteria.push_back(
            {std::string(c.name), criterionLimit(c), std::string(c.source),
             incomplete ? "sin comparar: caso incompleto" : criterionVerdict(c, a.force),
             incomplete          ? Standing::Incomplete
             : c.isSafe(a.force) ? Standing::Safe
                                 : Standing::Dangerous});
    // Brought to newtons to stand beside nioshActionLimit.limit, which is used as it is; that
    // limit must therefore stay in newtons.
    const double verdictNewtons = verdictCriterion.unit == ForceUnit::Newton
                                      ? verdictCriterion.limit
                                      : verdictCriterion.limit * standardGravity;
    // The lower threshold is the stricter one. A threshold of 350 kgf is about 3432 N, so beside a
    // limit of 3400 N it reads "menos estricto que". "Igual que" needs the two doubles to be
    // exactly equal.
    const char *comparison = verdictNewtons < nioshActionLimit.limit    ? "más estricto que"
                             : verdictNewtons == nioshActionLimit.limit ? "igual que"
                                                                        : "menos estricto que";
    page.stricter = "La conclusión sigue el umbral fijo de kov, "
                    + limitInBothUnits(verdictCriterion) + ", " + comparison
                    + " el límite de acción de NIOSH (" + criterionLimit(nioshActionLimit)
                    + "). Los límites de NIOSH 1981 se citan como referencia, con su fuente.";
    // The limits are tried from the lower to the higher, so the middle text is reached only by a
    // force that has already failed the action limit.
    page.nioshZone
        = incomplete
              ? "Zona NIOSH 1981: sin situar, porque el caso está incompleto."
              : "Zona NIOSH 1981 de este caso: "
                    + std::string(nioshActionLimit.isSafe(a.force)
                                      ? "por debajo del límite de acción. La guía la tiene por un "
                                        "riesgo nominal "
                                        "para la mayoría de los trabajadores y no pide medidas."
                                  : nioshMaximumPermissibleLimit.isSafe(a.force)
                                      ? "entre el límite de acción y el límite máximo permisible. "
                                        "La guía pide "
                                        "controles administrativos (selección y formación de los "
                                        "trabajadores) o "
                                        "de ingeniería que reduzcan la carga."
                                      : "por encima del límite máximo permisible. La guía la tiene "
                                        "por inaceptable "
                                        "y pide controles de ingeniería: rediseñar la tarea.");

    // When the page is itself one of the versions it takes a second one to compare with; when it
    // is none of them, a single version is enough.
    if (versions.size() > (shown ? 1u : 0u)) {
        page.versionsTitle = "Versiones de la tarea";
        // Each column's heading beside what its cell says of a version.
        struct Version
        {
            std::size_t number;
            // These references reach into the span and the loop's own assessment, so a Version
            // lasts for one pass of the loop and must not be stored.
            const ReportCase &version;
            const Assessment &assessment;
            Standing standing;
            std::optional<double> forceBefore;
        };
        struct Column
        {
            std::string heading;
            std::function<std::string(const Version &)> cell;
            bool verdict = false;
        };
        // Headings and cells both come from this list, so a column added, moved or removed here
        // changes the two together. Columns that leave out the last member have verdict false.
        std::vector<Column> columns{
            {"Versión", [](const Version &v) { return std::to_string(v.number); }},
            {"Fecha", [](const Version &v) { return v.version.details.date; }},
        };
        for (const FieldRule &rule : fieldRules)
            columns.push_back(
                {std::string(rule.columnHeading) + " (" + std::string(rule.unitSymbol) + ")",
                 [field = rule.field](const Version &v) {
                     // The capture holds a copy of the field, so the stored function does not
                     // depend on the loop's variable.
                     return pageUsedText(v.version.entries[indexOf(field)]);
                 }});
        columns.push_back(
            {"Fuerza (kgf)", [](const Version &v) { return figure(v.assessment.force, 2); }});
        columns.push_back({"Conclusión",
                           [](const Version &v) {
                               return std::string(v.standing == Standing::Incomplete ? "incompleto"
                                                  : v.standing == Standing::Safe     ? "seguro"
                                                                                     : "peligroso");
                           },
                           true});
        columns.push_back({"Objeto máx. (kg)", [](const Version &v) {
                               // An incomplete version gets a dash, because an object weight
                               // worked out from zeros would mean nothing, while "ninguno" is a
                               // real result. The unit is in the heading, so heaviestText, which
                               // adds it, is not used.
                               return v.standing == Standing::Incomplete ? std::string("—")
                                      : v.assessment.heaviestSafeHundredths
                                          ? figure(*v.assessment.heaviestSafeHundredths / 100.0, 2)
                                          : std::string("ninguno");
                           }});
        columns.push_back({"Cambio", [](const Version &v) {
                               return v.forceBefore
                                          ? forceChange(*v.forceBefore, v.assessment.force)
                                          : std::string("—");
                           }});
        // The verdict's column is noted by its flag, so the index follows it when other columns
        // are put in before it.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            page.versionHeadings.push_back(columns[c].heading);
            if (columns[c].verdict)
                page.versionVerdictColumn = c;
        }

        std::optional<double> before;
        for (std::size_t i = 0; i < versions.size(); ++i) {
            const Assessment va = assess(versions[i].inputs);
            // Versions are numbered from 1 on the page. The first row gets an empty forceBefore,
            // which the change column shows as a dash.
            const Version v{i + 1, versions[i], va, standingOf(versions[i], va.force), before};
            std::vector<std::string> row;
            for (const Column &column : columns)
                row.push_back(column.cell(v));
            page.versions.push_back(std::move(row));
            page.versionStanding.push_back(v.standing);
            // Set after the row is built: any earlier and each version would be compared with
            // itself and show a change of "+0 N".
            before = va.force;
        }
        if (shown && *shown < versions.size())
            page.shownVersion = shown;
        // The index counts from 0 and the sentence from 1, to agree with the "Versión" column:
        // index 2 of three versions reads "versión 3 de 3".
        page.versionsNote
            = shown ? "Este informe es la versión " + std::to_string(*shown + 1) + " de "
                          + std::to_string(versions.size()) + "."
                    : std::string("El caso de este informe no está guardado en la hoja: no es "
                                  "ninguna de estas versiones.");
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

void attachPhoto(ReportPage &page, const std::optional<PhotoRecord> &photo)
{
    // Cleared first, so that attaching no photo, or one left out of the report, also takes away
    // whatever the page carried before.
    page.photo.reset();
    page.photoLine.clear();
    if (!photo || !photo->inReport)
        return;
    page.photo = photo;
    // Both separators are looked for, so a Windows path is cut to its file name on any platform; a
    // name without a folder is used whole.
    const std::size_t slash = photo->file.find_last_of("/\\");
    const std::string name
        = slash == std::string::npos ? photo->file : photo->file.substr(slash + 1);
    // The first 16 characters of the hash are enough to match the line with a file by eye; a
    // shorter hash is taken whole.
    page.photoLine = "Ángulos medidos sobre la foto «" + name + "» (SHA-256 "
                     + photo->sha256.substr(0, 16) + "…)";
}

namespace {

std::string headingText(const ReportPage &page)
{
    return page.title + "\n" + page.frame + "\n";
}

std::string detailsText(const ReportPage &page)
{
    // Each of these section functions ends its last line with a newline, and plainText counts on
    // that for its blank lines. Details are listed even when their text is empty, unlike the
    // paragraphs below.
    std::string text;
    for (const auto *list : {&page.detailsLeft, &page.detailsRight})
        for (const LabelledText &item : *list)
            text += item.label + ": " + item.text + "\n";
    return text;
}

std::string resultText(const ReportPage &page)
{
    std::string text = "Valores\n";
    for (const ReportPage::ValueRow &row : page.values) {
        text += row.name + ": escrito " + row.typed + ", usado " + row.used;
        if (!row.note.empty())
            text += " (" + row.note + ")";
        text += "\n";
    }
    text += "\nResultado\n" + page.force + " (" + page.newtons + ")\n" + page.verdict + "\n";
    // Lines that do not apply are empty and left out. figureMissing is not among them, as the
    // copied text has no figure to miss.
    for (const std::string *line : {&page.incompleteNote, &page.margin, &page.heaviest})
        if (!line->empty())
            text += *line + "\n";
    return text;
}

std::string photoText(const ReportPage &page)
{
    return page.photoLine.empty() ? std::string() : page.photoLine + "\n";
}

std::string criteriaText(const ReportPage &page)
{
    std::string text = "Criterios\n";
    for (const ReportPage::CriterionRow &row : page.criteria)
        text += row.name + ": " + row.limit + " — " + row.thisCase + ". Fuente: " + row.source
                + "\n";
    return text + page.stricter + "\n" + page.nioshZone + "\n";
}

std::string versionsText(const ReportPage &page)
{
    // reportPage fills the title, headings, rows and note together, so having no rows means there
    // is nothing to say. Each cell follows its heading by position, as in "Versión 1; Fecha …".
    if (page.versions.empty())
        return {};
    std::string text = page.versionsTitle + "\n";
    for (const std::vector<std::string> &row : page.versions) {
        for (std::size_t i = 0; i < row.size(); ++i)
            text += (i ? "; " : "") + page.versionHeadings[i] + " " + row[i];
        text += "\n";
    }
    return text + page.versionsNote + "\n";
}

std::string methodText(const ReportPage &page)
{
    return page.methodTitle + "\n" + page.method + "\n";
}

std::string paragraphsText(const ReportPage &page)
{
    std::string text;
    // The blank line goes before an item and only once something is written, so skipped items
    // leave no gap.
    for (const LabelledText &item : page.detailParagraphs)
        if (!item.text.empty())
            text += (text.empty() ? "" : "\n") + item.label + "\n" + item.text + "\n";
    return text;
}

std::string measuresText(const ReportPage &page)
{
    // Rows are made from the columns, so once there is a row there is a first column and front()
    // has something to return.
    if (page.measureRows.empty())
        return {};
    std::string text = page.measureColumns.front().label + "\n";
    // The first column's label already heads the list, so its cell stands alone and the other
    // labels go in front of their cells, as in "- A; Prioridad: alta". Empty cells are passed over
    // together with their label.
    for (const std::vector<std::string> &row : page.measureRows) {
        text += "- " + row.front();
        for (std::size_t i = 1; i < row.size(); ++i)
            if (!row[i].empty())
                text += "; " + page.measureColumns[i].label + ": " + row[i];
        text += "\n";
    }
    return text;
}

} // namespace

// The header's extern declaration is what gives this constant external linkage; other sources
// reach the functions of the unnamed namespace through its pointers. A new section needs its enum
// value, its row in the same position and the size changed here and in the header.
constexpr std::array<ReportSectionRule, 9> reportSections{{
    {ReportSection::Heading, "encabezado", headingText},
    {ReportSection::Details, "datos", detailsText},
    {ReportSection::Result, "resultado", resultText},
    {ReportSection::Photo, "foto", photoText},
    {ReportSection::Criteria, "criterios", criteriaText},
    {ReportSection::Versions, "versiones", versionsText},
    {ReportSection::Method, "método", methodText},
    {ReportSection::Paragraphs, "párrafos", paragraphsText},
    {ReportSection::Measures, "medidas", measuresText},
}};
// A row each, in the enum's order (the painter's switch goes by the enum), none without its text.
static_assert([] {
    // Checked while compiling. A row forgotten at the end would be filled with zeros, giving a
    // null text and a section of 0, and would stop the build here.
    for (std::size_t i = 0; i < reportSections.size(); ++i)
        if (static_cast<std::size_t>(reportSections[i].section) != i || !reportSections[i].text)
            return false;
    return true;
}());

std::string plainText(const ReportPage &page)
{
    std::string text;
    // An empty section adds neither text nor separator. As each text ends in a newline, one more
    // before the next makes exactly one blank line.
    for (const ReportSectionRule &rule : reportSections)
        if (std::string said = rule.text(page); !said.empty())
            text += (text.empty() ? "" : "\n") + said;
    return text;
}

namespace {

// Up to this many distinct values are written out for a sheet; from the next one on they are only
// counted and details() ends the list with " y otros".
constexpr std::size_t valuesNamed = 4;

void see(std::vector<std::string> &values, std::size_t &more, std::string_view value)
{
    if (value.empty() || std::find(values.begin(), values.end(), value) != values.end())
        return;
    if (values.size() < valuesNamed)
        values.emplace_back(value);
    else
        ++more; // may count one twice; only says that there are more
}

// "dd/mm/aaaa" as "aaaammdd", to compare; empty for any other text.
std::string calendarKey(std::string_view date)
{
    // The length is tested first, so that the fixed positions read below are known to exist.
    if (date.size() != 10 || date[2] != '/' || date[5] != '/')
        return {};
    for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9')
            return {};
    // With the year first, then month and day, all of fixed width, comparing two keys as strings
    // gives their order in the calendar.
    return std::string(date.substr(6, 4)) + std::string(date.substr(3, 2))
           + std::string(date.substr(0, 2));
}

// Undoes calendarKey and needs one of its eight-digit keys: substr throws when it starts past the
// end, as it would on an empty one.
std::string fromKey(const std::string &key)
{
    return key.substr(6, 2) + "/" + key.substr(4, 2) + "/" + key.substr(0, 4);
}

} // namespace

void SheetWho::addRow(std::string_view rowCompany, std::string_view rowEvaluator,
                      std::string_view rowDate)
{
    see(company.values, company.more, rowCompany);
    see(evaluator.values, evaluator.more, rowEvaluator);
    see(date.values, date.more, rowDate);
    // Goes by the row's date itself and not by the list kept above, so a date beyond the few
    // listed still widens the range. The first readable date sets both ends.
    if (const std::string key = calendarKey(rowDate); !key.empty()) {
        if (firstDate.empty() || key < firstDate)
            firstDate = key;
        if (lastDate.empty() || key > lastDate)
            lastDate = key;
    }
}

void SheetWho::give(std::string CaseDetails::*member, std::string text)
{
    // Any member other than the company and the evaluator falls to the date, so a further detail
    // would need its own branch here.
    Seen &seen = member == &CaseDetails::company     ? company
                 : member == &CaseDetails::evaluator ? evaluator
                                                     : date;
    // Kept apart from the rows' values, so it wins over them whether it comes before or after
    // addRow. An empty text counts as given too, and makes details() leave that line out.
    seen.given = std::move(text);
}

std::vector<LabelledText> SheetWho::details() const
{
    std::vector<LabelledText> out;
    const auto said = [](const Seen &seen) {
        std::string text;
        for (const std::string &value : seen.values)
            text += (text.empty() ? "" : ", ") + value;
        if (seen.more > 0)
            text += " y otros";
        return text;
    };
    for (const auto &[member, seen] :
         {std::pair{&CaseDetails::company, &company},
          std::pair{&CaseDetails::evaluator, &evaluator}, std::pair{&CaseDetails::date, &date}}) {
        std::string text = seen->given ? *seen->given : said(*seen);
        // A range replaces the list of dates only when no date was given, the rows hold more than
        // one value and the readable ones differ. This also guards fromKey, since firstDate and
        // lastDate are filled together.
        if (!seen->given && member == &CaseDetails::date && seen->values.size() > 1
            && !firstDate.empty() && firstDate != lastDate)
            text = "del " + fromKey(firstDate) + " al " + fromKey(lastDate);
        if (!text.empty())
            out.push_back({std::string(detailRuleOf(member).label), std::move(text)});
    }
    return out;
}

SummaryPage summaryPage(std::string_view sheetName, std::span<const TaskSummary> tasks,
                        std::span<const RowProblem> problems, std::vector<LabelledText> details)
{
    // The tasks are not sorted here although the subtitle announces an order, so the caller must
    // pass them from the greatest force to the least.
    SummaryPage page;
    page.details = std::move(details);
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
        // The sign is written by hand because amountInUnit takes the absolute amount: with a limit
        // of 350 kgf, a force of 281.33 shows "+68,67 kgf" and one of 360 shows "-10,00 kgf".
        page.rows.push_back(
            {t.task, std::to_string(t.versions), kilogramsForce(t.force),
             verdictCriterion.isSafe(t.force) ? "seguro" : "peligroso",
             (margin < 0 ? "-" : "+") + amountInUnit(verdictCriterion, std::fabs(margin)),
             heaviestText(t.heaviestSafeHundredths)});
        // Runs parallel to rows: one flag for each, in the same order.
        page.rowSafe.push_back(verdictCriterion.isSafe(t.force));
    }
    // Without problems both the title and the list stay empty.
    if (!problems.empty()) {
        page.problemsTitle = "Filas sin resultado";
        for (const RowProblem &p : problems)
            page.problems.push_back(p.where + ": " + p.reason);
    }
    return page;
}

} // namespace kovcore
