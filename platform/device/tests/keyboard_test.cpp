// The on-screen keyboard stand-in: options kept, the user's actions reach the
// shown keyboard's status, one keyboard at a time, and no text in the call log.
#include "platform/device/keyboard.hpp"

#include <gtest/gtest.h>

#include "platform/core/errors.hpp"

namespace tv::platform {
namespace {

using Status = TouchScreenKeyboard::Status;

TEST(OnScreenKeyboardTest, OptionsDefaultToTheEnginesAndTheInitialTextShows) {
  CallLog log;
  OnScreenKeyboard keyboard(log);
  // Naming just the text leaves the other options at their defaults, which the checks below pin
  // down.
  auto kb = keyboard.Open({.text = "start"});
  EXPECT_EQ(kb->text(), "start");
  EXPECT_EQ(kb->status(), Status::Visible);
  EXPECT_TRUE(kb->options().autocorrection);
  EXPECT_FALSE(kb->options().multiline);
  EXPECT_FALSE(kb->options().secure);
  EXPECT_EQ(keyboard.Current(), kb);
  // The logged arguments are the keyboard type and flags; the initial text is not among them.
  EXPECT_TRUE(log.Contains("Keyboard.Open", {"Default", "true", "false", "false", "false"}));
}

TEST(OnScreenKeyboardTest, UserActionsMoveTheStatus) {
  struct Case {
    void (OnScreenKeyboard::*action)();
    Status status;
    bool stillShown;
  };
  // Finishing and cancelling close the keyboard, while losing focus changes the status and leaves
  // it on screen. A new log and keyboard per case keep one action from affecting the next.
  for (const Case& c : {Case{&OnScreenKeyboard::Finish, Status::Done, false},
                        Case{&OnScreenKeyboard::Cancel, Status::Canceled, false},
                        Case{&OnScreenKeyboard::LoseFocus, Status::LostFocus, true}}) {
    CallLog log;
    OnScreenKeyboard keyboard(log);
    auto kb = keyboard.Open({});
    (keyboard.*c.action)();
    EXPECT_EQ(kb->status(), c.status);
    EXPECT_EQ(kb->active(), c.stillShown);
    EXPECT_EQ(keyboard.IsVisible(), c.stillShown);
  }
}

TEST(OnScreenKeyboardTest, TypedTextStopsAtTheCharacterLimitWithoutSplittingACharacter) {
  struct Case {
    int limit;
    const char* typed;
    const char* kept;
  };
  // A limit of 0 or below means no limit. The limit counts characters, not bytes: the fourth text
  // has three characters in five bytes, and a limit of 2 keeps the first two characters, which
  // take three bytes.
  for (const Case& c : {Case{0, "no limit at all", "no limit at all"}, Case{3, "abcdef", "abc"},
                        Case{3, "ab", "ab"}, Case{2, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t"},
                        Case{-1, "negative keeps all", "negative keeps all"}}) {
    CallLog log;
    OnScreenKeyboard keyboard(log);
    auto kb = keyboard.Open({.textPlaceholder = "e-mail", .characterLimit = c.limit});
    keyboard.Type(c.typed);
    EXPECT_EQ(kb->text(), c.kept) << c.limit;
    EXPECT_EQ(kb->options().textPlaceholder, "e-mail");
  }
}

TEST(OnScreenKeyboardTest, ActionsWithoutAShownKeyboardAreRefused) {
  CallLog log;
  OnScreenKeyboard keyboard(log);
  EXPECT_THROW(keyboard.Type("x"), InvalidOperationException);
  keyboard.Open({});
  // Finishing closes the keyboard, so the two calls after it are refused just as if none had been
  // opened.
  keyboard.Finish();
  EXPECT_THROW(keyboard.Finish(), InvalidOperationException);
  EXPECT_THROW(keyboard.Cancel(), InvalidOperationException);
}

TEST(OnScreenKeyboardTest, OpeningAnotherCancelsTheShownOne) {
  CallLog log;
  OnScreenKeyboard keyboard(log);
  // The returned handle stays readable after the keyboard is replaced, which is how the caller
  // learns of the cancellation.
  auto first = keyboard.Open({});
  auto second = keyboard.Open({});
  EXPECT_EQ(first->status(), Status::Canceled);
  EXPECT_EQ(keyboard.Current(), second);
}

TEST(OnScreenKeyboardTest, TheCallLogNeverHoldsText) {
  CallLog log;
  OnScreenKeyboard keyboard(log);
  auto kb = keyboard.Open({.text = "initial-secret", .secure = true});
  // Typing replaces the initial text instead of adding to it, so the final text is hunter2 alone.
  keyboard.Type("hunter2");
  keyboard.LoseFocus();
  keyboard.Focus();
  keyboard.Finish();
  EXPECT_EQ(kb->text(), "hunter2");
  // Both texts are searched for in the arguments of each record, so the focus and finish calls are
  // covered as well as opening and typing.
  for (const auto& record : log.Entries()) {
    for (const auto& arg : record.args) {
      EXPECT_EQ(arg.find("hunter2"), std::string::npos) << record.name;
      EXPECT_EQ(arg.find("initial-secret"), std::string::npos) << record.name;
    }
  }
  // The call is still logged, so the search above did not pass merely because typing left no
  // record.
  EXPECT_EQ(log.Count("Keyboard.Type"), 1u);
}

}  // namespace
}  // namespace tv::platform
