/*
 * Runs a weapon through being free, held and dropped, and handles its pushes and contacts.
 * SetupStick places it in the hand, joins it with a breakable joint and takes the layer pairs;
 * resetStick undoes this, called either by the hand or by onUpdate once the joint has broken. The
 * used flag says whether the weapon is held, and a non-empty layerOfBoss says that layer pairs are
 * still to be given back. In a nunchaku the first piece owns the joint, the parenting and the
 * pairs, while the second follows its used flag. Short real-time tasks clear the contact and
 * no-damage flags.
 */
#include "weapons/StickWeaponScript.h"

#include "fighter/MovementScript.h"
#include "fighter/SwapColorOnHit.h"
#include "fighter/names.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "state/BadLogic.h"
#include "weapons/Grip.h"
#include "weapons/LayerHold.h"
#include "weapons/PickUpWeapon.h"
#include "weapons/WeaponTally.h"

using vx::GameObject;
using vx::Vec2;

namespace {

Vec2 pos2(const GameObject& o) { return o.transform().position().xy(); }

// The object a contact is with: the other collider's body's object, or the
// collider's own object for a static collider (as the hit handler reads it).
const GameObject* otherObjectOf(const vx::Collision& c) {
    if (c.rigidbody) return &c.rigidbody->gameObject();
    return c.gameObject;
}

}  // namespace

std::optional<TYPE_ATTACK> StickWeaponScript::attackKind() const {
    if (const TypeAttack* kind = gameObject().getComponent<TypeAttack>()) return kind->typeAttack;
    return std::nullopt;
}

// Shared by onCreate and resetStick, so a joint added after a break gets the same stiffness and
// strength as the first.
void StickWeaponScript::tuneJoint(vx::FixedJoint& j) const {
    j.setFrequency(frequencyFj);
    j.setBreakForce(breakForce);
}

void StickWeaponScript::onCreate() {
    frequencyFj = 16;
    breakForce = 3000;
    power = BadLogic::of(world()).powerOfStick;
    GameObject& go = gameObject();
    rg2d = go.getComponent<vx::RigidBody>();
    fixedJoint = go.getComponent<vx::FixedJoint>();
    // A nunchaku's second piece keeps its joint as it is; the first piece's joint stays off until
    // a hand takes it.
    if (vx::FixedJoint* j = fixedJoint.get(); j && !isNunchakeChil) {
        tuneJoint(*j);
        j->setEnabled(false);
    }
    used = false;
    sprs.clear();
    for (vx::SpriteRenderer* s : go.getComponentsInChildren<vx::SpriteRenderer>(true)) {
        sprs.emplace_back(s);
        const bool block = s->gameObject().compareTag(names::tag::BlockColor);
        s->color = block ? colorBlock : colorNormal;
        s->sortingOrder = block ? -1 : -2;
    }
    ofPlayer = false;
    blockdame = false;
    unIgnore = false;
    const vx::LayerTable& layers = world().layers();
    wp_maskOfPlayer = layers.nameToLayer(names::layer::WeaponPlayer);
    wp_maskOfEnemy = layers.nameToLayer(names::layer::WeaponEnemy);
    MaskLimit = layers.nameToLayer(names::layer::Limit);
    if (vx::RigidBody* rb = rg2d.get()) rb->setInertia(0.1f);
    transAxe = go.findChild(names::child::AxeCollider);
    // The blade carries the spikes tag only while held, so an axe lying free does not hurt as
    // spikes.
    if (GameObject* axe = transAxe.get()) axe->setTag(std::string(names::tag::Untagged));
    // Continuous detection keeps a fast swing from passing through thin colliders between two
    // physics steps.
    if (vx::RigidBody* rb = rg2d.get()) rb->setContinuous(true);
}

