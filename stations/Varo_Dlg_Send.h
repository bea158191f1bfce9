#pragma once
// Not built yet: opens the placeholder with the station's pending count.

#include "widgets/Varo_Dlg_Placeholder.h"

class Varo_Dlg_Send : public Varo_Dlg_Placeholder
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Send(const QString &count, QWidget *parent = nullptr)
        : Varo_Dlg_Placeholder(QStringLiteral("出库"), count, parent)
    {
    }
};
