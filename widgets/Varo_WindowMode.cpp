#include "widgets/Varo_WindowMode.h"

#include "service/Varo_Session.h"
#include "widgets/Varo_Wg_Header.h"

#include <QBoxLayout>

#include <QDialog>
#include <QLabel>

void showWindowByEdition(QDialog *dialog, bool fullScreen)
{
    // Every window is named in its title bar and the task bar: by its own
    // title where the form gives none, else by the program.
    if (dialog->windowTitle().isEmpty()) {
        const auto *title = dialog->findChild<QLabel *>(QStringLiteral("lbl_title"));
        const QString text = title ? title->text().trimmed() : QString();
        dialog->setWindowTitle(text.isEmpty() ? QStringLiteral("Varo") : text);
    }
    if (fullScreen) {
        dialog->setWindowState(Qt::WindowFullScreen);
        return;
    }
    dialog->setWindowFlags(dialog->windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    dialog->setModal(true);
    dialog->showMaximized();
}

Varo_Wg_Header *openStationWindow(QDialog *dialog, QBoxLayout *layout, const char *backSlot)
{
    return openStationWindow(dialog, layout, dialog, backSlot);
}

Varo_Wg_Header *openStationWindow(QDialog *dialog, QBoxLayout *layout, QObject *receiver, const char *backSlot)
{
    showWindowByEdition(dialog, isFullScreenEdition());
    auto *header = new Varo_Wg_Header(dialog);
    header->setCloseButtonVisible(false);
    layout->insertWidget(0, header);
    header->connectMainButton(receiver, backSlot);
    return header;
}
