#pragma once

#include <QDialog>

class QLabel;

// Stand-in for the login until it is built: says that logging in is not
// available yet and ends the program when it is closed.
class Varo_Dlg_Login : public QDialog
{
    Q_OBJECT
public:
    explicit Varo_Dlg_Login(QWidget *parent = nullptr);

private:
    QLabel *m_notice = nullptr;
};
