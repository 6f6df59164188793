/*
 * Binds the fighter's tuning fields to string keys spelled exactly like the members, coloHitA
 * included, so renaming a member need not change its key.
 */
#include "fighter/SetupScript.h"

#include "platform/data/registry.h"

VX_COMPONENT(SetupScript) {
    t.field("colorNormal", &SetupScript::colorNormal);
    t.field("colorHit", &SetupScript::colorHit);
    t.field("coloHitA", &SetupScript::coloHitA);
    t.field("nameLayer_body", &SetupScript::nameLayer_body);
    t.field("timedelay", &SetupScript::timedelay);
    t.field("fix_nameOfLayer", &SetupScript::fix_nameOfLayer);
    t.field("autoAttack", &SetupScript::autoAttack);
    t.field("ratioAttack", &SetupScript::ratioAttack);
}
