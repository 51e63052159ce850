/*
 * Hands one type registry to the registration function of each UI group in turn, starting with the
 * data types and ending with the screen types. It keeps no state of its own, so calling it twice
 * passes the same registry through the groups twice.
 */
#include "ui/startup/register_types.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "ui/data/register_data_types.hpp"
#include "ui/elements/register_animate_element_types.hpp"
#include "ui/elements/register_container_types.hpp"
#include "ui/elements/register_element_types.hpp"
#include "ui/elements/register_loading_render_types.hpp"
#include "ui/elements/register_scroll_types.hpp"
#include "ui/elements/register_locator_types.hpp"
#include "ui/input/register_input_types.hpp"
#include "ui/manager/register_manager_types.hpp"
#include "ui/nodes/register_button_node_types.hpp"
#include "ui/nodes/register_image_node_types.hpp"
#include "ui/nodes/register_node_types.hpp"
#include "ui/nodes/register_number_node_types.hpp"
#include "ui/nodes/register_rect_node_types.hpp"
#include "ui/screen/register_screen_types.hpp"
#include "ui/widgets/register_rect_helper_types.hpp"
#include "ui/widgets/register_text_widget_types.hpp"
#include "ui/widgets/register_layout_types.hpp"
#include "ui/widgets/register_widget_types.hpp"

namespace tv::ui {

// Groups are not discovered: a new one needs its header included above and a call here. If one of
// the calls throws, the groups after it stay unregistered.
void RegisterTypes(platform::TypeRegistry& r) {
  RegisterDataTypes(r);
  RegisterManagerTypes(r);
  RegisterInputTypes(r);
  RegisterWidgetTypes(r);
  RegisterRectHelperTypes(r);
  RegisterTextWidgetTypes(r);
  RegisterLayoutTypes(r);
  RegisterImageNodeTypes(r);
  RegisterNodeTypes(r);
  RegisterNumberNodeTypes(r);
  RegisterButtonNodeTypes(r);
  RegisterRectNodeTypes(r);
  RegisterElementTypes(r);
  RegisterContainerTypes(r);
  RegisterAnimateElementTypes(r);
  RegisterLoadingAndRenderTextureTypes(r);
  RegisterScrollTypes(r);
  RegisterLocatorTypes(r);
  RegisterScreenTypes(r);
}

}  // namespace tv::ui
