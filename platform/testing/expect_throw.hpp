// Asserts the kind and the fixed message of an exception together.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Runs the statement once and compares the whole message, not a part of it. Kind is caught first
// because a std::exception handler ahead of it would take its derived kinds. The second handler
// also sets the flag, so a wrong kind is not reported again as "did not throw".
#define TV_EXPECT_THROW_IMPL_(statement, Kind, expected, FAIL_MACRO)                          \
  do {                                                                                        \
    bool tv_caught_ = false;                                                                  \
    try {                                                                                     \
      statement;                                                                              \
    } catch (const Kind& tv_e_) {                                                             \
      tv_caught_ = true;                                                                      \
      EXPECT_EQ(std::string(tv_e_.what()), std::string(expected)) << "for " #statement;      \
    } catch (const std::exception& tv_e_) {                                                   \
      FAIL_MACRO() << #statement " threw another kind: " << typeid(tv_e_).name() << ": "      \
                   << tv_e_.what();                                                           \
      tv_caught_ = true;                                                                      \
    }                                                                                         \
    if (!tv_caught_) FAIL_MACRO() << #statement " did not throw " #Kind;                      \
  } while (false)

#define EXPECT_THROW_KIND_MSG(statement, Kind, expected) \
  TV_EXPECT_THROW_IMPL_(statement, Kind, expected, ADD_FAILURE)
// FAIL returns from the enclosing function, which must therefore return void. A wrong message
// alone is an EXPECT_EQ, so the test goes on after it even here.
#define ASSERT_THROW_KIND_MSG(statement, Kind, expected) \
  TV_EXPECT_THROW_IMPL_(statement, Kind, expected, FAIL)
