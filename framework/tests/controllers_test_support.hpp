// Controllers for the controller and group tests; each notes its completion
// in the shared journal as "<Type>.OnInitialisationComplete", and a test's
// announcer subscription as "<Type> announced".
#pragma once

#include <memory>
#include <string>

#include "framework/controllers/controller_group.hpp"
#include "framework/controllers/notification_controller.hpp"
#include "framework/tests/state_controller_fixture.hpp"

namespace tv::framework::testing {

class JournalController : public BaseNotificationController<> {
 protected:
  void OnInitialisationComplete() override { Journal().push_back(TypeName() + ".OnInitialisationComplete"); }
};

class Follow : public JournalController {
  TV_REFLECTABLE(Follow);
};
class Zoom : public JournalController {
  TV_REFLECTABLE(Zoom);
};

// One C++ class for every form of a generic closed at run time: it reports
// the closed type it was given.
class Rig : public JournalController {
  TV_REFLECTABLE(Rig);

 public:
  void set_type(const platform::TypeInfo& closed) { type_ = &closed; }
  const platform::TypeInfo& GetType() const override { return type_ != nullptr ? *type_ : JournalController::GetType(); }

 private:
  const platform::TypeInfo* type_ = nullptr;
};

class Framing : public BaseNotificationController<std::string> {
  TV_REFLECTABLE(Framing);

 public:
  const std::string& Proxy() const { return proxy(); }

 protected:
  void OnInitialisationComplete() override { Journal().push_back("Framing.OnInitialisationComplete"); }
};

class ControllerTest : public StateControllerTest {
 protected:
  ControllerTest();

  // A new controller set up with the initialiser, with an announcer subscribed.
  template <class T>
  std::shared_ptr<T> MakeController() {
    std::shared_ptr<T> controller = BaseNotificationController<>::Create<T>(initialiser());
    controller->AddOnInitialisationComplete(Announcer(controller->TypeName()));
    return controller;
  }
  // Notes "<label> announced".
  IController<>::InitialisationCompleteHandler Announcer(std::string label);
};

}  // namespace tv::framework::testing
