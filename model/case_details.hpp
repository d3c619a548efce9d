// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The details of an assessment, one row each in detailRules: the dialog asks for them, the
// report's header and paragraphs show them, a sheet keeps them as columns, Copiar informe and
// kovcalc --informe say them, all by walking the one table. A new detail is a member below and
// a row in the table; nothing else needs to know of it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kovcore {

// Who, where and what an assessment is about, as the evaluator types it (UTF-8). Kept with the
// case and written only when the user saves it.
struct CaseDetails
{
    std::string company;      // empresa
    std::string site;         // centro de trabajo
    std::string post;         // puesto
    std::string task;         // tarea: the rows of a sheet with the same one are its versions
    std::string kind;         // tipo: one of assessmentKinds
    std::string date;         // fecha, as dd/mm/aaaa
    std::string evaluator;    // evaluador
    std::string qualification; // the evaluator's training in occupational risk prevention
    std::string nextReview;   // próxima revisión, as dd/mm/aaaa
    std::string workers;      // trabajadores expuestos
    std::string observations; // observaciones
    std::string measures;     // medidas propuestas, one a line
    std::string priorities;   // each measure's priority, a line each
    std::string responsible;  // who carries each measure out
    std::string deadlines;    // by when

    bool operator==(const CaseDetails &) const = default;
};

inline constexpr std::array<std::string_view, 3> assessmentKinds{"inicial", "periódica",
                                                                 "revisión"};

// How the dialog asks for a detail.
enum class DetailInput {
    Line,   // one line of text
    Lines,  // several lines: paragraphs on the page
    Choice, // one of `choices`, the first by default
    Date,   // dd/mm/aaaa, today by default
};

// Where the report page shows a detail: in the header's left or right column, as a paragraph
// of its own below the criteria and the versions, in the table's order, or as a column of the
// measures' table, whose rows are the lines of each (the measure, its priority, who and when).
enum class DetailPlace { HeaderLeft, HeaderRight, Paragraph, Measures };

struct DetailRule
{
    std::string CaseDetails::*member;
    std::string_view column;         // its sheet column, which kovcalc carries through untouched
    std::string_view label;          // on the page and in Copiar informe
    std::string_view dialogLabel;    // in the dialog, with its mnemonic
    std::string_view accessibleName; // the dialog field's, for a screen reader
    std::string_view objectName;     // the dialog field's
    DetailInput input;
    DetailPlace place;
    std::string_view toolTip = {};
    std::span<const std::string_view> choices = {};
};

