/*
 * Checks that each thrown exception is accepted as its broader kind with the exact text, then that
 * an exception hands back its parameter name, kind name and wrapped inner exception. The two tests
 * share no state.
 */
#include "platform/core/errors.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv {
namespace {

TEST(Errors, KindsKeepTheirRelations) {
  EXPECT_THROW_KIND_MSG(throw DuplicateKeyException(), ArgumentException,
                        "An item with the same key has already been added.");
  EXPECT_THROW_KIND_MSG(throw ArgumentNullException("key"), ArgumentException,
                        "Value cannot be null. (Parameter 'key')");
  EXPECT_THROW_KIND_MSG(throw FileNotFoundException("missing.txt"), NotFoundException, "missing.txt");
  EXPECT_THROW_KIND_MSG(throw DivideByZeroException("x"), ArithmeticException, "x");
  EXPECT_THROW_KIND_MSG(throw UriFormatException("bad"), FormatException, "bad");
}

TEST(Errors, CarryParameterNameKindNameAndInner) {
  ArgumentNullException e("manager", "Manager must be given");
  EXPECT_EQ(e.ParamName(), "manager");
  EXPECT_STREQ(e.what(), "Manager must be given");
  EXPECT_STREQ(ExceptionKindName(e), "ArgumentNullException");
  // A standard exception from outside this family still gets a printable kind name.
  EXPECT_STREQ(ExceptionKindName(std::runtime_error("x")), "Exception");

  auto inner = std::make_exception_ptr(InvalidOperationException("boom"));
  TargetInvocationException t(inner);
  EXPECT_STREQ(t.what(), "Exception has been thrown by the target of an invocation.");
  // An exception_ptr can only be inspected by rethrowing it. If the inner type had been lost, this
  // catch would not match and the exception would escape the test.
  try {
    std::rethrow_exception(t.InnerException());
  } catch (const InvalidOperationException& i) {
    EXPECT_STREQ(i.what(), "boom");
  }
}

}  // namespace
}  // namespace tv
