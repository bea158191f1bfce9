#pragma once
// Reads a one-dimensional barcode back from a rendered image, so tests can
// check that what was drawn scans as the text it was given.

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <optional>

namespace varo::test {

enum class BarcodeKind { Code128, Code39 };

// Whether a decoder was built in; without one every decode gives nothing.
bool barcodeDecoderAvailable();

// The raw content of the one barcode of that kind found in the image, or
// nothing when none can be read.
std::optional<QByteArray> decodeBarcode(const QImage &image, BarcodeKind kind);

// Whether zbar was built in.
bool zbarAvailable();

// Every Code 128 symbol zbar finds in the image, each text once (zbar
// reports a symbol seen twice in one image once), read in this process
// rather than through zbarimg: its image loader cost seconds per page.
QStringList zbarCode128(const QImage &image);

} // namespace varo::test
