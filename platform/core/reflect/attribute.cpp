/*
 * Anchors Attribute's virtual destructor in one source file.
 */
#include "platform/core/reflect/attribute.hpp"

namespace tv::platform {

Attribute::~Attribute() = default;

}  // namespace tv::platform
