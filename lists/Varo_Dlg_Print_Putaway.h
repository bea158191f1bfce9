#pragma once
// Not built yet: opens the placeholder.

#include "widgets/Varo_Dlg_Placeholder.h"

class Varo_Dlg_Print_Putaway : public Varo_Dlg_Placeholder
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Print_Putaway(QWidget *parent = nullptr)
        : Varo_Dlg_Placeholder(QStringLiteral("打印上架单"), QString(), parent)
    {
    }
};
