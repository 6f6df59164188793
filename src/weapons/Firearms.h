// Firearms and their bullets.
//
// PistolWeaponScript: a gun is a weapon held like any other (its
// StickWeaponScript, `Stick`); while held it fires by itself every `timeShoot`
// seconds of scaled time (drawn in [1.2, 1.6] when it first becomes active).
// A shot: a recoil kick away from `posDirectionAdForce`, 0.8 s later a forward
// jolt towards it with the muzzle flash, the shot sound at the end of that
// frame and 0.1 s later a bullet from the pool, from `posStart` towards
// `posEnd`. A MAC10 follows with two more bullets 0.1 s apart (three, one
// sound). A free gun's timer stands still; a started shot runs to its end.
//
// BulletPoolingManager: the level's bullets, made once when it first becomes
// active (`numberBullet` instances of `prefBullet`, each inactive) and never
// destroyed; a shot takes the first inactive one, or none when all fly.
//
// BulletPistol: a pooled bullet. It flies straight along its own x axis at
// `moveSpeed` units per second (scaled) until its trigger meets a collider
// tagged "platform" or a body part's hit handler deactivates it (the bullet
// bears the tag "SPIKES" and the TypeAttack BULLET); it has no lifetime.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene_singleton.h"
#include "platform/data/prefab.h"
#include "platform/tasks/task.h"

namespace vx {
class AudioSource;
class SpriteRenderer;
}  // namespace vx
class StickWeaponScript;

class PistolWeaponScript : public vx::Component {
public:
    // --- Scene settings ----------------------------------------------------
    // Fires bursts of three.
    bool MAC10 = false;
    vx::Ref<StickWeaponScript> Stick;
    vx::Ref<vx::SpriteRenderer> sprMuzz;
    // Muzzle, a point ahead of it, and the point that gives the recoil's
    // forward direction (from the gun's origin).
    vx::Ref<vx::GameObject> posStart, posEnd, posDirectionAdForce;

    // --- State -------------------------------------------------------------
    // Scaled seconds since the last shot started.
    float timer = 0;
    // Shot interval, scaled seconds.
    float timeShoot = 1;
    // Shots started and bullets asked of the pool (the autoplay lines).
    int shotsFired = 0;

    // Fires one shot sequence now.
    void _Shoot();

    void onStart() override;
    void onUpdate() override;

private:
    void fire();
    void showMuzzle(bool on);
    vx::Task delay_muzzShoot();
    vx::Task delay_mac10();
};

class BulletPistol : public vx::Component {
public:
    // Units per second of scaled time.
    float moveSpeed = 0;
    // In flight.
    bool shooted = false;
    // A platform stopped it (not a body part).
    bool stopped = false;

    // Places and aims the bullet and starts its flight.
    void SetOnStart(vx::Vec3 pos, vx::Vec3 direction);

    void onUpdate() override;
    void onDisable() override;
    void onTriggerEnter(vx::Collider& other) override;
};

class BulletPoolingManager : public vx::Component, public vx::SceneSingleton<BulletPoolingManager> {
public:
    // --- Scene settings ----------------------------------------------------
    vx::Prefab prefBullet;
    int numberBullet = 0;
    // The shot sound (its clip).
    vx::Ref<vx::AudioSource> ad;

    // --- State -------------------------------------------------------------
    std::vector<vx::Ref<vx::GameObject>> go;
    std::vector<vx::Ref<BulletPistol>> bulletPistol;
    // Shots asked for while every bullet flew (dropped).
    int dropped = 0;

    // Plays the shot sound once (plays may overlap).
    void playSound();
    // Launches the first free bullet from `pos` along `direction`; nothing
    // when every bullet flies.
    void _ChooseBullet(vx::Vec3 pos, vx::Vec3 direction);

    void onStart() override;
};
