// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "app/startup.hpp"

#include "forms/start_screen.hpp"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef KOV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kovapp {
namespace {

#ifndef Q_OS_WIN // Windows has the face itself
void preferForMsSansSerif()
{
#ifdef KOV_HAVE_FONTCONFIG
    // Told to fontconfig, which finds the stand-in for a missing family anyway: told to Qt's
    // substitution table instead, the request would carry substitutes, and Qt would run
    // fontconfig's search over every font once more, for the stand-in's own fallbacks.
    static const char rule[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>MS Sans Serif</family>
    <prefer><family>Microsoft Sans Serif</family><family>Liberation Sans</family></prefer>
  </alias>
</fontconfig>)";
    if (FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                       reinterpret_cast<const FcChar8 *>(rule), FcTrue))
        return;
#endif
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});
}
#endif

// The few words of Qt's that its Spanish catalogue lacks: the file dialog's name for a folder
// (Qt 6 moved it to a context of its own, which the catalogue does not have yet).
class WordsQtLacks : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        static constexpr std::pair<const char *, const char *> words[] = {
            {"Folder", "Carpeta"},
            {"File Folder", "Carpeta de archivos"},
            {"Drive", "Unidad"},
        };
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        for (const auto &[english, spanish] : words)
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf8(spanish);
        return {};
    }
};

// Qt's own words (a box's context menu, the standard dialogs) in Spanish, as all the rest: from
// Qt's Spanish translations, in the folder Qt keeps them in (Debian's qt6-translations-l10n),
// or, on Windows, in the translations folder the installer puts beside the program. Without
// them, Qt speaks English, and nothing else changes.
void installQtTranslations()
{
    QStringList folders;
#ifdef Q_OS_WIN
    folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
#endif
    folders << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Asked after Qt's catalogue, for what it lacks.
    QCoreApplication::installTranslator(new WordsQtLacks(qApp));
    auto *translator = new QTranslator(qApp);
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_es"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

// Qt's file dialogs keep the folders visited and their view in a settings file of Qt's own
// (~/.config/QtProject.conf), written as each dialog closes. The program writes nothing of its
// own accord, so user settings are pointed at a folder that cannot exist: the dialogs find no
// history there and cannot leave any (the menu keeps the last sheet's place itself, in memory).
// Windows keeps such settings in the registry, which this does not reach.
void keepFileDialogHistoryInMemory()
{
#ifndef Q_OS_WIN
    const QString nowhere = QStringLiteral("/dev/null/kov");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
#endif
}

} // namespace

void prepareApplication()
{
#ifdef __GLIBC__
    // A prompt is decoded through buffers of a few megabytes, freed at once. glibc would
    // otherwise raise its threshold for returning such blocks to the system to their size and
    // keep each one resident after it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    QApplication::setApplicationName(QStringLiteral("kov"));
    keepFileDialogHistoryInMemory();
    installQtTranslations();
    // The menu entry's id, so a dock groups the running window with its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zavir.kov"));
#ifndef Q_OS_WIN
    // MS Sans Serif is a Windows face. Where it is missing, fontconfig falls back on DejaVu
    // Sans, wide enough to cut off the end of the start screen's title; Liberation Sans, with
    // Arial's widths, fits the box. The title box still asks for MS Sans Serif by name.
    // Windows has the face itself.
    preferForMsSansSerif();
#endif
}

StartScreen *showStartScreen()
{
    auto *start = new StartScreen;
    start->showMaximized();
    return start;
}

int run()
{
    prepareApplication();
    showStartScreen();
    return QApplication::exec();
}

} // namespace kovapp
