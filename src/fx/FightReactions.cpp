// How the combat sound, the slow motion, the hit and death effects, the hit
// texts and the camera answer what a fight reports (state/FightReports.h).
// Each reaction acts on the registered instance and does nothing without one.
#include "fx/CameraScript.h"
#include "fx/HiAManScript.h"
#include "fx/HitBMan.h"
#include "fx/HitCircleBMan.h"
#include "fx/HitCircleManager.h"
#include "fx/HitSmokeManager.h"
#include "fx/SkillTextManager.h"
#include "fx/SlowMotionScript.h"
#include "fx/SoundManager.h"
#include "state/FightReports.h"

namespace {

using namespace fight;
using vx::World;

// The first blow starts a check period; one landing during it only raises the hit count, which
// makes checkPeriod run another.
const Reaction<Blow> slowOnBlow(order::SlowMotion, [](World& w, const Blow&) {
    if (SlowMotionScript* s = SlowMotionScript::Instance(w)) s->_SlowOnHit();
});

// Sound answers Damaged while the slow motion answers Blow, so the two depend on separate reports.
const Reaction<Damaged> damageSound(order::Sound, [](World& w, const Damaged&) {
    if (SoundManager* s = SoundManager::Instance(w)) s->playClipDame();
});

const Reaction<Death> deathSound(order::Sound, [](World& w, const Death&) {
    if (SoundManager* s = SoundManager::Instance(w)) s->playClip_Dead();
});

// The order matters: _slowOnDeath marks the hit just counted by _SlowOnHit as already seen. From
// rest, with the default times, the count and the seen count are both 1, the hit period ends after
// 0.2 s and the death ends the slow motion at 1 s. Called the other way round, the counts would be
// 1 and 0, and endDeath would add another 0.2 s period.
const Reaction<Death> slowOnDeath(order::SlowMotion, [](World& w, const Death&) {
    if (SlowMotionScript* s = SlowMotionScript::Instance(w)) {
        s->_SlowOnHit();
        s->_slowOnDeath();
    }
});

const Reaction<EffectAt> effects(order::Effects, [](World& w, const EffectAt& e) {
    switch (e.effect) {
    case Effect::HitSpark:
        // A spark is two effects at one point in the same tint, and either still shows if the
        // other's manager is absent.
        if (HiAManScript* h = HiAManScript::Instance(w)) h->play(e.at, e.tint);
        if (HitCircleManager* h = HitCircleManager::Instance(w)) h->playHit(e.at, e.tint);
        break;
    case Effect::HitSmoke:
        if (HitSmokeManager* h = HitSmokeManager::Instance(w)) h->playEffect(e.at);
        break;
    case Effect::DeathCircle:
        if (HitCircleBMan* h = HitCircleBMan::Instance(w)) h->play(e.at);
        break;
    case Effect::DeathBurst:
        if (HitBMan* h = HitBMan::Instance(w)) h->play(e.at);
        break;
    }
});

const Reaction<HitText> hitText(order::Texts, [](World& w, const HitText& e) {
    if (SkillTextManager* t = SkillTextManager::Instance(w)) t->playEffect(e.at, e.text, e.color);
});

const Reaction<FighterOut> cameraLetsGo(order::Camera, [](World& w, const FighterOut& e) {
    // The id passed is that of the follow point, since _RemoveTarger compares framing nodes.
    if (CameraScript* c = CameraScript::Instance(w)) c->_RemoveTarger(e.followPoint);
});

const Reaction<ReviveStarted> cameraOnRevive(order::Camera, [](World& w, const ReviveStarted&) {
    // slowCam changes the framing style; the time scale stays with SlowMotionScript.
    if (CameraScript* c = CameraScript::Instance(w)) c->slowCam();
});

}  // namespace
