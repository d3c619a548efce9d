// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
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
    std::string workers;      // trabajadores expuestos
    std::string observations; // observaciones
    std::string measures;     // medidas propuestas

    bool operator==(const CaseDetails &) const = default;
};

inline constexpr std::array<std::string_view, 3> assessmentKinds{"inicial", "periódica",
                                                                 "revisión"};

// One row per detail: its column in a sheet and its label on a page. The sheet columns are
// what kovcalc carries through untouched.
struct DetailColumn
{
    std::string CaseDetails::*member;
    std::string_view column;
    std::string_view label;
};

inline constexpr std::array<DetailColumn, 10> detailColumns{{
    {&CaseDetails::task, "tarea", "Tarea"},
    {&CaseDetails::company, "empresa", "Empresa"},
    {&CaseDetails::site, "centro", "Centro"},
    {&CaseDetails::post, "puesto", "Puesto"},
    {&CaseDetails::kind, "tipo", "Tipo"},
    {&CaseDetails::date, "fecha", "Fecha"},
    {&CaseDetails::evaluator, "evaluador", "Evaluador"},
    {&CaseDetails::workers, "trabajadores", "Trabajadores expuestos"},
    {&CaseDetails::observations, "observaciones", "Observaciones"},
    {&CaseDetails::measures, "medidas", "Medidas propuestas"},
}};

} // namespace kovcore
