// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "report/photo_file.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <future>

namespace kovreport {

namespace {

QString quoted(const QString &fileName)
{
    return QString::fromUtf8("«%1»").arg(fileName);
}

// Camera makers' RAW formats, by the extensions their files carry.
const QStringList rawExtensions = {
    QStringLiteral("3fr"), QStringLiteral("arw"), QStringLiteral("cr2"), QStringLiteral("cr3"),
    QStringLiteral("crw"), QStringLiteral("dcr"), QStringLiteral("dng"), QStringLiteral("erf"),
    QStringLiteral("iiq"), QStringLiteral("kdc"), QStringLiteral("mef"), QStringLiteral("mos"),
    QStringLiteral("mrw"), QStringLiteral("nef"), QStringLiteral("nrw"), QStringLiteral("orf"),
    QStringLiteral("pef"), QStringLiteral("raf"), QStringLiteral("raw"), QStringLiteral("rw2"),
    QStringLiteral("rwl"), QStringLiteral("sr2"), QStringLiteral("srf"), QStringLiteral("srw"),
    QStringLiteral("x3f"),
};

// An ISO media file (HEIC, HEIF, AVIF) starts with a box "ftyp" and its brand.
bool isHeifBrand(const QByteArray &head)
{
    if (head.size() < 12 || head.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = head.mid(8, 4);
    for (const char *heif : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
        if (brand == heif)
            return true;
    return false;
}

// libjpeg fills a JPEG cut short with grey and calls it read; a photo cut short is refused
// instead. After the main image's first scan header, the data holds no end-of-image marker
// (0xFF 0xD9) but the one at its end: entropy-coded bytes stuff every 0xFF with a 0x00.
bool jpegIsComplete(const QByteArray &data)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    qsizetype i = 2; // after the start-of-image marker
    while (i + 4 <= data.size()) {
        if (byte(i) != 0xFF)
            return false;
        const unsigned char marker = byte(i + 1);
        if (marker == 0xFF) { // fill bytes before a marker
            ++i;
            continue;
        }
        const qsizetype length = (qsizetype(byte(i + 2)) << 8) | byte(i + 3);
        if (marker == 0xDA) // start of scan: the end must follow
            return data.indexOf("\xFF\xD9", i + 2 + length) >= 0;
        i += 2 + length; // an APPn segment, with its EXIF thumbnail, is stepped over whole
    }
    return false;
}

} // namespace

std::optional<QString> unsupportedPhotoKind(const QString &fileName, const QByteArray &head)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (isHeifBrand(head) || suffix == QLatin1String("heic") || suffix == QLatin1String("heif")) {
        const QString jpeg = QFileInfo(fileName).completeBaseName() + QStringLiteral(".jpg");
        return QString::fromUtf8(
                   "%1 es una foto HEIC (la que guardan los iPhone), y kov no abre ese formato. "
                   "Conviértala a JPEG, por ejemplo con «heif-convert %2 %3» (del paquete "
                   "libheif-examples), o haga que el iPhone guarde JPEG: Ajustes > Cámara > "
                   "Formatos > Más compatible.")
            .arg(quoted(name), name, jpeg);
    }
    if (rawExtensions.contains(suffix)) {
        const QString jpeg = QFileInfo(fileName).completeBaseName() + QStringLiteral(".jpg");
        return QString::fromUtf8(
                   "%1 es una foto RAW de cámara, y kov no abre ese formato. Guárdela como JPEG "
                   "con el programa de la cámara, o con darktable o RawTherapee, por ejemplo "
                   "«darktable-cli %2 %3».")
            .arg(quoted(name), name, jpeg);
    }
    return std::nullopt;
}

std::variant<Photo, QString> openPhoto(const QString &path, const QSize &fitting)
{
    const QString name = quoted(QFileInfo(path).fileName());
    QFile file(path);
    if (!file.exists())
        return QString::fromUtf8("No se encuentra la foto %1: puede que se haya movido o "
                                 "borrado.")
            .arg(name);
    if (!file.open(QIODevice::ReadOnly))
        return QString::fromUtf8("No se puede leer la foto %1: %2.").arg(name, file.errorString());
    if (file.size() == 0)
        return QString::fromUtf8("El archivo %1 está vacío: no contiene ninguna foto.").arg(name);
    if (file.size() > largestPhotoBytes)
        return QString::fromUtf8("El archivo %1 ocupa más de 512 MB: no es una foto que kov "
                                 "pueda abrir.")
            .arg(name);
    if (const std::optional<QString> refused = unsupportedPhotoKind(path, file.peek(16)))
        return *refused;

    // Read once: the bytes hashed are the bytes decoded, even if the file changes meanwhile.
    const QByteArray data = file.readAll();
    if (data.size() != file.size())
        return QString::fromUtf8("No se pudo leer entera la foto %1: %2.")
            .arg(name, file.errorString());
    // The hash takes about a third of the decoding's time: worked out beside it.
    std::future<QByteArray> hash = std::async(std::launch::async, [data] {
        return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    });
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QString notAPhoto
        = QString::fromUtf8("%1 no es una foto que kov sepa abrir: abre fotos JPEG, PNG, BMP y "
                            "WebP.")
              .arg(name);
    if (!reader.canRead())
        return notAPhoto;

    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return QString::fromUtf8("La foto %1 está dañada: no dice su tamaño.").arg(name);
    if (qint64(stored.width()) * stored.height() > largestPhotoPixels)
        return QString::fromUtf8("La foto %1 dice medir %2 × %3 píxeles, más que ninguna "
                                 "cámara (hasta 200 megapíxeles): no se abre.")
            .arg(name)
            .arg(stored.width())
            .arg(stored.height());
    if (reader.format() == "jpeg" && !jpegIsComplete(data))
        return QString::fromUtf8("La foto %1 está incompleta: el archivo se cortó antes de su "
                                 "final. Cópiela de nuevo desde la cámara o el teléfono.")
            .arg(name);

    // The scaled size is asked in the file's orientation; the EXIF turn comes after it.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    const double scale = std::min({1.0, double(fitting.width()) / upright.width(),
                                   double(fitting.height()) / upright.height()});
    // A PNG or BMP is decoded whole before it is scaled: room for the largest photo taken.
    reader.setAllocationLimit(int(largestPhotoPixels * 4 / (1024 * 1024)) + 1);
    if (scale < 1)
        reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * scale))),
                                   std::max(1, int(std::lround(stored.height() * scale)))));
    QImage shown = reader.read();
    if (shown.isNull())
        return QString::fromUtf8("La foto %1 está dañada y no se puede leer (%2).")
            .arg(name, reader.errorString());

    Photo photo;
    photo.path = QFileInfo(path).absoluteFilePath();
    photo.sha256 = hash.get();
    photo.upright = upright;
    photo.shown = shown.convertToFormat(QImage::Format_RGB32);
    return photo;
}

} // namespace kovreport
