#include "printing/Code128Encoder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <cmath>

namespace {

// Bar and space widths of the symbol values 0 … 106, bar first; every symbol
// is 11 modules wide, the stop symbol 13.
const char *const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312",  "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211",  "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113",  "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113",  "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",  "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112",  "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112",  "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113",  "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

enum : int {
    kShift = 98,
    kCodeC = 99,
    kCodeB = 100, // CODE B in set A, FNC4 in set B
    kCodeA = 101, // FNC4 in set A, CODE A in set B
    kFnc1 = 102,
    kStartA = 103,
    kStop = 106,
};

// The symbol value of a byte in set A or B, or -1 when the set has none.
// Bytes 195 … 202 stand for the function and switch symbols 95 … 102; the
// start and stop symbols (bytes 203 … 206) are never data.
int valueInSet(Code128Encoder::CodeSet set, unsigned char byte)
{
    if (byte >= 195 && byte <= 202)
        return byte - 100;
    if (byte >= 32 && byte <= 95)
        return byte - 32;
    if (set == Code128Encoder::SetA && byte < 32)
        return byte + 64;
    if (set == Code128Encoder::SetB && byte >= 96 && byte <= 126)
        return byte - 32;
    return -1;
}

bool isDigit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

} // namespace

// Receives the symbol values of one walk through the text: sums the check
// value and, when it has an encoder, writes the modules.
class Code128Encoder::Sink
{
public:
    Sink(int startValue, Code128Encoder *target)
        : sum(startValue % 103)
        , encoder(target)
    {}
    bool put(int value)
    {
        ++position;
        sum = (sum + position * value) % 103;
        return !encoder || encoder->append(value);
    }
    int sum;
    int position = 0;
    Code128Encoder *encoder;
};

bool Code128Encoder::walk(CodeSet start, const unsigned char *text, Sink &sink)
{
    CodeSet set = start;
    for (const unsigned char *p = text; *p;) {
        if (set == SetC) {
            if (*p == 200 || *p == 201 || *p == 202) {
                const int value = *p == 200 ? kCodeB : *p == 201 ? kCodeA : kFnc1;
                if (!sink.put(value))
                    return false;
                if (value != kFnc1)
                    set = value == kCodeB ? SetB : SetA;
                ++p;
            } else if (isDigit(p[0]) && isDigit(p[1])) {
                if (!sink.put((p[0] - '0') * 10 + (p[1] - '0')))
                    return false;
                p += 2;
            } else if (isDigit(p[0]) && p[1] == 0) {
                // A lone last digit has no pair: it goes through set B.
                if (!sink.put(kCodeB))
                    return false;
                set = SetB;
            } else {
                return false;
            }
            continue;
        }
        const int value = valueInSet(set, *p);
        if (value < 0)
            return false;
        if (!sink.put(value))
            return false;
        ++p;
        if (value == kShift) {
            // The next character is read in the other of the sets A and B.
            const CodeSet other = set == SetA ? SetB : SetA;
            const int shifted = *p && *p < 128 ? valueInSet(other, *p) : -1;
            if (shifted < 0 || !sink.put(shifted))
                return false;
            ++p;
        } else if (value == kCodeC) {
            set = SetC;
        } else if (set == SetA && value == kCodeB) {
            set = SetB;
        } else if (set == SetB && value == kCodeA) {
            set = SetA;
        }
    }
    return true;
}

int Code128Encoder::checksum(CodeSet start, const char *text)
{
    if (!text)
        return -1;
    Sink sink(kStartA + start, nullptr);
    if (!walk(start, reinterpret_cast<const unsigned char *>(text), sink))
        return -1;
    return sink.sum;
}

bool Code128Encoder::append(int value)
{
    if (value < 0 || value > kStop)
        return false;
    const char *widths = kPatterns[value];
    const int length = value == kStop ? 13 : 11;
    if (m_moduleCount + length > MaxModules)
        return false;
    unsigned char bar = 1;
    for (const char *w = widths; *w; ++w, bar ^= 1) {
        for (int i = 0; i < *w - '0'; ++i)
            m_modules[m_moduleCount++] = bar;
    }
    return true;
}