void StickWeaponScript::SetupStick(vx::RigidBody& hand, vx::Vec3 grip, const std::string& layerName, bool stateOfP,
                                   MovementScript* holder, PickUpWeapon* hand_pickUp, SwapColorOnHit* handSwap,
                                   bool isLeft) {
    // This call also runs on the second piece, where isNunchakeChil skips the placing, the joint,
    // the pick-up count and the layer pairs. It must be made on a free weapon: a repeated call
    // would take the pairs twice, while resetStick gives them back once.
    if (isNunchake)
        if (StickWeaponScript* chil = stickChil.get())
            chil->SetupStick(hand, grip, layerName, stateOfP, holder, hand_pickUp, handSwap, isLeft);
    swapColorOnHit = handSwap;
    ofPlayer = stateOfP;
    pickUp = hand_pickUp;
    movement = holder;
    GameObject& go = gameObject();
    if (!isNunchakeChil) {
        vx::Transform& t = go.transform();
        // A nunchaku's second piece is not re-parented, but it moves along
        // with the first, keeping its place on the chain: the link's anchors
        // hold rigidly, and a piece left behind would tear the first out of
        // the hand at once.
        StickWeaponScript* chil = isNunchake ? stickChil.get() : nullptr;
        // The second piece's place and turn relative to the first must be read before the first
        // one moves. If the first stands at 30 degrees and the second at 75, chilTurn is 45; once
        // the first is turned to 10, the second is set to 55.
        const vx::Affine2 toChain = t.localToWorld().inverse();
        const Vec2 chilAt = chil ? toChain.apply(chil->transform().position().xy()) : Vec2{};
        const float chilTurn = chil ? chil->transform().rotation() - t.rotation() : 0;
        // The grip is a world position and so is set before parenting; the pose's rotation is
        // relative to the hand and so is set after it.
        t.setPosition(grip);
        t.setParent(&hand.transform(), true);
        const grip::Pose pose = grip::of(isLeft, isDagger, isBaton);
        t.setLocalRotation(pose.rotation);
        if (pose.scale) t.setLocalScale(*pose.scale);
        if (chil)
            chil->transform().setPositionAndRotation(vx::Vec3(t.transformPoint(chilAt)), t.rotation() + chilTurn);
        // The weapon is taken moving with the hand: a weapon at rest joined to
        // a moving hand would stop the arm with a jolt.
        for (StickWeaponScript* piece : {this, chil})
            if (vx::RigidBody* rb = piece ? piece->rg2d.get() : nullptr) {
                // The velocity is taken at the piece's own centre of mass, so the hand's spin is
                // included and a piece farther out moves faster.
                rb->setVelocity(hand.pointVelocity(rb->worldCenterOfMass()));
                rb->setAngularVelocity(hand.angularVelocity());
            }
        if (vx::FixedJoint* j = fixedJoint.get()) {
            // Joined last, when the weapon is already in place and moving with the hand, so the
            // joint has no gap to pull shut.
            j->setConnectedBody(&hand);
            j->setEnabled(true);
        }
    }
    if (!isNunchakeChil) ++WeaponTally::of(world()).pickUps;
    used = true;
    // Kept until the drop, because the release must name the same pair of layers as the hold.
    layerOfBoss = layerName;
    const int side = sideLayer();
    if (side >= 0) go.setLayer(side);
    // The second piece of a nunchaku shares the first's layer and holder: the
    // first piece holds the pairs for both.
    if (!isNunchakeChil) {
        layer_hold::hold(world(), world().layers().nameToLayer(layerOfBoss), side);
        layer_hold::hold(world(), side, MaskLimit);
    }
    unIgnore = true;
    if (GameObject* axe = transAxe.get()) {
        axe->setTag(std::string(names::tag::Spikes));
        const int blade = world().layers().nameToLayer(ofPlayer ? names::layer::SawOfPlayer : names::layer::AxeOfEnemy);
        if (blade >= 0) axe->setLayer(blade);
    }
}

