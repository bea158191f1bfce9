#pragma once
// The main of a benchmark that needs Qt's event loop: an application object,
// the log silenced (the client logs every call; the figures should hold the
// work, not the terminal's), then Google Benchmark.

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace varo::bench {

inline void discardMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

inline int runQtBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(discardMessage);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace varo::bench
