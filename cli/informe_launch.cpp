// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/informe_launch.hpp"

#include "cli/platform.hpp"

#include <cerrno>
#include <csignal>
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
// POSIX has the program declare this itself; it is handed to posix_spawn so that the child gets
// kovcalc's own environment.
extern char **environ;
#endif

namespace kovcli {

namespace {

// The folder of the running executable, asked of the system and not taken from argv[0], which may
// hold just a bare name.
std::filesystem::path ownDirectory()
{
#ifdef _WIN32
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A path that does not fit comes back cut, with the buffer's size as its length, so an
        // equal length means try again with double the room: 260, 520, 1040 characters.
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

#ifndef _WIN32
// Both the blocking and the handlers in runReport go through this list, so a signal added here
// gets both.
constexpr int forwardedSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Zero until the child exists; the handler reads it, so it is set while the forwarded signals are
// blocked.
volatile pid_t reportChild = 0;

// Runs as a signal handler, so it may call only async-signal-safe functions, as kill is. The test
// matters: kill with 0 would signal the whole process group.
extern "C" void passOn(int signal)
{
    if (reportChild > 0)
        ::kill(reportChild, signal);
}
#endif

} // namespace

int runReport(const std::string &pdf, const std::vector<std::string> &sheets, const ReportBy &by)
{
    // kovcalc-informe [--empresa=…] [--evaluador=…] [--fecha=…] SALIDA.pdf HOJA.csv...
    std::vector<std::string> leading;
    // The report's program looks for these prefixes once each, in this order, so both lists must
    // agree. An option given as empty text is still passed on.
    for (const auto &[name, value] : {std::pair{"--empresa=", &by.company},
                                      std::pair{"--evaluador=", &by.evaluator},
                                      std::pair{"--fecha=", &by.date}})
        if (*value)
            leading.push_back(name + **value);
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
            // Backslashes count as escapes only before a quote: there they are doubled and one
            // more escapes the quote, so a\"b becomes "a\\\"b"; elsewhere they stay as they are.
            out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
            slashes = 0;
            out += c;
        }
        out.append(slashes * 2, L'\\');
        return out + L"\"";
    };
    std::vector<std::wstring> arguments{quoted(program.wstring())};
    for (const std::string &option : leading)
        arguments.push_back(quoted(std::filesystem::u8path(option).wstring()));
    arguments.push_back(quoted(std::filesystem::u8path(pdf).wstring()));
    for (const std::string &sheet : sheets)
        arguments.push_back(quoted(std::filesystem::u8path(sheet).wstring()));
    std::vector<const wchar_t *> argv;
    for (const std::wstring &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // Waits for the program and gives its exit status, or -1 with errno set when it could not
    // start. The path here goes unquoted, unlike argv[0].
    const intptr_t status = _wspawnv(_P_WAIT, program.c_str(), argv.data());
    if (status == -1) {
        const std::u8string name = program.u8string();
        message("no se puede ejecutar " + std::string(reinterpret_cast<const char *>(name.c_str()))
                + ": " + systemErrorText(errno));
        return 2;
    }
    return static_cast<int>(status);
#else
    const std::filesystem::path program = ownDirectory() / "kovcalc-informe";
    std::vector<std::string> arguments{program.string()};
    arguments.insert(arguments.end(), leading.begin(), leading.end());
    arguments.push_back(pdf);
    arguments.insert(arguments.end(), sheets.begin(), sheets.end());
    // These pointers lead into the strings of arguments, which must not change until the spawn is
    // done.
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    // A signal that would end kovcalc goes on to the report's program, which then leaves the old
    // PDF as it was; kovcalc ends as the signal would have ended it once that one has. The
    // signals wait while the child starts, so none comes before there is a child to pass it to.
    sigset_t forwarded, before;
    sigemptyset(&forwarded);
    for (const int signal : forwardedSignals)
        sigaddset(&forwarded, signal);
    sigprocmask(SIG_BLOCK, &forwarded, &before);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A child inherits the blocked mask; without the earlier one put back it would not react to
    // the signals passed on.
    posix_spawnattr_setsigmask(&attributes, &before);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int spawned
        = posix_spawn(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        message("no se puede ejecutar " + program.string() + ": " + systemErrorText(spawned));
        return 2;
    }
    reportChild = child;
    struct sigaction action
    {
    };
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    for (const int signal : forwardedSignals)
        sigaction(signal, &action, nullptr);
    // A signal that came during the start is delivered here, with the child's number and the
    // handlers already in place.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    int status = 0;
    pid_t waited = 0;
    // A forwarded signal interrupts the wait, which must go on until the child has really ended.
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == child && WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The default action has to be back first, or raise would just call passOn and kovcalc
        // would not end by the signal.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return waited == child && WIFEXITED(status) ? WEXITSTATUS(status) : 2;
#endif
}

} // namespace kovcli
