// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kovcli {

// Which file on which volume: two names, or a name and a redirected standard stream, that
// stand for the same file have the same identity.
struct FileIdentity
{
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The identity of an open file when it is a file on disk (what reads back what was written to
// it); nothing for a terminal, a pipe or a device.
std::optional<FileIdentity> diskFileIdentity(int fd);
// The same by name; nothing when there is no such file.
std::optional<FileIdentity> diskFileIdentity(const std::string &path);

} // namespace kovcli
