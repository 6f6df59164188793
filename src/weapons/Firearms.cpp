/*
 * Drives guns that fire by themselves while held, and the shared pool of bullets they draw on. A
 * gun's update counts held time and starts each shot as a task, which kicks the weapon through its
 * StickWeaponScript, waits, then asks the scene's pool for the sound and a bullet. The pool
 * switches on a waiting bullet and aims it; the bullet moves itself each frame and returns to the
 * pool simply by being deactivated, so its active state is what marks it free or taken. Guns find
 * the pool only after it has registered itself in onStart.
 */
#include "weapons/Firearms.h"

#include <cmath>

#include "fighter/names.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scenes.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/sprite_renderer.h"
#include "state/keys.h"
#include "weapons/StickWeaponScript.h"
#include "weapons/WeaponTally.h"

namespace {

vx::Vec3 pos3(const vx::Ref<vx::GameObject>& o) { return o ? o->transform().position() : vx::Vec3{}; }

}  // namespace

// --- PistolWeaponScript ---------------------------------------------------------

void PistolWeaponScript::onStart() {
    showMuzzle(false);
    timeShoot = world().random().range(1.2f, 1.6f);
}

void PistolWeaponScript::onUpdate() {
    const StickWeaponScript* s = Stick.get();
    if (!s || !s->used) return;
    timer += world().time().deltaTime();
    if (timer > timeShoot) {
        _Shoot();
        // The count restarts when a shot begins, not when it ends, so the interval includes the
        // 0.9 s or so that the sequence takes.
        timer = 0;
    }
}

void PistolWeaponScript::_Shoot() { startTask(delay_muzzShoot()); }

void PistolWeaponScript::showMuzzle(bool on) {
    if (vx::SpriteRenderer* m = sprMuzz.get()) m->setEnabled(on);
}

void PistolWeaponScript::fire() {
    // Both counters rise before the pool is asked, so they include bullets it could not supply.
    ++shotsFired;
    ++WeaponTally::of(world()).shots;
    if (BulletPoolingManager* pool = BulletPoolingManager::Instance(world()))
        pool->_ChooseBullet(pos3(posStart), pos3(posEnd) - pos3(posStart));
}

vx::Task PistolWeaponScript::delay_muzzShoot() {
    // Taken once, before the waits, so both kicks lie on one line even if the gun turns meanwhile.
    // With the gun at (2, 1) and the point at (3, 1), d is (1, 0): first a kick along (-1, 0),
    // then one along (1, 0).
    const vx::Vec2 d = (pos3(posDirectionAdForce) - transform().position()).xy();
    if (StickWeaponScript* s = Stick.get()) s->addFoce_Pistol_01(-1.0f * d);
    co_await vx::waitSeconds(0.8);
    if (StickWeaponScript* s = Stick.get()) s->addFoce_Pistol(d);
    showMuzzle(true);
    co_await vx::endOfFrame();
    if (BulletPoolingManager* pool = BulletPoolingManager::Instance(world())) pool->playSound();
    co_await vx::waitSeconds(0.1);
    fire();
    if (MAC10) co_await delay_mac10();
    else showMuzzle(false);
}

vx::Task PistolWeaponScript::delay_mac10() {
    co_await vx::waitSeconds(0.1);
    fire();
    co_await vx::waitSeconds(0.1);
    fire();
    co_await vx::waitSeconds(0.1);
    showMuzzle(false);
}

// --- BulletPistol ----------------------------------------------------------------

void BulletPistol::SetOnStart(vx::Vec3 pos, vx::Vec3 direction) {
    // Only the angle of the direction is used, so its length does not change the speed: (0, 5)
    // gives 90 degrees, and onUpdate then moves the bullet straight up.
    transform().setPositionAndRotation(pos, std::atan2(direction.y, direction.x) * 180.0f / 3.1415927f);
    shooted = true;
}

void BulletPistol::onUpdate() {
    if (!shooted) return;
    vx::Transform& t = transform();
    const vx::Vec2 step = t.right() * (moveSpeed * world().time().deltaTime());
    t.setPosition(t.position() + vx::Vec3(step));
    // The flight is the bullet's own: what it touched does not carry it off.
    if (vx::RigidBody* rb = gameObject().getComponent<vx::RigidBody>()) {
        rb->setVelocity({0, 0});
        rb->setAngularVelocity(0);
    }
}

void BulletPistol::onDisable() {
    // Taken out in flight by something other than a platform: a body part's
    // hit handler (the only other thing that takes bullets out).
    if (shooted && !stopped) ++WeaponTally::of(world()).hits;
    // Cleared for the next launch; with shooted false, switching off an idle bullet counts no hit.
    shooted = false;
    stopped = false;
}

void BulletPistol::onTriggerEnter(vx::Collider& other) {
    if (!other.gameObject().compareTag(names::tag::Platform)) return;
    // Set before the deactivation because onDisable reads it to tell a platform from a hit.
    stopped = true;
    gameObject().setActive(false);
}

// --- BulletPoolingManager --------------------------------------------------------

void BulletPoolingManager::onStart() {
    if (vx::AudioSource* s = ad.get())
        s->mute = world().service<vx::PrefsService>().store().getInt(keys::pref::Sound) != 1;
    setInstance(world(), this);
    go.clear();
    bulletPistol.clear();
    // The manager is already registered here, so without a prefab guns still get their sound, and
    // each shot adds to dropped.
    if (!prefBullet) return;
    for (int i = 0; i < numberBullet; ++i) {
        vx::GameObject* b = vx::instantiate(world(), prefBullet);
        if (!b) break;
        b->setActive(false);
        // The two lists grow together: index i must name the same bullet in both.
        go.emplace_back(b);
        bulletPistol.emplace_back(b->getComponent<BulletPistol>());
    }
}

void BulletPoolingManager::playSound() {
    if (vx::AudioSource* s = ad.get()) s->playOneShot(s->clip);
}

void BulletPoolingManager::_ChooseBullet(vx::Vec3 pos, vx::Vec3 direction) {
    for (std::size_t i = 0; i < go.size(); ++i) {
        vx::GameObject* b = go[i].get();
        if (!b || b->activeSelf()) continue;
        b->setActive(true);
        if (BulletPistol* p = bulletPistol[i].get()) p->SetOnStart(pos, direction);
        return;
    }
    ++dropped;
}

VX_COMPONENT(PistolWeaponScript) {
    t.field("MAC10", &PistolWeaponScript::MAC10);
    t.field("Stick", &PistolWeaponScript::Stick);
    t.field("sprMuzz", &PistolWeaponScript::sprMuzz);
    t.field("posStart", &PistolWeaponScript::posStart);
    t.field("posEnd", &PistolWeaponScript::posEnd);
    t.field("posDirectionAdForce", &PistolWeaponScript::posDirectionAdForce);
}

VX_COMPONENT(BulletPistol) { t.field("moveSpeed", &BulletPistol::moveSpeed); }

VX_COMPONENT(BulletPoolingManager) {
    t.field("prefBullet", &BulletPoolingManager::prefBullet);
    t.field("numberBullet", &BulletPoolingManager::numberBullet);
    t.field("ad", &BulletPoolingManager::ad);
}
