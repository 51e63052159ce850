#include "platform/core/errors.hpp"

// Anchor for the library; the kinds are header-only.
namespace tv {}
