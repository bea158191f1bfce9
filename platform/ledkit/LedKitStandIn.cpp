// The LED controller kit as this workstation builds it where the maker's kit
// is not installed: a shared library with the kit's 31 exports and record
// layouts. A program holds one single-line text area; sending it delivers the
// panel's text to the controller at the link's address over TCP in a small
// line format of our own, and the controller's answer decides the result:
//
//   led 1
//   address <dotted IPv4>
//   program <width> <height> <colour type>
//   area <left> <top> <width> <height>
//   font <points> <colour> <bold> <italic> <underline> <face name>
//   text <text>
//   end
//
// Text is UTF-8, with "\\" for a backslash and "\n" for a line break. The
// controller answers "ok" or "error <code>". Controllers listen on port 5005,
// or on the port in VARO_LED_PANEL_PORT (test panels on loopback addresses).
// Every wait is bounded, so a dead controller costs a few seconds at most.
//
// Result codes: 0 success; 1 bad argument; 2 unknown program; 3 no area;
// 4 cannot connect; 5 no answer; 6 unreadable answer; 8 send mode not
// supported; any other code is the controller's own.
//
// Beside the kit's exports it offers LedStandIn_* hooks, for tests only: a
// failure to return from the next call of an export, the number of programs
// not yet deleted, and how often each export was called.

#include "platform/LedKitRecords.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// extern "C" keeps the export names unmangled, and default visibility exports them from the shared
// library even when the rest of the build hides its symbols; the test hooks below use it without
// the kit's calling convention.
#define LEDKIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kDefaultPort = 5005;
// The connect time-out and the answer time-out are separate budgets, so a send that reaches a slow
// controller can take about 1.5 s to connect plus 2 s to write and read, roughly 3.5 s at most.
constexpr int kConnectTimeoutMs = 1500;
// One budget covers both writing the message and reading the answer; it starts after the
// connection is made.
constexpr int kAnswerTimeoutMs = 2000;

enum Code : int32_t {
    Ok = 0,
    BadArgument = 1,
    UnknownProgram = 2,
    NoArea = 3,
    CannotConnect = 4,
    NoAnswer = 5,
    BadAnswer = 6,
    ModeNotSupported = 8,
};

// A program is a handle-owned record. hasArea becomes true only through
// LV_QuickAddSingleLineTextArea, and area and font are copies of the caller's records, so the
// caller may free them after that call.
struct Program
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t colourType = 0;
    bool hasArea = false;
    LedAreaRect area{};
    LedFontSpec font{};
    std::u16string text;
};

// The mutex guards only these four containers, not the fields of a Program; every export reaches
// them through enter, isLive or the hooks.
std::mutex mutex;
std::set<Program *> livePrograms;
std::map<std::string, int32_t> pendingFailures;
std::map<std::string, int> callCounts;

// Counts the call; returns the failure a test asked for, else 0.
int32_t enter(const char *name)
{
    std::lock_guard<std::mutex> lock(mutex);
    ++callCounts[name];
    auto it = pendingFailures.find(name);
    if (it == pendingFailures.end())
        return 0;
    const int32_t code = it->second;
    pendingFailures.erase(it);
    return code;
}

bool isLive(Program *program)
{
    std::lock_guard<std::mutex> lock(mutex);
    return livePrograms.count(program) != 0;
}

// Reads at most capacity units and stops at the first NUL, so a fixed field without a terminator
// is never read past its end.
std::u16string bounded(const char16_t *text, size_t capacity)
{
    std::u16string out;
    for (size_t i = 0; i < capacity && text[i]; ++i)
        out.push_back(text[i]);
    return out;
}

[[maybe_unused]] std::u16string terminated(const char16_t *text)
{
    std::u16string out;
    if (text) {
        for (; *text; ++text)
            out.push_back(*text);
    }
    return out;
}

// Surrogate pairs are joined before encoding: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, written as F0 9F 98 80. A surrogate without its partner becomes U+FFFD.
std::string utf8(const std::u16string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Besides the backslash and the line break, a carriage return is also written as "\r", so the
// message's lines are never split by the text.
[[maybe_unused]] std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out.push_back(c);
    }
    return out;
}

