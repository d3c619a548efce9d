// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
#include "bitmap.hpp"

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

namespace picgen {

namespace {

// Compares squared RGB distances and ignores alpha. The strict less-than lets the lower index win
// a tie: 0x404040 is 3 * 64 * 64 = 12288 from both Black and DarkGrey, so it becomes Black.
int nearestInk(QRgb c)
{
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so entry 0 always replaces it.
    int bestDistance = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        const int dr = qRed(c) - qRed(palette[i]);
        const int dg = qGreen(c) - qGreen(palette[i]);
        const int db = qBlue(c) - qBlue(palette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// The 64-bit parameter takes the alpha mask 0xff000000 as a positive number; only the low 32 bits
// are written.
void put32(QByteArray &out, qint64 v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xff));
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of an uncompressed bottom-up bitmap.
QByteArray bmpHeaders(int width, int height, int bitsPerPixel, int paletteSize, int rowBytes)
{
    // With 16 palette entries this is 118. The palette is only counted here: the caller must
    // append its 4-byte entries next, before the pixels.
    const int offset = 14 + 40 + 4 * paletteSize;
    const int pixelBytes = rowBytes * height;
    QByteArray out;
    out.append("BM");
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, width);
    // A positive height marks the rows as bottom-up, which is why the pixel loops run from h - 1
    // down to 0.
    put32(out, height);
    put16(out, 1);
    put16(out, bitsPerPixel);
    put32(out, 0); // BI_RGB
    put32(out, pixelBytes);
    put32(out, 3780); // 96 dots per inch
    put32(out, 3780);
    put32(out, paletteSize);
    put32(out, 0);
    return out;
}

} // namespace

QByteArray fourBitBmp(const QImage &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    // Rows are padded to whole 4-byte units: 10 pixels are 40 bits, (40 + 31) / 32 = 2 units, so 8
    // bytes of which 5 hold pixels.
    const int rowBytes = (w * 4 + 31) / 32 * 4;
    QByteArray out = bmpHeaders(w, h, 4, 16, rowBytes);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    int between = 0; // pixels that were not one of the sixteen colours
    for (int y = h - 1; y >= 0; --y) {
        // Starting from zeros lets the loop OR each half-byte in and leaves the padding zero.
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            const int index = nearestInk(c);
            between += (c & 0xffffff) != (palette[index] & 0xffffff);
            // The left pixel of a pair takes the high half: index 9 then 15 gives 0x90, then 0x9f.
            row[x / 2] = char(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out.append(row);
    }
    if (between > 0)
        std::fprintf(stderr, "picgen: %d pixels fell between the sixteen colours\n", between);
    return out;
}

QByteArray thirtyTwoBitBmp(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    // BITMAPV4HEADER: the masks say where each channel is, alpha included, so readers that
    // know it keep the transparency.
    constexpr int infoSize = 108;
    const int offset = 14 + infoSize;
    // Four-byte pixels already end on a 4-byte boundary, so rows need no padding.
    const int pixelBytes = w * 4 * h;
    QByteArray out;
    out.append("BM");
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, infoSize);
    put32(out, w);
    put32(out, h);
    put16(out, 1);
    put16(out, 32);
    put32(out, 3); // BI_BITFIELDS
    put32(out, pixelBytes);
    put32(out, 3780); // 96 dots per inch
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0x00ff0000);                // red
    put32(out, 0x0000ff00);                // green
    put32(out, 0x000000ff);                // blue
    put32(out, qint64(0xff000000));        // alpha
    out.append("BGRs");                    // LCS_sRGB, as its four bytes are written
    // Completes the header to infoSize: 40 bytes of basic fields, 16 of masks, 4 of colour space
    // and these 48 make 108.
    out.append(QByteArray(36 + 12, '\0')); // end points and gamma, unused for sRGB
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = argb.pixel(x, y); // not premultiplied
            out.append(char(qBlue(c)));
            out.append(char(qGreen(c)));
            out.append(char(qRed(c)));
            out.append(char(qAlpha(c)));
        }
    }
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The write is tried only after a successful open, and a short count is a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "picgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace picgen
