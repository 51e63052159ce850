#include "framework/tests/logging_fixture.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework::testing {

TV_TYPE(ScoreKeeper, void, "Tarvolin.Tests")
  TV_LOG_CATEGORY_FIELD(LogCategory)
  TV_STATIC_FIELD(notACategory)
TV_TYPE_END
TV_TYPE(OperationLogSource, void, "Tarvolin.Tests")
  TV_LOG_CATEGORY_FIELD(Category)
TV_TYPE_END
TV_TYPE(RoadTile, void, "Tarvolin.Tests", TV_INTERFACES(IDebugLogType))
TV_TYPE_END
TV_TYPE(CrossroadTile, RoadTile, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(ILogService, void, "Tarvolin.Tests", TV_INTERFACE, TV_INTERFACES(IDebugLogType))
TV_TYPE_END
TV_TYPE(ClaimsUncategorised, void, "Tarvolin.Tests")
  TV_LOG_CATEGORY_FIELD(logCategory)
TV_TYPE_END
TV_TYPE(ClaimsInternal, void, "Tarvolin.Tests")
  TV_LOG_CATEGORY_FIELD(logCategory)
TV_TYPE_END

// The fixture's capture replaces whatever handler an earlier test installed, so
// every test starts with no filter in place.
LoggingTest::LoggingTest() {
  auto& r = platform::TypeRegistry::Instance();
  r.Add<ScoreKeeper>();
  r.Add<OperationLogSource>();
  r.Add<RoadTile>();
  r.Add<CrossroadTile>();
  r.Add<ILogService>();
  r.Add<ClaimsUncategorised>();
  r.Add<ClaimsInternal>();
  // The two misdeclared sources are reported whenever the categories are gathered.
  ExpectError("Tarvolin.DebugLogging: Cannot use <Uncategorised> as a category name");
  ExpectError("Tarvolin.DebugLogging: Cannot use Tarvolin.DebugLogging as a category name");
}

bool LoggingTest::PlainLogPasses(platform::LogCapture& capture, const std::string& category) {
  const std::size_t before = capture.Count();
  platform::Logger::Get().Log(LogType::Log, category, "probe");
  return capture.Count() > before;
}

}  // namespace tv::framework::testing
