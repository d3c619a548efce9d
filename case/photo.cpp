// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "case/photo.hpp"

#include "entry/number.hpp"
#include "sheets/cases.hpp"
#include "sheets/columns.hpp"

#include <cmath>
#include <string>

namespace kovcase {

namespace {

// Whole pixels: a point is placed no finer than that, and whole numbers read the same in any
// sheet, whatever its decimal mark.
std::string pixelText(double value)
{
    // Halves round away from zero: 412.5 is written as "413".
    return std::to_string(std::llround(value));
}

std::optional<double> pixelOf(const kovsheets::CaseRow &row, std::size_t keypointColumn)
{
    // An infinity or a NaN is refused like a cell that holds no number, since neither is a place
    // on a picture.
    const std::optional<double> value = kovcore::readNumber(row.cell(photoPointColumn(keypointColumn)));
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The y column is taken to be the one right after `xColumn`. A point with only one readable
// coordinate is dropped whole.
std::optional<kovcore::ImagePoint> pointOf(const kovsheets::CaseRow &row, std::size_t xColumn)
{
    const std::optional<double> x = pixelOf(row, xColumn);
    const std::optional<double> y = pixelOf(row, xColumn + 1);
    if (!x || !y)
        return std::nullopt;
    return kovcore::ImagePoint{*x, *y};
}

std::string baseName(std::string_view path)
{
    // Both separators count, whatever system the path was written on: "C:\fotos\a.jpg" gives
    // "a.jpg". A path without either is returned as it is.
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

// The argument is an index into keypointColumns and is not checked, so callers must keep it in
// range.
std::string photoPointColumn(std::size_t keypointColumn)
{
    return std::string(photoColumnPrefix) + std::string(kovsheets::keypointColumns[keypointColumn]);
}

std::string photoFacingColumn()
{
    return std::string(photoColumnPrefix) + std::string(kovsheets::facingColumnName);
}

void addPhotoCells(const std::optional<CasePhoto> &photo, kovsheets::CaseCells &cells)
{
    if (!photo)
        return;
    cells.emplace_back(std::string(photoFileColumn), photo->file);
    cells.emplace_back(std::string(photoHashColumn), photo->sha256);
    // A point that was not placed still adds its two cells, empty, so that every case with a photo
    // has the same columns; pointOf() reads them back as not placed.
    const auto addPoint = [&cells](std::size_t xColumn, const std::optional<kovcore::ImagePoint> &p) {
        cells.emplace_back(photoPointColumn(xColumn), p ? pixelText(p->x) : std::string());
        cells.emplace_back(photoPointColumn(xColumn + 1), p ? pixelText(p->y) : std::string());
    };
    // Joint n has columns 2n and 2n + 1, so joint 3 is written to 6 and 7. photoOf() relies on the
    // same layout.
    for (std::size_t joint = 0; joint < photo->joints.size(); ++joint)
        addPoint(2 * joint, photo->joints[joint]);
    // The plumb line's columns follow the joints': its `from` at jointKeypointCount and the column
    // after, its `to` in the next two.
    addPoint(kovsheets::jointKeypointCount,
             photo->plumb ? std::optional(photo->plumb->from) : std::nullopt);
    addPoint(kovsheets::jointKeypointCount + 2,
             photo->plumb ? std::optional(photo->plumb->to) : std::nullopt);
    // An unknown facing is an empty cell. The two words must stay the ones photoOf() compares
    // with, or a saved facing would not be read back.
    cells.emplace_back(photoFacingColumn(), !photo->facing                         ? ""
                                            : *photo->facing == kovcore::Facing::Right ? "derecha"
                                                                                       : "izquierda");
    cells.emplace_back(std::string(photoInReportColumn), photo->inReport ? "sí" : "no");
}

std::optional<CasePhoto> photoOf(const kovsheets::CaseRow &row)
{
    CasePhoto photo;
    photo.file = std::string(row.cell(photoFileColumn));
    // The file cell alone decides whether there is a photo; points in a row without it are
    // ignored.
    if (photo.file.empty())
        return std::nullopt;
    photo.sha256 = std::string(row.cell(photoHashColumn));
    for (std::size_t joint = 0; joint < photo.joints.size(); ++joint)
        photo.joints[joint] = pointOf(row, 2 * joint);
    const std::optional<kovcore::ImagePoint> from = pointOf(row, kovsheets::jointKeypointCount);
    const std::optional<kovcore::ImagePoint> to = pointOf(row, kovsheets::jointKeypointCount + 2);
    // A line needs both ends; with one missing, the other is not kept either.
    if (from && to)
        photo.plumb = kovcore::PlumbLine{*from, *to};
    const std::string_view facing = row.cell(photoFacingColumn());
    // The match is exact: any other text, a capitalised "Derecha" included, sets no facing.
    if (facing == "derecha")
        photo.facing = kovcore::Facing::Right;
    else if (facing == "izquierda")
        photo.facing = kovcore::Facing::Left;
    // Only an exact "no" leaves the photo out, so a row with an empty cell here has it in the
    // report.
    photo.inReport = row.cell(photoInReportColumn) != "no";
    return photo;
}

// The hashes are compared as text, so both must be written in the same form, letter case included.
// For a missing file `sha256OnDisk` is not looked at, and any value may be passed.
PhotoFound comparePhoto(const CasePhoto &kept, bool fileExists, std::string_view sha256OnDisk)
{
    if (!fileExists)
        return PhotoFound::Missing;
    return sha256OnDisk == kept.sha256 ? PhotoFound::Same : PhotoFound::Changed;
}

std::string photoFoundText(const CasePhoto &kept, PhotoFound found)
{
    const std::string name = "«" + baseName(kept.file) + "»";
    switch (found) {
    case PhotoFound::Missing:
        // The whole path is given besides the name, so that the user can see where the file was
        // looked for.
        return "No se encuentra la foto " + name + " en que se midieron los ángulos (" + kept.file
               + "): los ángulos del caso se abren como se guardaron, sin sus puntos.";
    case PhotoFound::Changed:
        return "La foto " + name + " ha cambiado desde que se midieron en ella los ángulos: "
               "sus puntos no se ponen sobre ella; los ángulos del caso se abren como se "
               "guardaron.";
    case PhotoFound::Same:
        break;
    }
    return {};
}

} // namespace kovcase
