#pragma once
// Not built yet: opens the placeholder.

#include "widgets/Varo_Dlg_Placeholder.h"

class Varo_Dlg_Invoice : public Varo_Dlg_Placeholder
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Invoice(QWidget *parent = nullptr)
        : Varo_Dlg_Placeholder(QStringLiteral("打印发票"), QString(), parent)
    {
    }
};
