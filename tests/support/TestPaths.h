#pragma once

#include <QString>

// Where the source tree and the built program are. Kept out of the compiler
// flags (one generated file knows them), so that the compiler cache serves a
// clone in another folder.
namespace varo::test {

// An absolute path below the source root, for example
// sourcePath("tools/testservice/sample").
QString sourcePath(const QString &relative);

// The built Varo executable.
QString varoProgramPath();

} // namespace varo::test
