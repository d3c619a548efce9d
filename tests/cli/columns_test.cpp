// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// kovcalc's columns: how a header cell is matched, and that the manual and --help list the
// columns the table has.
#include "sheets/columns.hpp"

#include "sheets/memory_io.hpp"
#include "sheets/sheet.hpp"
#include "memory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kovcore::Field;

// Checks how a header cell is reduced to a key, how the key finds an input field, and how a unit
// other than the field's own is turned down. Tables of rows drive the tests of single cells, while
// sheets held in memory go through runSheet to show the message or header that comes out. The
// column tables are then the reference for two texts, the manual's source and what the built
// program prints for --help: the expected text is built from the tables, so renaming a column
// there fails until both texts follow.
struct KeyCase
{
    const char *name;
    const char *header;
    const char *key;
};

// Small words go as well as accents and blanks: «Ángulo del tronco» loses its accent, «del» and
// the spaces and gives angulotronco. A trailing unit goes only when something stands before it, so
// peso_kg gives peso but m stays m. The ending of fuerza_kgf is kept, giving fuerzakgf, while
// peso_max_seguro_kg loses its kg.
const KeyCase keyCases[] = {
    {"plain", "peso", "peso"},
    {"upper_case", "PESO", "peso"},
    {"unit_in_brackets", "Peso (kg)", "peso"},
    {"unit_in_square_brackets", "Estatura [m]", "estatura"},
    {"unit_after_an_underscore", "peso_kg", "peso"},
    {"accents_and_small_words", "Ángulo del tronco", "angulotronco"},
    {"degree_sign", "Ángulo del brazo (°)", "angulobrazo"},
    {"abbreviation_with_a_point", "  Ang. tronco ", "angtronco"},
    {"object_weight_in_words", "Peso del objeto (kg)", "pesoobjeto"},
    {"result_column", "fuerza_kgf", "fuerzakgf"},
    {"result_column_with_a_unit", "peso_max_seguro_kg", "pesomaxseguro"},
    {"a_unit_alone_is_kept", "m", "m"},
    {"nothing_but_brackets", "(kg)", ""},
    {"n_with_tilde", "Año", "ano"},
};

class HeaderKeys : public testing::TestWithParam<KeyCase>
{
};

