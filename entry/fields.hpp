// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kovcore {

// The input fields, in the order of the form's boxes and of kovcalc's columns.
enum class Field { BodyWeight, Stature, ObjectWeight, TrunkAngle, ArmAngle, ForearmAngle };

// Everything that describes one input field, one row per field: its range and the texts of
// its box, how its number is kept, whether the model reads it, the form's box and prompt
// picture, and kovcalc's column. The form, kovcalc, the picture generator, the installer's
// list of sample pictures (read from the pictureFile lines below by CMake), the manual's
// tables (checked by a test), the tests and the fuzzer all read it; a new field is a new row.
struct FieldRule
{
    Field field;

    // The range, with the texts a box starts with and shows for a bound.
    double lower;
    double upper;
    std::string_view lowerText; // shortest decimal form of the bound
    std::string_view upperText;
    std::string_view initialText; // what the box shows before anything is typed
    std::string_view rangeText;   // the range as the prompt pictures write it
    bool whole;                   // kept in whole units (rounded half to even) as a 16-bit number
    bool usedByModel;             // false: kept and shown, but no part of the force

    // The form's box and its prompt picture.
    std::string_view boxName;        // the box's objectName
    std::string_view accessibleName; // the box's name, and the field's in a list
    std::string_view shortName;      // as a table heads its row: "Estatura"
    std::string_view columnHeading;  // as a narrow table heads its column: "Tronco"
    std::string_view unit;           // "en kilogramos"
    std::string_view unitSymbol;     // after a number: "kg", "°"
    std::string_view question;       // what the prompt picture asks
    std::string_view measuringRule;  // how the picture says to measure it; empty for none
    std::string_view pictureFile;    // fixed path of the prompt picture

    // kovcalc's column, which is also the one-case option (--peso) and the JSON key.
    std::string_view columnName;
    std::string_view columnWhat; // for --help and the manual: what it is and its unit
    std::string_view valueName;  // the option's value in --help: "KG"
    // Other headers that name the column, in the form kovcalc's header matching gives them.
    std::array<std::string_view, 4> otherKeys;
};

inline constexpr FieldRule fieldRules[] = {
    {
        .field = Field::BodyWeight,
        .lower = 40,
        .upper = 150,
        .lowerText = "40",
        .upperText = "150",
        .initialText = "40",
        .rangeText = "40 a 150",
        .whole = false,
        .usedByModel = true,
        .boxName = "peso_txtbox",
        .accessibleName = "Peso de la persona",
        .shortName = "Peso de la persona",
        .columnHeading = "Peso",
        .unit = "en kilogramos",
        .unitSymbol = "kg",
        .question = "¿Cuál es el peso de la persona?",
        .measuringRule = "",
        .pictureFile = R"(c:\KOV\KOV1.BMP)",
        .columnName = "peso",
        .columnWhat = "peso de la persona, en kg",
        .valueName = "KG",
        .otherKeys = {"pesopersona", "pesocorporal", "pesotrabajador", ""},
    },
    {
        .field = Field::Stature,
        .lower = 1.4,
        .upper = 2.1,
        .lowerText = "1.4",
        .upperText = "2.1",
        .initialText = "1.40",
        .rangeText = "1.40 a 2.10",
        .whole = false,
        .usedByModel = true,
        .boxName = "estatura_txtbox",
        .accessibleName = "Estatura de la persona",
        .shortName = "Estatura",
        .columnHeading = "Estatura",
        .unit = "en metros",
        .unitSymbol = "m",
        .question = "¿Cuál es la estatura de la persona?",
        .measuringRule = "",
        .pictureFile = R"(c:\KOV\kov2.bmp)",
        .columnName = "estatura",
        .columnWhat = "estatura, en m",
        .valueName = "M",
        .otherKeys = {"altura", "talla", "", ""},
    },
    {
        .field = Field::ObjectWeight,
        .lower = 1,
        .upper = 50,
        .lowerText = "1",
        .upperText = "50",
        .initialText = "1",
        .rangeText = "1 a 50",
        .whole = false,
        .usedByModel = true,
        .boxName = "pobjeto_txtbox",
        .accessibleName = "Peso del objeto",
        .shortName = "Peso del objeto",
        .columnHeading = "Objeto",
        .unit = "en kilogramos",
        .unitSymbol = "kg",
        .question = "¿Cuál es el peso del objeto?",
        .measuringRule = "",
        .pictureFile = R"(c:\KOV\KOV3.BMP)",
        .columnName = "pobjeto",
        .columnWhat = "peso del objeto, en kg",
        .valueName = "KG",
        .otherKeys = {"pesoobjeto", "objeto", "carga", "pesocarga"},
    },
    {
        .field = Field::TrunkAngle,
        .lower = 1,
        .upper = 45,
        .lowerText = "1",
        .upperText = "45",
        .initialText = "1",
        .rangeText = "1 a 45",
        .whole = false,
        .usedByModel = true,
        .boxName = "angtronco_txtbox",
        .accessibleName = "Ángulo del tronco",
        .shortName = "Ángulo del tronco",
        .columnHeading = "Tronco",
        .unit = "en grados",
        .unitSymbol = "°",
        .question = "¿Cuál es el ángulo del tronco?",
        .measuringRule = "Se mide desde la vertical: 0° es de pie",
        .pictureFile = R"(c:\KOV\KOV4.BMP)",
        .columnName = "angtronco",
        .columnWhat = "ángulo del tronco, en grados",
        .valueName = "GRADOS",
        .otherKeys = {"angulotronco", "tronco", "", ""},
    },
    {
        .field = Field::ArmAngle,
        .lower = 1,
        .upper = 180,
        .lowerText = "1",
        .upperText = "180",
        .initialText = "1",
        .rangeText = "1 a 180",
        .whole = false,
        .usedByModel = true,
        .boxName = "angbrazo_txtbox",
        .accessibleName = "Ángulo del brazo",
        .shortName = "Ángulo del brazo",
        .columnHeading = "Brazo",
        .unit = "en grados",
        .unitSymbol = "°",
        .question = "¿Cuál es el ángulo del brazo?",
        .measuringRule = "Se mide desde la vertical: 0° hacia abajo, 90° al frente, 180° hacia "
                         "arriba",
        .pictureFile = R"(c:\KOV\KOV5.BMP)",
        .columnName = "angbrazo",
        .columnWhat = "ángulo del brazo, en grados",
        .valueName = "GRADOS",
        .otherKeys = {"angulobrazo", "brazo", "", ""},
    },
    {
        .field = Field::ForearmAngle,
        .lower = 10,
        .upper = 180,
        .lowerText = "10",
        .upperText = "180",
        .initialText = "10",
        .rangeText = "10 a 180",
        .whole = true,
        .usedByModel = true,
        .boxName = "angantbrazo_txtbox",
        .accessibleName = "Ángulo del antebrazo",
        .shortName = "Ángulo del antebrazo",
        .columnHeading = "Antebrazo",
        .unit = "en grados enteros",
        .unitSymbol = "°",
        .question = "¿Cuál es el ángulo del antebrazo?",
        .measuringRule = "Se mide desde la vertical, no desde el brazo: 0° hacia abajo, 90° al "
                         "frente, 180° hacia arriba",
        .pictureFile = R"(c:\KOV\KOV6.BMP)",
        .columnName = "angantbrazo",
        .columnWhat = "ángulo del antebrazo, en grados enteros",
        .valueName = "GRADOS",
        .otherKeys = {"anguloantebrazo", "antebrazo", "", ""},
    },
};

