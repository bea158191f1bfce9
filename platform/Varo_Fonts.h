#pragma once
// The program names its fonts by their Windows family names ("微软雅黑",
// "宋体"). Debian has neither; map both to a font that has the Chinese glyphs.

// Call once the application object exists, before any font is set.
void installFontSubstitutes();
