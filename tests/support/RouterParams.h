#pragma once
// What a journaled router call carried of its own, without the parameters
// the client adds to every call.

#include "tests/support/TestRouterService.h"

namespace varo::test {

inline QJsonObject ownParams(const RouterCall &call)
{
    QJsonObject params = call.params;
    for (const char *common : {"method", "app_key", "format", "sign_method", "v", "timestamp", "session"})
        params.remove(QLatin1String(common));
    return params;
}

} // namespace varo::test
