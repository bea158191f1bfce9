#pragma once
// The sample data as the warehouse service would answer it: unknown numbers
// find nothing, and what a station or list did in this run (scan, pack,
// weigh, ship, confirm, print, mark invoices, put away) shows in later
// lookups, in the lists and their counts, and is refused a second time.
// varo-testservice serves it for scripts/run; tests that play an operator's
// whole shift serve it in-process.

#include <QDir>

namespace varo::test {

class TestRouterService;

// Answers the sample's methods of `data` on `service` with one run's memory,
// kept as long as the service lives. The fixtures themselves are served by
// the service's fixture folders (addFixtureDir).
void serveSampleRun(TestRouterService &service, const QDir &data);

} // namespace varo::test
