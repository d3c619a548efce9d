// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QStandardPaths>
#include <QString>

namespace kovforms {

// The folder a file dialog opens in when no file used before says otherwise: the user's
// Documents (or, given another location, that one, such as Pictures for a photo), where Windows
// users keep their files; Qt would start in the profile's root or the program's folder. The
// home folder when that one does not exist.
QString dialogFolder(QStandardPaths::StandardLocation where = QStandardPaths::DocumentsLocation);

} // namespace kovforms
