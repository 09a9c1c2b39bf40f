#pragma once

// Facts about the running process that features consult.
namespace ProcessInfo {

// True under a test host: the test programs set QUENDO_TEST_HOST; the other platform's
// test markers are honoured too. Under a test host no sound plays and no view-choices store
// is shared between panes.
bool isRunningTests();

}
