// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/fields.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kovcli {

struct RowOutcome;

// The input fields as kovcalc names them, from the field registry: the sheet's column, the
// one-case option (--peso), the JSON key, and the other names a header may give it.
struct InputColumn
{
    kovcore::Field field;
    std::string_view name;
    std::string_view what;      // for --help and the manual: what it is and its unit
    std::string_view valueName; // the option's value in --help: "KG"
    // Other headers that name the column, in the form headerKey() gives them.
    std::array<std::string_view, 4> otherKeys;
};

inline constexpr std::array<InputColumn, kovcore::fieldCount> inputColumns = [] {
    std::array<InputColumn, kovcore::fieldCount> columns{};
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i) {
        const kovcore::FieldRule &rule = kovcore::fieldRules[i];
        columns[i] = {rule.field, rule.columnName, rule.columnWhat, rule.valueName, rule.otherKeys};
    }
    return columns;
}();

inline constexpr std::size_t inputColumnCount = inputColumns.size();

// What it is, its unit and its range: "peso de la persona, en kg (40 a 150)".
std::string describe(const InputColumn &column);

// Where a row's result cells go: the sheet's writer, or a JSON line.
class CellSink
{
public:
    virtual ~CellSink() = default;
    // A number with a period for its decimal point; empty for none.
    virtual void number(std::string_view text) = 0;
    // A whole number; empty for none.
    virtual void wholeNumber(std::string_view digits) = 0;
    // Words of kovcalc's own, in ASCII; empty for none.
    virtual void words(std::string_view text) = 0;
    // Any text, in UTF-8; it may quote a cell of the sheet.
    virtual void text(std::string_view text) = 0;
};

// The columns kovcalc adds, in their order: one row each drives the header, the cells, the
// JSON keys, --help and the manual's list.
struct OutputColumn
{
    std::string_view name;
    std::string_view what; // for --help and the manual
    // Writes the row's cell, empty when the row has no result (but for the notes).
    void (*write)(const RowOutcome &outcome, CellSink &sink);
};

namespace cells {
void force(const RowOutcome &outcome, CellSink &sink);
void newtons(const RowOutcome &outcome, CellSink &sink);
void verdict(const RowOutcome &outcome, CellSink &sink);
void heaviestSafeObject(const RowOutcome &outcome, CellSink &sink);
void notes(const RowOutcome &outcome, CellSink &sink);
} // namespace cells

inline constexpr std::array outputColumns{
    OutputColumn{"fuerza_kgf", "la fuerza en kg, como la muestra el formulario", cells::force},
    OutputColumn{"fuerza_n", "la fuerza en newtons enteros", cells::newtons},
    OutputColumn{"conclusion", "«El levantamiento es seguro» o «El levantamiento es peligroso»",
                 cells::verdict},
    OutputColumn{"peso_max_seguro_kg",
                 "el peso máximo seguro del objeto, con dos decimales; vacía si ni 1 kg es seguro",
                 cells::heaviestSafeObject},
    OutputColumn{"avisos",
                 "los valores llevados a su límite o redondeados, o por qué la fila no tiene "
                 "resultado",
                 cells::notes},
};
inline constexpr std::size_t outputColumnCount = outputColumns.size();

// Where a column of that name is in outputColumns.
std::optional<std::size_t> outputColumnIndex(std::string_view name);

// A header cell as the columns are matched, the way people write headers: letters without
// case or accents, what is in brackets dropped (units), words joined without the blanks, '_',
// '-' or '.' between them, the words "de", "del", "la" and "el" dropped, and a last word that
// is a unit ("kg", "m", "grados") dropped. "Peso (kg)", "peso_kg" and "PESO" give "peso";
// "Ángulo del tronco" gives "angulotronco". `text` is UTF-8.
std::string headerKey(std::string_view text);

// Which of the six a header cell names, if any.
std::optional<kovcore::Field> inputFieldNamed(std::string_view headerCell);
// Which result column a header cell names, if any (kovcalc's own output read again).
std::optional<std::size_t> outputColumnNamed(std::string_view headerCell);

// The names of the six, joined by ", ": "peso, estatura, …, angantbrazo".
std::string inputColumnList();

} // namespace kovcli
