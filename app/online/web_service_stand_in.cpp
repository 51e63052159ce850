/*
 * Scripts fixed replies for three web service paths and later reports how many requests reached
 * each. Install has to run before the game's client sends anything, so that the routes are there
 * to answer.
 */
#include "app/online/web_service_stand_in.hpp"

#include "platform/net/scripted_transport.hpp"

namespace tv::app {

void WebServiceStandIn::Install(platform::Engine& engine) {
  auto& http = platform::ScriptedTransport::Install(engine);
  const std::string base = kBaseUrl;
  // The empty video list is still a well-formed JSON reply with status 200.
  http.Route("GET", base + "waterfall/*",
             platform::ScriptedRoute::Respond(200, R"({"videos":[]})").Header("Content-Type", "application/json").Header("EC", "0"));
  http.Route("POST", base + "v2/install?platform=G",
             platform::ScriptedRoute::Respond(200, R"({"installed":true})").Header("Content-Type", "application/json").Delay(2));
  http.Route("POST", base + "metrics*", platform::ScriptedRoute::Respond(204));
}

std::string WebServiceStandIn::Line(platform::Engine& engine) {
  platform::ScriptedTransport& http = platform::ScriptedTransport::Install(engine);
  const std::string base = kBaseUrl;
  // The total is not narrowed to a path, so it can exceed the sum of the three counts after it.
  return "rest: requests=" + std::to_string(http.Requests().size()) +
         " waterfall=" + std::to_string(http.Hits("GET", base + "waterfall/*")) +
         " install=" + std::to_string(http.Hits("POST", base + "v2/install*")) +
         " metrics=" + std::to_string(http.Hits("POST", base + "metrics*"));
}

}  // namespace tv::app
