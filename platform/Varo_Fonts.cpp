/*
 * Maps the program's two Windows font family names to one Linux family with Chinese glyphs through
 * Qt's process-wide substitution table.
 */
#include "platform/Varo_Fonts.h"

#include <QFont>

void installFontSubstitutes()
{
    const QString linuxFamily = QStringLiteral("WenQuanYi Micro Hei");
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), linuxFamily);
    QFont::insertSubstitution(QStringLiteral("宋体"), linuxFamily);
}
