/*
 * Checks that one object can receive both a plain and a string-carrying operation while having a
 * single set of failure callbacks. The test calls a recorder through references to each of its
 * interfaces, and the calls append to one log string, so the final comparison covers both which
 * callback ran and in what order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "framework/execution/asynchronous_operation.hpp"
#include "framework/execution/handle.hpp"

namespace tv::framework {
namespace {

// One object may answer both a plain and a data-carrying operation with one
// failure half.
class Recorder : public IAsynchronousOperation<>, public IAsynchronousOperation<std::string> {
 public:
  void OnComplete() override { log += "complete;"; }
  void OnComplete(const std::string& data) override { log += "data " + data + ";"; }
  void OnFailed(const std::shared_ptr<IError>& error) override {
    error->Log();
    log += "failed;";
  }
  void OnException(std::exception_ptr exception) override {
    // An exception_ptr can be read only by throwing it again; the text is then taken from the
    // caught std::exception, so boom is logged as "exception boom;".
    try {
      std::rethrow_exception(exception);
    } catch (const std::exception& e) {
      log += std::string("exception ") + e.what() + ";";
    }
  }
  void OnCancel() override { log += "cancel;"; }

  std::string log;
};

class CountingError : public IError {
 public:
  void Log() override { ++logged; }
  int logged = 0;
};

TEST(AsynchronousOperationContractTest, OneFailureHalfServesEveryCompletionKind) {
  Recorder recorder;
  IAsynchronousOperation<>& plain = recorder;
  IAsynchronousOperation<std::string>& withData = recorder;
  IAsynchronousOperationFailure& failure = recorder;  // not ambiguous: the failure half is shared
  auto error = std::make_shared<CountingError>();
  plain.OnComplete();
  withData.OnComplete("x");
  failure.OnFailed(error);
  plain.OnException(std::make_exception_ptr(std::runtime_error("boom")));
  withData.OnCancel();
  EXPECT_EQ(recorder.log, "complete;data x;failed;exception boom;cancel;");
  EXPECT_EQ(error->logged, 1);
}

}  // namespace
}  // namespace tv::framework
