#pragma once
// Keeps a BeginUpdate / EndUpdate pair closed even when an exception passes.

#include "platform/core/UpdateGuard.h"

namespace tev::engine {

using platform::TUpdateGuard;

}  // namespace tev::engine
