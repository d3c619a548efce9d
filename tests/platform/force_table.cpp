// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// force_table ROWS [SEED]: a table of generated cases, one line each, to set a build for one
// platform against a build for another. Each line holds the typed texts, the force's 64 bits
// in hex, and what a user sees: the result text, the verdict, the newtons and the heaviest safe
// object. The cases come from a fixed integer generator, so every build makes the same ones.
#include "entry/commit.hpp"
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// "12.34" from 1234, "-0.05" from -5: the program's own digits, whatever the C library does.
std::string hundredthsAsText(long long hundredths)
{
    std::string text = hundredths < 0 ? "-" : "";
    const unsigned long long magnitude
        = static_cast<unsigned long long>(hundredths < 0 ? -hundredths : hundredths);
    text += std::to_string(magnitude / 100) + ".";
    const unsigned long long cents = magnitude % 100;
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    return text;
}

// A value a little beyond each bound now and then, so that held values are among the cases.
std::string typedValue(std::mt19937_64 &random, const kovcore::FieldRule &rule)
{
    const auto lower = static_cast<long long>(rule.lower * 100 + 0.5);
    const auto upper = static_cast<long long>(rule.upper * 100 + 0.5);
    const long long margin = (upper - lower) / 20 + 1;
    const auto span = static_cast<unsigned long long>(upper - lower + 2 * margin + 1);
    return hundredthsAsText(lower - margin + static_cast<long long>(random() % span));
}

} // namespace

int main(int argc, char **argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    if (argc < 2) {
        std::fputs("usage: force_table ROWS [SEED]\n", stderr);
        return 2;
    }
    const unsigned long long rows = std::strtoull(argv[1], nullptr, 10);
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);

    std::string line;
    for (unsigned long long row = 0; row < rows; ++row) {
        kovcore::InputValueSet inputs;
        line.clear();
        for (const kovcore::Field field : kovcore::allFields) {
            const std::string typed = typedValue(random, kovcore::ruleFor(field));
            kovcore::commit(field, typed, inputs);
            line += typed;
            line += ' ';
        }
        const kovcore::Assessment assessment = kovcore::assess(inputs);
        char bits[17];
        const auto end
            = std::to_chars(bits, bits + 16, std::bit_cast<std::uint64_t>(assessment.force), 16)
                  .ptr;
        line += '\t';
        line.append(bits, end);
        line += '\t';
        line += kovcore::resultText(assessment.force);
        line += '\t';
        line += kovcore::verdictFor(assessment.force).text;
        line += '\t';
        line += std::to_string(assessment.newtons);
        line += '\t';
        line += assessment.heaviestSafeHundredths
                    ? kovcore::hundredthsText(*assessment.heaviestSafeHundredths)
                    : "-";
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
