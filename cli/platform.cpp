// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#ifdef _WIN32
#include <cstdlib>
#include <io.h>
#include <vector>
#include <windows.h>
#else
#include <cstdlib>
#include <unistd.h>
#include <vector>
#endif

namespace kovcli {

// Counts the bytes that do not have the form 10xxxxxx, which is one per UTF-8 character. "año" has
// four bytes, but the second byte of ñ is skipped, so the width is 3.
std::size_t displayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    for (const char c : utf8)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

void message(std::string_view text)
{
    std::string line = "kovcalc: ";
    for (const char c : text) {
        if (c == '\0')
            line += "\\0";
        else
            line += c;
    }
    line += '\n';
    writeError(line);
}

// Returns the text that redraws a status line in place. shownWidth is the width of what is there
// now, so that leftovers of a longer line are covered: "12" over a line of width 5 gets three
// spaces after it.
std::string overwriteLine(std::string_view text, std::size_t shownWidth, bool escapes)
{
    std::string line = "\r" + std::string(text);
    if (escapes) {
        // Erases from the cursor to the end of the line, so the old width is not needed.
        line += "\033[K";
    } else if (const std::size_t width = displayWidth(text); width < shownWidth) {
        line.append(shownWidth - width, ' ');
        // Clearing the line leaves the cursor at its start, ready for other text.
        if (text.empty())
            line += '\r';
    }
    return line;
}

#ifdef _WIN32

namespace {

// Strict conversion for file names: invalid UTF-8 gives an empty result instead of a name with
// replacement characters, which could be another file. Empty input gives the same result, so
// callers look at the original name to tell the two apart.
std::wstring wide(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    // The first call only measures; the second fills a buffer of that size.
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
    // A length of -1 means the text ends at its zero, and the size returned includes that zero. A
    // size of 1 is thus an empty string.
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
    // Handled apart because the conversion fails on a length of zero.
    if (text.empty())
        return true;
    // Unlike wide, this accepts invalid bytes and shows replacement characters, so a message with
    // a damaged name is still displayed.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
    if (size <= 0)
        return false;
    std::wstring wideText(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wideText.data(),
                        size);
    const wchar_t *next = wideText.data();
    DWORD left = static_cast<DWORD>(wideText.size());
    // The console may take only part of the text in one call. Stopping at zero characters written
    // prevents an endless loop.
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
    // GetConsoleMode succeeds only for a console, so a redirected stream falls through to the
    // plain bytes below.
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
        // Text already buffered in stderr must appear before what goes directly to the console.
        std::fflush(stderr);
        if (writeConsoleText(handle, text))
            return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool writeOutput(std::string_view text)
{
    if (std::fflush(stdout) != 0)
        return false;
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        errno = EBADF;
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode) && writeConsoleText(handle, text))
        return true;
    // Straight to the handle: through stdout, a pipe or a file would get it a byte at a time.
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
        if (!WriteFile(handle, text.data(), size, &written, nullptr) || written == 0) {
            const DWORD error = GetLastError();
            errno = error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? EPIPE
                    : error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC
                                                                                 : EIO;
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

bool errorTakesEscapes()
{
    return false;
}

void prepareStandardStreams(int &argc, char **&argv)
{
    // Text mode would turn each line feed written into two characters and treat Ctrl+Z in the
    // input as its end.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // Only affects a console; a pipe or a file gets the bytes as they are. The console's code
    // page outlives the program, so the one it had comes back at exit, once all that is
    // still buffered (std::cout writes through stdout) has gone out in UTF-8.
    static const UINT consoleCodePage = GetConsoleOutputCP();
    // Registered only if the code page was really changed. The static variable lets the lambda do
    // without captures, which atexit requires.
    if (consoleCodePage != 0 && consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit([] {
            std::fflush(nullptr);
            SetConsoleOutputCP(consoleCodePage);
        });
    // The narrow argv is in the ANSI code page, which cannot hold every name; the wide
    // command line can. Kept for the whole run, as argv would be.
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    // On failure argc and argv stay as they were passed in.
    if (arguments == nullptr)
        return;
    static std::vector<std::string> texts;
    static std::vector<char *> pointers;
    texts.clear();
    for (int i = 0; i < count; ++i)
        texts.push_back(utf8(arguments[i]));
    LocalFree(arguments);
    pointers.clear();
    // A second loop, because short strings keep their characters inside the object: pointers taken
    // while the vector still grows could be left dangling.
    for (std::string &text : texts)
        pointers.push_back(text.data());
    // The closing null that argv must have; argc does not count it.
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

int openForReading(const std::string &name)
{
    const std::wstring path = wide(name);
    if (path.empty()) {
        // An empty name is reported as a missing file, a name that could not be converted as
        // invalid UTF-8.
        errno = name.empty() ? ENOENT : EILSEQ;
        return -1;
    }
    struct _stat64 info
    {
    };
    // Tested beforehand to give the folder message; opening a folder here would fail as a denied
    // permission.
    if (_wstat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFDIR) {
        errno = EISDIR;
        return -1;
    }
    return _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

// Empties an existing file at once. ReplacementFile::open uses it only for targets that cannot be
// replaced by renaming.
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

void prepareStandardStreams(int &, char **&)
{
    // A reader that stops early (`kovcalc x.csv | head`) makes a write fail with EPIPE, which
    // kovcalc reports, rather than end the program unseen.
    std::signal(SIGPIPE, SIG_IGN);
}

void writeError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool writeOutput(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
           && std::fflush(stdout) == 0;
}

// Escape sequences are for a terminal; in a file or a pipe they would be stray characters.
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
    // The mode is reduced by the process's umask, so 0666 usually becomes 0644.
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

#endif

std::string systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return "no existe el archivo o la carpeta";
    case EACCES:
    case EPERM:
        return "permiso denegado";
    case ENOSPC:
        return "no queda espacio en el disco";
#ifdef EDQUOT
    case EDQUOT:
        return "se ha llegado a la cuota del disco";
#endif
    case EISDIR:
        return "es una carpeta";
    case ENOTDIR:
        return "una parte de la ruta no es una carpeta";
    case EPIPE:
        return "la tubería se ha cerrado (el programa que leía ya terminó)";
    case EROFS:
        return "el disco es de solo lectura";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo";
    case EMFILE:
    case ENFILE:
        return "hay demasiados archivos abiertos";
    case EIO:
        return "error de entrada o salida en el disco";
    case EFBIG:
        return "el archivo es demasiado grande";
    case EILSEQ:
        return "el nombre no es UTF-8 válido";
    case EBADF:
        return "no es un archivo abierto";
    default:
        return "error del sistema " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

#ifdef _WIN32

namespace {

// The temporary file, where the console's control handler can reach it.
wchar_t pendingTemporary[32768];
// Set to 1 while a temporary file exists. The control handler runs on its own thread, so both
// sides take the flag with an atomic exchange, and only the one that gets the 1 deletes the file.
volatile LONG pendingSet = 0;
volatile int pendingFd = -1;

BOOL WINAPI removePending(DWORD)
{
    if (InterlockedExchange(&pendingSet, 0) != 0) {
        // The file has to be closed first, as Windows does not delete one that is open without
        // delete sharing.
        if (pendingFd >= 0)
            _close(pendingFd);
        DeleteFileW(pendingTemporary);
    }
    return FALSE; // then the default: the program ends
}

// Finds names that Windows sends to a device whatever the folder or extension: "C:\out\nul.txt" is
// cut to "nul", raised to "NUL" and matches.
bool isDeviceName(const std::wstring &path)
{
    if (path.rfind(L"\\\\.\\", 0) == 0)
        return true;
    // With no separator, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is
    // kept.
    std::wstring base = path.substr(path.find_last_of(L"\\/:") + 1);
    base = base.substr(0, base.find(L'.'));
    for (wchar_t &c : base)
        c = static_cast<wchar_t>(towupper(c));
    for (const wchar_t *device : {L"NUL", L"CON", L"PRN", L"AUX"})
        if (base == device)
            return true;
    return base.size() == 4 && (base.rfind(L"COM", 0) == 0 || base.rfind(L"LPT", 0) == 0)
           && base[3] >= L'1' && base[3] <= L'9';
}

// Translates the errors of MoveFileExW for systemErrorText; codes not listed become a general disk
// error.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
}

} // namespace

bool ReplacementFile::open(const std::string &target)
{
    discard();
    folderRefused_.reset();
    const std::wstring path = wide(target);
    if (path.empty()) {
        errno = target.empty() ? ENOENT : EILSEQ;
        return false;
    }
    if (isDeviceName(path)) {
        direct_ = true;
        fd_ = openForWriting(target);
        return fd_ >= 0;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            errno = EISDIR;
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            errno = EACCES;
            return false;
        }
    }
    const std::size_t slash = path.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
    const std::wstring base = slash == std::wstring::npos ? path : path.substr(slash + 1);
    SetConsoleCtrlHandler(removePending, TRUE);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = folder + L"." + base + L".kovcalc-"
                                  + std::to_wstring(GetCurrentProcessId()) + L"-"
                                  + std::to_wstring(attempt);
        if (name.size() >= sizeof pendingTemporary / sizeof *pendingTemporary)
            break;
        fd_ = _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
        if (fd_ >= 0) {
            std::wcscpy(pendingTemporary, name.c_str());
            pendingFd = fd_;
            InterlockedExchange(&pendingSet, 1);
            target_ = target;
            temporary_ = utf8(name.c_str());
            return true;
        }
        const int error = errno;
        if (error == EACCES || error == EROFS) {
            const std::string shown = utf8(folder.c_str());
            folderRefused_ = shown.empty() ? std::string(".") : shown.substr(0, shown.size() - 1);
        }
        errno = error;
        if (error != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

bool ReplacementFile::commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (direct_)
        return _close(fd) == 0;
    pendingFd = -1;
    if (_commit(fd) != 0 || _close(fd) != 0) {
        const int error = errno;
        discard();
        errno = error;
        return false;
    }
    // Puts the finished file in the target's place. The error is read before discard, whose own
    // calls could overwrite it.
    if (!MoveFileExW(wide(temporary_).c_str(), wide(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const int error = errnoOf(GetLastError());
        discard();
        errno = error;
        return false;
    }
    // Lowered only after the move, so an interruption before it still removes the temporary file.
    InterlockedExchange(&pendingSet, 0);
    temporary_.clear();
    return true;
}

void ReplacementFile::discard()
{
    if (InterlockedExchange(&pendingSet, 0) != 0) {
        pendingFd = -1;
        if (fd_ >= 0)
            _close(fd_);
        fd_ = -1;
        DeleteFileW(pendingTemporary);
    }
    // Reached with an open descriptor for a device, which has no temporary file to delete.
    if (fd_ >= 0)
        _close(fd_);
    fd_ = -1;
    temporary_.clear();
    direct_ = false;
}

#else

namespace {

// The temporary file's name, where a signal handler can reach it.
char pendingTemporary[4096];
// A type that a signal handler may read and write without seeing a half-made value.
volatile std::sig_atomic_t pendingSet = 0;

// Uses only calls that are allowed in a signal handler, which is why the name lives in a plain
// array and not in a string.
extern "C" void removePending(int signal)
{
    if (pendingSet)
        ::unlink(pendingTemporary);
    pendingSet = 0;
    // Then end as the signal would have ended the program.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installs the handler once per process, however many files are opened.
void watchSignals()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    struct sigaction action
    {
    };
    action.sa_handler = removePending;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

mode_t creationMode()
{
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

// The descriptor a name of one of the program's own open files stands for: /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N (or a link to one of those); -1 for any other name.
int ownDescriptorNamed(std::string name)
{
    for (int links = 0; links < 16; ++links) {
        if (name == "/dev/stdout")
            return STDOUT_FILENO;
        if (name == "/dev/stderr")
            return STDERR_FILENO;
        for (const std::string &folder :
             {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
              "/proc/" + std::to_string(::getpid()) + "/fd/"}) {
            if (name.rfind(folder, 0) != 0 || name.size() == folder.size()
                || name.size() - folder.size() > 6
                || name.find_first_not_of("0123456789", folder.size()) != std::string::npos)
                continue;
            return std::stoi(name.substr(folder.size()));
        }
        std::string linked(4096, '\0');
        const ssize_t length = ::readlink(name.c_str(), linked.data(), linked.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= linked.size())
            return -1;
        linked.resize(static_cast<std::size_t>(length));
        const std::size_t slash = name.rfind('/');
        name = linked.front() == '/' || slash == std::string::npos
                   ? linked
                   : name.substr(0, slash + 1) + linked;
    }
    return -1;
}

// Where a link that leads nowhere points: the file a write through it would make.
std::string danglingLinkTarget(std::string name)
{
    for (int links = 0; links < 16; ++links) {
        struct stat info
        {
        };
        if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return name;
        std::string linked(4096, '\0');
        const ssize_t length = ::readlink(name.c_str(), linked.data(), linked.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= linked.size())
            return name;
        linked.resize(static_cast<std::size_t>(length));
        const std::size_t slash = name.rfind('/');
        name = linked.front() == '/' || slash == std::string::npos
                   ? linked
                   : name.substr(0, slash + 1) + linked;
    }
    return name;
}

bool ReplacementFile::open(const std::string &target)
{
    discard();
    folderRefused_.reset();
    // A name for an output kovcalc already has (what the shell's redirection opened, appending
    // or after what came before) is written through that very file, never replaced.
    if (const int own = ownDescriptorNamed(target); own >= 0) {
        direct_ = true;
        fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        return fd_ >= 0;
    }
    struct stat info
    {
    };
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        direct_ = true;
        fd_ = openForWriting(target);
        return fd_ >= 0;
    }
    // A read-only file is one not to be replaced, though its folder would let it be.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return false;
    // A link's file is replaced, not the link; a link to no file yet makes that file.
    std::string real = exists ? target : danglingLinkTarget(target);
    if (exists)
        if (char *resolved = ::realpath(target.c_str(), nullptr)) {
            real = resolved;
            std::free(resolved);
        }
    const std::size_t slash = real.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : real.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? real : real.substr(slash + 1);
    std::string pattern = folder + "." + base + ".kovcalc-XXXXXX";
    if (pattern.size() >= sizeof pendingTemporary) {
        errno = ENAMETOOLONG;
        return false;
    }
    watchSignals();
    // The name is known to the handlers before the file exists, so that no signal leaves it.
    sigset_t signals, before;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, &before);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    const int error = errno;
    if (fd_ >= 0) {
        std::memcpy(pendingTemporary, pattern.c_str(), pattern.size() + 1);
        pendingSet = 1;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (fd_ < 0) {
        if (error == EACCES || error == EPERM || error == EROFS)
            folderRefused_ = folder.empty() ? std::string(".") : folder.substr(0, folder.size() - 1);
        errno = error;
        return false;
    }
    temporary_ = pattern;
    target_ = real;
    if (::fchmod(fd_, exists ? (info.st_mode & 07777) : creationMode()) != 0) {
        const int chmodError = errno;
        discard();
        errno = chmodError;
        return false;
    }
    return true;
}

bool ReplacementFile::commit()
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    const int fd = fd_;
    // Cleared first, so that discard does not close the same descriptor again after a failure
    // below.
    fd_ = -1;
    if (direct_) {
        direct_ = false;
        return ::close(fd) == 0;
    }
    // On the disk before it takes the target's name, so that a crash leaves one or the other.
    int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0; // EINVAL: nothing to sync
    // Closing can report a failed write too, but an earlier error is the one kept.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        discard();
        errno = error;
        return false;
    }
    // Within one file system the rename is atomic: a reader finds either the old file or the
    // complete new one.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        error = errno;
        discard();
        errno = error;
        return false;
    }
    pendingSet = 0;
    temporary_.clear();
    return true;
}

// May be called at any time and more than once. After a successful commit temporary_ is empty, so
// the finished file is not touched. Callers that report an error save errno first, as the calls
// here can change it.
void ReplacementFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        pendingSet = 0;
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    direct_ = false;
}

#endif

} // namespace kovcli