bool Code128Encoder::encode(CodeSet start, const char *text)
{
    m_moduleCount = 0;
    if (!text)
        return false;
    const int startValue = kStartA + start;
    Sink sink(startValue, this);
    const bool ok = append(startValue) && walk(start, reinterpret_cast<const unsigned char *>(text), sink)
                    && append(sink.sum) && append(kStop);
    if (!ok)
        m_moduleCount = 0;
    return ok;
}

int Code128Encoder::symbols(int *values, int capacity) const
{
    int count = 0;
    for (int at = 0; at < m_moduleCount && count < capacity;) {
        int found = -1;
        for (int value = 0; value <= kStop && found < 0; ++value) {
            const char *widths = kPatterns[value];
            int k = at;
            unsigned char bar = 1;
            bool same = true;
            for (const char *w = widths; *w && same; ++w, bar ^= 1)
                for (int i = 0; i < *w - '0' && same; ++i, ++k)
                    same = k < m_moduleCount && m_modules[k] == bar;
            if (same)
                found = value;
        }
        if (found < 0)
            break;
        values[count++] = found;
        at += found == kStop ? 13 : 11;
    }
    return count;
}

void Code128Encoder::paint(QPainter *painter, double left, double top, double width, double height, const QColor &bar,
                           const QColor &space) const
{
    if (!painter || m_moduleCount == 0)
        return;
    // One rectangle per bar: neighbouring dark modules painted apart leave
    // hairline seams where a rasteriser's coverage of the shared edge adds
    // up to less than full, which breaks the bar for a scanner.
    double module = width / m_moduleCount;
    double x0 = left;
    // On a raster device, edges go onto whole pixels where a module is wide
    // enough to take it. Printers and PDFs keep the exact edges: their
    // dots are finer than the device units and their rasteriser places them.
    const QPaintEngine *engine = painter->paintEngine();
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    const QTransform toDevice = painter->deviceTransform();
    const bool axisAligned = toDevice.type() <= QTransform::TxScale;
    const double scale = toDevice.m11();
    const double deviceModule = module * scale;
    enum { Exact, RoundedEdges, WholeModules } mode = Exact;
    if (raster && axisAligned && scale > 0) {
        if (deviceModule >= 3)
            mode = RoundedEdges; // an edge moves by at most a sixth of a module
        else if (deviceModule >= 1)
            mode = WholeModules; // every module the same whole number of pixels, the symbol centred
    }
    if (mode == WholeModules) {
        const double pixels = std::floor(deviceModule);
        module = pixels / scale;
        x0 = left + (width - module * m_moduleCount) / 2;
        x0 = (std::round((x0 * scale) + toDevice.dx()) - toDevice.dx()) / scale;
    }
    const auto edge = [&](int k) {
        const double x = x0 + k * module;
        if (mode == RoundedEdges)
            return (std::round(x * scale + toDevice.dx()) - toDevice.dx()) / scale;
        return x;
    };

    if (mode == WholeModules) {
        // Spaces beside the centred symbol, so the box is covered as before.
        painter->fillRect(QRectF(left, top, x0 - left, height), space);
        const double right = x0 + module * m_moduleCount;
        painter->fillRect(QRectF(right, top, left + width - right, height), space);
    }
    for (int k = 0; k < m_moduleCount;) {
        int end = k;
        while (end < m_moduleCount && m_modules[end] == m_modules[k])
            ++end;
        const double from = edge(k);
        painter->fillRect(QRectF(from, top, edge(end) - from, height), m_modules[k] ? bar : space);
        k = end;
    }
}

void Code128Encoder::paint(QPainter *painter, const QRect &rect, const QColor &bar, const QColor &space) const
{
    paint(painter, rect.left(), rect.top(), rect.width(), rect.height(), bar, space);
}

void Code128Encoder::paint(QPainter *painter, const QPoint &topLeft, const QSize &size, const QColor &bar,
                           const QColor &space) const
{
    paint(painter, topLeft.x(), topLeft.y(), size.width(), size.height(), bar, space);
}
