/*
 * Adds up damage, shows it as a tint and a shrinking bar, and takes the fighter apart once damage
 * reaches health. changeHealth leads to death, which does its immediate part and leaves the rest
 * to tasks: one takes the ragdoll apart over several frames, others bring on the game over or ask
 * for a new enemy. The player's revive works on the same lists of joints and parts, so these must
 * stay as gathered at start-up. deathed lets one death through per life and is cleared late in a
 * revive.
 */
#include "fighter/HealthScript.h"

#include <algorithm>

#include "fighter/AutoCheckOut.h"
#include "fighter/MovementScript.h"
#include "fighter/SetupScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "fx/CameraScript.h"
#include "fx/HitBMan.h"
#include "fx/HitCircleBMan.h"
#include "fx/SlowMotionScript.h"
#include "match/EndlessModeManager.h"
#include "match/EnemiesManager.h"
#include "match/GUIManager.h"
#include "match/GUIScreenSpace.h"
#include "match/SoundManager.h"
#include "platform/core/world.h"
#include "platform/data/prefab.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/sprite_renderer.h"
#include "state/BadLogic.h"
#include "state/MatchConductor.h"

using vx::Vec3;

namespace {
// Truncation toward zero of a float percentage, as every percentage here uses.
int percentOf(int part, int whole) {
    if (whole <= 0) return 0;
    // Dividing as floats keeps the fraction: 1 of 3 gives 33, where whole numbers would give 0.
    // The result is not limited to 0..100: 150 damage on 100 health gives 150, and -50 for the
    // health left.
    return static_cast<int>(static_cast<float>(part) / static_cast<float>(whole) * 100.0f);
}
}  // namespace

// The lists are emptied first because this runs at creation and again at start; otherwise joints
// and parts would be listed twice.
void HealthScript::gatherParts() {
    fixedJoints.clear();
    hingeJoints.clear();
    swapColorOnHits.clear();
    for (auto* j : gameObject().getComponentsInChildren<vx::FixedJoint>()) fixedJoints.emplace_back(j);
    for (auto* j : gameObject().getComponentsInChildren<vx::HingeJoint>()) hingeJoints.emplace_back(j);
    for (auto* s : gameObject().getComponentsInChildren<SwapColorOnHit>()) swapColorOnHits.emplace_back(s);
}

void HealthScript::onCreate() {
    deathed = false;
    gatherParts();
    movement = gameObject().getComponent<MovementScript>();
    if (SetupScript* setup = gameObject().getComponent<SetupScript>())
        colorDame = vx::Color32::fromColor(setup->colorHit);
}

void HealthScript::onStart() {
    // The parts' own set-up (at their creation, after this one's) adds the
    // lower legs' hinges: gather again now that every part is set up.
    gatherParts();
    SetupScript* setup = gameObject().getComponent<SetupScript>();
    // A fighter without a SetupScript counts as an enemy here. This flag picks the follow point
    // and the way of dying, while the bar's colour goes by the object's tag.
    isPlayer = setup && setup->nameLayer_body == names::tag::Player;

    centerTrans = gameObject().findChild(isPlayer ? names::child::FollowPoint : names::child::CenterPoint);
    autoCheckOut = centerTrans ? centerTrans->getComponent<AutoCheckOut>() : nullptr;

    colorDame = vx::Color32::fromColor(setup ? setup->colorHit : vx::Color::white());
    colorDame.a = 0;
    for (auto& s : SPR_S_C)
        if (vx::SpriteRenderer* r = s.get()) {
            r->color = colorDame.toColor();
            r->sortingOrder = 3;
        }

    headTrans = gameObject().findChild(names::child::Head);
    vx::GameObject* neck = gameObject().findChild(names::child::NeckBottom);

    if (vx::GameObject* bar = vx::instantiateResource(world(), names::resource::HealthBar)) {
        helth_pool = bar;
        fill = bar->transform().childCount() > 0 ? &bar->transform().child(0)->gameObject() : nullptr;
        initial_health = static_cast<float>(health);
        if (fill) x = fill->transform().localScale();
    }

    // The bar floats where the head was at start-up, 2.5 left and 2.5 up, and
    // then follows the neck.
    offset = Vec3{-2.5f, 2.5f, 0};
    // Adding head minus neck makes the offset count from the neck: with the head 0.5 above it, the
    // bar sits 3.0 above the neck, which is 2.5 above the head.
    if (headTrans && neck) offset = offset + headTrans->transform().position() - neck->transform().position();
    head = neck;

    vx::SpriteRenderer* fillSprite = fill ? fill->getComponent<vx::SpriteRenderer>() : nullptr;
    if (gameObject().compareTag(names::tag::Enemy)) {
        if (fillSprite) fillSprite->color = {1, 0, 0, 1};
    } else {
        if (fillSprite) fillSprite->color = {0, 1, 0, 1};
        std::string error;
        vx::Prefab marker = vx::loadPrefab(world(), std::string(names::resource::PlayerMarker), error);
        if (marker) {
            Vec3 at = neck ? neck->transform().position() : transform().position();
            if (vx::GameObject* m = vx::instantiate(world(), marker, at, 0.0f)) world().destroy(m, 2.0f);
        }
    }
}

