// A mixer asset: a tree of groups, each optionally driven by an exposed volume
// parameter in decibels. A group's effective level is its own parameter plus
// its ancestors' (attenuations add), never below -80 dB.
//
//   { "kind": "asset", "type": "AudioMixer", "id": 1, "fields": {
//       "groups": [ { "path": "Master", "volumeParameter": "MasterVolume" },
//                   { "path": "Master/MasterSfx", "volumeParameter": "MasterSfxVolume" } ],
//       "parameters": [ { "name": "MasterVolume", "value": 0 } ] } }
//
// Groups are handed out as shared handles that keep only a weak link to the
// mixer's levels: a group that outlives its mixer plays at 0 dB.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/data_object.hpp"

namespace tv::platform {

class AudioMixer;

class AudioMixerGroup {
 public:
  // The last path segment ("MasterSfx" of "Master/MasterSfx").
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  const std::string& volumeParameter() const { return volumeParameter_; }
  // The owning mixer's name, kept as text so the group never dangles.
  const std::string& mixerName() const { return mixerName_; }
  // Own level plus the ancestors', clamped to [-80, +20] dB.
  float EffectiveVolumeDb() const;

 private:
  friend class AudioMixer;
  struct Levels;
  std::string name_, path_, volumeParameter_, mixerName_;
  std::weak_ptr<Levels> levels_;
  const AudioMixerGroup* parent_ = nullptr;  // lives as long as the levels do
};

class AudioMixer : public DataObject {
  TV_REFLECTABLE(AudioMixer);

 public:
  static constexpr float kSilentDb = -80.f;

  struct Group {
    TV_REFLECTABLE(Group);
    std::string path;
    std::string volumeParameter;
  };
  struct ExposedParameter {
    TV_REFLECTABLE(ExposedParameter);
    std::string name;
    float value = 0.f;
  };

  AudioMixer() = default;

  // False (nothing changes) when the parameter is not exposed.
  bool SetFloat(std::string_view parameter, float value);
  bool GetFloat(std::string_view parameter, float& value) const;
  // Groups whose path contains the text, in authored order; "" gives every group.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

  // Code-built mixers (tests): add before first use.
  void AddGroup(std::string path, std::string volumeParameter = {});
  void AddParameter(std::string name, float value);
  // Stops exposing a parameter (code-built mixers); groups keep their handles.
  bool RemoveParameter(std::string_view parameter);

 private:
  void Build() const;

  std::vector<Group> groups_;
  std::vector<ExposedParameter> parameters_;
  mutable std::shared_ptr<AudioMixerGroup::Levels> levels_;
  mutable std::vector<std::shared_ptr<AudioMixerGroup>> built_;
};

struct AudioMixerGroup::Levels {
  std::map<std::string, float, std::less<>> values;
};

}  // namespace tv::platform
