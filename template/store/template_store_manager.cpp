#include "template/store/template_store_manager.hpp"

#include "platform/core/reflect/reflect.hpp"

namespace tv::tmpl {

TV_TYPE(TemplateStoreManager, framework::Manager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

}  // namespace tv::tmpl
