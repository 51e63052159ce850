/*
 * Turns the authored groups and parameters into live group handles and a shared table of levels,
 * on first use. Lookups and level changes call Build, which does nothing while the table exists;
 * adding a group or parameter drops the table so that the next use builds anew. Handles read the
 * table through a weak link, so SetFloat is heard at once by the groups that name the parameter.
 */
#include "platform/av/audio_mixer.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::AudioMixer, tv::platform::DataObject, "Engine")
  tv_b_.template Field<&AudioMixer::groups_>("groups", TV_PRIVATE);
  tv_b_.template Field<&AudioMixer::parameters_>("parameters", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::AudioMixer::Group, void, "Engine", TV_STRUCT, TV_NESTED_IN(AudioMixer))
  TV_FIELD(path)
  TV_FIELD(volumeParameter)
TV_TYPE_END

TV_TYPE(tv::platform::AudioMixer::ExposedParameter, void, "Engine", TV_STRUCT, TV_NESTED_IN(AudioMixer))
  TV_FIELD(name)
  TV_FIELD(value)
TV_TYPE_END

float AudioMixerGroup::EffectiveVolumeDb() const {
  auto levels = levels_.lock();
  // Tested before the walk: the parent pointers are raw and may be followed only while the levels
  // live.
  if (!levels) return 0.f;
  float db = 0.f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) {
    if (g->volumeParameter_.empty()) continue;
    if (auto it = levels->values.find(g->volumeParameter_); it != levels->values.end()) db += it->second;
  }
  // Only the sum is clamped, not the steps: -90 on the parent and +20 on the group give -70, while
  // -80 and -20 give -80. A parameter missing from the table adds 0.
  return std::clamp(db, AudioMixer::kSilentDb, 20.f);
}

void AudioMixer::Build() const {
  if (levels_) return;
  levels_ = std::make_shared<AudioMixerGroup::Levels>();
  // When a name is authored twice, the later value wins.
  for (const auto& p : parameters_) levels_->values[p.name] = p.value;
  built_.clear();
  for (const auto& g : groups_) {
    auto group = std::make_shared<AudioMixerGroup>();
    group->path_ = g.path;
    const auto slash = g.path.rfind('/');
    group->name_ = slash == std::string::npos ? g.path : g.path.substr(slash + 1);
    group->volumeParameter_ = g.volumeParameter;
    group->mixerName_ = name();
    group->levels_ = levels_;
    built_.push_back(std::move(group));
  }
  // A parent is the group whose path is this one's without its last segment.
  for (auto& group : built_) {
    const auto slash = group->path_.rfind('/');
    if (slash == std::string::npos) continue;
    // "A/B/C" looks for "A/B" exactly; if that is not authored the group has no parent, even when
    // "A" exists. This needs a second pass because a parent may be listed after its child.
    const std::string parentPath = group->path_.substr(0, slash);
    for (auto& other : built_) {
      if (other->path_ == parentPath) group->parent_ = other.get();
    }
  }
}

void AudioMixer::AddGroup(std::string path, std::string volumeParameter) {
  groups_.push_back({std::move(path), std::move(volumeParameter)});
  // The rebuild starts from the authored values, so earlier SetFloat changes are lost, and handles
  // given out before this play at 0 dB.
  levels_.reset();
}

void AudioMixer::AddParameter(std::string parameterName, float value) {
  parameters_.push_back({std::move(parameterName), value});
  levels_.reset();
}

bool AudioMixer::RemoveParameter(std::string_view parameter) {
  Build();
  // Removed from the authored list as well as the live table, so a later rebuild does not bring it
  // back. Groups that name it then get 0 dB from it.
  std::erase_if(parameters_, [&](const ExposedParameter& p) { return p.name == parameter; });
  return levels_->values.erase(std::string(parameter)) > 0;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  Build();
  auto it = levels_->values.find(parameter);
  if (it == levels_->values.end()) return false;
  // Changes the live level only; the authored value in parameters_ stays as it was.
  it->second = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  Build();
  auto it = levels_->values.find(parameter);
  if (it == levels_->values.end()) return false;
  value = it->second;
  return true;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  Build();
  std::vector<std::shared_ptr<AudioMixerGroup>> found;
  for (const auto& group : built_) {
    if (group->path().find(subPath) != std::string::npos) found.push_back(group);
  }
  return found;
}

}  // namespace tv::platform
