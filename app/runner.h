// Runs the game: one world, a scene, frames until the run ends.
#pragma once

#include "app/options.h"

namespace app {

// Runs the program as the options say; returns the process exit code.
int run(const Options& options);

}  // namespace app
