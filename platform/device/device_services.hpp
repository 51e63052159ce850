// All device and OS services of one run, built from one DeviceConfig and sharing one call log.
// The engine owns one and hands it out as engine.Device().
#pragma once

#include "platform/device/advertising_id.hpp"
#include "platform/device/application.hpp"
#include "platform/device/call_log.hpp"
#include "platform/device/device_config.hpp"
#include "platform/device/device_info.hpp"
#include "platform/device/input.hpp"
#include "platform/device/keyboard.hpp"
#include "platform/device/local_notifications.hpp"
#include "platform/device/locale.hpp"
#include "platform/device/os_bridge.hpp"
#include "platform/device/rate_dialog.hpp"
#include "platform/device/screen.hpp"
#include "platform/device/share_sheet.hpp"
#include "platform/device/vibrator.hpp"

namespace tv::platform {

class DeviceServices {
 public:
  // ArgumentException when the config cannot describe a device.
  explicit DeviceServices(DeviceConfig config = {});
  // DeviceInfo keeps a reference to log_, so the info_ of a copied object would go on writing to
  // the log of its source.
  DeviceServices(const DeviceServices&) = delete;
  DeviceServices& operator=(const DeviceServices&) = delete;

  const DeviceConfig& Config() const { return config_; }
  CallLog& Log() { return log_; }
  const CallLog& Log() const { return log_; }

  // These accessors return references into this object, valid only while it lives. The return
  // types are qualified because a plain name such as Screen means the method inside this class.
  tv::platform::Screen& Screen() { return screen_; }
  tv::platform::Locale& Locale() { return locale_; }
  tv::platform::Vibrator& Vibrator() { return vibrator_; }
  tv::platform::OsBridge& OsBridge() { return os_bridge_; }
  tv::platform::Application& Application() { return application_; }
  tv::platform::DeviceInfo& Info() { return info_; }
  InputSim& Input() { return input_; }
  OnScreenKeyboard& Keyboard() { return keyboard_; }
  tv::platform::ShareSheet& ShareSheet() { return share_sheet_; }
  tv::platform::LocalNotifications& LocalNotifications() { return local_notifications_; }
  tv::platform::AdvertisingId& AdvertisingId() { return advertising_id_; }
  tv::platform::RateDialog& RateDialog() { return rate_dialog_; }

 private:
  // Declaration order is construction order. config_ and log_ come first because the services are
  // built from them, and application_ comes before os_bridge_, which is given its persistent data
  // path. Destruction runs in reverse, so the log outlives the services that refer to it.
  DeviceConfig config_;
  CallLog log_;
  tv::platform::Screen screen_;
  tv::platform::Locale locale_;
  tv::platform::Vibrator vibrator_;
  tv::platform::Application application_;
  tv::platform::OsBridge os_bridge_;
  tv::platform::DeviceInfo info_;
  // Built without the config or the log, unlike the services around it.
  InputSim input_;
  OnScreenKeyboard keyboard_{log_};
  tv::platform::ShareSheet share_sheet_{log_};
  tv::platform::LocalNotifications local_notifications_{log_};
  tv::platform::AdvertisingId advertising_id_;
  tv::platform::RateDialog rate_dialog_{log_};
};

}  // namespace tv::platform
