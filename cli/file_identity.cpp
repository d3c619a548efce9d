// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "cli/file_identity.hpp"

#include "cli/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kovcli {

#ifndef _WIN32

// Reduces a file to two numbers that can be compared, with one implementation for POSIX and one
// for Windows. On POSIX both overloads read the device and inode; on Windows the one by path opens
// the file and hands its descriptor to the other. Two empty results compare equal as optionals, so
// check for a value before comparing.
std::optional<FileIdentity> diskFileIdentity(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileIdentity> diskFileIdentity(const std::string &path)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link and its target give the same identity.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                        static_cast<std::uint64_t>(info.st_ino)};
}

#else

// st_ino is always 0 on Windows: the volume's serial number and the file index say it instead.
std::optional<FileIdentity> diskFileIdentity(int fd)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    // Widened before the shift, since shifting 32 bits by 32 is undefined: high 1 and low 2 give
    // 4294967298.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32)
                            | info.nFileIndexLow};
}

std::optional<FileIdentity> diskFileIdentity(const std::string &path)
{
    const int fd = openForReading(path);
    if (fd < 0)
        return std::nullopt;
    // Must be read before the close, which ends the descriptor's use; the numbers outlive it.
    const std::optional<FileIdentity> identity = diskFileIdentity(fd);
    ::_close(fd);
    return identity;
}

#endif

} // namespace kovcli
