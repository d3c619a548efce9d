// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovcli {

// On Windows: standard input, output and error in binary (the bytes of a sheet go through
// untranslated, LF stays LF), console output in UTF-8, and argv replaced by the command
// line's wide arguments in UTF-8, so a file name in any script reaches the program whole.
// Elsewhere it does nothing.
void prepareStandardStreams(int &argc, char **&argv);

// Writes UTF-8 text to standard error. On a Windows console it goes as UTF-16 in one wide
// write, which the console shows whatever its code page and however the bytes would have
// been split; to a file or a pipe, and elsewhere, the bytes go as they are.
void writeError(std::string_view text);

// Writes UTF-8 text that is a run's whole output (the help, the version) to standard output
// in one piece: on a Windows console as UTF-16 in one wide write, like writeError, elsewhere
// in as few writes as the system takes, after whatever stdout still holds. False with errno
// set when it cannot all be written.
bool writeOutput(std::string_view text);

// One message on standard error, as a line that starts with "kovcalc: ": every message of
// kovcalc and of its report goes through here. A NUL read from a sheet is shown as "\0", not
// taken for the end of the line.
void message(std::string_view text);

// Whether standard error is a terminal that erases a line with "ESC[K": a terminal, except
// on Windows, where consoles differ (Wine's takes virtual-terminal mode yet shows the escape
// as it is) and blanks do on all of them.
bool errorTakesEscapes();

// The bytes that write `text` over a progress line now `shownWidth` characters wide: a
// carriage return and the text, then ESC[K, or blanks over what is left of the line before;
// an empty text leaves the cursor at the start of the cleared line.
std::string overwriteLine(std::string_view text, std::size_t shownWidth, bool escapes);

// How many characters a UTF-8 text shows (its bytes that do not continue a character).
std::size_t displayWidth(std::string_view utf8);

#ifdef _WIN32
// writeError's way to a console, for a given console handle (for the tests).
bool writeConsoleText(void *console, std::string_view text);
#endif

// open(2) for reading a file named in UTF-8, through the wide API on Windows. On failure -1
// with errno set; EISDIR for a folder, which Windows cannot open as a file.
int openForReading(const std::string &name);

// open(2) creating or emptying a file named in UTF-8 for writing, the same way.
int openForWriting(const std::string &name);

// Why a call failed, said in Spanish whatever the locale, for the errors a user meets (no such
// file, permission, a full disk, a folder, a closed pipe); others by their number and the C
// library's words. Also what kovcalc.exe writes to a Windows console.
std::string systemErrorText(int error);

// An output file replaced only by a run that finishes: the run writes into a temporary file in
// the target's folder, which commit() flushes to the disk and renames over the target, its
// permissions those the target had. Until then the target is as it was; the temporary file
// is removed by discard(), by the destructor, and on SIGINT, SIGTERM or SIGHUP (Ctrl+C,
// Ctrl+Break or the console closed on Windows). A target that is not a file on disk (a
// device, a pipe) is written straight into, and so is a name for one of the program's own
// open files (/dev/stdout, /dev/fd/N): through that file, as the shell opened it. One at a time.
class ReplacementFile
{
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;
    ~ReplacementFile() { discard(); }

    // False with errno set when the temporary file (or the target) cannot be opened.
    bool open(const std::string &target);
    int fd() const { return fd_; }
    // Written straight into the target (a device, a pipe, an open file of the program's own).
    bool direct() const { return direct_; }
    // False with errno set when the file cannot be closed or renamed; it is then removed.
    bool commit();
    void discard();
    // After open() failed: the folder that let no file be made in it, if that was the reason.
    const std::optional<std::string> &folderRefused() const { return folderRefused_; }

private:
    int fd_ = -1;
    bool direct_ = false; // writing into the target itself
    std::string target_;
    std::string temporary_;
    std::optional<std::string> folderRefused_;
};

} // namespace kovcli