// In the dialog's order, which is also the order of each place on the page.
inline constexpr std::array detailRules{
    DetailRule{&CaseDetails::company, "empresa", "Empresa", "&Empresa:", "Empresa", "empresa_txt",
               DetailInput::Line, DetailPlace::HeaderLeft},
    DetailRule{&CaseDetails::site, "centro", "Centro", "&Centro:", "Centro de trabajo",
               "centro_txt", DetailInput::Line, DetailPlace::HeaderLeft},
    DetailRule{&CaseDetails::post, "puesto", "Puesto", "&Puesto:", "Puesto", "puesto_txt",
               DetailInput::Line, DetailPlace::HeaderLeft},
    DetailRule{&CaseDetails::task, "tarea", "Tarea", "&Tarea:", "Tarea", "tarea_txt",
               DetailInput::Line, DetailPlace::HeaderLeft,
               "Las filas de una hoja con la misma tarea son versiones de ella, en el orden de la "
               "hoja"},
    DetailRule{&CaseDetails::nextReview, "proxima_revision", "Próxima revisión",
               "Próxima revisió&n:", "Fecha de la próxima revisión", "revision_txt",
               DetailInput::Line, DetailPlace::HeaderLeft, "dd/mm/aaaa"},
    DetailRule{&CaseDetails::kind,
               "tipo",
               "Tipo",
               "T&ipo:",
               "Tipo", // as its label: a screen reader says the label, then a name that differs
               "tipo_cmb",
               DetailInput::Choice,
               DetailPlace::HeaderRight,
               {},
               assessmentKinds},
    DetailRule{&CaseDetails::date, "fecha", "Fecha", "&Fecha:", "Fecha", "fecha_date",
               DetailInput::Date, DetailPlace::HeaderRight},
    DetailRule{&CaseDetails::evaluator, "evaluador", "Evaluador", "E&valuador:", "Evaluador",
               "evaluador_txt", DetailInput::Line, DetailPlace::HeaderRight},
    DetailRule{&CaseDetails::qualification, "formacion_prl", "Formación en PRL",
               "Formación en P&RL:", "Formación en prevención de riesgos laborales del evaluador",
               "formacion_txt", DetailInput::Line, DetailPlace::HeaderRight,
               "La formación en prevención de riesgos laborales de quien evalúa (nivel básico, "
               "intermedio o superior, y su especialidad)"},
    DetailRule{&CaseDetails::workers, "trabajadores", "Trabajadores expuestos",
               "Trabajadores e&xpuestos:", "Trabajadores expuestos", "trabajadores_txt",
               DetailInput::Line, DetailPlace::HeaderRight},
    DetailRule{&CaseDetails::observations, "observaciones", "Observaciones", "&Observaciones:",
               "Observaciones", "observaciones_txt", DetailInput::Lines, DetailPlace::Paragraph},
    DetailRule{&CaseDetails::measures, "medidas", "Medidas propuestas", "&Medidas propuestas:",
               "Medidas propuestas", "medidas_txt", DetailInput::Lines, DetailPlace::Measures,
               "Una medida por línea"},
    DetailRule{&CaseDetails::priorities, "prioridad", "Prioridad", "Priori&dad:",
               "Prioridad de cada medida", "prioridad_txt", DetailInput::Lines,
               DetailPlace::Measures, "La de cada medida, en su línea: alta, media o baja"},
    DetailRule{&CaseDetails::responsible, "responsable", "Responsable", "Responsab&le:",
               "Responsable de cada medida", "responsable_txt", DetailInput::Lines,
               DetailPlace::Measures, "Quién lleva a cabo cada medida, en su línea"},
    DetailRule{&CaseDetails::deadlines, "plazo", "Plazo", "Pla&zo:", "Plazo de cada medida",
               "plazo_txt", DetailInput::Lines, DetailPlace::Measures,
               "Para cuándo, en la línea de cada medida (dd/mm/aaaa)"},
};

// Every member of CaseDetails has its row: a member added without one, or a row dropped, makes
// the struct's size disagree with the table's.
static_assert(sizeof(CaseDetails) == detailRules.size() * sizeof(std::string),
              "each detail has one row in detailRules");

// No member has two rows, no two rows share a column or a dialog field.
inline constexpr bool detailRulesDistinct = [] {
    for (std::size_t i = 0; i < detailRules.size(); ++i)
        for (std::size_t j = i + 1; j < detailRules.size(); ++j)
            if (detailRules[i].member == detailRules[j].member
                || detailRules[i].column == detailRules[j].column
                || detailRules[i].objectName == detailRules[j].objectName)
                return false;
    return true;
}();
static_assert(detailRulesDistinct, "each detail has its own member, column and dialog field");

constexpr const DetailRule &detailRuleOf(std::string CaseDetails::*member)
{
    for (const DetailRule &rule : detailRules)
        if (rule.member == member)
            return rule;
    return detailRules[0]; // not reached: every member has its row
}

// A detail as it is entered: in a one-line detail (or a choice, or a date) each line break
// (CR LF, LF, CR, the Unicode line and paragraph separators, NEL) becomes a space, so that a
// pasted cell stays one line of the page and one task in a sheet; the others as they are.
inline std::string enteredDetail(const DetailRule &rule, std::string text)
{
    if (rule.input == DetailInput::Lines)
        return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n' || c == '\v' || c == '\f') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += ' ';
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            out += ' ';
            i += 2;
        } else if (text.compare(i, 2, "\xC2\x85") == 0) {
            out += ' ';
            i += 1;
        } else {
            out += c;
        }
    }
    return out;
}

// The sheet column that names a case's task, which leads a saved row.
inline constexpr std::string_view taskColumn = detailRuleOf(&CaseDetails::task).column;

} // namespace kovcore
