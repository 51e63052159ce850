// include_check <root> <map>: prints every include that breaks the layer rule
// and fails when there is one.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/include_check/include_rules.hpp"

// The exit status separates outcomes: 0 when no include breaks the rule, 1 when some do, and 2
// when the check could not run because of bad arguments, an unreadable map or an exception.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: include_check <source root> <include map>\n";
    return 2;
  }
  try {
    std::ifstream in(argv[2]);
    if (!in) {
      std::cerr << "include_check: cannot read the include map " << argv[2] << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const tv::tools::IncludeRules rules = tv::tools::IncludeRules::Parse(text.str());
    // A malformed map and a failed directory walk both throw types derived from std::exception, so
    // they end in the handler below with status 2.
    const auto violations = tv::tools::CheckTree(rules, argv[1]);
    for (const auto& violation : violations) std::cout << violation.ToString() << "\n";
    if (!violations.empty()) {
      std::cout << violations.size() << " include(s) break the layer order\n";
      return 1;
    }
    std::cout << "every include keeps the layer order\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "include_check: " << error.what() << "\n";
    return 2;
  }
}
