#include "widgets/Varo_WindowMode.h"

#include <QDialog>

void showWindowByEdition(QDialog *dialog, bool fullScreen)
{
    if (fullScreen) {
        dialog->setWindowState(Qt::WindowFullScreen);
        return;
    }
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    dialog->setModal(true);
    dialog->showMaximized();
}
