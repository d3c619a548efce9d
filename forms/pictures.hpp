// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QImage;

namespace kovforms {

// Where a fixed prompt-picture path such as "c:\KOV\kov2.bmp" lives on this system.
// On Windows the path is used as it stands. Elsewhere the drive root maps to the data folder
// beside the executable, <executableDir>/../share/kov/, backslashes become slashes and the
// letter case is kept: <executableDir>/../share/kov/KOV/kov2.bmp.
QString localPicturePath(const QString &fixedPath, const QString &executableDir);
QString localPicturePath(const QString &fixedPath); // beside QCoreApplication's executable

// The copy the program carries in its own folder: <executableDir>/KOV/<file name>. On Windows
// it stands in when the file at the fixed path is missing or unreadable; the built-in picture
// comes after it.
QString besideProgramPicturePath(const QString &fixedPath, const QString &executableDir);

// Whether this build looks for that copy: on Windows, where C:\KOV\ belongs to the user, who
// may have removed or replaced a file there.
#ifdef Q_OS_WIN
inline constexpr bool promptsBesideProgram = true;
#else
inline constexpr bool promptsBesideProgram = false;
#endif

// The prompt picture for a fixed path; when its file is missing, empty, truncated, not a
// picture or unreadable, (on Windows the copy beside the program, then) the program's
// built-in copy of the same prompt. Never null for the six known paths.
QImage loadPromptPicture(const QString &fixedPath);
QImage loadPromptPicture(const QString &fixedPath, const QString &executableDir);

// The program's own copy of the prompt for a fixed path, found by the file name as spelled
// ("c:\KOV\kov2.bmp" -> ":/kov/KOV/kov2.bmp"); null for a name that is not one of the six.
QImage builtInPromptPicture(const QString &fixedPath);

// The pictures carried inside the program: the body-weight prompt the form opens with,
// and the logo of the start screen, drawn for 1x and for 2x screens on a transparent ground.
QImage builtInPicture();
QImage logoPicture(int scale = 1);
// The logo ready to show at the device pixel ratio, decoded once for both windows: the 2x
// drawing, crisp, on a screen with more than one device pixel to a pixel.
QPixmap logoPixmap(qreal devicePixelRatio = 1);

// A picture stretched to cover `size` (device-independent pixels) at the given pixel ratio,
// smoothly, as a picture box that stretches its contents would show it.
// A picture handed over (moved in) is let go of as soon as its 32-bit copy is made.
QPixmap stretchedPixmap(QImage picture, const QSize &size, qreal devicePixelRatio = 1);

// The prompt pictures ready to show in a picture box of a given size, stretched to it. A
// prompt is decoded and stretched once, then kept: it is read again only when another size
// is asked for or one of the files it was looked for in changes (appears, goes, or changes in
// size or modification time): the one it was read from, or any before it in the order they
// are tried. Keeps Tab from box to box from decoding a bitmap each time.
class PromptPictureCache
{
public:
    PromptPictureCache() = default; // the data folder beside QCoreApplication's executable
    // `besideProgram`: whether the copy in the program's own folder is tried after the fixed
    // path, as this build does.
    explicit PromptPictureCache(const QString &executableDir,
                                bool besideProgram = promptsBesideProgram);

    // `size` in device-independent pixels; the result covers it exactly at the ratio given.
    QPixmap stretched(const QString &fixedPath, const QSize &size, qreal devicePixelRatio = 1);

private:
    // What tells that a file has changed since it was read.
    struct FileStamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modified = 0; // in the file system's own resolution, UTC

        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const QString &path);

    struct Entry
    {
        QStringList files;       // where the prompt is looked for on this system, in order
        qsizetype readFrom = -1; // which of them the picture came from; -1: the built-in copy
        QList<FileStamp> stamps; // of files[0..readFrom], or of all when built in
        QPixmap picture;
    };
    QString executableDir; // empty: ask QCoreApplication when needed
    bool besideProgram = promptsBesideProgram;
    QHash<QString, Entry> entries;
};

} // namespace kovforms
