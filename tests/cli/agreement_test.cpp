// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The program against the core: a few thousand generated rows through kovcalc, each result
// compared with the commit rules, compressionForce and the heaviest safe object worked out
// here directly.
#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "entry/number.hpp"
#include "entry/text.hpp"
#include "memory.hpp"
#include "model/compression.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kovcore::Field;

#ifdef _WIN32
const char *const nullDevice = "NUL";
#else
const char *const nullDevice = "/dev/null";
#endif

// std::system gives the program's exit status on Windows, a wait status elsewhere.
int exitStatusOf(int systemResult)
{
#ifdef _WIN32
    return systemResult;
#else
    return WEXITSTATUS(systemResult);
#endif
}

using kovcore::fieldCount;

// The input columns in another order than the form's: every other field, then the rest.
constexpr std::array<Field, fieldCount> fields = [] {
    std::array<Field, fieldCount> order{};
    std::size_t next = 0;
    for (std::size_t start : {0, 1})
        for (std::size_t i = start; i < fieldCount; i += 2)
            order[next++] = kovcore::allFields[i];
    return order;
}();
// The sheet: a task id first, the first two input columns, a note, the other input columns;
// kovcalc's own columns after them.
constexpr std::size_t noteColumn = 3;
constexpr std::size_t firstResultColumn = fieldCount + 2;
constexpr std::size_t resultColumnCount = 5;

// Where the sheet has the ith input column of `fields`.
constexpr std::size_t columnOf(std::size_t i)
{
    return i < noteColumn - 1 ? i + 1 : i + 2;
}

// A value as someone might have typed it: mostly inside the range, some outside, with a
// decimal comma or a period, now and then blanks, an exponent or no number at all.
std::string typedValue(std::mt19937 &random, Field field)
{
    const kovcore::FieldRule &rule = kovcore::ruleFor(field);
    std::uniform_int_distribution<int> kind(0, 99);
    const int k = kind(random);
    if (k < 2)
        return "n/d";
    if (k < 3)
        return "";
    const double span = rule.upper - rule.lower;
    double value = std::uniform_real_distribution<double>(rule.lower - 0.15 * span,
                                                          rule.upper + 0.15 * span)(random);
    const int decimals = std::uniform_int_distribution<int>(0, 3)(random);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string typed = text;
    if (k < 50)
        for (char &c : typed)
            if (c == '.')
                c = ',';
    if (k >= 90 && k < 93)
        typed = " " + typed + " ";
    if (k >= 93 && k < 95)
        typed += "e0";
    if (rule.whole && k >= 95)
        typed = std::to_string(static_cast<int>(value)) + ".5"; // halves go to even
    return typed;
}

std::string quotedCell(const std::string &text)
{
    return "\"" + text + "\""; // every cell quoted: commas and blanks stay inside
}

TEST(KovcalcAgreement, every_row_gives_what_the_core_gives_for_the_same_texts)
{
    std::mt19937 random(42);
    const int rows = 4000;
    std::vector<std::array<std::string, fieldCount>> typed(rows);
    std::array<std::string, firstResultColumn> header;
    header[0] = "id";
    header[noteColumn] = "nota";
    for (std::size_t i = 0; i < fieldCount; ++i)
        header[columnOf(i)] = kovcore::ruleFor(fields[i]).columnName;
    std::ostringstream sheet;
    for (std::size_t c = 0; c < header.size(); ++c)
        sheet << (c > 0 ? "," : "") << header[c];
    sheet << '\n';
    for (int row = 0; row < rows; ++row) {
        std::array<std::string, firstResultColumn> cells;
        cells[0] = "R" + std::to_string(row);
        cells[noteColumn] = "nota " + std::to_string(row);
        for (std::size_t i = 0; i < fieldCount; ++i) {
            typed[row][i] = typedValue(random, fields[i]);
            cells[columnOf(i)] = quotedCell(typed[row][i]);
        }
        for (std::size_t c = 0; c < cells.size(); ++c)
            sheet << (c > 0 ? "," : "") << cells[c];
        sheet << '\n';
    }

    const std::string directory = testing::TempDir();
    const std::string input = directory + "kovcalc_agreement.csv";
    const std::string output = directory + "kovcalc_agreement.out";
    std::ofstream(input, std::ios::binary) << sheet.str();
    const std::string command
        = std::string("\"") + KOVCALC_PATH + "\" " + input + " > " + output + " 2> " + nullDevice;
    const int status = std::system(command.c_str());
    std::ifstream in(output, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    std::remove(input.c_str());
    std::remove(output.c_str());

    const auto records = kovtest::readAll(written, ',');
    ASSERT_EQ(records.size(), static_cast<std::size_t>(rows) + 1);
    int computed = 0;
    int held = 0;
    for (int row = 0; row < rows; ++row) {
        const std::vector<std::string> &cells = records[row + 1].cells;
        ASSERT_EQ(cells.size(), firstResultColumn + resultColumnCount) << row;
        EXPECT_EQ(cells[0], "R" + std::to_string(row));
        EXPECT_EQ(cells[noteColumn], "nota " + std::to_string(row));
        const std::string *result = cells.data() + firstResultColumn;

        bool allNumbers = true;
        bool anyHeld = false;
        kovcore::InputValueSet inputs;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string &text = typed[row][i];
            if (!kovcore::ruleFor(fields[i]).usedByModel && kovcore::isBlankText(text))
                continue; // not given, and not needed
            allNumbers = allNumbers && kovcore::readNumber(text).has_value();
            const std::string shown = kovcore::commit(fields[i], text, inputs);
            const double read = kovcore::readNumber(text).value_or(0);
            anyHeld = anyHeld
                      || (kovcore::ruleFor(fields[i]).whole ? read != inputs.whole(fields[i])
                                                            : shown != text);
        }
        if (!allNumbers) {
            for (std::size_t c = 0; c + 1 < resultColumnCount; ++c)
                EXPECT_EQ(result[c], "") << row;
            EXPECT_TRUE(result[4].find("no es un número") != std::string::npos
                        || result[4].find("celda vacía") != std::string::npos)
                << row << ": " << result[4];
            continue;
        }
        ++computed;
        kovcore::InputValueSet forSafety = inputs;
        const double r = kovcore::compressionForce(inputs);
        EXPECT_EQ(result[0], kovcore::resultText(r)) << row;
        EXPECT_EQ(result[1], std::to_string(kovcore::forceNewtons(r))) << row;
        EXPECT_EQ(result[2], kovcore::verdictFor(r).text) << row;
        const std::optional<int> heaviest = kovcore::heaviestSafeObjectHundredths(forSafety);
        EXPECT_EQ(result[3], heaviest ? kovcore::hundredthsText(*heaviest) : "") << row;
        EXPECT_EQ(result[4].empty(), !anyHeld) << row << ": " << result[4];
        held += anyHeld ? 1 : 0;
    }
    EXPECT_EQ(exitStatusOf(status), computed == rows ? 0 : 1);
    // The generator must have produced all three kinds of rows in numbers.
    EXPECT_GT(computed, rows / 2);
    EXPECT_GT(held, rows / 10);
    EXPECT_GT(rows - computed, rows / 20);
}

} // namespace
