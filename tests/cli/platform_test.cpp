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
#include <windows.h>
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

// The bytes a progress line is rewritten with: the escape that erases the rest of the line,
// or blanks as wide as what the shorter text leaves of the longer one, counted in characters.
TEST(ProgressLine, written_over_the_one_before)
{
    struct Case {
        const char *text;
        std::size_t shownWidth;
        bool escapes;
        const char *bytes;
    };
    const Case cases[] = {
        {"a.csv: 10 filas", 0, true, "\ra.csv: 10 filas\033[K"},
        {"a.csv: 10 filas", 40, true, "\ra.csv: 10 filas\033[K"},
        {"", 12, true, "\r\033[K"},
        {"a.csv: 10 filas", 0, false, "\ra.csv: 10 filas"},
        {"a.csv: 10 filas", 18, false, "\ra.csv: 10 filas   "},
        {"leído", 8, false, "\rleído   "},
        {"más largo que antes", 4, false, "\rmás largo que antes"},
        {"", 5, false, "\r     \r"},
        {"", 0, false, "\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kovcli::overwriteLine(c.text, c.shownWidth, c.escapes), c.bytes)
            << "«" << c.text << "» over " << c.shownWidth << (c.escapes ? " with ESC[K" : "");
    EXPECT_EQ(kovcli::displayWidth("tareas_año.csv: leído €"), 23u);
}

#ifdef _WIN32
// A console of the test's own, its screen read back as the characters shown.
class Console : public testing::Test
{
protected:
    void SetUp() override
    {
        screen_ = openScreen();
        if (screen_ == INVALID_HANDLE_VALUE) { // no console to borrow: one of the test's own
            FreeConsole();
            AllocConsole();
            screen_ = openScreen();
        }
        ASSERT_NE(screen_, INVALID_HANDLE_VALUE) << "no console: error " << GetLastError();
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(screen_, &info));
        row_ = info.dwCursorPosition.Y;
        width_ = info.dwSize.X;
        ASSERT_TRUE(WriteConsoleW(screen_, L"\r\n", 2, nullptr, nullptr));
        ++row_;
    }
    void TearDown() override
    {
        if (screen_ != INVALID_HANDLE_VALUE)
            CloseHandle(screen_);
    }
    static HANDLE openScreen()
    {
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    // The row the test started on, without the blanks after its last character.
    std::wstring shownRow() const
    {
        std::wstring text(static_cast<std::size_t>(width_), L' ');
        DWORD read = 0;
        EXPECT_TRUE(ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(width_),
                                                COORD{0, row_}, &read));
        text.resize(read);
        return text.erase(text.find_last_not_of(L' ') + 1);
    }
    HANDLE screen_ = INVALID_HANDLE_VALUE;
    SHORT row_ = 0;
    SHORT width_ = 0;
};

TEST_F(Console, accented_text_is_shown_as_written_whatever_the_code_page)
{
    const UINT codePage = GetConsoleOutputCP();
    SetConsoleOutputCP(850); // the OEM page a Spanish cmd starts with
    const bool written = kovcli::writeConsoleText(
        screen_, "kovcalc: informe_señal.csv: no se puede abrir: ¿cómo? ÁÉÍÓÚ €");
    SetConsoleOutputCP(codePage);
    ASSERT_TRUE(written);
    EXPECT_EQ(shownRow(), L"kovcalc: informe_señal.csv: no se puede abrir: ¿cómo? ÁÉÍÓÚ €");
}

TEST_F(Console, a_progress_line_is_overwritten_in_place_and_cleared)
{
    const std::string first = "tareas_año.csv:  40 % leído, 1200 filas/s";
    ASSERT_TRUE(kovcli::writeConsoleText(screen_, kovcli::overwriteLine(first, 0, false)));
    ASSERT_TRUE(kovcli::writeConsoleText(
        screen_, kovcli::overwriteLine("b.csv: 7 filas", kovcli::displayWidth(first), false)));
    EXPECT_EQ(shownRow(), L"b.csv: 7 filas");
    ASSERT_TRUE(kovcli::writeConsoleText(screen_, kovcli::overwriteLine("", 14, false) + "x"));
    EXPECT_EQ(shownRow(), L"x") << "the cleared line starts where it did";
}
#endif

} // namespace
