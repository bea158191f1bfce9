#pragma once
// Code 128 symbols from a byte string: start symbol, data symbols with the
// code-set switches, modulo-103 check symbol and stop symbol, as a sequence
// of bar (1) and space (0) modules. A value object that allocates nothing.

#include <QColor>

class QPainter;
class QPoint;
class QRect;
class QSize;

class Code128Encoder
{
public:
    enum CodeSet { SetA, SetB, SetC };
    enum { MaxModules = 4096 };

    Code128Encoder() = default;

    // Encode the NUL-terminated text starting in code set A, B or C. Returns
    // false, leaving no modules, when a byte cannot be encoded, a set-C pair
    // is not two digits or the symbol would not fit the module array.
    bool encodeA(const char *text) { return encode(SetA, text); }
    bool encodeB(const char *text) { return encode(SetB, text); }
    bool encodeC(const char *text) { return encode(SetC, text); }
    bool encode(CodeSet start, const char *text);

    // The check symbol value (0 … 102) of the text started in the given set,
    // or -1 when the text cannot be encoded.
    static int checksum(CodeSet start, const char *text);

    // The symbol values of the last encoding, start to stop, for callers that
    // need them (tests, diagnostics); returns how many were written.
    int symbols(int *values, int capacity) const;

    int moduleCount() const { return m_moduleCount; }
    const unsigned char *modules() const { return m_modules; }

    // Draws the symbol so it fills the rectangle, each bar and space as one
    // rectangle. On a raster image the edges lie on whole pixels: rounded
    // where a module is 3 pixels or wider; from 1 to 3 pixels every module
    // gets the same whole width and the symbol is centred, spaces around it.
    void paint(QPainter *painter, double left, double top, double width, double height, const QColor &bar,
               const QColor &space) const;
    void paint(QPainter *painter, const QRect &rect, const QColor &bar, const QColor &space) const;
    void paint(QPainter *painter, const QPoint &topLeft, const QSize &size, const QColor &bar,
               const QColor &space) const;

private:
    class Sink;
    static bool walk(CodeSet start, const unsigned char *text, Sink &sink);
    bool append(int value);

    unsigned char m_modules[MaxModules] = {};
    int m_moduleCount = 0;
};
