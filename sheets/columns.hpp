// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include "entry/fields.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kovsheets {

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
    // The model reads it: a sheet must have the column and a case must give the value. A
    // column the model does not read may be left out, or its cell left blank.
    bool required;
};

inline constexpr std::array<InputColumn, kovcore::fieldCount> inputColumns = [] {
    std::array<InputColumn, kovcore::fieldCount> columns{};
    for (std::size_t i = 0; i < kovcore::fieldCount; ++i) {
        const kovcore::FieldRule &rule = kovcore::fieldRules[i];
        columns[i] = {rule.field,     rule.columnName, rule.columnWhat,
                      rule.valueName, rule.otherKeys,  rule.usedByModel};
    }
    return columns;
}();

inline constexpr std::size_t inputColumnCount = inputColumns.size();

inline constexpr std::size_t requiredColumnCount = [] {
    std::size_t count = 0;
    for (const InputColumn &column : inputColumns)
        count += column.required ? 1 : 0;
    return count;
}();

// What it is, its unit and its range: "peso de la persona, en kg (40 a 150)".
std::string describe(const InputColumn &column);

// The points of a side photo a sheet may give instead of the three angles, as pose tools and
// video annotation export them frame by frame: the four joints' x and y in the photo's upright
// pixels, then, for a tilted camera, two points of a plumb line. kovcalc measures the angles
// from them by the photo window's rule.
inline constexpr std::array<std::string_view, 12> keypointColumns{
    "cadera_x", "cadera_y", "hombro_x",   "hombro_y",   "codo_x",     "codo_y",
    "mano_x",   "mano_y",   "plomada1_x", "plomada1_y", "plomada2_x", "plomada2_y",
};
inline constexpr std::size_t keypointColumnCount = keypointColumns.size();
inline constexpr std::size_t jointKeypointCount = 8; // the plumb line's are optional
// "derecha" or "izquierda": the way the person faces on the photo; blank or left out, the side
// the hands are on.
inline constexpr std::string_view facingColumnName = "orienta";

// Which keypoint column a header cell names, if any; facingColumnIndex for orienta.
inline constexpr std::size_t facingColumnIndex = keypointColumnCount;
std::optional<std::size_t> keypointColumnNamed(std::string_view headerCell);

// What a result cell holds, which says how a writer writes it.
enum class ResultKind : std::uint8_t {
    Number,      // a number with a period for its decimal point; empty for none
    WholeNumber, // digits; empty for none
    Words,       // kovcalc's own words, in ASCII; empty for none
    Text,        // any text, in UTF-8; it may quote a cell of the sheet
};

// The columns kovcalc adds, in their order: one row each drives the header, the cells, the
// JSON keys, --help and the manual's list.
// Which of a row's results a column holds (sheets/row.hpp's ResultTexts gives each).
enum class ResultCell : std::uint8_t { Force, Newtons, Verdict, HeaviestSafe, Notes };

struct OutputColumn
{
    std::string_view name;
    std::string_view what; // for --help and the manual
    ResultKind kind;
    ResultCell cell;
};

inline constexpr std::array outputColumns{
    OutputColumn{"fuerza_kgf", "la fuerza en kg, como la muestra el formulario",
                 ResultKind::Number, ResultCell::Force},
    OutputColumn{"fuerza_n", "la fuerza en newtons enteros", ResultKind::WholeNumber,
                 ResultCell::Newtons},
    OutputColumn{"conclusion", "«El levantamiento es seguro» o «El levantamiento es peligroso»",
                 ResultKind::Words, ResultCell::Verdict},
    OutputColumn{"peso_max_seguro_kg",
                 "el peso máximo seguro del objeto, con dos decimales; vacía si ni 1 kg es seguro",
                 ResultKind::Number, ResultCell::HeaviestSafe},
    OutputColumn{"avisos",
                 "los valores llevados a su límite o redondeados, o por qué la fila no tiene "
                 "resultado",
                 ResultKind::Text, ResultCell::Notes},
};
inline constexpr std::size_t outputColumnCount = outputColumns.size();
// Each result a row gives has its one column, in whatever order the columns stand.
static_assert(
    [] {
        std::array<int, outputColumnCount> held{};
        for (const OutputColumn &column : outputColumns)
            ++held[static_cast<std::size_t>(column.cell)];
        for (const int count : held)
            if (count != 1)
                return false;
        return true;
    }(),
    "each result has one column in outputColumns");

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
// Why a header cell that names `field` cannot be read as it: it gives the column in another
// unit than the field's own ("Estatura (cm)", "peso_g", "Peso en libras"), which kovcalc does
// not convert. Empty when it names no unit, or the field's own.
std::string headerUnitProblem(std::string_view headerCell, kovcore::Field field);
// Which result column a header cell names, if any (kovcalc's own output read again).
std::optional<std::size_t> outputColumnNamed(std::string_view headerCell);

// The names of the input columns in their order, joined by `separator`: "peso, estatura, …,
// angantbrazo" for a message, "peso,estatura,…" as --columnas takes them; with `requiredOnly`,
// only those a sheet must have.
std::string inputColumnList(std::string_view separator = ", ", bool requiredOnly = false);

} // namespace kovsheets
