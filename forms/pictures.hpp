// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QImage;

namespace kovforms {

// Where a fixed prompt-picture path such as "c:\KOV\kov2.bmp" lives on this system.
// On Windows the path is used as it stands. Elsewhere the drive root maps to the data folder
// beside the executable, <executableDir>/../share/kov/, backslashes become slashes and the
// letter case is kept: <executableDir>/../share/kov/KOV/kov2.bmp.
QString localPicturePath(const QString &fixedPath, const QString &executableDir);
QString localPicturePath(const QString &fixedPath); // beside QCoreApplication's executable

// The prompt picture for a fixed path; when its file is missing, empty, truncated, not a
// picture or unreadable, the program's built-in copy of the same prompt. Never null for
// the six known paths.
QImage loadPromptPicture(const QString &fixedPath);
QImage loadPromptPicture(const QString &fixedPath, const QString &executableDir);

// The program's own copy of the prompt for a fixed path, found by the file name as spelled
// ("c:\KOV\kov2.bmp" -> ":/kov/KOV/kov2.bmp"); null for a name that is not one of the six.
QImage builtInPromptPicture(const QString &fixedPath);

// The pictures carried inside the program: the body-weight prompt the form opens with,
// and the logo of the start screen.
QImage builtInPicture();
QImage logoPicture();

} // namespace kovforms
