// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The least a sheet calculation can cost, to measure kovcalc against: reads the same file
// in reads of the same size, splits the same cells, converts the six numbers with
// std::from_chars (a decimal comma swapped for a period first), works out what kovcalc writes
// for a row with the same model calls (the assessment: force, newtons and the heaviest safe
// object; the result text and the verdict), writes the row with them (decimal commas in a
// semicolon sheet) and tops up to as many bytes as kovcalc wrote. What it leaves out is kovcalc's
// own: the quoting rules, the commit rules and their notes.
//   kovcalc_floor SHEET.csv SEPARATOR BYTES_TO_WRITE
#include "entry/fields.hpp"
#include "entry/inputs.hpp"
#include "model/assessment.hpp"
#include "model/result.hpp"
#include "model/safety.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t bufferBytes = std::size_t{2} << 20;
constexpr std::size_t readBytes = 64 * 1024;
constexpr std::size_t writeBufferBytes = 64 * 1024;

double number(const char *begin, const char *end)
{
    char text[64];
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(end - begin), 63);
    for (std::size_t i = 0; i < length; ++i)
        text[i] = begin[i] == ',' ? '.' : begin[i];
    double value = 0;
    std::from_chars(text, text + length, value);
    return value;
}

// A number as kovcalc writes it: with a decimal comma in a semicolon sheet.
void appendNumber(std::string &out, const std::string &number, char separator)
{
    const std::size_t at = out.size();
    out += number;
    if (separator == ';')
        for (std::size_t i = at; i < out.size(); ++i)
            if (out[i] == '.')
                out[i] = ',';
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: kovcalc_floor SHEET.csv SEPARATOR BYTES_TO_WRITE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    const char separator = argv[2][0];
    const unsigned long long target = std::strtoull(argv[3], nullptr, 10);
    if (fd < 0)
        return 2;

    std::vector<char> buffer(bufferBytes);
    std::string out;
    out.reserve(2 * writeBufferBytes);
    unsigned long long written = 0;
    const auto flush = [&] {
        if (::write(STDOUT_FILENO, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
            std::exit(2);
        written += out.size();
        out.clear();
    };

    std::size_t begin = 0;
    std::size_t end = 0;
    bool header = true;
    for (;;) {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        const ssize_t got
            = ::read(fd, buffer.data() + end, std::min(buffer.size() - end, readBytes));
        if (got <= 0)
            break;
        end += static_cast<std::size_t>(got);
        for (;;) {
            const char *line = buffer.data() + begin;
            const char *lineEnd = static_cast<const char *>(std::memchr(line, '\n', end - begin));
            if (!lineEnd)
                break;
            begin = static_cast<std::size_t>(lineEnd + 1 - buffer.data());
            out.append(line, lineEnd);
            if (header) {
                header = false;
                out += '\n';
                continue;
            }
            // A task id, then the values in the fields' order.
            constexpr std::size_t cellCount = 1 + kovcore::fieldCount;
            const char *cells[cellCount + 1];
            std::size_t count = 0;
            cells[count++] = line;
            for (const char *p = line; p < lineEnd && count < cellCount; ++p)
                if (*p == separator)
                    cells[count++] = p + 1;
            cells[count] = lineEnd + 1;
            kovcore::InputValueSet inputs;
            for (std::size_t i = 0; i < kovcore::fieldCount; ++i) {
                const double value = number(cells[i + 1], cells[i + 2] - 1);
                if (kovcore::fieldRules[i].whole)
                    inputs.wholes[i] = static_cast<std::int16_t>(value);
                else
                    inputs.decimals[i] = value;
            }
            const kovcore::Assessment assessment = kovcore::assess(inputs);
            out += separator;
            appendNumber(out, kovcore::resultText(assessment.force), separator);
            out += separator;
            char text[32];
            out.append(text, std::to_chars(text, text + sizeof text, assessment.newtons).ptr);
            out += separator;
            out += kovcore::verdictFor(assessment.force).text;
            out += separator;
            if (assessment.heaviestSafeHundredths)
                appendNumber(out, kovcore::hundredthsText(*assessment.heaviestSafeHundredths),
                             separator);
            out += separator;
            out += '\n';
            if (out.size() >= writeBufferBytes)
                flush();
        }
    }
    flush();
    // Top up to the bytes kovcalc wrote, in blocks of the same size.
    while (written < target) {
        out.assign(std::min<unsigned long long>(writeBufferBytes, target - written), 'x');
        flush();
    }
    return 0;
}
