/*
 * Asks the world, on creation, to keep its object across scene loads.
 */
#include "menu/DontDestroyOnLoadScript.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

void DontDestroyOnLoadScript::onCreate() { world().dontDestroyOnLoad(&gameObject()); }

VX_COMPONENT(DontDestroyOnLoadScript) {}
