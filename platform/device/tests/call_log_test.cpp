/*
 * Pins down how the call log numbers, stamps, searches and drops its records, and how arguments
 * become text. Expected entries are written out as sequence, frame, name and arguments. The frame
 * comes from a source the test can change between calls.
 */
#include "platform/device/call_log.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace tv::platform {
namespace {

using Args = std::vector<std::string>;

TEST(CallLogTest, RecordsInOrderWithSequenceFrameAndArgs) {
  CallLog log;
  // Recorded before a frame source is set, hence the frame of -1 expected below.
  log.Record("A.First", {"1"});
  std::int64_t frame = 7;
  log.SetFrameSource([&] { return frame; });
  log.Record("B.Second", {"x", "y"});
  // The source reads this variable by reference at each record, so the third entry gets frame 8.
  frame = 8;
  log.Record("A.First", {"2"});

  const std::vector<CallRecord> expected{
      {0, -1, "A.First", {"1"}}, {1, 7, "B.Second", {"x", "y"}}, {2, 8, "A.First", {"2"}}};
  EXPECT_EQ(log.Entries(), expected);
  EXPECT_EQ(log.Names(), (Args{"A.First", "B.Second", "A.First"}));
  EXPECT_EQ(log.Count("A.First"), 2u);
  EXPECT_EQ(log.Count("Missing"), 0u);
  EXPECT_EQ(log.Find("A.First").size(), 2u);
  EXPECT_EQ(log.Last("A.First")->args, Args{"2"});
  EXPECT_FALSE(log.Last("Missing").has_value());
  EXPECT_TRUE(log.Contains("B.Second", {"x", "y"}));
  // The whole argument list must match; a leading part is not enough.
  EXPECT_FALSE(log.Contains("B.Second", {"x"}));

  log.Clear();
  EXPECT_EQ(log.size(), 0u);
  log.Record("C.Third");
  // Clear also restarts the numbering at 0.
  EXPECT_EQ(log.Entries().front().sequence, 0u);
}

TEST(CallLogTest, CapacityDropsOldestAndKeepsCounting) {
  CallLog log(2);
  // Records 0 to 4 go into a log of two: 3 and 4 remain with their own numbers, and three count as
  // dropped.
  for (int i = 0; i < 5; ++i) log.Record("Call", {ToArg(i)});
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].sequence, 3u);
  EXPECT_EQ(entries[1].args, Args{"4"});
  EXPECT_EQ(log.dropped(), 3u);
}

TEST(CallLogTest, ArgumentTexts) {
  EXPECT_EQ(ToArg("text"), "text");  // a literal is text, not a flag
  EXPECT_EQ(ToArg(true), "true");
  EXPECT_EQ(ToArg(0.1f), "0.1");  // shortest form of the float, not of its widened double
  EXPECT_EQ(ToArg(2.5), "2.5");
  // Too large for 32 bits, so a narrowing conversion would show here.
  EXPECT_EQ(ToArg(std::int64_t{-9000000000}), "-9000000000");
}

}  // namespace
}  // namespace tv::platform
