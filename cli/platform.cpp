// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/platform.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

#ifdef _WIN32
#include <cstdlib>
#include <io.h>
#include <sys/stat.h>
#include <vector>
#include <windows.h>
#else
#include <unistd.h>
#endif


namespace kovcli {

std::size_t displayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    for (const char c : utf8)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string overwriteLine(std::string_view text, std::size_t shownWidth, bool escapes)
{
    std::string line = "\r" + std::string(text);
    if (escapes) {
        line += "\033[K";
    } else if (const std::size_t width = displayWidth(text); width < shownWidth) {
        line.append(shownWidth - width, ' ');
        if (text.empty())
            line += '\r';
    }
    return line;
}

#ifdef _WIN32

namespace {

std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
    if (size <= 0)
        return {};
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        result.data(), size);
    return result;
}

std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back(); // the terminating zero
    return result;
}

} // namespace

bool writeConsoleText(void *console, std::string_view text)
{
    if (text.empty())
        return true;
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
    if (size <= 0)
        return false;
    std::wstring wideText(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wideText.data(),
                        size);
    const wchar_t *next = wideText.data();
    DWORD left = static_cast<DWORD>(wideText.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, next, left, &written, nullptr) || written == 0)
            return false;
        next += written;
        left -= written;
    }
    return true;
}

void writeError(std::string_view text)
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
        std::fflush(stderr);
        if (writeConsoleText(handle, text))
            return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool errorTakesEscapes()
{
    return false;
}

void prepareStandardStreams(int &argc, char **&argv)
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Only affects a console; a pipe or a file gets the bytes as they are. The console's code
    // page outlives the program, so the one it had comes back at exit, once all that is
    // still buffered (std::cout writes through stdout) has gone out in UTF-8.
    static const UINT consoleCodePage = GetConsoleOutputCP();
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit([] {
            std::fflush(nullptr);
            SetConsoleOutputCP(consoleCodePage);
        });
    // The narrow argv is in the ANSI code page, which cannot hold every name; the wide
    // command line can. Kept for the whole run, as argv would be.
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr)
        return;
    static std::vector<std::string> texts;
    static std::vector<char *> pointers;
    texts.clear();
    for (int i = 0; i < count; ++i)
        texts.push_back(utf8(arguments[i]));
    LocalFree(arguments);
    pointers.clear();
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

int openForReading(const std::string &name)
{
    const std::wstring path = wide(name);
    if (path.empty()) {
        errno = name.empty() ? ENOENT : EILSEQ;
        return -1;
    }
    struct _stat64 info
    {
    };
    if (_wstat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR) {
        errno = EISDIR;
        return -1;
    }
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int openForWriting(const std::string &name)
{
    const std::wstring path = wide(name);
    if (path.empty()) {
        errno = name.empty() ? ENOENT : EILSEQ;
        return -1;
    }
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

#else

void prepareStandardStreams(int &, char **&) {}

void writeError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool errorTakesEscapes()
{
    return isatty(STDERR_FILENO) == 1;
}

int openForReading(const std::string &name)
{
    return ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

int openForWriting(const std::string &name)
{
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

#endif

} // namespace kovcli