// Read on every connection, so changing the variable takes effect on the next send. Text that is
// not wholly a number in 1…65535, such as "70000" or "12a", falls back to 5005.
int panelPort()
{
    const char *text = std::getenv("VARO_LED_PANEL_PORT");
    if (!text || !*text)
        return kDefaultPort;
    char *end = nullptr;
    const long port = std::strtol(text, &end, 10);
    return (*end == '\0' && port > 0 && port < 65536) ? int(port) : kDefaultPort;
}

int remainingMs(int budgetMs, long long startedMs);

// The monotonic clock keeps time-outs unaffected when the wall clock is set.
long long nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// With a 2000 ms budget started 1500 ms ago this gives 500. Once the budget is spent it gives 0,
// and poll then returns at once.
int remainingMs(int budgetMs, long long startedMs)
{
    const long long left = budgetMs - (nowMs() - startedMs);
    return left > 0 ? int(left) : 0;
}

// Connects within the time-out; -1 when the controller cannot be reached.
int connectTo(const std::string &address)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(uint16_t(panelPort()));
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
        return -1;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&target), sizeof target) == 0)
        return fd;
    if (errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    const long long started = nowMs();
    // An interrupted poll retries with what is left of the same budget. A time-out, a poll error
    // or a pending socket error all close the socket and give -1.
    for (;;) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, remainingMs(kConnectTimeoutMs, started));
        if (ready < 0 && errno == EINTR)
            continue;
        int error = 0;
        socklen_t length = sizeof error;
        if (ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            return fd;
        close(fd);
        return -1;
    }
}

// A partial send or a full socket buffer waits for room within the remaining answer budget.
// MSG_NOSIGNAL turns a closed connection into an error return rather than a signal.
bool writeAll(int fd, const std::string &data, long long started)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, remainingMs(kAnswerTimeoutMs, started)) <= 0)
            return false;
    }
    return true;
}

// Sends the message and reads the controller's one-line answer.
int32_t exchange(const std::string &address, const std::string &message)
{
    const int fd = connectTo(address);
    if (fd < 0)
        return CannotConnect;
    const long long started = nowMs();
    if (!writeAll(fd, message, started)) {
        close(fd);
        return NoAnswer;
    }
    std::string answer;
    for (;;) {
        const size_t newline = answer.find('\n');
        if (newline != std::string::npos) {
            answer.resize(newline);
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, remainingMs(kAnswerTimeoutMs, started));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            close(fd);
            return NoAnswer;
        }
        char buffer[256];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            close(fd);
            return NoAnswer;
        }
        answer.append(buffer, size_t(n));
        // An answer over 1024 bytes without a newline is given up as unreadable rather than read
        // without end.
        if (answer.size() > 1024) {
            close(fd);
            return BadAnswer;
        }
    }
    close(fd);
    // A trailing carriage return is stripped, so "ok\r\n" is accepted as well as "ok\n".
    if (!answer.empty() && answer.back() == '\r')
        answer.pop_back();
    if (answer == "ok")
        return Ok;
    // "error 12" gives 12. "error 0", "error 12x" or "error " with nothing after it give
    // BadAnswer, so a reported failure is never taken for success.
    if (answer.compare(0, 6, "error ") == 0) {
        char *end = nullptr;
        const long code = std::strtol(answer.c_str() + 6, &end, 10);
        if (*end == '\0' && code != 0)
            return int32_t(code);
    }
    return BadAnswer;
}

// The address of a network link, or empty when it holds none that fits.
std::string linkAddress(const LedLinkInfo *link)
{
    const std::u16string address = bounded(link->address, kLedAddressMaxChars + 1);
    if (address.size() > size_t(kLedAddressMaxChars))
        return {};
    return utf8(address);
}

} // namespace

// Any requested failure gives a null handle, as does a width or height that is not positive; the
// colour type is not checked. The program stays in livePrograms until LV_DeleteProgram.
LEDKIT_EXPORT LedProgram VARO_LEDKIT_CALL LV_CreateProgram(int32_t width, int32_t height, int32_t colourType)
{
    if (enter("LV_CreateProgram") != 0 || width <= 0 || height <= 0)
        return nullptr;
    auto *program = new Program;
    program->width = width;
    program->height = height;
    program->colourType = colourType;
    std::lock_guard<std::mutex> lock(mutex);
    livePrograms.insert(program);
    return program;
}