inline constexpr std::size_t fieldCount = std::size(fieldRules);

constexpr std::size_t indexOf(Field field)
{
    return static_cast<std::size_t>(field);
}

// A field's row is found through a table of pointers: one load, where indexing rows as large
// as these takes several instructions, which kovcalc pays for every cell.
inline constexpr std::array<const FieldRule *, fieldCount> fieldRuleAddresses = [] {
    std::array<const FieldRule *, fieldCount> addresses{};
    for (std::size_t i = 0; i < fieldCount; ++i)
        addresses[i] = &fieldRules[i];
    return addresses;
}();

constexpr const FieldRule &ruleFor(Field field)
{
    return *fieldRuleAddresses[indexOf(field)];
}

// Every field in the boxes' order, for a loop over the fields.
inline constexpr std::array<Field, fieldCount> allFields = [] {
    std::array<Field, fieldCount> fields{};
    for (std::size_t i = 0; i < fieldCount; ++i)
        fields[i] = fieldRules[i].field;
    return fields;
}();

// True when a table keyed by Field lists every field exactly once, in the fields' order: the
// tables of what only one part of the program draws or writes about a field check themselves
// with it.
template <typename Table> constexpr bool coversEveryField(const Table &table)
{
    if (std::size(table) != fieldCount)
        return false;
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (table[i].field != fieldRules[i].field)
            return false;
    return true;
}

constexpr bool rowsAreInFieldOrder()
{
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (indexOf(fieldRules[i].field) != i)
            return false;
    return true;
}
static_assert(rowsAreInFieldOrder(), "fieldRules is indexed by Field");

// A whole field's bounds must fit its 16-bit number, and every range must be one.
constexpr bool rangesAreSound()
{
    for (const FieldRule &rule : fieldRules) {
        if (!(rule.lower < rule.upper))
            return false;
        if (rule.whole
            && (rule.lower < -32768 || rule.upper > 32767
                || rule.lower != static_cast<double>(static_cast<int>(rule.lower))
                || rule.upper != static_cast<double>(static_cast<int>(rule.upper))))
            return false;
    }
    return true;
}
static_assert(rangesAreSound(), "each range runs upwards; a whole field's is whole and 16-bit");

} // namespace kovcore
