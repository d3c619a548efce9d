// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/informe_launch.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// Passed to posix_spawn, so the report program inherits this process's environment.
extern char **environ;
#endif

namespace kovcli {

namespace {

// Gives the folder of the running executable, or an empty path on failure; runReport then looks
// for a bare file name.
std::filesystem::path ownDirectory()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A result equal to the buffer size means the path was cut, so the buffer doubles and the
        // call repeats. Failure returns 0, which ends the loop with an empty path.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::filesystem::path(buffer).parent_path();
#else
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
#endif
}

} // namespace

// Builds an argument list of program, PDF and sheets, starts the program beside this one and waits
// for it. The names arrive as UTF-8, so Windows converts them to wide text.
int runReport(const std::string &pdf, const std::vector<std::string> &sheets)
{
#ifdef _WIN32
    const std::filesystem::path program = ownDirectory() / L"kovcalc-informe.exe";
    // Each argument quoted for the C runtime's command-line parser.
    const auto quoted = [](const std::wstring &text) {
        std::wstring out = L"\"";
        std::size_t slashes = 0;
        for (const wchar_t c : text) {
            if (c == L'\\') {
                ++slashes;
                continue;
            }
            // Backslashes matter only before a quote: one backslash and a quote become three
            // backslashes and a quote.
            out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
            slashes = 0;
            out += c;
        }
        // Doubled so that a trailing backslash does not escape the closing quote.
        out.append(slashes * 2, L'\\');
        return out + L"\"";
    };
    std::vector<std::wstring> arguments{quoted(program.wstring()),
                                        quoted(std::filesystem::u8path(pdf).wstring())};
    for (const std::string &sheet : sheets)
        arguments.push_back(quoted(std::filesystem::u8path(sheet).wstring()));
    std::vector<const wchar_t *> argv;
    // Pointers are taken once the list is complete, since growing it could move the strings.
    for (const std::wstring &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const intptr_t status = _wspawnv(_P_WAIT, program.c_str(), argv.data());
    if (status == -1) {
        const std::u8string name = program.u8string();
        std::fprintf(stderr, "kovcalc: no se puede ejecutar %s\n",
                     reinterpret_cast<const char *>(name.c_str()));
        return 2;
    }
    return static_cast<int>(status);
#else
    const std::filesystem::path program = ownDirectory() / "kovcalc-informe";
    std::vector<std::string> arguments{program.string(), pdf};
    arguments.insert(arguments.end(), sheets.begin(), sheets.end());
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Text still buffered here must come out before the child's.
    std::fflush(stdout);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "kovcalc: no se puede ejecutar %s\n", program.c_str());
        return 2;
    }
    int status = 0;
    pid_t waited = 0;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    // A child ended by a signal has no exit status and counts as 2.
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : 2;
#endif
}

} // namespace kovcli
