// The animator stand-in: a controller asset names parameters (with defaults)
// and states (with lengths) per layer; the animator keeps the live parameter
// values and, per layer, the current state and its normalised time. There is
// no blending and no transition graph: Play jumps, Update advances. Every call
// made from outside is recorded, so callers can be checked by what they asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/object.hpp"

namespace tv::platform {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

// A parameter: its name, kind and value (a controller's list holds the defaults).
struct AnimatorControllerParameter {
  TV_REFLECTABLE(AnimatorControllerParameter);

 public:
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  // also a trigger's "set" flag

  int nameHash() const;
};

struct AnimatorControllerState {
  TV_REFLECTABLE(AnimatorControllerState);

 public:
  std::string name;
  int layer = 0;
  float length = 1;  // seconds of one pass through the state
  float speed = 1;
};

class AnimatorController : public DataObject {
  TV_REFLECTABLE(AnimatorController);

 public:
  AnimatorController() = default;

  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerState> states;
  // Layers beyond the highest layer a state names.
  int layerCount = 1;

  const AnimatorControllerState* FindState(int layer, int nameHash) const;
};

struct AnimatorStateInfo {
  int shortNameHash = 0;
  std::string name;
  float normalizedTime = 0;
  float length = 0;
  float speed = 1;

  bool IsName(std::string_view stateName) const;
};

class Animator : public Behaviour {
  TV_REFLECTABLE(Animator);

 public:
  Animator() = default;

  // The engine's name hash of a parameter or state name.
  static int StringToHash(std::string_view name);

  const AssetRef<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Takes the controller's parameters at their defaults and empties every layer.
  void set_runtimeAnimatorController(AssetRef<AnimatorController> controller);

  float speed() const { return speed_; }
  void set_speed(float value);
  bool keepStateOnDisable() const { return keepStateOnDisable_; }
  void set_keepStateOnDisable(bool value) { keepStateOnDisable_ = value; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void set_updateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  // Parameters by name or by hash. An unknown parameter, or one of another
  // kind, is a warning and changes nothing; getters then answer the default.
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  // A trigger reads as set until it is reset.
  bool IsTriggerSet(std::string_view name) const;
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  int parameterCount() const { return int(parameters_.size()); }

  // Jumps to the state on the layer (-1: the first) at the normalised time;
  // a time below zero (the default) starts at 0. With a controller that
  // lists states, an unknown state is a warning and nothing changes.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1);
  void Play(int stateNameHash, int layer = -1, float normalizedTime = -1);
  // Advances every layer's state by dt x speed seconds.
  void Update(float deltaTime);

  int layerCount() const;
  // A layer without a state answers an empty record.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The record's normalised time alone, without copying the state's name
  // (for per-frame polling); 0 for a layer without a state.
  float GetCurrentStateNormalizedTime(int layer) const;

  // What was asked of the animator, one line per call: "Play(Idle, 0, 1)",
  // "Update(1)", "SetTrigger(12345)", "SetBool(Run, true)".
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // The engine's per-frame advance (not recorded).
  void AdvanceFrame(float gameDelta, float unscaledDelta);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Layer {
    bool hasState = false;
    AnimatorStateInfo info;
  };

  AnimatorControllerParameter* Find(int id, AnimatorControllerParameterType type, const char* caller);
  const AnimatorControllerParameter* Find(int id, AnimatorControllerParameterType type) const;
  void ResetToDefaults();
  void PlayResolved(int hash, std::string name, int layer, float normalizedTime);
  void Advance(float seconds);
  void Record(std::string line);

  AssetRef<AnimatorController> controller_;
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<Layer> layers_;
  std::vector<std::string> calls_;
  float speed_ = 1;
  bool keepStateOnDisable_ = false;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
};

}  // namespace tv::platform
