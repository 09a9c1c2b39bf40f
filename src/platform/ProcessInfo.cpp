/*
 * Reports a test host when any one of four environment variables is set, even to an empty value.
 */
#include "platform/ProcessInfo.h"

#include <QtGlobal>

namespace ProcessInfo {

bool isRunningTests()
{
    static const char *const markers[] = {
        "QUENDO_TEST_HOST",
        "XCTestConfigurationFilePath",
        "XCTestBundlePath",
        "XCTestSessionIdentifier",
    };
    for (const char *name : markers) {
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return false;
}

}
