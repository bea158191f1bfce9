#pragma once
// How a window of the stations opens: full screen where the edition wants it
// (left for the caller to show), otherwise modal, maximised and shown at
// once, with buttons to minimise and restore it.

class QDialog;

void showWindowByEdition(QDialog *dialog, bool fullScreen);
