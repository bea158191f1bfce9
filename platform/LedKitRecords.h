#pragma once
// The records and entry points of the LED controller kit, as the kit's
// callers lay them out in memory: 32-bit signed little-endian integers, text
// in 16-bit units with a terminating zero, fixed sizes. Shared by the driver
// (LedOperation) and the stand-in kit built in platform/ledkit, so both sides
// of the boundary agree on one layout. Plain C++: the stand-in uses no Qt.

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define VARO_LEDKIT_CALL __stdcall
#else
#define VARO_LEDKIT_CALL
#endif

// Where a program is sent.
struct LedLinkInfo
{
    int32_t controllerSeries; // controller family; 0
    int32_t sendMode;         // 0 network to `address`; 1 UDP broadcast, no address
    char16_t address[16];     // dotted IPv4, at most 15 characters
    int32_t serialPort;
    int32_t baudCode;           // 0 = 9600, 1 = 57600, 2 = 115200
    int32_t controllerAddress;  // 1
    char16_t outputFolder[260]; // at most 259 characters; empty
};

// In panel pixels.
struct LedAreaRect
{
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

struct LedFontSpec
{
    char16_t faceName[32]; // at most 31 characters
    int32_t pointSize;
    int32_t colour; // 0x00BBGGRR; 255 = red
    int32_t bold;
    int32_t italic;
    int32_t underline;
};

static_assert(sizeof(char16_t) == 2, "kit text is in 16-bit units");
static_assert(sizeof(LedLinkInfo) == 572, "LedLinkInfo is 572 bytes");
static_assert(offsetof(LedLinkInfo, sendMode) == 4, "LedLinkInfo layout");
static_assert(offsetof(LedLinkInfo, address) == 8, "LedLinkInfo layout");
static_assert(offsetof(LedLinkInfo, serialPort) == 40, "LedLinkInfo layout");
static_assert(offsetof(LedLinkInfo, baudCode) == 44, "LedLinkInfo layout");
static_assert(offsetof(LedLinkInfo, controllerAddress) == 48, "LedLinkInfo layout");
static_assert(offsetof(LedLinkInfo, outputFolder) == 52, "LedLinkInfo layout");
static_assert(sizeof(LedAreaRect) == 16, "LedAreaRect is 16 bytes");
static_assert(sizeof(LedFontSpec) == 84, "LedFontSpec is 84 bytes");
static_assert(offsetof(LedFontSpec, pointSize) == 64, "LedFontSpec layout");
static_assert(offsetof(LedFontSpec, colour) == 68, "LedFontSpec layout");
static_assert(offsetof(LedFontSpec, bold) == 72, "LedFontSpec layout");
static_assert(offsetof(LedFontSpec, italic) == 76, "LedFontSpec layout");
static_assert(offsetof(LedFontSpec, underline) == 80, "LedFontSpec layout");

// Characters that fit the fixed text fields (the terminator takes the last unit).
constexpr int kLedAddressMaxChars = 15;
constexpr int kLedFaceNameMaxChars = 31;

using LedProgram = void *;

// The entry points the driver calls, with the arguments it passes. The kit's
// other exports are bound by name only; their arguments are not used here.
extern "C" {
typedef LedProgram(VARO_LEDKIT_CALL *LV_CreateProgramFn)(int32_t width, int32_t height, int32_t colourType);
typedef int32_t(VARO_LEDKIT_CALL *LV_AddProgramFn)(LedProgram program, int32_t programNumber, int32_t playTime,
                                                   int32_t playCount);
typedef int32_t(VARO_LEDKIT_CALL *LV_QuickAddSingleLineTextAreaFn)(LedProgram program, int32_t programNumber,
                                                                   int32_t areaNumber, const LedAreaRect *area,
                                                                   int32_t contentKind, const char16_t *content,
                                                                   const LedFontSpec *font, int32_t speed);
typedef void(VARO_LEDKIT_CALL *LV_DeleteProgramFn)(LedProgram program);
typedef int32_t(VARO_LEDKIT_CALL *LV_SendFn)(const LedLinkInfo *link, LedProgram program);
typedef int32_t(VARO_LEDKIT_CALL *LV_LedTestFn)(const LedLinkInfo *link, int32_t flag);
typedef void(VARO_LEDKIT_CALL *LV_GetErrorFn)(int32_t code, int32_t capacity, char16_t *buffer);
typedef int32_t(VARO_LEDKIT_CALL *LV_GenericFn)();
}