void StickWeaponScript::resetStick() {
    GameObject& go = gameObject();
    PickUpWeapon* hand = pickUp.get();
    // The parting push goes from the hand towards the weapon. It comes first because it needs
    // swapColorOnHit, which is cleared further down.
    if (hand) addFoce_(pos2(go) - pos2(hand->gameObject()));
    if (!isNunchakeChil) {
        // Calling this on a weapon that is already free adds no drop.
        if (used) ++WeaponTally::of(world()).drops;
        used = false;
        if (vx::FixedJoint* j = fixedJoint.get()) {
            j->setEnabled(false);
            j->setConnectedBody(nullptr);
            // A joint newly added by onUpdate gets its frequency and break force here.
            tuneJoint(*j);
        }
        if (hand) hand->resetPickUp();
    }
    // An empty name means no pairs are held. The name is cleared at the end, so neither a second
    // reset nor onDestroy can release them again and take away another weapon's hold.
    if (!layerOfBoss.empty() && !isNunchakeChil) {
        const int side = sideLayer();
        layer_hold::release(world(), world().layers().nameToLayer(layerOfBoss), side);
        layer_hold::release(world(), side, MaskLimit);
    }
    if (!isNunchakeChil) {
        go.setLayer(0);
        go.transform().setParent(nullptr, true);
        swapColorOnHit = nullptr;
    }
    if (isNunchake)
        if (StickWeaponScript* chil = stickChil.get()) chil->used = false;
    pickUp = nullptr;
    if (GameObject* axe = transAxe.get()) {
        const int free = world().layers().nameToLayer(names::layer::Axe);
        if (free >= 0) axe->setLayer(free);
        axe->setTag(std::string(names::tag::Untagged));
    }
    layerOfBoss.clear();
}

void StickWeaponScript::onUpdate() {
    if (!fixedJoint && !isNunchakeChil) {
        // The joint broke (the physics removes a broken joint): a fresh one
        // for the next holder, and the weapon falls free.
        auto* j = gameObject().addComponent<vx::FixedJoint>();
        j->setEnabled(false);
        // Stored before resetStick runs, since that method tunes and disconnects whatever
        // fixedJoint refers to.
        fixedJoint = j;
        resetStick();
    }
    if (isNunchakeChil)
        if (StickWeaponScript* parent = stickParent.get(); parent && parent->used != used) used = parent->used;
}

void StickWeaponScript::onDestroy() {
    // A weapon that goes while held (its scene unloads) gives its layer pairs back.
    if (isNunchakeChil || layerOfBoss.empty()) return;
    const int side = sideLayer();
    layer_hold::release(world(), world().layers().nameToLayer(layerOfBoss), side);
    layer_hold::release(world(), side, MaskLimit);
    layerOfBoss.clear();
}

// --- Pushes -------------------------------------------------------------------

void StickWeaponScript::pushes(Vec2 direction, float handRatio, bool holder, float weaponFactor) {
    if (SwapColorOnHit* s = swapColorOnHit.get()) s->add_force(direction, handRatio);
    if (holder)
        if (MovementScript* m = movement.get()) m->add_force(direction);
    // Only the direction counts for the weapon's own force, not its length: (3, 4) becomes (0.6,
    // 0.8), and with a power of 100 and a factor of 0.7 the force is (42, 56). The hand and the
    // holder are passed the direction at full length.
    if (vx::RigidBody* rb = rg2d.get()) rb->addForce(direction.normalized() * power * weaponFactor);
}

void StickWeaponScript::addFoce_(Vec2 direction) { pushes(direction, 1.0f, true, 1.0f); }

// Shots push the hand and the gun but not the holder's movement, unlike the recoil of a blow.
void StickWeaponScript::addFoce_Pistol(Vec2 direction) { pushes(direction, 0.4f, false, 0.7f); }

// The kick that opens a shot, with half the hand ratio of the forward jolt that follows.
void StickWeaponScript::addFoce_Pistol_01(Vec2 direction) { pushes(direction, 0.2f, false, 0.7f); }

void StickWeaponScript::attack_Stick(Vec2 direction, Vec2 position) {
    attacked = true;
    // Applied at the contact point rather than the centre, so the blow can also spin the weapon.
    if (vx::RigidBody* rb = rg2d.get()) rb->addForceAtPosition(direction.normalized() * power, position);
    startTask(releaseAttacked());
}

