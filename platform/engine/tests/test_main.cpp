// The engine suite's main: the libraries' types are registered in dependency
// order before any test runs, as the executables do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/reflect/registry.hpp"
#include "platform/engine/register_types.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  tv::platform::engine::RegisterTypes(tv::platform::TypeRegistry::Instance());
  return RUN_ALL_TESTS();
}
