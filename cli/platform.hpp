// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace kovcli {

// On Windows: standard input, output and error in binary (the bytes of a sheet go through
// untranslated, LF stays LF), console output in UTF-8, and argv replaced by the command
// line's wide arguments in UTF-8, so a file name in any script reaches the program whole.
// Elsewhere it does nothing.
void prepareStandardStreams(int &argc, char **&argv);

// open(2) for reading a file named in UTF-8, through the wide API on Windows. On failure -1
// with errno set; EISDIR for a folder, which Windows cannot open as a file.
int openForReading(const std::string &name);

// open(2) creating or emptying a file named in UTF-8 for writing, the same way.
int openForWriting(const std::string &name);

} // namespace kovcli
