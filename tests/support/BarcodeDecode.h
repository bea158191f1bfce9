#pragma once
// Reads a one-dimensional barcode back from a rendered image, so tests can
// check that what was drawn scans as the text it was given.

#include <QByteArray>
#include <QImage>
#include <optional>

namespace varo::test {

enum class BarcodeKind { Code128, Code39 };

// Whether a decoder was built in; without one every decode gives nothing.
bool barcodeDecoderAvailable();

// The raw content of the one barcode of that kind found in the image, or
// nothing when none can be read.
std::optional<QByteArray> decodeBarcode(const QImage &image, BarcodeKind kind);

} // namespace varo::test
