/*
 * Describes the two debug views to the reflection system, field by field; the file holds no
 * behaviour.
 */
#include "template/data/debug_views.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::tmpl {

// Reflection knows a member by its line in this list, so a new field that a scene should set needs
// one here as well as in the class.
TV_TYPE(DebugConsoleStreamer, framework::FrameworkBehaviour, "Tarvolin.Template")
  TV_FIELD(consoleWindow)
  TV_FIELD(icons)
  TV_FIELD(reportList)
  TV_FIELD(entryTemplate)
  TV_FIELD(entryBackgroundColour)
  TV_FIELD(popup)
  TV_FIELD(logToggle)
  TV_FIELD(warningToggle)
  TV_FIELD(errorToggle)
  TV_FIELD(logToggleLabel)
  TV_FIELD(warningToggleLabel)
  TV_FIELD(errorToggleLabel)
  TV_FIELD(toggleLabelFormat)
  TV_FIELD(clearButton)
TV_TYPE_END

TV_TYPE(DebugProfileReport, framework::FrameworkBehaviour, "Tarvolin.Template")
  TV_FIELD(busyIndicator)
  TV_FIELD(reportList)
  TV_FIELD(entryTemplate)
  TV_FIELD(entryBackgroundColour)
  TV_FIELD(tabTitles)
  TV_FIELD(tabs)
  TV_FIELD(scrollView)
  TV_FIELD(infoText)
TV_TYPE_END

}  // namespace tv::tmpl
