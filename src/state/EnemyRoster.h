// What the camera sees of a level's enemy roster (the match's EnemiesManager,
// which implements it): the enemies the roster counted when it was created.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

class EnemyRoster : public vx::Component {
public:
    // Every active object tagged "Enemy" when the roster was created.
    virtual const std::vector<vx::Ref<vx::GameObject>>& rosterEnemies() const = 0;
};
