#pragma once
// One row of the LED settings: a picking box's name, the address of its LED
// panel's controller and a button that tests the panel with the box's name.

#include "picking/Varo_LedConfig.h"
#include "service/records/PickingBox.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

class WG_LED : public QWidget
{
    Q_OBJECT

public:
    explicit WG_LED(QWidget *parent);
    ~WG_LED() override;

    void setPickingBox(const PickingBox &box);
    PickingBox pickingBox() const;
    void setLedEntry(const LedConfigEntry &entry);
    // The kept entry with "ip" set to the edit's text, complete or not.
    LedConfigEntry ledEntry();

    // Whether a panel test is waiting; no other test starts meanwhile.
    static bool isTestRunning();

public slots:
    void solt_testConnect();

private:
    static void setTestRunning(bool running);

    LedConfigEntry entry;
    QLabel *nameLabel;
    QLineEdit *ipEdit;
    QPushButton *testButton;
    PickingBox box;
};
