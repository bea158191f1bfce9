#pragma once
// The main of a benchmark that needs Qt's event loop: an application object
// (QApplication for widgets, on the offscreen platform), the log silenced (the
// client logs every call; the figures should hold the work, not the
// terminal's), then Google Benchmark.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <type_traits>

namespace varo::bench {

inline void discardMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

template <typename Application = QCoreApplication>
inline int runQtBenchmarks(int argc, char **argv)
{
    if (!std::is_same<Application, QCoreApplication>::value)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    qInstallMessageHandler(discardMessage);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace varo::bench
