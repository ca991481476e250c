// The stream tests read damaged and unknown elements, which come back as the
// missing marker; the marker's class registers with the factory the way the
// application's start-up does, once for the whole test run.
#include "document/MissingMarker.h"

#include <gtest/gtest.h>

namespace {

class LostElementRegistration : public ::testing::Environment {
public:
    void SetUp() override { MissingMarker::registerMaker(); }
};

const auto* const gRegistration = ::testing::AddGlobalTestEnvironment(new LostElementRegistration);

} // namespace
