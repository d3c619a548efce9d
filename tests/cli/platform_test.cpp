// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Opening a sheet, or the output, by its UTF-8 name: names in any script, the bytes as they
// are (no CRLF translation on Windows), and the failures a message is made from.
#include "cli/platform.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

std::filesystem::path pathOf(const std::string &utf8)
{
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t *>(utf8.data()), utf8.size()));
}

std::string temporaryName(const std::string &name)
{
    return testing::TempDir() + name;
}

std::string readAll(int fd)
{
    std::string bytes;
    char buffer[256];
    for (;;) {
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

class SheetNames : public testing::TestWithParam<const char *>
{
};

TEST_P(SheetNames, a_sheet_named_in_utf8_opens_and_reads_its_bytes_as_they_are)
{
    const std::string name = temporaryName(GetParam());
    const std::string bytes = "peso;estatura\r\n70;1,75\n\x1a\r\r\n";
    std::ofstream(pathOf(name), std::ios::binary) << bytes;

    const int fd = kovcli::openForReading(name);
    ASSERT_GE(fd, 0) << name << ": errno " << errno;
    EXPECT_EQ(readAll(fd), bytes);
    ::close(fd);
    std::filesystem::remove(pathOf(name));
}

TEST_P(SheetNames, a_file_named_in_utf8_is_written_with_its_bytes_as_they_are)
{
    const std::string name = temporaryName(std::string("salida_") + GetParam());
    std::ofstream(pathOf(name), std::ios::binary) << "what was there before, and longer";
    const std::string bytes = "fuerza_kgf\r\n281.33\n\x1a\r\r\n";

    const int fd = kovcli::openForWriting(name);
    ASSERT_GE(fd, 0) << name << ": errno " << errno;
    EXPECT_EQ(::write(fd, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    ::close(fd);
    std::ifstream in(pathOf(name), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    in.close();
    std::filesystem::remove(pathOf(name));
}

INSTANTIATE_TEST_SUITE_P(Table, SheetNames,
                         testing::Values("plain.csv", "tareas_año.csv", "informe señal ÁÉÍÓÚ.csv",
                                         "Ελληνικά.csv", "日本語のシート.csv"));

TEST(SheetOpening, a_missing_sheet_fails_with_enoent)
{
    errno = 0;
    EXPECT_EQ(kovcli::openForReading(temporaryName("no_existe_año.csv")), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST(SheetOpening, an_empty_name_is_no_file)
{
    errno = 0;
    EXPECT_EQ(kovcli::openForReading(""), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Windows cannot open a folder as a file and says so with EISDIR; elsewhere the folder opens
// and reading it fails with EISDIR. Either way kovcalc can tell a folder from a sheet.
TEST(SheetOpening, a_folder_is_told_apart_as_a_folder)
{
    const std::string name = temporaryName("carpeta_año");
    std::filesystem::create_directories(pathOf(name));
    errno = 0;
    const int fd = kovcli::openForReading(name);
    if (fd < 0) {
        EXPECT_EQ(errno, EISDIR);
    } else {
        char byte;
        EXPECT_EQ(::read(fd, &byte, 1), -1);
        EXPECT_EQ(errno, EISDIR);
        ::close(fd);
    }
    std::filesystem::remove(pathOf(name));
}

} // namespace
