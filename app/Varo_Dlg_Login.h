#pragma once
// The first window of a run: the account box of remembered users and the
// password field. On login it signs the operator in, remembers the account,
// stores the session, loads the lists the stations need for the whole run,
// opens the main window and closes itself.

#include <QDialog>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>

class CustomCombobox;
class QListWidgetItem;
class Varo_ScanHome;

namespace Ui {
class Varo_Dlg_Login_Class;
}

class Varo_Dlg_Login : public QDialog
{
    Q_OBJECT

public:
    explicit Varo_Dlg_Login(QWidget *parent = nullptr);
    ~Varo_Dlg_Login() override;

    // Remembers one account in VARO_USER: updates its row or inserts one.
    // Without the remember flag the auto-login flag is stored off and the
    // password hash is not stored at all. A local database that cannot be
    // used is logged as a warning; the login goes on without it.
    static void saveUser(const QString &id, const QString &account, const QString &name, const QString &password,
                         bool autoLogin, bool remember);

    // What the service receives as "password": lower-case hex MD5 of the
    // UTF-8 bytes of the typed text.
    static QString passwordHash(const QString &typed);

public slots:
    void on_btn_log_clicked();
    void slot_auto_login();
    void slot_combobox_item_selected(QListWidgetItem *item);
    void on_ckbx_remember_clicked();
    void on_ledt_pwd_textEdited(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadRememberedUsers();
    // Check boxes and, when remembered, the stored hash of one VARO_USER row.
    void showRememberedRow(bool autoLogin, bool remember, const QString &hash);
    // What the database remembers of `account`, shown as when it is chosen.
    void showRemembered(const QString &account);
    bool login();
    template <class Record>
    bool loadList(const QString &method, const QJsonObject &params, const QString &busyText, const QString &failureText,
                  QList<Record> &list);
    QWidget *openMainWindow();

    Ui::Varo_Dlg_Login_Class *ui; // owned
    CustomCombobox *m_accountBox = nullptr;
    QStringList m_accounts; // remembered
    Varo_ScanHome *m_home = nullptr;
    bool m_loginRunning = false;
    bool m_loggedIn = false;
    bool m_byItself = false; // the auto-login's click
};