// Only program number 1 exists in this kit; the last two arguments are ignored.
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddProgram(LedProgram program, int32_t programNumber, int32_t, int32_t)
{
    if (const int32_t failure = enter("LV_AddProgram"))
        return failure;
    if (!isLive(static_cast<Program *>(program)))
        return UnknownProgram;
    return programNumber == 1 ? Ok : BadArgument;
}

// This and the other argument-free exports do nothing but count the call. They return 0, or the
// failure a test asked for.
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_SetProgramTime()
{
    return enter("LV_SetProgramTime");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddImageTextArea()
{
    return enter("LV_AddImageTextArea");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddFileToImageTextArea()
{
    return enter("LV_AddFileToImageTextArea");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddSingleLineTextToImageTextArea()
{
    return enter("LV_AddSingleLineTextToImageTextArea");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddMultiLineTextToImageTextArea()
{
    return enter("LV_AddMultiLineTextToImageTextArea");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddStaticTextToImageTextArea()
{
    return enter("LV_AddStaticTextToImageTextArea");
}

#ifndef VARO_LEDKIT_PARTIAL
// A second call replaces the area, font and text of the first, since a program holds one area.
// Only content kind 0 is accepted, and the content is copied up to its terminator with no length
// limit.
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_QuickAddSingleLineTextArea(LedProgram handle, int32_t programNumber,
                                                                     int32_t areaNumber, const LedAreaRect *area,
                                                                     int32_t contentKind, const char16_t *content,
                                                                     const LedFontSpec *font, int32_t)
{
    if (const int32_t failure = enter("LV_QuickAddSingleLineTextArea"))
        return failure;
    auto *program = static_cast<Program *>(handle);
    if (!isLive(program))
        return UnknownProgram;
    if (programNumber != 1 || areaNumber != 1 || !area || !font || contentKind != 0 || !content)
        return BadArgument;
    program->hasArea = true;
    program->area = *area;
    program->font = *font;
    program->text = terminated(content);
    return Ok;
}
#endif

LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddDigitalClockArea()
{
    return enter("LV_AddDigitalClockArea");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddTimeArea()
{
    return enter("LV_AddTimeArea");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddClockArea()
{
    return enter("LV_AddClockArea");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AddWaterBorder()
{
    return enter("LV_AddWaterBorder");
}

// A handle that is unknown or already deleted is ignored, so deleting twice frees once. The handle
// is erased under the lock and freed after it; a requested failure is consumed but has no effect
// here.
LEDKIT_EXPORT void VARO_LEDKIT_CALL LV_DeleteProgram(LedProgram handle)
{
    enter("LV_DeleteProgram");
    auto *program = static_cast<Program *>(handle);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (livePrograms.erase(program) == 0)
            return;
    }
    delete program;
}

#ifndef VARO_LEDKIT_PARTIAL
// Checks run in this order: no link (1), unknown program (2), no area (3), unsupported send mode
// (8), unusable address (1). Only then is the controller contacted.
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_Send(const LedLinkInfo *link, LedProgram handle)
{
    if (const int32_t failure = enter("LV_Send"))
        return failure;
    auto *program = static_cast<Program *>(handle);
    if (!link)
        return BadArgument;
    if (!isLive(program))
        return UnknownProgram;
    if (!program->hasArea)
        return NoArea;
    if (link->sendMode != 0)
        return ModeNotSupported;
    const std::string address = linkAddress(link);
    if (address.empty())
        return BadArgument;

    const LedFontSpec &font = program->font;
    // The face name is read up to kLedFaceNameMaxChars units. Only the face name and the text are
    // escaped; the numbers are written in decimal.
    std::string message = "led 1\naddress " + address + "\nprogram " + std::to_string(program->width) + ' '
                          + std::to_string(program->height) + ' ' + std::to_string(program->colourType) + "\narea "
                          + std::to_string(program->area.left) + ' ' + std::to_string(program->area.top) + ' '
                          + std::to_string(program->area.width) + ' ' + std::to_string(program->area.height) + "\nfont "
                          + std::to_string(font.pointSize) + ' ' + std::to_string(font.colour) + ' '
                          + std::to_string(font.bold) + ' ' + std::to_string(font.italic) + ' '
                          + std::to_string(font.underline) + ' '
                          + escaped(utf8(bounded(font.faceName, kLedFaceNameMaxChars))) + "\ntext "
                          + escaped(utf8(program->text)) + "\nend\n";
    return exchange(address, message);
}
#endif

LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_MultiSendOne()
{
    return enter("LV_MultiSendOne");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_MultiSend()
{
    return enter("LV_MultiSend");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_TestOnline()
{
    return enter("LV_TestOnline");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_SetBasicInfo()
{
    return enter("LV_SetBasicInfo");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_SetOEDA()
{
    return enter("LV_SetOEDA");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_AdjustTime()
{
    return enter("LV_AdjustTime");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_PowerOnOff()
{
    return enter("LV_PowerOnOff");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_TimePowerOnOff()
{
    return enter("LV_TimePowerOnOff");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_SetBrightness()
{
    return enter("LV_SetBrightness");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_TimeBrightness()
{
    return enter("LV_TimeBrightness");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_SetLanguage()
{
    return enter("LV_SetLanguage");
}

// It needs no program and sends the flag on a "test" line in place of the program, area, font and
// text lines.
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_LedTest(const LedLinkInfo *link, int32_t flag)
{
    if (const int32_t failure = enter("LV_LedTest"))
        return failure;
    if (!link)
        return BadArgument;
    if (link->sendMode != 0)
        return ModeNotSupported;
    const std::string address = linkAddress(link);
    if (address.empty())
        return BadArgument;
    return exchange(address, "led 1\naddress " + address + "\ntest " + std::to_string(flag) + "\nend\n");
}

LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_TimeLocker()
{
    return enter("LV_TimeLocker");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_CancelLocker()
{
    return enter("LV_CancelLocker");
}
LEDKIT_EXPORT int32_t VARO_LEDKIT_CALL LV_SetLedCommunicationParameter()
{
    return enter("LV_SetLedCommunicationParameter");
}

// The message is copied one ASCII character per unit, cut to capacity - 1 and always terminated:
// with capacity 4, "bad argument" becomes "bad". Any code not listed, including a negative one, is
// described as the controller's.
LEDKIT_EXPORT void VARO_LEDKIT_CALL LV_GetError(int32_t code, int32_t capacity, char16_t *buffer)
{
    enter("LV_GetError");
    if (!buffer || capacity <= 0)
        return;
    const char *text;
    switch (code) {
    case Ok:
        text = "no error";
        break;
    case BadArgument:
        text = "bad argument";
        break;
    case UnknownProgram:
        text = "unknown program";
        break;
    case NoArea:
        text = "the program has no area";
        break;
    case CannotConnect:
        text = "cannot connect to the controller";
        break;
    case NoAnswer:
        text = "the controller did not answer";
        break;
    case BadAnswer:
        text = "the controller's answer is unreadable";
        break;
    case ModeNotSupported:
        text = "send mode not supported";
        break;
    default:
        text = "error reported by the controller";
        break;
    }
    int32_t i = 0;
    for (; text[i] && i < capacity - 1; ++i)
        buffer[i] = char16_t(text[i]);
    buffer[i] = 0;
}

// Test hooks.

LEDKIT_EXPORT void LedStandIn_FailNext(const char *exportName, int32_t code)
{
    std::lock_guard<std::mutex> lock(mutex);
    pendingFailures[exportName] = code;
}

// Counts programs created and not yet deleted, so a test can see whether handles were released.
LEDKIT_EXPORT int32_t LedStandIn_OpenPrograms()
{
    std::lock_guard<std::mutex> lock(mutex);
    return int32_t(livePrograms.size());
}

LEDKIT_EXPORT int32_t LedStandIn_Calls(const char *exportName)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = callCounts.find(exportName);
    return it == callCounts.end() ? 0 : it->second;
}

// Clears requested failures and call counts but leaves live programs alone, so
// LedStandIn_OpenPrograms still reports programs created before a reset.
LEDKIT_EXPORT void LedStandIn_Reset()
{
    std::lock_guard<std::mutex> lock(mutex);
    pendingFailures.clear();
    callCounts.clear();
}
