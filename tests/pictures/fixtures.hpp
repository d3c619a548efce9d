// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#pragma once

// Small helpers the picture tests share: files written and read whole, a picture encoded in
// memory, and the program's folder layout in a temporary folder.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The program's layout in a temporary folder: <root>/bin for the executable, the prompts
// in <root>/share/kov/KOV/.
struct Install
{
    QTemporaryDir root;
    Install()
    {
        QDir(root.path()).mkpath(QStringLiteral("bin"));
        QDir(root.path()).mkpath(QStringLiteral("share/kov/KOV"));
    }
    QString executableDir() const { return root.filePath(QStringLiteral("bin")); }
    QString prompt(const QString &name) const
    {
        return root.filePath(QStringLiteral("share/kov/KOV/") + name);
    }
};

inline QString nameOf(const QString &fixedPath)
{
    return fixedPath.mid(fixedPath.lastIndexOf(u'\\') + 1);
}

// The program's own copy of a prompt, straight from its resources.
inline QImage builtInCopy(const QString &fixedPath)
{
    return QImage(QStringLiteral(":/kov/KOV/") + nameOf(fixedPath));
}