TEST_P(HeaderKeys, drop_case_accents_units_and_separators)
{
    EXPECT_EQ(kovsheets::headerKey(GetParam().header), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Table, HeaderKeys, testing::ValuesIn(keyCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(HeaderNames, name_the_field_people_mean_and_nothing_for_other_columns)
{
    // The whole key has to match, not a part of it: «Peso máximo seguro (kg)» starts with peso and
    // still names no field, and antebrazo is not taken for the arm although brazo is in it. An
    // empty cell gives nullopt, like an unknown column.
    const std::vector<std::pair<std::string, std::optional<Field>>> cases{
        {"Peso (kg)", Field::BodyWeight},
        {"Peso de la persona", Field::BodyWeight},
        {"Estatura (m)", Field::Stature},
        {"Talla", Field::Stature},
        {"Peso del objeto", Field::ObjectWeight},
        {"Carga (kg)", Field::ObjectWeight},
        {"Ángulo del tronco", Field::TrunkAngle},
        {"ANGBRAZO", Field::ArmAngle},
        {"Ángulo del antebrazo (grados)", Field::ForearmAngle},
        {"antebrazo", Field::ForearmAngle},
        {"Peso máximo seguro (kg)", std::nullopt},
        {"tarea", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[header, field] : cases)
        EXPECT_EQ(kovsheets::inputFieldNamed(header), field) << header;
}

// A column in another unit than the field's own is refused, never converted nor held to the
// field's range row by row; the field's own unit, or none, is the column as it always was.
TEST(HeaderUnits, another_unit_is_refused_naming_the_column_and_the_unit_expected)
{
    // Units are tried in brackets, after an underscore and after «en». The unit named may differ
    // from the one written: [in] is reported as pulgadas and (libras) as lb. «Peso (persona)»
    // shows that brackets holding something other than a unit are no reason to refuse.
    const struct
    {
        const char *header;
        Field field;
        const char *unit; // the one named; nullptr: accepted
    } cases[] = {
        {"Estatura (cm)", Field::Stature, "cm"},
        {"estatura_mm", Field::Stature, "mm"},
        {"Estatura en pulgadas", Field::Stature, "pulgadas"},
        {"Talla [in]", Field::Stature, "pulgadas"},
        {"Peso (g)", Field::BodyWeight, "g"},
        {"peso_lb", Field::BodyWeight, "lb"},
        {"Peso del objeto (libras)", Field::ObjectWeight, "lb"},
        {"Carga (N)", Field::ObjectWeight, "N"},
        {"Ángulo del tronco (rad)", Field::TrunkAngle, "rad"},
        {"Estatura (m)", Field::Stature, nullptr},
        {"Estatura (metros)", Field::Stature, nullptr},
        {"peso_kg", Field::BodyWeight, nullptr},
        {"Peso en kilos", Field::BodyWeight, nullptr},
        {"Ángulo del brazo (grados)", Field::ArmAngle, nullptr},
        {"Ángulo del brazo (°)", Field::ArmAngle, nullptr},
        {"Peso (persona)", Field::BodyWeight, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kovsheets::inputFieldNamed(c.header), c.field) << c.header;
        const std::string problem = kovsheets::headerUnitProblem(c.header, c.field);
        // Rows with no unit must leave here: building a std::string from the null pointer below
        // would be undefined behaviour.
        if (!c.unit) {
            EXPECT_EQ(problem, "") << c.header;
            continue;
        }
        const kovcore::FieldRule &rule = kovcore::ruleFor(c.field);
        // rfind from position 0 can match only at the start, so this is a prefix test and the
        // advice after the unit's symbol is left open. For «Estatura (cm)» the prefix ends in «lee
        // estatura en metros (m)».
        EXPECT_EQ(problem.rfind("la columna «" + std::string(c.header) + "» está en "
                                    + std::string(c.unit) + ", y kovcalc lee "
                                    + std::string(rule.columnName) + " " + std::string(rule.unit)
                                    + " (" + std::string(rule.unitSymbol) + ")",
                                0),
                  0u)
            << problem;
    }
}

TEST(HeaderUnits, a_sheet_with_a_column_in_another_unit_is_not_read)
{
    kovtest::MemorySource source(
        "tarea;peso;Estatura (cm);pobjeto;angtronco;angbrazo;angantbrazo\nA;70;175;10;30;30;90\n");
    kovtest::StringSink sink;
    kovsheets::SheetOutput output(sink);
    std::vector<std::string> messages;
    kovsheets::SheetSettings settings;
    settings.report = [&messages](const std::string &message) { messages.push_back(message); };
    const kovsheets::SheetSummary summary = kovsheets::runSheet(source, "t.csv", output, settings);
    // Flushed before the check, so that empty bytes mean nothing was written and not that
    // something was still waiting.
    output.flush();
    EXPECT_EQ(summary.status, kovsheets::SheetSummary::Status::Unusable);
    EXPECT_EQ(sink.bytes, "");
    // Asserted because the next line indexes the vector. A single message also shows that the row
    // with 175 drew none of its own.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "t.csv:1: la columna «Estatura (cm)» está en cm, y kovcalc lee "
                           "estatura en metros (m); pase sus valores a metros y quite «cm» de la "
                           "cabecera");
}

TEST(HeaderNames, every_accepted_name_is_one_fields_only)
{
    std::vector<std::string> seen;
    for (const kovsheets::InputColumn &column : kovsheets::inputColumns) {
        EXPECT_EQ(kovsheets::headerKey(column.name), column.name) << "a name is its own key";
        seen.emplace_back(column.name);
        for (const std::string_view other : column.otherKeys)
            if (!other.empty()) {
                EXPECT_EQ(kovsheets::headerKey(other), other) << "a key as the rule gives it";
                seen.emplace_back(other);
            }
    }
    // Compares each pair once. Two equal entries would let one header cell mean two fields; a key
    // repeated within one column fails too.
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t k = i + 1; k < seen.size(); ++k)
            EXPECT_NE(seen[i], seen[k]);
    // A sheet of results holds the input columns beside the computed ones, so reading it again
    // must not take a computed column for an input.
    for (const kovsheets::OutputColumn &column : kovsheets::outputColumns)
        EXPECT_EQ(kovsheets::inputFieldNamed(column.name), std::nullopt) << column.name;
}

TEST(OutputColumns, the_header_written_is_the_sheets_and_then_the_tables)
{
    kovtest::StringSink sink;
    kovsheets::SheetOutput output(sink);
    // The sheet starts with a column that is none of the inputs, to show that it is carried into
    // the output. It has no rows, and its header is still expected out.
    std::string input = "id";
    for (const kovsheets::InputColumn &column : kovsheets::inputColumns)
        input += ";" + std::string(column.name);
    kovsheets::MemorySource source(input + "\n");
    kovsheets::runSheet(source, "hoja.csv", output, {});
    output.flush();
    const auto records = kovtest::readAll(sink.bytes, ';');
    ASSERT_EQ(records.size(), 1u);
    const std::vector<std::string> &header = records[0].cells;
    ASSERT_EQ(header.size(), 1 + kovsheets::inputColumnCount + kovsheets::outputColumnCount);
    for (std::size_t i = 0; i < kovsheets::outputColumnCount; ++i)
        EXPECT_EQ(header[1 + kovsheets::inputColumnCount + i], kovsheets::outputColumns[i].name);
}

std::string readFile(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines of a section of the manual's source, from its "# TITLE" to the next title.
std::vector<std::string> section(const std::string &manual, const std::string &title)
{
    std::vector<std::string> lines;
    std::istringstream in(manual);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        // Only «# » at the very start of a line counts as a title; a line starting with «## » does
        // not match and stays in the section. The title line sets the flag and is not part of the
        // result. A title that is never found gives an empty vector.
        if (line.rfind("# ", 0) == 0) {
            inside = line == "# " + title;
            continue;
        }
        if (inside)
            lines.push_back(line);
    }
    return lines;
}

TEST(Manual, lists_the_output_columns_of_the_table_in_its_order)
{
    const std::string manual = readFile(KOVCALC_MANUAL_SOURCE);
    ASSERT_FALSE(manual.empty());
    std::vector<std::string> listed;
    // A column is a line that is nothing but a name between asterisks: *fuerza_kgf* has 12
    // characters, and substr(1, 10) leaves fuerza_kgf. The size test drops a bare * or **.
    for (const std::string &line : section(manual, "SALIDA"))
        if (line.size() > 2 && line.front() == '*' && line.back() == '*')
            listed.push_back(line.substr(1, line.size() - 2));
    std::vector<std::string> table;
    for (const kovsheets::OutputColumn &column : kovsheets::outputColumns)
        table.emplace_back(column.name);
    EXPECT_EQ(listed, table);
}

TEST(Manual, lists_the_names_each_input_column_accepts)
{
    const std::string manual = readFile(KOVCALC_MANUAL_SOURCE);
    const std::vector<std::string> lines = section(manual, "CABECERAS");
    for (const kovsheets::InputColumn &column : kovsheets::inputColumns) {
        // For a column peso with other keys a and b this builds «*peso*: a, b»: a blank before the
        // first key, a comma and a blank before later ones. The result must equal an entire line,
        // so the order of the keys counts too.
        std::string expected = "*" + std::string(column.name) + "*:";
        const char *between = " ";
        for (const std::string_view other : column.otherKeys)
            if (!other.empty()) {
                expected += between + std::string(other);
                between = ", ";
            }
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
}

TEST(Manual, lists_every_column_of_photo_points)
{
    const std::string manual = readFile(KOVCALC_MANUAL_SOURCE);
    // The starred lines are joined, so a name may stand anywhere in them. Its asterisks are
    // searched for as well, which keeps a name from being found inside a longer one.
    std::string listed;
    for (const std::string &line : section(manual, "PUNTOS DE UNA FOTO"))
        if (!line.empty() && line.front() == '*')
            listed += line + "\n";
    for (const std::string_view column : kovsheets::keypointColumns)
        EXPECT_NE(listed.find("*" + std::string(column) + "*"), std::string::npos) << column;
    EXPECT_NE(listed.find("*" + std::string(kovsheets::facingColumnName) + "*"),
              std::string::npos);
}

TEST(Help, describes_every_input_and_output_column_of_the_tables)
{
    const std::string path = testing::TempDir() + "kovcalc-help.txt";
    const std::string command = std::string("\"") + KOVCALC_PATH + "\" --help > " + path;
    // std::system gives back only a status, hence the file for the text; 0 means that kovcalc ran
    // and ended without an error.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string help = readFile(path);
    std::remove(path.c_str());
    for (const kovsheets::InputColumn &column : kovsheets::inputColumns)
        EXPECT_NE(
            help.find("--" + std::string(column.name) + " " + std::string(column.valueName) + " "),
            std::string::npos)
            << column.name;
    for (const kovsheets::OutputColumn &column : kovsheets::outputColumns)
        EXPECT_NE(help.find(std::string(column.name) + ": " + std::string(column.what)),
                  std::string::npos)
            << column.name;
}

} // namespace
