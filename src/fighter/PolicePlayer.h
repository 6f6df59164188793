// Marker component placed on fighters and levels; it has no fields and no behaviour.
#pragma once

#include "platform/core/component.h"

class PolicePlayer : public vx::Component {};
