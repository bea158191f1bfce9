/*
 * Writes the text as UTF-8 to standard error and flushes at once, so it appears even if the
 * process dies next.
 */
#include "platform/Varo_DebugOutput.h"

#include <cstdio>

void debugOutput(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}
