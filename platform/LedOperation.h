#pragma once
// The driver of the sorting wall's LED panels: the only code that calls the
// LED controller kit. The kit is a shared library loaded once, at run time,
// by its full path in the program's folder ("LV_LED_U.DLL" on Windows,
// "libLV_LED_U.so" elsewhere); its 31 entry points are bound by name. A send
// builds a 64 x 16 program with one single-line text area and transfers it
// to the controller at an IPv4 address; the call blocks until the transfer
// has ended (the kit bounds its waits), so callers run it on the GUI thread.

#include "platform/LedKitRecords.h"

#include <QObject>
#include <QString>

class QFont;

// The kit's module and entry points, in the kit's export order. A slot stays
// null when the library lacks that export; the driver never calls a null slot.
struct LedKitEntryPoints
{
    void *module = nullptr;

    LV_CreateProgramFn LV_CreateProgram = nullptr;
    LV_AddProgramFn LV_AddProgram = nullptr;
    LV_GenericFn LV_SetProgramTime = nullptr;
    LV_GenericFn LV_AddImageTextArea = nullptr;
    LV_GenericFn LV_AddFileToImageTextArea = nullptr;
    LV_GenericFn LV_AddSingleLineTextToImageTextArea = nullptr;
    LV_GenericFn LV_AddMultiLineTextToImageTextArea = nullptr;
    LV_GenericFn LV_AddStaticTextToImageTextArea = nullptr;
    LV_QuickAddSingleLineTextAreaFn LV_QuickAddSingleLineTextArea = nullptr;
    LV_GenericFn LV_AddDigitalClockArea = nullptr;
    LV_GenericFn LV_AddTimeArea = nullptr;
    LV_GenericFn LV_AddClockArea = nullptr;
    LV_GenericFn LV_AddWaterBorder = nullptr;
    LV_DeleteProgramFn LV_DeleteProgram = nullptr;
    LV_SendFn LV_Send = nullptr;
    LV_GenericFn LV_MultiSendOne = nullptr;
    LV_GenericFn LV_MultiSend = nullptr;
    LV_GenericFn LV_TestOnline = nullptr;
    LV_GenericFn LV_SetBasicInfo = nullptr;
    LV_GenericFn LV_SetOEDA = nullptr;
    LV_GenericFn LV_AdjustTime = nullptr;
    LV_GenericFn LV_PowerOnOff = nullptr;
    LV_GenericFn LV_TimePowerOnOff = nullptr;
    LV_GenericFn LV_SetBrightness = nullptr;
    LV_GenericFn LV_TimeBrightness = nullptr;
    LV_GenericFn LV_SetLanguage = nullptr;
    LV_LedTestFn LV_LedTest = nullptr;
    LV_GenericFn LV_TimeLocker = nullptr;
    LV_GenericFn LV_CancelLocker = nullptr;
    LV_GenericFn LV_SetLedCommunicationParameter = nullptr;
    LV_GetErrorFn LV_GetError = nullptr;

    // Loads the library at this absolute path (never by a search) and binds
    // the exports in order. False, module null, when it cannot be loaded.
    bool load(const QString &absolutePath);
    // Frees the library when one is loaded; the slots are cleared.
    void unload();

    // The kit's path in the program's folder; empty before the application
    // object exists.
    static QString defaultPath();
    // The export names, in slot order.
    static const char *const exportNames[31];
};

class LedOperation : public QObject
{
    Q_OBJECT

public:
    // Loads the kit from the program's folder.
    LedOperation();
    // Loads the kit from this absolute path (tests load variants of it).
    explicit LedOperation(const QString &libraryPath);
    // Leaves the library loaded: a kit is loaded once per process.
    ~LedOperation() override;

    bool isLoaded() const { return loaded; }
    // The result code of the last kit call of the latest send or test; 0 when
    // that operation stopped before calling the kit.
    int lastErrorCode() const { return lastError; }
    const LedKitEntryPoints &entryPoints() const { return *kit; }

    // Shows text on one panel: send mode 0 to the controller at ip, 1 to the
    // local network without address. True when the controller took it. An
    // address that is not a complete dotted IPv4 address is refused before
    // the kit is called; so is a send started while another one runs.
    bool send(int sendMode, const QString &ip, const QString &text, const QFont &font, int colour);
    bool sendText(const QString &ip, const QString &text, const QFont &font, int colour);
    bool sendTextWithoutAddress(const QString &text, const QFont &font, int colour);

    // The kit's text for lastErrorCode(); empty while the kit is not loaded.
    QString errorText() const;

    bool ledTest(int sendMode, const QString &ip);
    bool ledTest(const QString &ip);
    bool ledTestWithoutAddress();

    // A complete dotted IPv4 address (four numbers 0-255, at most 15
    // characters), in the form sent to the kit; empty when ip is none.
    static QString normalizedAddress(const QString &ip);

private:
    // Fills the link record; false (nothing to send) when the address is refused.
    bool makeLink(int sendMode, const QString &ip, LedLinkInfo *link) const;

    LedKitEntryPoints *kit;
    bool loaded = false;
    int lastError = 0;
    bool busy = false;
};