void HealthScript::onUpdate() {
    // Pins the root and the head every frame, so that they stay in place while the joints pull the
    // body together.
    if (inRevive) {
        transform().setPosition(posHead);
        if (vx::GameObject* h = headTrans.get()) h->transform().setLocalPosition({0, 0, 0});
    }
    UpdatePool();
}

void HealthScript::UpdatePool() {
    vx::GameObject* bar = helth_pool.get();
    if (!bar) return;
    if (vx::GameObject* anchor = head.get()) bar->transform().setPosition(anchor->transform().position() + offset);
    // The width is the share of health left, with 1 as full: 50 damage on 200 gives 150 / 200 =
    // 0.75. The check on initial_health keeps out a division by zero.
    if (vx::GameObject* f = fill.get(); f && initial_health > 0)
        f->transform().setLocalScale({static_cast<float>(health - dame) / initial_health, x.y, x.z});
    // Nothing shows the bar again afterwards.
    if (dame >= health) bar->transform().setLocalScale({0, 0, 0});
}

void HealthScript::onDestroy() {
    // The bar is created on its own and not under the fighter, so it would stay behind.
    if (vx::GameObject* bar = helth_pool.get()) world().destroy(bar);
}

void HealthScript::setDamageAlpha(int percent) {
    // Clamped: damage beyond health would wrap the byte back to transparent.
    int a = static_cast<int>(static_cast<float>(percent) / 100.0f * 255.0f);
    // 50 percent gives 127.5, cut to 127; 150 percent gives 382 and is held at 255.
    colorDame.a = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
}

void HealthScript::changeHealth(int value) {
    dame += value;
    setDamageAlpha(percentOf(dame, health));
    changeColorWithPerDame();
    if (dame >= health) death();
}

int HealthScript::perCurDame() const { return percentOf(dame, health); }

int HealthScript::perHealthLeft() const { return percentOf(health - dame, health); }

void HealthScript::changeColorWithPerDame() {
    for (std::size_t i = 0; i < 2 && i < SPR_S_C.size(); ++i)
        if (vx::SpriteRenderer* r = SPR_S_C[i].get()) r->color = colorDame.toColor();
}

void HealthScript::checkHealth() {
    if (dame >= health) death();
}

void HealthScript::resetDame() {
    dame = 0;
    colorDame.a = 0;
    changeColorWithPerDame();
    // With dame at 0 this holds only for a health of 0 or less. During a revive deathed is still
    // set here, so death returns at once.
    if (dame >= health) death();
}

void HealthScript::death() {
    if (deathed) return;
    if (SoundManager* s = SoundManager::Instance(world())) s->playClip_Dead();
    if (SlowMotionScript* s = SlowMotionScript::Instance(world())) {
        s->_SlowOnHit();
        s->_slowOnDeath();
    }
    if (MovementScript* m = movement.get()) m->setEnabled(false);

    if (isPlayer) {
        // A player who dies after the win does not lose.
        if (!BadLogic::of(world()).win) {
            BadLogic::of(world()).lose = true;
            startTask(delayGameover());
        }
    } else if (endlessMode) {
        startTask(delay_getEnemy());
        // delay_getEnemy still uses this object after its 1 s wait, so the destruction must not
        // come sooner.
        world().destroy(&gameObject(), 2.0f);
    } else {
        if (EnemiesManager* e = EnemiesManager::Instance(world())) e->removeEnemy_(transform().position());
        world().destroy(&gameObject(), 4.0f);
    }
    startTask(_delay());
    deathed = true;
    if (CameraScript* c = CameraScript::Instance(world()))
        if (vx::GameObject* ct = centerTrans.get()) c->_RemoveTarger(ct->instanceId());
}

// Takes the body apart one step per frame. The follow point moves to the head first so that both
// effects play there; then the fixed joints let go, then the hinges, and the parts are pushed
// last, when those joints no longer hold them.
vx::Task HealthScript::_delay() {
    if (AutoCheckOut* a = autoCheckOut.get()) a->_findParentHead();
    co_await vx::endOfFrame();
    Vec3 at = centerTrans ? centerTrans->transform().position() : transform().position();
    if (HitCircleBMan* e = HitCircleBMan::Instance(world())) e->play(at);
    co_await vx::endOfFrame();
    at = centerTrans ? centerTrans->transform().position() : transform().position();
    if (HitBMan* e = HitBMan::Instance(world())) e->play(at);
    co_await vx::endOfFrame();
    for (auto& j : fixedJoints)
        if (vx::FixedJoint* fj = j.get()) fj->setEnabled(false);
    co_await vx::endOfFrame();
    for (auto& j : hingeJoints)
        if (vx::HingeJoint* hj = j.get()) hj->setEnabled(false);
    co_await vx::endOfFrame();
    for (auto& r : swapColorOnHits) {
        SwapColorOnHit* s = r.get();
        if (!s) continue;
        s->add_froceOnDeath();
        // An enemy's parts leave its hierarchy, so the root's destruction does
        // not take them; they go on their own.
        if (!isPlayer) s->transform().setParent(nullptr);
        s->setEnabled(false);
        s->BlockDame_Death();
        if (!isPlayer) s->Destroythisgo(endlessMode ? 3.0f : 4.0f);
    }
    co_await vx::endOfFrame();
}

