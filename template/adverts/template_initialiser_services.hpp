// What the template's advert manager reaches of the template initialiser,
// which sits above it: the runtime configuration, the analytics manager, the
// player's segment and the device id. The template initialiser implements it.
#pragma once

#include <string>

namespace tv::tmpl {

class RuntimeConfiguration;
class TemplateAnalyticsManager;

class ITemplateInitialiserServices {
 public:
  virtual ~ITemplateInitialiserServices() = default;

  // None before start-up loaded it.
  virtual RuntimeConfiguration* runtimeConfiguration() const = 0;
  // None before it is acquired.
  virtual TemplateAnalyticsManager* analyticsManager() const = 0;
  // Worked out afresh on every read.
  virtual std::string Segment() = 0;
  // Empty when it cannot be read.
  virtual std::string DeviceId() const = 0;

 protected:
  ITemplateInitialiserServices() = default;
  ITemplateInitialiserServices(const ITemplateInitialiserServices&) = default;
  ITemplateInitialiserServices& operator=(const ITemplateInitialiserServices&) = default;
};

}  // namespace tv::tmpl
