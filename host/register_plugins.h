#pragma once

#include "engine/plugin_registry.h"

// Registers the six native plug-ins with the engine view's registry, in their fixed order.
void register_plugins(ov::engine::PluginRegistry& registry);
