#include "widgets/Varo_WindowMode.h"

#include "service/Varo_Session.h"
#include "widgets/Varo_Wg_Header.h"
#include "widgets/Varo_WidgetHelpers.h"

#include <QApplication>
#include <QBoxLayout>

#include <QDialog>
#include <QLabel>

namespace {

// The window a station's window opens over: its parent's, else the one the
// operator works in.
QSize windowBelow(const QDialog *dialog)
{
    const QWidget *below = dialog->parentWidget() ? dialog->parentWidget()->window() : QApplication::activeWindow();
    return below && below != dialog && below->isVisible() ? below->size() : QSize(0, 0);
}

} // namespace

namespace Varo_WindowMode {

void showWindowByEdition(QDialog *dialog, bool fullScreen)
{
    // Every window opens here, its form set up: its labels show what the
    // service sends as written.
    Varo_WidgetHelpers::showTextsAsWritten(dialog);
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
    // Where nothing maximises it (an X server without a window manager) the
    // window keeps its own size: never smaller than the window it opens
    // over, or that one's edges and title bar show beside it.
    dialog->resize(dialog->size().expandedTo(windowBelow(dialog)));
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

} // namespace Varo_WindowMode
