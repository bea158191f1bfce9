#pragma once
// Helpers for tests of the application's windows: pointing the router client
// at the local test service, and running the application's own event loop
// until the code under test quits it.

#include "service/Varo_Http.h"
#include "tests/support/TestRouterService.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTimer>
#include <functional>

namespace varo::test {

// The common parameters, keys and URL of a client that the service accepts.
inline void useTestService(const TestRouterService &service)
{
    Varo_Http::setCommonParams(QJsonObject{{"format", "json"}, {"sign_method", "md5"}, {"v", "1.0"}});
    Varo_Http::setAppKey(service.appKey());
    Varo_Http::setSecret(service.secret());
    Varo_Http::setUrl(service.url());
}

// Starts `act` from inside QCoreApplication::exec and returns exec's result;
// a loop still running after timeoutMs is ended with kLoopTimedOut.
constexpr int kLoopTimedOut = -98;
inline int runApplicationLoop(const std::function<void()> &act, int timeoutMs = 5000)
{
    QObject guard;
    QTimer::singleShot(0, &guard, act);
    QTimer::singleShot(timeoutMs, &guard, [] { QCoreApplication::exit(kLoopTimedOut); });
    return QCoreApplication::exec();
}

} // namespace varo::test
