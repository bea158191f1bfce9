# What a build costs. CI builds the whole tree twice (plain and sanitized) on
# machines that may have two cores, so every compile counts.

# The compiler cache, keyed on paths relative to the source root: a fresh
# clone in another folder reuses what an earlier build compiled.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/ccache-launcher.sh.in
                 ${CMAKE_BINARY_DIR}/ccache-launcher.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_BINARY_DIR}/ccache-launcher.sh)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_BINARY_DIR}/ccache-launcher.sh)
endif()

# Optimisation and debug information. The plain build carries no debug
# information: nothing reads it in a test run (configure with
# -DCMAKE_BUILD_TYPE=RelWithDebInfo for a debugger). The sanitized build
# needs no more than -O1 and line tables for its stack traces. C is only the
# SQLite amalgamation, compiled alike in both builds so that the cache serves
# the second.
option(VARO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
if(VARO_SANITIZE)
  set(CMAKE_CXX_FLAGS_RELEASE "-O1 -g1 -DNDEBUG")
else()
  set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
endif()
set(VARO_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)

# A target's moc and uic need no finished lower layer (no layer generates
# headers for another), so they and the compiles behind them need not wait
# for the layers below to link.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

option(VARO_WERROR "Treat compiler warnings as errors" OFF)

# Precompiled headers: the Qt headers nearly every file includes, parsed once
# per layer instead of once per file. Tests, tools and benchmarks share the
# test support library's.
set(VARO_PCH_CORE
  <QString> <QStringList> <QByteArray> <QList> <QVector> <QHash> <QMap> <QSet>
  <QVariant> <QObject> <QPointer> <QTimer> <QDateTime> <QRegularExpression>
  <QJsonObject> <QJsonArray> <QJsonDocument> <QJsonValue> <QFile> <QFileInfo>
  <QDir> <QDebug> <QCoreApplication> <QEventLoop> <QElapsedTimer> <QUrl>)
set(VARO_PCH_WIDGETS ${VARO_PCH_CORE}
  <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit> <QCheckBox>
  <QComboBox> <QTreeWidget> <QHeaderView> <QListWidget> <QStackedWidget>
  <QVBoxLayout> <QHBoxLayout> <QKeyEvent> <QPainter> <QApplication> <QFont>
  <QImage>)
set(VARO_PCH_TESTS ${VARO_PCH_WIDGETS} <QtTest> <QSignalSpy> <QTemporaryDir>)

function(varo_precompile target kind)
  target_precompile_headers(${target} PRIVATE ${VARO_PCH_${kind}})
endfunction()

# Reuses another target's precompiled header; both must be compiled alike.
# A program's moc collection is empty (its moc output is included by its own
# source), so loading the header there would cost more than the file.
function(varo_precompile_from target from)
  target_precompile_headers(${target} REUSE_FROM ${from})
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Resource files compiled without the precompiled header (they include no
# Qt header worth it) and outside unity batches.
function(varo_add_resources out)
  set(rcc)
  if(ARGN)
    qt5_add_resources(rcc ${ARGN})
    set_source_files_properties(${rcc} PROPERTIES
      SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON SKIP_AUTOGEN ON)
  endif()
  set(${out} ${rcc} PARENT_SCOPE)
endfunction()

# Unity batches for the layer libraries: the sources of one folder compiled
# together, which spares the fixed cost per file. A file that does not fit
# (clashing file-local names) sets SKIP_UNITY_BUILD_INCLUSION.
set(VARO_UNITY_BATCH 8 CACHE STRING "Sources per unity batch in the layer libraries (0: off)")
function(varo_unity target)
  if(VARO_UNITY_BATCH GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VARO_UNITY_BATCH})
  endif()
endfunction()

# The gold linker where the toolchain has it: the test programs link against
# large shared libraries, where it is several times faster than the default.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=gold)
check_cxx_source_compiles("int main() { return 0; }" VARO_HAVE_GOLD)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(VARO_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
endif()
