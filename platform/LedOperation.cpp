/*
 * Loads the LED controller kit as a shared library, binds its exports by name into
 * LedKitEntryPoints, and drives it to show one line of text on a panel. LedOperation owns one
 * LedKitEntryPoints, loaded from the application folder unless a path is given; loaded records
 * whether the library opened, whatever exports were found. Each send builds a link record with a
 * checked and normalised address, creates a program, adds a text area, sends it and then deletes
 * the program; the kit's return code stays in lastError for errorText. The busy flag refuses a
 * send or test while another is running on the same object.
 */
#include "platform/LedOperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QRegularExpression>
#include <QtDebug>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// The order is the one load binds in: index 8 must stay LV_QuickAddSingleLineTextArea, index 14
// LV_Send, and so on, 31 names for 31 slots.
const char *const LedKitEntryPoints::exportNames[31] = {
    "LV_CreateProgram",
    "LV_AddProgram",
    "LV_SetProgramTime",
    "LV_AddImageTextArea",
    "LV_AddFileToImageTextArea",
    "LV_AddSingleLineTextToImageTextArea",
    "LV_AddMultiLineTextToImageTextArea",
    "LV_AddStaticTextToImageTextArea",
    "LV_QuickAddSingleLineTextArea",
    "LV_AddDigitalClockArea",
    "LV_AddTimeArea",
    "LV_AddClockArea",
    "LV_AddWaterBorder",
    "LV_DeleteProgram",
    "LV_Send",
    "LV_MultiSendOne",
    "LV_MultiSend",
    "LV_TestOnline",
    "LV_SetBasicInfo",
    "LV_SetOEDA",
    "LV_AdjustTime",
    "LV_PowerOnOff",
    "LV_TimePowerOnOff",
    "LV_SetBrightness",
    "LV_TimeBrightness",
    "LV_SetLanguage",
    "LV_LedTest",
    "LV_TimeLocker",
    "LV_CancelLocker",
    "LV_SetLedCommunicationParameter",
    "LV_GetError",
};

namespace {

void *openLibrary(const QString &absolutePath)
{
#if defined(_WIN32)
    // The kit by its absolute path; its own dependencies only from its folder
    // and the system folder, never the working folder or PATH.
    return LoadLibraryExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(absolutePath).utf16()), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
#else
    // RTLD_NOW resolves every symbol at open, so a library with unresolved references fails here
    // rather than at a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
    return dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void *lookUp(void *module, const char *name)
{
#if defined(_WIN32)
    // GetProcAddress returns a function pointer type; the cast gives both platforms the same void
    // * result.
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
#else
    return dlsym(module, name);
#endif
}

QString loadError()
{
#if defined(_WIN32)
    // Only the numeric code is reported, not its message text.
    return QStringLiteral("Windows error ") + QString::number(GetLastError());
#else
    // dlerror reports the last error once and clears it; it is null when none occurred since the
    // previous call.
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
#endif
}

template <class Fn> void bind(void *module, const char *name, Fn &slot)
{
    // A missing export leaves the slot null; load still succeeds, and each caller checks the
    // pointer it needs.
    slot = reinterpret_cast<Fn>(lookUp(module, name));
}

// Copies text into a fixed field: at most capacity - 1 units, zero-terminated.
template <size_t N> void copyText(char16_t (&field)[N], const QString &text)
{
    // For address N is 16, so at most 15 units are copied and field[15] or an earlier unit holds
    // the terminator; a 20-character text is cut to 15.
    const int count = qMin(text.size(), int(N) - 1);
    std::memcpy(field, text.utf16(), size_t(count) * sizeof(char16_t));
    field[count] = 0;
}

} // namespace

