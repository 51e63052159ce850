// The typewriter: its timing (one character per pause, strictly after it, at
// most one per update), the negative pause and empty text, rewinding and
// restarting, and revealing by code point with invalid bytes one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/timeline/animation_typewrite.hpp"
#include "platform/core/errors.hpp"

namespace tv::media {
namespace {

TEST(AnimationTypewriteTest, APauseOfAQuarterFedEighthsRevealsOnTheFourthUpdateThenEverySecond) {
  AnimationTypewrite t("abcd", 0.25f);
  t.Play();
  std::vector<std::string> shown;
  for (int i = 0; i < 9; ++i) {
    t.Update(0.125f);
    shown.push_back(t.Text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", "", "", "a", "a", "ab", "ab", "abc", "abc"}));
  EXPECT_FLOAT_EQ(t.TotalDuration(), 9 * 0.125f);
  EXPECT_FALSE(t.Complete());
  t.Update(0.125f);
  EXPECT_TRUE(t.Complete());
  // Complete: updates no longer count time.
  t.Update(5);
  EXPECT_FLOAT_EQ(t.TotalDuration(), 10 * 0.125f);
}

TEST(AnimationTypewriteTest, OneCharacterPerUpdateHoweverLargeTheStep) {
  AnimationTypewrite t("xyz", 0.1f);
  t.Play();
  t.Update(100);
  EXPECT_EQ(t.Text(), "");
  t.Update(100);
  EXPECT_EQ(t.Text(), "x");
  t.Update(100);
  EXPECT_EQ(t.Text(), "xy");
}

TEST(AnimationTypewriteTest, NothingMovesWhileStopped) {
  AnimationTypewrite t("abc", 0.f);
  t.Update(1);
  t.Update(1);
  EXPECT_EQ(t.Text(), "");
  EXPECT_FLOAT_EQ(t.TotalDuration(), 0);
  EXPECT_EQ(t.state(), AnimationTypewrite::State::Stop);
}

TEST(AnimationTypewriteTest, ANegativePauseIsCompleteFromTheStartAndAnEmptyTextAtOnce) {
  AnimationTypewrite all("everything", -1);
  EXPECT_TRUE(all.Complete());
  EXPECT_EQ(all.Text(), "everything");
  all.Play();
  all.Update(1);
  EXPECT_FLOAT_EQ(all.TotalDuration(), 0);
  all.Rewind();
  EXPECT_EQ(all.Text(), "everything");

  AnimationTypewrite empty("", 0.5f);
  EXPECT_TRUE(empty.Complete());
}

TEST(AnimationTypewriteTest, RewindKeepsTheTotalTimeAndRestartPlaysANewText) {
  AnimationTypewrite t("ab", 0.f);
  t.Play();
  t.Update(0.5f);
  t.Update(0.5f);
  EXPECT_EQ(t.Text(), "a");
  t.Rewind();
  EXPECT_EQ(t.Text(), "");
  EXPECT_EQ(t.state(), AnimationTypewrite::State::Stop);
  EXPECT_FLOAT_EQ(t.TotalDuration(), 1);
  // A restart gathers exactly one pause, which is not more than one: the second update reveals.
  t.Restart("new");
  EXPECT_EQ(t.FullText(), "new");
  EXPECT_EQ(t.state(), AnimationTypewrite::State::Play);
  t.Update(0.5f);
  t.Update(0.5f);
  EXPECT_EQ(t.Text(), "n");
}

TEST(AnimationTypewriteTest, AMissingTextIsAMisuse) {
  const char* none = nullptr;
  EXPECT_THROW(AnimationTypewrite(none, 0.1f), tv::ArgumentNullException);
}

struct RevealCase {
  const char* name;
  std::string text;
  std::vector<std::string> steps;  // the text after each reveal
};

TEST(AnimationTypewriteTest, RevealsByCodePointAndInvalidBytesOneAtATime) {
  const RevealCase cases[] = {
      {"two, three and four byte sequences", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       {"a", "a\xC3\xA9", "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"}},
      {"a lead byte cut off by the end", "x\xE2\x82", {"x", "x\xE2", "x\xE2\x82"}},
      {"a lead byte followed by a plain byte", "\xC3" "A", {"\xC3", "\xC3" "A"}},
      {"a stray continuation byte", "\x80z", {"\x80", "\x80z"}},
      {"bytes that begin nothing", "\xFF\xC0\xAF", {"\xFF", "\xFF\xC0", "\xFF\xC0\xAF"}},
      {"an encoded surrogate", "\xED\xA0\x80", {"\xED", "\xED\xA0", "\xED\xA0\x80"}},
      {"past the last code point", "\xF4\x90\x80\x80", {"\xF4", "\xF4\x90", "\xF4\x90\x80", "\xF4\x90\x80\x80"}},
      {"an overlong three-byte form", "\xE0\x80\xAF", {"\xE0", "\xE0\x80", "\xE0\x80\xAF"}},
      {"the highest code point stays whole", "\xF4\x8F\xBF\xBF", {"\xF4\x8F\xBF\xBF"}},
  };
  for (const auto& c : cases) {
    AnimationTypewrite t(c.text, 0.f);
    t.Play();
    t.Update(1);  // a pause of 0 reveals from the second update on
    std::vector<std::string> steps;
    for (std::size_t i = 0; i < c.text.size() + 2 && !t.Complete(); ++i) {
      t.Update(1);
      steps.push_back(t.Text());
    }
    EXPECT_EQ(steps, c.steps) << c.name;
    EXPECT_EQ(t.Text(), c.text) << c.name;
  }
}

}  // namespace
}  // namespace tv::media
