// The keyboard manager: one request at a time, polled per frame, each
// convenience form passing its options, focus loss neither completing nor
// cancelling, and entered text reaching only the completion callback.
#include <gtest/gtest.h>

#include "media/tests/media_fixture.hpp"

namespace tv::media::testing {
namespace {

using platform::TouchScreenKeyboardType;

// Callbacks write into one journal, so a single comparison checks what was called, in which order
// and how often.
class KeyboardManagerTest : public MediaFixture {
 protected:
  // Start contains an ASSERT. If the managers do not come up, that fatal failure inside SetUp
  // keeps the test body from running.
  void SetUp() override { Start(); }
  platform::OnScreenKeyboard& user() { return Device().Keyboard(); }
  KeyboardManager::CompletionAction Completed() {
    return [this](const std::string& text) { journal.push_back("complete:" + text); };
  }
  KeyboardManager::CancelledAction Cancelled(const std::string& who) {
    // The name is captured by value because the callback runs after this function has returned,
    // when a reference to the parameter would dangle.
    return [this, who] { journal.push_back("cancel:" + who); };
  }
  std::vector<std::string> journal;
};

TEST_F(KeyboardManagerTest, ConfirmedTextReachesTheCompletionOnceAndANewRequestOpensAgain) {
  EXPECT_TRUE(keyboard().OpenKeyboard("", Completed(), Cancelled("first")));
  user().Type("Ada");
  Step();
  EXPECT_TRUE(journal.empty());  // typing alone finishes nothing
  user().Finish();
  // Three frames instead of one, so that a completion repeated on a later poll would appear in the
  // journal.
  Step(3);
  EXPECT_EQ(journal, std::vector<std::string>{"complete:Ada"});
  EXPECT_FALSE(keyboard().IsOpen());
  // Accepted because the confirmed request has been released.
  EXPECT_TRUE(keyboard().OpenKeyboard("", Completed(), Cancelled("second")));
  user().Cancel();
  Step();
  EXPECT_EQ(journal.back(), "cancel:second");
}

TEST_F(KeyboardManagerTest, ASecondRequestIsCancelledAtOnceAndTheFirstIsUntouched) {
  EXPECT_TRUE(keyboard().OpenKeyboard("", Completed(), Cancelled("first")));
  EXPECT_FALSE(keyboard().OpenKeyboard("",
                                       [this](const std::string&) { journal.push_back("second completed"); },
                                       Cancelled("second")));
  EXPECT_EQ(journal, std::vector<std::string>{"cancel:second"});  // before the call returned
  // The refusal happens in the manager: the device keyboard was opened once, for the first
  // request.
  EXPECT_EQ(Device().Log().Count("Keyboard.Open"), 1u);
  EXPECT_FALSE(keyboard().OpenKeyboard("", nullptr, nullptr));  // absent callbacks are skipped
  user().Type("kept");
  user().Finish();
  Step();
  // The first request keeps its own callback and its text. The third attempt, made without
  // callbacks, has left no trace.
  EXPECT_EQ(journal, (std::vector<std::string>{"cancel:second", "complete:kept"}));
}

TEST_F(KeyboardManagerTest, LosingFocusKeepsThePollGoing) {
  keyboard().OpenKeyboard("", Completed(), Cancelled("first"));
  user().LoseFocus();
  // Five polls pass without focus, and the request must neither end nor report anything.
  Step(5);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(keyboard().IsOpen());
  user().Finish();
  Step();
  // Nothing was typed, so the completion carries an empty text, which still counts as confirmed
  // and not as cancelled.
  EXPECT_EQ(journal, std::vector<std::string>{"complete:"});
}

TEST_F(KeyboardManagerTest, EachConvenienceFormPassesItsOptionsAndKeepsTheRestAtTheDefaults) {
  using Args = std::vector<std::string>;
  // Ends the current request and lets a frame deliver it. Without this step the next OpenKeyboard
  // would be refused, since only one request may be open.
  const auto done = [this] {
    user().Finish();
    Step();
  };
  keyboard().OpenKeyboard("a", Completed(), nullptr);
  done();
  keyboard().OpenKeyboard("b", TouchScreenKeyboardType::NumberPad, Completed(), nullptr);
  done();
  // Each longer form takes one more flag ahead of the callbacks. Forms that leave a flag out must
  // log its default: true for the first flag, false for the other three.
  keyboard().OpenKeyboard("c", TouchScreenKeyboardType::URL, false, Completed(), nullptr);
  done();
  keyboard().OpenKeyboard("d", TouchScreenKeyboardType::Search, false, true, Completed(), nullptr);
  done();
  keyboard().OpenKeyboard("e", TouchScreenKeyboardType::EmailAddress, true, true, true, Completed(), nullptr);
  done();
  keyboard().OpenKeyboard("f", TouchScreenKeyboardType::Social, false, false, false, true, Completed(), nullptr);
  done();
  const auto opens = Device().Log().Find("Keyboard.Open");
  ASSERT_EQ(opens.size(), 6u);
  // The logged arguments are the keyboard type and the four flags. The initial text is not among
  // them.
  EXPECT_EQ(opens[0].args, (Args{"Default", "true", "false", "false", "false"}));
  EXPECT_EQ(opens[1].args, (Args{"NumberPad", "true", "false", "false", "false"}));
  EXPECT_EQ(opens[2].args, (Args{"URL", "false", "false", "false", "false"}));
  EXPECT_EQ(opens[3].args, (Args{"Search", "false", "true", "false", "false"}));
  EXPECT_EQ(opens[4].args, (Args{"EmailAddress", "true", "true", "true", "false"}));
  EXPECT_EQ(opens[5].args, (Args{"Social", "false", "false", "false", "true"}));
  // Untouched keyboards confirm their initial text.
  EXPECT_EQ(journal, (std::vector<std::string>{"complete:a", "complete:b", "complete:c", "complete:d",
                                                "complete:e", "complete:f"}));
}

TEST_F(KeyboardManagerTest, SecureTextReachesOnlyTheCompletionNeverALog) {
  std::string received;
  keyboard().OpenKeyboard("", TouchScreenKeyboardType::Default, false, false, true,
                          [&](const std::string& text) { received = text; }, nullptr);
  user().Type("s3cr3t-pass");
  user().Finish();
  Step();
  // Proves that the text did arrive, so its absence from the logs below means something.
  EXPECT_EQ(received, "s3cr3t-pass");
  // Searches for a fragment, so a partly written text would be found too. The framework log and
  // the device's call log are separate records and both are checked.
  for (const auto& entry : Log().AllEntries()) EXPECT_EQ(entry.text.find("s3cr3t"), std::string::npos);
  for (const auto& call : Device().Log().Entries()) {
    for (const auto& arg : call.args) EXPECT_EQ(arg.find("s3cr3t"), std::string::npos);
  }
}

}  // namespace
}  // namespace tv::media::testing
