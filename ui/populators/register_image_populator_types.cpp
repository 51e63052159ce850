/*
 * Adds the image populators and the video player populator to the caller's registry, one line for
 * each type.
 */
#include "ui/populators/register_image_populator_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/populators/image_populators.hpp"
#include "ui/populators/video_player_populator.hpp"

namespace tv::ui::populators {

void RegisterImagePopulatorTypes(platform::TypeRegistry& r) {
  r.Add<UiImagePopulator>();
  r.Add<UiImageSequencePopulator>();
  r.Add<UiManualImageSequencePopulator>();
  r.Add<UiRawImagePopulator>();
  r.Add<UiOutlinePopulator>();
  r.Add<UIMaterialPopulator>();
  // A nested record is a type of its own and needs its own line, here placed before its populator.
  r.Add<UiPhasePopulatorImage::State>();
  r.Add<UiPhasePopulatorImage>();
  r.Add<UiVideoPlayerPopulator>();
}

}  // namespace tv::ui::populators