// The message shows and the pause button goes before the wait; OnLose follows 5 real seconds
// later, which slow motion does not stretch. GUIManager is looked up after the wait, as it may
// have gone meanwhile.
vx::Task HealthScript::delayGameover() {
    GUIScreenSpace* hud = GUIScreenSpace::Instance(world());
    if (hud) {
        if (MatchConductor::flags(world()).TwoPlayerSolo) hud->setTextSoloMode("1");
        else hud->setTextOnLose();
        if (vx::GameObject* b = hud->btnPause.get()) b->setActive(false);
    }
    co_await vx::waitRealSeconds(5);
    if (GUIManager* g = GUIManager::Instance(world())) g->OnLose();
}

vx::Task HealthScript::delay_getEnemy() {
    co_await vx::waitRealSeconds(1);
    EndlessModeManager* spawner = EndlessModeManager::Instance_(world());
    CameraScript* cam = CameraScript::Instance(world());
    if (spawner && cam && cam->player) spawner->_GetEnemy(cam->player->transform().position());
}

bool HealthScript::RevivePlayer() {
    // A second revive inside the first would save the temporary inertia and
    // the switched-off self-collision as the fighter's own settings.
    if (reviveRunning_) return false;
    reviveRunning_ = true;
    startTask(delay_revivePlayer());
    return true;
}

// Puts the player back together in 6.75 s: 0.5 s before anything moves, then 6.25 s held at the
// origin while the joints draw the parts in. deathed stays set until the hold ends, so a hit
// meanwhile cannot start a second death.
vx::Task HealthScript::delay_revivePlayer() {
    // Real time throughout: the revive runs while the game is paused.
    co_await vx::waitRealSeconds(0.5);
    if (CameraScript* c = CameraScript::Instance(world())) c->slowCam();
    inRevive = true;
    posHead = Vec3{0, 0, 0};
    transform().setPosition(posHead);
    if (vx::GameObject* h = headTrans.get()) h->transform().setLocalPosition({0, 0, 0});
    if (AutoCheckOut* a = autoCheckOut.get()) a->findParentPlayer();
    auto& physics = world().service<vx::Physics>();
    const int selfLayer = world().layers().nameToLayer(names::layer::Player1);
    // The layer's own setting is put back at the end, so a project whose
    // fighters never collide with themselves keeps it that way after a revive.
    const bool selfWasIgnored = selfLayer >= 0 && physics.getIgnoreLayerCollision(selfLayer, selfLayer);
    // Without self-collision the limbs can pass through one another on their way back instead of
    // jamming.
    if (selfLayer >= 0) physics.ignoreLayerCollision(selfLayer, selfLayer, true);
    resetDame();
    for (auto& j : hingeJoints)
        if (vx::HingeJoint* hj = j.get()) hj->setEnabled(true);
    for (auto& j : fixedJoints)
        if (vx::FixedJoint* fj = j.get()) fj->setEnabled(true);
    // Entry i belongs to part i, so the list of parts must not change before the restore after the
    // waits.
    valueInertia.assign(swapColorOnHits.size(), 0.0f);
    for (std::size_t i = 0; i < swapColorOnHits.size(); ++i) {
        SwapColorOnHit* s = swapColorOnHits[i].get();
        vx::RigidBody* rb = s ? s->rg2d.get() : nullptr;
        if (!rb) continue;
        rb->setVelocity({0, 0});
        valueInertia[i] = rb->inertia();
        rb->setInertia(1);
    }

    co_await vx::waitRealSeconds(0.25);
    co_await vx::waitRealSeconds(6);

    if (selfLayer >= 0) physics.ignoreLayerCollision(selfLayer, selfLayer, selfWasIgnored);
    deathed = false;
    for (std::size_t i = 0; i < swapColorOnHits.size(); ++i) {
        SwapColorOnHit* s = swapColorOnHits[i].get();
        if (!s) continue;
        s->setEnabled(true);
        s->revivePlayer();
        if (vx::RigidBody* rb = s->rg2d.get()) rb->setInertia(valueInertia[i]);
    }
    inRevive = false;
    // Cleared only after collision and inertia are back, so that the next revive saves the
    // fighter's real settings.
    reviveRunning_ = false;
    if (GUIScreenSpace* hud = GUIScreenSpace::Instance(world()))
        if (vx::GameObject* play = hud->GUIPlay.get()) play->setActive(true);
    // Undoes death's switching off of the movement, last, once the pin is released and the parts
    // are enabled again.
    if (MovementScript* m = movement.get()) {
        m->revivePlayer();
        m->setEnabled(true);
    }
}

// Scene data sets these three; the lists, the bar and the points are filled at creation and start.
VX_COMPONENT(HealthScript) {
    t.field("health", &HealthScript::health);
    t.field("SPR_S_C", &HealthScript::SPR_S_C);
    t.field("endlessMode", &HealthScript::endlessMode);
}