bool LedKitEntryPoints::load(const QString &absolutePath)
{
    // A relative path would be resolved through the working folder or the search path, so only an
    // absolute one is tried.
    if (absolutePath.isEmpty() || !QFileInfo(absolutePath).isAbsolute()) {
        qWarning().noquote() << QStringLiteral("LED kit not loaded: no absolute path (%1)").arg(absolutePath);
        return false;
    }
    module = openLibrary(absolutePath);
    if (!module) {
        qWarning().noquote() << QStringLiteral("LED kit not loaded from %1: %2").arg(absolutePath, loadError());
        return false;
    }
    bind(module, exportNames[0], LV_CreateProgram);
    bind(module, exportNames[1], LV_AddProgram);
    bind(module, exportNames[2], LV_SetProgramTime);
    bind(module, exportNames[3], LV_AddImageTextArea);
    bind(module, exportNames[4], LV_AddFileToImageTextArea);
    bind(module, exportNames[5], LV_AddSingleLineTextToImageTextArea);
    bind(module, exportNames[6], LV_AddMultiLineTextToImageTextArea);
    bind(module, exportNames[7], LV_AddStaticTextToImageTextArea);
    bind(module, exportNames[8], LV_QuickAddSingleLineTextArea);
    bind(module, exportNames[9], LV_AddDigitalClockArea);
    bind(module, exportNames[10], LV_AddTimeArea);
    bind(module, exportNames[11], LV_AddClockArea);
    bind(module, exportNames[12], LV_AddWaterBorder);
    bind(module, exportNames[13], LV_DeleteProgram);
    bind(module, exportNames[14], LV_Send);
    bind(module, exportNames[15], LV_MultiSendOne);
    bind(module, exportNames[16], LV_MultiSend);
    bind(module, exportNames[17], LV_TestOnline);
    bind(module, exportNames[18], LV_SetBasicInfo);
    bind(module, exportNames[19], LV_SetOEDA);
    bind(module, exportNames[20], LV_AdjustTime);
    bind(module, exportNames[21], LV_PowerOnOff);
    bind(module, exportNames[22], LV_TimePowerOnOff);
    bind(module, exportNames[23], LV_SetBrightness);
    bind(module, exportNames[24], LV_TimeBrightness);
    bind(module, exportNames[25], LV_SetLanguage);
    bind(module, exportNames[26], LV_LedTest);
    bind(module, exportNames[27], LV_TimeLocker);
    bind(module, exportNames[28], LV_CancelLocker);
    bind(module, exportNames[29], LV_SetLedCommunicationParameter);
    bind(module, exportNames[30], LV_GetError);
    // True once the module opened, even if some or all exports were not found; send checks the
    // five it needs.
    return true;
}

// Closes the module and resets every member to a default-constructed LedKitEntryPoints, so later
// calls see unbound entry points.
void LedKitEntryPoints::unload()
{
    // Nothing to close when load failed or unload already ran.
    if (!module)
        return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(module));
#else
    dlclose(module);
#endif
    *this = LedKitEntryPoints();
}

QString LedKitEntryPoints::defaultPath()
{
    // applicationDirPath needs an application object; without one the path is empty and load
    // refuses it.
    if (!QCoreApplication::instance())
        return QString();
#if defined(_WIN32)
    const QString name = QStringLiteral("LV_LED_U.DLL");
#else
    const QString name = QStringLiteral("libLV_LED_U.so");
#endif
    // An application in /opt/station gives /opt/station/libLV_LED_U.so on Linux.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(name);
}

LedOperation::LedOperation()
    : LedOperation(LedKitEntryPoints::defaultPath())
{}

LedOperation::LedOperation(const QString &libraryPath)
    : QObject(nullptr)
    , kit(new LedKitEntryPoints)
{
    // The library is loaded once, here; a failed load leaves loaded false, and every send and test
    // then returns false without calling the kit.
    loaded = kit->load(libraryPath);
}

LedOperation::~LedOperation()
{
    // The module stays loaded for the rest of the process.
    delete kit;
}

QString LedOperation::normalizedAddress(const QString &ip)
{
    // The same numbers the address edit accepts (leading zeros included),
    // but complete; the kit gets them without leading zeros.
    static const QRegularExpression pattern(
        QStringLiteral("^((?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"));
    // The length test refuses long input before the pattern runs; any text the pattern accepts is
    // at most 15 characters anyway.
    if (ip.size() > kLedAddressMaxChars || !pattern.match(ip).hasMatch())
        return QString();
    QStringList numbers;
    for (const QString &part : ip.split(QLatin1Char('.')))
        numbers << QString::number(part.toInt());
    return numbers.join(QLatin1Char('.'));
}

