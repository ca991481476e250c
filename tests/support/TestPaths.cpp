// The two configured folders of TestPaths.h, given by CMake to this file alone.
#include "tests/support/TestPaths.h"

#if !defined(TARVOLIN_CONFIGURED_TEST_DATA) || !defined(TARVOLIN_CONFIGURED_BUILD_DIR)
#error "CMake defines the configured test data and build folders for this file"
#endif

QString tarvolinConfiguredTestData()
{
    return QString::fromUtf8(TARVOLIN_CONFIGURED_TEST_DATA);
}

QString tarvolinConfiguredBuildDir()
{
    return QString::fromUtf8(TARVOLIN_CONFIGURED_BUILD_DIR);
}
