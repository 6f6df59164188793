#include "fighter/SwapColorOnHit.h"

#include "fighter/FixLegContact.h"
#include "fighter/HealthScript.h"
#include "fighter/MovementScript.h"
#include "fighter/SetupScript.h"
#include "fighter/TypeAttack.h"
#include "fx/HiAManScript.h"
#include "fx/HitCircleManager.h"
#include "fx/HitSmokeManager.h"
#include "fx/SkillTextManager.h"
#include "fx/SlowMotionScript.h"
#include "match/GUIManager.h"
#include "match/SoundManager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "state/BadLogic.h"
#include "weapons/PickUpWeapon.h"
#include "weapons/StickWeaponScript.h"

using vx::GameObject;
using vx::Vec2;

namespace {

// The object a contact is with: the other collider's body's object (a
// collider without a body of its own stands for the body it belongs to), or
// the collider's own object for a static collider.
GameObject* otherObjectOf(const vx::Collision& c) {
    if (c.rigidbody) return &c.rigidbody->gameObject();
    return c.gameObject;
}

Vec2 pos2(const GameObject& o) { return o.transform().position().xy(); }

void playHitEffects(vx::World& world, Vec2 at) {
    if (HiAManScript* e = HiAManScript::Instance(world)) e->play(at);
    if (HitCircleManager* e = HitCircleManager::Instance(world)) e->playHit(at);
}

void playSmoke(vx::World& world, Vec2 at) {
    if (HitSmokeManager* e = HitSmokeManager::Instance(world)) e->playEffect(at);
}

vx::BoxCollider* boxOf(GameObject* o) { return o ? o->getComponent<vx::BoxCollider>() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------
// Set-up at creation

void SwapColorOnHit::onCreate() {
    ratioAddForceHit = 0.6f;
    ratioAddForceDame = 7;
    GameObject& go = gameObject();
    healthScript = go.getComponentInParent<HealthScript>();
    spr.clear();
    for (vx::SpriteRenderer* r : go.getComponentsInChildren<vx::SpriteRenderer>()) spr.emplace_back(r);
    setup = go.getComponentInParent<SetupScript>();
    rg2d = go.getComponent<vx::RigidBody>();
    movement = go.getComponentInParent<MovementScript>();
    fixedJoint2D = go.getComponent<vx::FixedJoint>();
    // A part without a movement controller, tuning record or known layer
    // cannot be set up; the rest of the game goes on.
    if (!movement) return;
    blockdame = false;
    isHead = false;
    shield = false;
    isHit = false;
    power = movement->power;

    SetupScript* s = setup.get();
    if (!s) return;
    const int layer = world().layers().nameToLayer(s->fix_nameOfLayer);
    if (layer < 0) return;
    go.setLayer(layer);
    tagName = s->nameLayer_body;
    timedelay = s->timedelay;

    if (!nameTag.empty()) {
        if (!world().isTagDefined(nameTag)) return;
        go.setTag(nameTag);
        isHit = true;
        tagHit = tagName == "Player" ? "EnemyAttack" : "PlayerAttack";
    } else if (!nameTagAttack.empty()) {
        isHit = false;
        std::string attackTag = tagName + nameTagAttack;
        if (world().isTagDefined(attackTag)) go.setTag(attackTag);
        else vx::log::warning(go.name());
    }

    isPlayer = tagName == "Player";
    isHead = nameTag == "HEAD";
    blockdame_death = false;
    isBody = nameTag == "BODY";
    isHand = nameTag == "ARM";
    if (isLeg) {
        pickUp = go.getComponent<PickUpWeapon>();
        nameTag = "LEG";
    }
    death = false;
    tagTriggerCheckAttack = isPlayer ? "SLOWTRIGGER" : "SLOW_PLAYER";
    if (!isHit) trans_pointAT = go.findChild("PointForce");
    autoAttack = s->autoAttack;
    ratioAttack = s->ratioAttack;

    if (!GUIManager::inScene(world())) return;
    bolbox = GUIManager::flags(world()).modeBoxer;

    if (!setUpByName()) return;

    if (bolbox) {
        ratioPowerAttack = 0.3f;
        power = power * 0.5f;
        ratioAddForceDame = 6;
    } else {
        ratioPowerAttack = 0.26f;
    }

    vx::RigidBody* rb = rg2d.get();
    if (!rb) return;
    rb->setInertia(0.31f);

    if (!setUpLowerLeg()) return;

    isVibration = BadLogic::of(world()).isVibration;
    fixWeapon = static_cast<bool>(pickUp);
    if (vx::FixedJoint* j = fixedJoint2D.get()) j->setDampingRatio(1);
}

bool SwapColorOnHit::attachExtraCollider(const char* resource, const char* partner) {
    GameObject* extra = world().instantiateResource(resource, &gameObject());
    if (!extra) return false;
    extra->transform().setLocalPosition({0, 0, 0});
    extra->transform().setLocalRotation(0);
    // The whole extra tree goes on the fighter's layer, wherever in it the
    // collider sits.
    const int layer = gameObject().layer();
    std::vector<GameObject*> stack{extra};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->setLayer(layer);
        for (GameObject* ch : o->children()) stack.push_back(ch);
    }
    boxBoxCollider = extra;
    nameboxBoxColl = partner;
    return true;
}

bool SwapColorOnHit::setUpByName() {
    GameObject& go = gameObject();
    const std::string& n = go.name();
    GameObject* parent = go.parentObject();
    auto frequency = [&](float hz) {
        vx::FixedJoint* j = fixedJoint2D.get();
        if (!j) return false;
        j->setFrequency(hz);
        return true;
    };
    // Collisions between this part's box and the boxes of the named siblings.
    auto ignoreSiblings = [&](const char* a, const char* b) {
        vx::BoxCollider* own = boxOf(&go);
        vx::BoxCollider* first = boxOf(parent ? parent->findChild(a) : nullptr);
        vx::BoxCollider* second = boxOf(parent ? parent->findChild(b) : nullptr);
        if (!own || !first || !second) return false;
        auto& physics = world().service<vx::Physics>();
        physics.ignoreCollision(*own, *first, true);
        physics.ignoreCollision(*own, *second, true);
        return true;
    };

    // The right outer arm has no blank before the parenthesis.
    if (n == "2Quad_Hand_Left (1)" || n == "2Quad_Hand_Right(1)") {
        if (!frequency(9)) return false;
        nameTag = "HAND";
    }
    if (n == "2Quad_Hand_Left") {
        if (!frequency(4)) return false;
        if (!attachExtraCollider("Fixleg/BoxCollider_HandLeft", "2Quad_Hand_Left (1)")) return false;
    }
    if (n == "2Quad_Hand_Right") {
        if (!frequency(4)) return false;
        if (!attachExtraCollider("Fixleg/BoxCollider_HandRight", "2Quad_Hand_Right(1)")) return false;
    }
    if (n == "3Quad_Leg_Right") {
        if (!frequency(8)) return false;
        if (!ignoreSiblings("1Quad_Nect (1)_2_bot", "3Quad_Leg_Right (1)")) return false;
        if (!attachExtraCollider("Fixleg/BoxCollider", "3Quad_Leg_Right (1)")) return false;
    } else if (n == "1Quad_Nect (1)_2_bot") {
        if (!frequency(9)) return false;
    } else if (n == "2Quad_NECT (2)_1_top") {
        if (!frequency(9)) return false;
        if (!attachExtraCollider("Fixleg/BoxCollider_Body", "1Quad_Nect (1)_2_bot")) return false;
    } else if (n == "1Quad_Nect ") {
        if (fixedJoint2D) frequency(18);
    }
    if (n == "3Quad_Leg_Left") {
        if (!frequency(8)) return false;
        if (!attachExtraCollider("Fixleg/BoxCollider", "3Quad_Leg_Left (1)")) return false;
        if (!ignoreSiblings("1Quad_Nect (1)_2_bot", "3Quad_Leg_Left (1)")) return false;
        if (!bolbox) {
            GameObject* dualLeg = parent ? parent->findChild("3Quad_Leg_Right") : nullptr;
            SwapColorOnHit* dual = dualLeg ? dualLeg->getComponent<SwapColorOnHit>() : nullptr;
            GameObject* pointMain = go.findChild("PointForce");
            GameObject* pointDual = dualLeg ? dualLeg->findChild("PointForce") : nullptr;
            if (!dual || !pointMain || !pointDual) return false;
            auto* fix = go.addComponent<FixLegContact>();
            fix->swapMain = this;
            fix->swapDual = dual;
            fix->pointMain = pointMain;
            fix->pointDual = pointDual;
            fix->SetOnStart();
            if (!fix->transMainDirec || !fix->transDualDirec || !fix->swapMain_2 || !fix->swapDual_2) return false;
            fix->checking = true;
        }
    }
    return true;
}

bool SwapColorOnHit::setUpLowerLeg() {
    GameObject& go = gameObject();
    const bool left = go.name() == "3Quad_Leg_Left (1)";
    const bool right = go.name() == "3Quad_Leg_Right (1)";
    if (!left && !right) return true;
    vx::FixedJoint* j = fixedJoint2D.get();
    if (!j) return false;
    j->setFrequency(6);
    ratioAddForceHit = 0.2f;
    ratioAddForceDame = 4;  // also in boxer mode
    limit = left ? Vec2{-10, 43} : Vec2{-43, 10};
    if (!go.getComponent<vx::HingeJoint>()) {
        GameObject* parent = go.parentObject();
        GameObject* thigh = parent ? parent->findChild(left ? "3Quad_Leg_Left" : "3Quad_Leg_Right") : nullptr;
        vx::RigidBody* thighBody = thigh ? thigh->getComponent<vx::RigidBody>() : nullptr;
        if (!thighBody) return false;
        auto* hinge = go.addComponent<vx::HingeJoint>();
        hinge->setAutoConfigureConnectedAnchor(true);
        hinge->setAnchor({0, 0.9678017f});
        hinge->setLimits(limit.x, limit.y);
        hinge->setEnableCollision(false);
        hinge->setUseLimits(true);
        hinge->setConnectedBody(thighBody);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Set-up at first activation

void SwapColorOnHit::onStart() { Start(); }

void SwapColorOnHit::offCalls() { callStart = false; }

void SwapColorOnHit::Start() {
    if (callStart) return;
    if (GameObject* extra = boxBoxCollider.get()) {
        GameObject* parent = gameObject().parentObject();
        vx::BoxCollider* a = extra->getComponentInChildren<vx::BoxCollider>(true);
        vx::BoxCollider* b = boxOf(parent ? parent->findChild(nameboxBoxColl) : nullptr);
        if (!a || !b) return;
        world().service<vx::Physics>().ignoreCollision(*a, *b, true);
    }
    SetupScript* s = setup.get();
    if (!s) return;
    int headOrder;
    if (isColorLocal) {
        colorNormal = ColorLocal;
        orderLayerNormal = 1;
        headOrder = 2;
    } else {
        colorNormal = s->colorNormal;
        orderLayerNormal = 0;
        headOrder = 1;
    }
    if (isHead) orderLayerNormal = headOrder;
    colorHit = s->colorHit;
    colorHitA = s->coloHitA;
    for (auto& r : spr)
        if (vx::SpriteRenderer* sr = r.get(); sr && !sr->gameObject().compareTag("BLOCKCOLOR")) {
            sr->color = colorNormal;
            sr->sortingOrder = orderLayerNormal;
        }
    if (!GUIManager::Instance(world())) return;
    modeBoxer = GUIManager::flags(world()).modeBoxer;
    callStart = true;
}

// ---------------------------------------------------------------------------
// Contacts

Vec2 SwapColorOnHit::position2() const { return pos2(gameObject()); }

void SwapColorOnHit::knockBack(Vec2 x, float ratio) {
    const Vec2 away = position2() - x;
    if (MovementScript* m = movement.get()) m->add_force(away);
    add_force(away, ratio);
}

void SwapColorOnHit::onCollisionEnter(const vx::Collision& collision) {
    if (collision.contacts.empty()) return;
    const Vec2 X = collision.contacts[0].point;
    tempSwap = nullptr;
    if (blockdame) return;
    // A part whose set-up stopped early takes no part in contacts.
    if (!movement || !rg2d) return;
    GameObject* other = otherObjectOf(collision);
    if (!other) return;
    const Vec2 P = position2();
    const Vec2 Q = pos2(*other);
    const std::string& otherTag = other->tag();

    // Spikes and bullets.
    if (otherTag == "SPIKES") {
        knockBack(X, ratioAddForceDame);
        if (!shield) {
            changeColorOnHit();
            const int n = gameObject().compareTag("HEAD") ? 2 : 1;
            if (isPlayer) changeHealth(n);
            else changeHealthNotSlow(n);
            playHitEffects(world(), X);
            TypeAttack* kind = other->getComponent<TypeAttack>();
            if (!kind) return;
            if (kind->typeAttack == TYPE_ATTACK::BULLET) other->setActive(false);
            startHitText(X, nameTag, typeAttackName(kind->typeAttack));
            startShield();
            BlockDame_();
            return;
        }
    }

    // A weapon held by the other side.
    if (otherTag == "Weapon_Stick") {
        stickWeapon = other->getComponent<StickWeaponScript>();
        StickWeaponScript* weapon = stickWeapon.get();
        if (!weapon) return;
        if (weapon->used && !weapon->blockdame && weapon->ofPlayer != isPlayer) {
            if (!isHit) {
                playSmoke(world(), X);
            } else if (!shield) {
                changeColorOnHit();
                changeHealth(1);
                startShield();
                TypeAttack* kind = other->getComponent<TypeAttack>();
                if (!kind) return;
                startHitText(X, nameTag, typeAttackName(kind->typeAttack));
                playHitEffects(world(), X);
            }
            knockBack(X, ratioAddForceDame);
            weapon->addFoce_(X - P);
            BlockDame_();
            weapon->resetBlockDame();
            return;
        }
    }

    // A player's fist or foot against an enemy's: both recoil, nobody is hurt.
    if (isPlayer && !isHit && !modeBoxer && !modeBoxer_Fix && otherTag == "EnemyAttack") {
        tempSwap = other->getComponent<SwapColorOnHit>();
        SwapColorOnHit* t = tempSwap.get();
        if (!t) return;
        if (!t->modeBoxer_Fix && t->enabled() && !t->blockdame) {
            t->add_force(Q - X, ratioAddForceHit);
            if (MovementScript* tm = t->movement.get()) tm->add_force(Q - X);
            playSmoke(world(), X);
            knockBack(X, ratioAddForceHit);
            startShield();
            BlockDame_();
            t->BlockDame_();
            return;
        }
    }

    // Struck by an attacking part of the other side.
    if (!tagHit.empty() && otherTag == tagHit) {
        tempSwap = other->getComponent<SwapColorOnHit>();
        SwapColorOnHit* t = tempSwap.get();
        if (!t) return;
        if (isHit && t->enabled() && !t->modeBoxer_Fix && !t->blockdame && !gameObject().compareTag("LEG")) {
            knockBack(X, ratioAddForceDame);
            if (MovementScript* tm = t->movement.get()) tm->add_force(X - P);
            t->add_force(X - P, ratioAddForceDame);
            if (!shield) {
                changeColorOnHit();
                changeHealth(gameObject().compareTag("HEAD") ? 2 : 1);
                playHitEffects(world(), X);
                TypeAttack* kind = other->getComponent<TypeAttack>();
                if (!kind) return;
                startHitText(X, nameTag, typeAttackName(kind->typeAttack));
                startShield();
                BlockDame_();
                t->BlockDame_();
                return;
            }
        }
    }

    // The player's head against another head: both take 2.
    if (isHead && isPlayer && !modeBoxer_Fix && otherTag == "HEAD") {
        tempSwap = other->getComponent<SwapColorOnHit>();
        SwapColorOnHit* t = tempSwap.get();
        if (!t) return;
        if (t->enabled() && !t->blockdame) {
            t->add_force(X - P, ratioAddForceDame);
            if (!t->shield) {
                t->changeColorOnHit();
                t->changeHealth(2);
                t->startShield();
            }
            knockBack(X, ratioAddForceDame);
            if (!shield) {
                changeColorOnHit();
                changeHealth(2);
                startHitText(X, nameTag, "BOUNCE");
                playHitEffects(world(), X);
                startShield();
            }
            BlockDame_();
            t->BlockDame_();
            return;
        }
    }

    // Bodies of two fighters of opposite sides: both pushed apart from their
    // roots; a head touched this way costs 1 ("BUTT").
    if (isHit && !isHead && !modeBoxer_Fix && other->layer() != gameObject().layer()) {
        SwapColorOnHit* t = other->getComponent<SwapColorOnHit>();
        if (t) {
            tempSwap = t;
            if (t->tagName != tagName && t->isHit && !t->modeBoxer_Fix && t->enabled() && !t->blockdame) {
                if (t->isHead && !shield) {
                    changeColorOnHit();
                    changeHealth(1);
                    playHitEffects(world(), X);
                    startHitText(X, nameTag, "BUTT");
                    startShield();
                }
                GameObject* ownRoot = gameObject().parentObject();
                GameObject* otherRoot = t->gameObject().parentObject();
                MovementScript* tm = t->movement.get();
                // Without both roots the case is abandoned for the next one.
                if (ownRoot && otherRoot && tm) {
                    movement->add_force(pos2(*ownRoot) - X);
                    tm->add_force(pos2(*otherRoot) - X);
                    BlockDame_();
                    t->BlockDame_();
                    return;
                }
            }
        }
    }

    // Two fighters of the same side bump: the other one is nudged away (and
    // an enemy turns around).
    if (!death) {
        SwapColorOnHit* t = other->getComponent<SwapColorOnHit>();
        if (!t) return;
        tempSwap = t;
        MovementScript* tm = t->movement.get();
        if (!tm || tm->addForceFixAI) return;
        if (t->gameObject().parentObject() == gameObject().parentObject()) return;
        if (t->isPlayer != isPlayer) return;
        tm->add_force_FixAI(X - P);
    }
}

// ---------------------------------------------------------------------------
// Damage, flash, windows

void SwapColorOnHit::changeHealth(int value) {
    if (SlowMotionScript* s = SlowMotionScript::Instance(world())) s->_SlowOnHit();
    const int m = !isPlayer && BadLogic::of(world()).boosterStengh ? 2 : 1;
    if (HealthScript* h = healthScript.get()) h->changeHealth(m * value);
    if (SoundManager* s = SoundManager::Instance(world())) s->playClipDame();
    if (isPlayer && isVibration) world().service<vx::Device>().vibrate();
}

void SwapColorOnHit::changeHealthNotSlow(int value) {
    if (HealthScript* h = healthScript.get()) h->changeHealth(value);
}

void SwapColorOnHit::changeColorOnHit() { startTask(flash()); }

vx::Task SwapColorOnHit::flash() {
    auto paint = [this](vx::Color c, const int* order) {
        for (auto& r : spr)
            if (vx::SpriteRenderer* sr = r.get(); sr && !sr->gameObject().compareTag("BLOCKCOLOR")) {
                sr->color = c;
                if (order) sr->sortingOrder = *order;
            }
    };
    const int raised = orderLayerNormal + 1;
    paint(colorHit, &raised);
    co_await vx::waitRealSeconds(timedelay / 1.5);
    paint(colorHitA, nullptr);
    co_await vx::waitRealSeconds(timedelay);
    paint(colorNormal, &orderLayerNormal);
}

void SwapColorOnHit::startShield() {
    shield = true;
    startTask(shieldUntilEndOfFrame());
}

vx::Task SwapColorOnHit::shieldUntilEndOfFrame() {
    co_await vx::endOfFrame();
    shield = false;
}

void SwapColorOnHit::BlockDame_() {
    if (blockdame) return;
    blockdame = true;
    startTask(releaseBlock());
}

vx::Task SwapColorOnHit::releaseBlock() {
    co_await vx::waitRealSeconds(0.25);
    if (!blockdame_death) blockdame = false;
}

void SwapColorOnHit::BlockDame_Death() {
    blockdame_death = true;
    blockdame = true;
}

void SwapColorOnHit::revivePlayer() {
    blockdame = false;
    death = false;
    blockdame_death = false;
    shield = false;
}

void SwapColorOnHit::startHitText(Vec2 at, const std::string& part, const std::string& attack) {
    startTask(hitText(at, part + " " + attack));
}

vx::Task SwapColorOnHit::hitText(Vec2 at, std::string text) {
    co_await vx::endOfFrame();
    GameObject* root = gameObject().parentObject();
    const vx::Color color = root && root->compareTag("Enemy") ? vx::Color{1, 0, 0, 1} : vx::Color{0, 1, 0, 1};
    if (SkillTextManager* t = SkillTextManager::Instance(world())) t->playEffect(at, text, color);
}

// ---------------------------------------------------------------------------
// Pushes

void SwapColorOnHit::add_force(Vec2 direction, float ratio) {
    if (delayAddForce) return;
    const Vec2 d = direction.normalized();
    if (vx::RigidBody* rb = rg2d.get()) rb->addForce(d * BadLogic::of(world()).ranger * power * ratio, vx::ForceMode::Force);
    if (isLeg)
        if (SwapColorOnHit* coupled = LegLess.get()) coupled->add_forceFix_Leg(d, isHand ? ratio : -ratio);
    delayAddForce = true;
    startTask(releaseAddForce());
}

vx::Task SwapColorOnHit::releaseAddForce() {
    co_await vx::waitRealSeconds(0.1);
    delayAddForce = false;
}

void SwapColorOnHit::add_froce_fixStay(Vec2 direction, float ratio) {
    if (vx::RigidBody* rb = rg2d.get())
        rb->addForce(direction.normalized() * BadLogic::of(world()).ranger * power * ratio, vx::ForceMode::Force);
}

void SwapColorOnHit::add_forceFix_Leg(Vec2 direction, float ratio) {
    vx::RigidBody* rb = rg2d.get();
    if (!rb) return;
    // Hittable parts have no force point of their own: the share then acts
    // at the part's centre of mass.
    const Vec2 at = trans_pointAT ? pos2(*trans_pointAT) : rb->worldCenterOfMass();
    rb->addForceAtPosition(direction * BadLogic::of(world()).ranger * ratio * power * 0.3f, at, vx::ForceMode::Force);
}

void SwapColorOnHit::add_froceOnDeath() {
    death = true;
    if (PickUpWeapon* p = gameObject().getComponent<PickUpWeapon>(); p && p->picked) p->_freeWeapon();
    if (GameObject* trigger = goTrigger.get()) trigger->setActive(false);
    GameObject* root = gameObject().parentObject();
    vx::RigidBody* rb = rg2d.get();
    if (!root || !rb) return;
    Vec2 d = position2() - pos2(*root);
    if (isBody) {
        d = d.normalized();
        d.x = -d.x;
    }
    if (isLeg) d = directionLate;
    rb->addForce(d.normalized() * power * 2, vx::ForceMode::Force);
}

void SwapColorOnHit::Destroythisgo(float time) { world().destroy(&gameObject(), time); }

// ---------------------------------------------------------------------------
// Automatic attacks

void SwapColorOnHit::onTriggerEnter(vx::Collider& other) { checkAutoAttack(other); }

void SwapColorOnHit::onTriggerStay(vx::Collider& other) {
    checkAutoAttack(other);
    checkWeaponLeg(other);
}

void SwapColorOnHit::checkAutoAttack(vx::Collider& other) {
    if (!autoAttack || isHit || blockdame || attacked) return;
    GameObject& zone = other.gameObject();
    if (!zone.compareTag(tagTriggerCheckAttack)) return;
    SwapColorOnHit* target = zone.getComponentInParent<SwapColorOnHit>();
    if (!target || !GUIManager::Instance(world())) return;
    if (!GUIManager::flags(world()).modeBoxer) {
        if (target->blockdame) return;
    } else {
        if (!target->isHit || target->blockdame) return;
        GameObject* zoneParent = zone.parentObject();
        vx::log::info((zoneParent ? zoneParent->name() : std::string()) + zone.name() + " @attack by @" +
                      gameObject().name());
    }
    attacked = true;
    addForce_Attack(pos2(zone) - position2());
}

void SwapColorOnHit::addForce_Attack(Vec2 direction) {
    if (delayAddForce) return;
    if (ratioAttack != 100) {
        const float r = world().random().range(1.0f, 100.0f);
        if (r >= ratioAttack) return;
    }
    vx::RigidBody* rb = rg2d.get();
    GameObject* point = trans_pointAT.get();
    if (!rb || !point) return;
    // Not normalised: the farther the target, the stronger the swing.
    rb->addForceAtPosition(direction * power * ratioPowerAttack, pos2(*point), vx::ForceMode::Force);
    startTask(releaseAttacked());
}

vx::Task SwapColorOnHit::releaseAttacked() {
    co_await vx::waitRealSeconds(1);
    attacked = false;
}

void SwapColorOnHit::checkWeaponLeg(vx::Collider& other) {
    if (bolbox || !fixWeapon) return;
    PickUpWeapon* p = pickUp.get();
    if (!p || !p->picked) return;
    if (tagHit.empty() || !other.gameObject().compareTag(tagHit)) return;
    if (blockAddforceFixLeg) return;
    if (MovementScript* m = movement.get()) m->add_force(position2() - pos2(other.gameObject()));
    blockAddforceFixLeg = true;
    startTask(releaseWeaponLeg());
}

vx::Task SwapColorOnHit::releaseWeaponLeg() {
    co_await vx::waitRealSeconds(0.5);
    blockAddforceFixLeg = false;
}

VX_COMPONENT(SwapColorOnHit) {
    t.field("nameTag", &SwapColorOnHit::nameTag);
    t.field("nameTagAttack", &SwapColorOnHit::nameTagAttack);
    t.field("isLeg", &SwapColorOnHit::isLeg);
    t.field("modeBoxer_Fix", &SwapColorOnHit::modeBoxer_Fix);
    t.field("LegLess", &SwapColorOnHit::LegLess);
    t.field("goTrigger", &SwapColorOnHit::goTrigger);
    t.field("directionLate", &SwapColorOnHit::directionLate);
    t.field("isColorLocal", &SwapColorOnHit::isColorLocal);
    t.field("ColorLocal", &SwapColorOnHit::ColorLocal);
}
