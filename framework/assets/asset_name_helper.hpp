// Comparing and rewriting asset names made of parts joined by underscores
// ("hero_red_large"). Comparisons are case-insensitive; empty parts count.
#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

class AssetNameHelper {
 public:
  enum class CompareRule {
    AnyOrder = 0,
    MustMatchOrder = 1,
    MustMatchOrderFromStart = 2,
    MustNotMatchOrderFromStart = 3,
    EndsWith = 4,
    MustNotEndWith = 5,
  };
  TV_NESTED_ENUM(CompareRule, AnyOrder, MustMatchOrder, MustMatchOrderFromStart, MustNotMatchOrderFromStart, EndsWith,
                 MustNotEndWith)

  struct CompareInfo {
    CompareInfo(CompareRule initialCompareRule, std::vector<std::string> initialNameComponents)
        : compareRule(initialCompareRule), nameComponents(std::move(initialNameComponents)) {}
    CompareRule compareRule;
    std::vector<std::string> nameComponents;
  };

  AssetNameHelper() = delete;

  // AnyOrder.
  static bool CompareAssetName(const std::string& assetName, const std::vector<std::string>& nameComponents);
  // ArgumentException "There must be at least one name component" without
  // components; a rule outside the enumeration gives false.
  static bool CompareAssetName(const std::string& assetName, CompareRule compareRule,
                               const std::vector<std::string>& nameComponents);
  // Every rule passes (stops at the first that fails); none gives true.
  static bool CompareAssetName(const std::string& assetName, const std::vector<CompareInfo>& compareInfos);

  // Every non-overlapping match of fromComponent's parts (case-insensitive),
  // left to right, becomes toComponent; the other parts keep their case.
  static std::string SubstituteAssetName(const std::string& assetName, const std::string& fromComponent,
                                         const std::string& toComponent);
};

}  // namespace tv::framework
