// Text escaped for a URL the way file URLs and mail links need it: the
// engine's URL escaping, then every "+" (a space there) as "%20". Plus signs
// of the text itself survive as "%2B".
#pragma once

#include <string>
#include <string_view>

namespace tv::framework {

std::string EscapeUrlText(std::string_view text);

}  // namespace tv::framework