vx::Task StickWeaponScript::releaseAttacked() {
    co_await vx::waitRealSeconds(1);
    attacked = false;
}

// --- No-damage window ---------------------------------------------------------

void StickWeaponScript::scoredHit() { ++WeaponTally::of(world()).hits; }

void StickWeaponScript::resetBlockDame() {
    // Counted even while the window is open: blockWindow sees the changed count and waits another
    // round, so one task serves any number of contacts.
    ++countBlockDame;
    if (blockdame) return;
    countBlockDameLate = countBlockDame;
    blockdame = true;
    startTask(blockWindow());
}

vx::Task StickWeaponScript::blockWindow() {
    for (;;) {
        co_await vx::waitRealSeconds(0.25);
        // Closes after a full 0.25 s round without a new contact. With contacts at 0 and 0.1 s,
        // the counts are 1 and 2 at 0.25 s, so it waits on; at 0.5 s both are 2 and it closes.
        if (countBlockDameLate == countBlockDame) break;
        countBlockDameLate = countBlockDame;
    }
    blockdame = false;
    countBlockDame = 0;
    countBlockDameLate = 0;
}

// --- Contacts -----------------------------------------------------------------

void StickWeaponScript::onCollisionEnter(const vx::Collision& collision) { weaponContact(collision, true); }

void StickWeaponScript::onCollisionStay(const vx::Collision& collision) { weaponContact(collision, false); }

void StickWeaponScript::weaponContact(const vx::Collision& collision, bool begin) {
    // A free weapon neither pushes anyone nor bounces.
    if (!used) return;
    const GameObject* other = otherObjectOf(collision);
    if (!other || collision.contacts.empty()) return;
    const Vec2 point = collision.contacts[0].point;
    // Points from the contact towards the weapon's origin, the way both reactions push.
    const Vec2 away = pos2(gameObject()) - point;
    // Only the start of a floor contact pushes the holder; a weapon dragged along the floor does
    // not keep pushing.
    if (begin && other->compareTag(names::tag::Platform)) {
        // Recoil from the floor: the holder is pushed away from it.
        if (contactPlatform || attacked) return;
        if (MovementScript* m = movement.get()) m->add_force_FixAI(away);
        contactPlatform = true;
        startTask(releaseContactPlatform());
        return;
    }
    // Lasting contacts count here, so weapons pressed together bounce again once both flags have
    // cleared, about 1 s later.
    if (other->compareTag(names::tag::WeaponStick) && !contactWeapon && !attacked) {
        // Two weapons meet: this one bounces off.
        attack_Stick(away, point);
        contactWeapon = true;
        startTask(releaseContactWeapon());
    }
}

// This flag limits floor recoil alone. A bounce off another weapon is still possible meanwhile,
// whereas such a bounce sets attacked, which holds back floor recoil too.
vx::Task StickWeaponScript::releaseContactPlatform() {
    co_await vx::waitRealSeconds(1);
    contactPlatform = false;
}

vx::Task StickWeaponScript::releaseContactWeapon() {
    co_await vx::waitRealSeconds(1);
    contactWeapon = false;
}

// Joint strength, power and layers are not registered here, because onCreate sets them for every
// weapon.
VX_COMPONENT(StickWeaponScript) {
    t.field("colorNormal", &StickWeaponScript::colorNormal);
    t.field("colorBlock", &StickWeaponScript::colorBlock);
    t.field("isDagger", &StickWeaponScript::isDagger);
    t.field("isBaton", &StickWeaponScript::isBaton);
    t.field("isNunchake", &StickWeaponScript::isNunchake);
    t.field("isNunchakeChil", &StickWeaponScript::isNunchakeChil);
    t.field("stickParent", &StickWeaponScript::stickParent);
    t.field("stickChil", &StickWeaponScript::stickChil);
}

VX_COMPONENT(AxeColliderFix) {}
