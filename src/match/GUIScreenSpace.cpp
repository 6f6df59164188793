#include "match/GUIScreenSpace.h"

#include "platform/data/registry.h"

void GUIScreenSpace::setTextOnLose() {}

void GUIScreenSpace::setTextSoloMode(const std::string&) {}

void GUIScreenSpace::setTextOnWin() {}

void GUIScreenSpace::setTextOnWin_Lose(const std::string&) {}

void GUIScreenSpace::startCountReady() {}

void GUIScreenSpace::onCreate() {
    claimInstance(world(), this);
}

VX_COMPONENT(GUIScreenSpace) {
    t.field("GUIPlay", &GUIScreenSpace::GUIPlay);
    t.field("btnPause", &GUIScreenSpace::btnPause);
}