bool LedOperation::makeLink(int sendMode, const QString &ip, LedLinkInfo *link) const
{
    // Zeroing first leaves every field not set below (serialPort, baudCode, outputFolder) at zero
    // and the address terminated.
    std::memset(link, 0, sizeof *link);
    link->controllerSeries = 0;
    link->sendMode = sendMode;
    link->controllerAddress = 1;
    // Broadcast needs no address, so ip is not checked in that mode.
    if (sendMode != 0)
        return true;
    const QString address = normalizedAddress(ip);
    if (address.isEmpty()) {
        // Only the first 40 characters are logged, so an overlong value cannot flood the log.
        qWarning().noquote()
            << QStringLiteral("LED panel address refused (not a complete IPv4 address): \"%1\"").arg(ip.left(40));
        return false;
    }
    copyText(link->address, address);
    return true;
}

bool LedOperation::send(int sendMode, const QString &ip, const QString &text, const QFont &font, int colour)
{
    // Reset first, so errorText after a refused send does not report an earlier failure's code.
    lastError = 0;
    if (!loaded)
        return false;
    // busy is set only while the kit calls run; a send reached during one is refused, not queued.
    if (busy) {
        qWarning("LED send refused: another send is still running");
        return false;
    }
    // All five are needed for one send; checking them before busy is set means a refusal here
    // leaves no program to delete.
    if (!kit->LV_CreateProgram || !kit->LV_AddProgram || !kit->LV_QuickAddSingleLineTextArea || !kit->LV_Send
        || !kit->LV_DeleteProgram) {
        qWarning("LED send not possible: the kit lacks an entry point a send needs");
        return false;
    }
    LedLinkInfo link;
    if (!makeLink(sendMode, ip, &link))
        return false;

    busy = true;
    LedProgram program = kit->LV_CreateProgram(64, 16, 2);
    // Each later step runs only while the code so far is 0, so lastError ends as the code of the
    // first step that failed.
    lastError = kit->LV_AddProgram(program, 1, 0, 1);
    if (lastError == 0) {
        // The line uses the top 12 of the program's 16 pixel rows.
        const LedAreaRect area{0, 0, 64, 12};
        LedFontSpec spec;
        std::memset(&spec, 0, sizeof spec);
        copyText(spec.faceName, font.family());
        spec.pointSize = font.pointSize();
        spec.colour = colour;
        // The text's UTF-16 buffer is passed as it is; it stays valid because text outlives the
        // call.
        lastError = kit->LV_QuickAddSingleLineTextArea(program, 1, 1, &area, 0,
                                                       reinterpret_cast<const char16_t *>(text.utf16()), &spec, 4);
        if (lastError == 0)
            lastError = kit->LV_Send(&link, program);
    }
    // Runs once the program exists, whether adding or sending failed or not.
    kit->LV_DeleteProgram(program);
    busy = false;
    if (lastError != 0) {
        // errorText reads lastError, so the log names the code of the step that failed and its
        // message.
        qWarning().noquote() << QStringLiteral("LED send to %1 failed with kit code %2: %3")
                                    .arg(sendMode == 0 ? ip : QStringLiteral("(no address)"))
                                    .arg(lastError)
                                    .arg(errorText());
    }
    return lastError == 0;
}

bool LedOperation::sendText(const QString &ip, const QString &text, const QFont &font, int colour)
{
    // 0 is the addressed network mode of LedLinkInfo.sendMode; the broadcast below passes 1.
    return send(0, ip, text, font, colour);
}

bool LedOperation::sendTextWithoutAddress(const QString &text, const QFont &font, int colour)
{
    return send(1, QString(), text, font, colour);
}

QString LedOperation::errorText() const
{
    // Empty without a loaded kit or its LV_GetError export.
    if (!loaded || !kit->LV_GetError)
        return QString();
    char16_t buffer[256];
    std::memset(buffer, 0, sizeof buffer);
    kit->LV_GetError(lastError, 256, buffer);
    // Forces a terminator even if the kit filled all 256 units.
    buffer[255] = 0;
    return QString::fromUtf16(buffer);
}

bool LedOperation::ledTest(int sendMode, const QString &ip)
{
    lastError = 0;
    // The same refusals as send, but a failure here is not logged.
    if (!loaded || !kit->LV_LedTest || busy)
        return false;
    LedLinkInfo link;
    if (!makeLink(sendMode, ip, &link))
        return false;
    busy = true;
    lastError = kit->LV_LedTest(&link, 0);
    busy = false;
    return lastError == 0;
}

bool LedOperation::ledTest(const QString &ip)
{
    return ledTest(0, ip);
}

bool LedOperation::ledTestWithoutAddress()
{
    return ledTest(1, QString());
}
