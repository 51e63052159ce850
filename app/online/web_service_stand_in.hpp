// The main job's stand-in for the maker's web service, on the scripted HTTP
// transport (nothing leaves the process): "waterfall/{id}", "v2/install" with
// "platform=G" and "metrics" answer as the service does. The game's
// web-service client talks to it; the job reports what reached it.
#pragma once

#include <string>

#include "platform/engine/engine.hpp"

namespace tv::app {

class WebServiceStandIn {
 public:
  static constexpr const char* kBaseUrl = "https://service.tarvolin.test/";
  // Installs the engine's scripted transport with the service's routes.
  static void Install(platform::Engine& engine);
  // "rest: requests=3 waterfall=1 install=1 metrics=1": what the service was asked.
  static std::string Line(platform::Engine& engine);
};

}  // namespace tv::app
