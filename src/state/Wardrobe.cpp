/*
 * Holds the fixed table of wearable items and works out, from the preference store and the game
 * progress, which of them a player can buy, owns and wears. Items are handed out as pointers or
 * references into that one constant table, so callers can keep them without copying. Buying and
 * wearing look an id up, test ownership, then write and save; reading what is worn tests ownership
 * again. A play item's ownership is computed from progress at each query, not stored. The spark
 * colours of the two sides are kept per world, outside the store.
 */
#include "state/Wardrobe.h"

#include <array>

#include "platform/core/world.h"
#include "platform/prefs/prefs.h"
#include "state/CurrencyManager.h"
#include "state/RAMMode.h"
#include "state/SelectModeManager.h"
#include "state/StoredValues.h"
#include "state/keys.h"

namespace wardrobe {

namespace {

// Takes 0xRRGGBB and scales each byte to 0..1; alpha comes separately. 0x2f6fe0 gives 47/255,
// 111/255 and 224/255, about 0.18, 0.44 and 0.88.
constexpr vx::Color hex(unsigned rgb, float a = 1) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f, a};
}

constexpr vx::Color kNone = vx::Color::clear();

// --- Head wear ---------------------------------------------------------------
// Sizes in head units (the head is 1 across). Orders above the outline ring.

constexpr vx::Color kCapBlue = hex(0x2f6fe0), kBrim = hex(0x1d3f8a);
// The brim is centred at x 0.42 and 0.7 wide, so before its small turn it runs from 0.07 to 0.77,
// past the head's edge at 0.5: head wear is drawn for a head facing +x.
constexpr Piece kCap[] = {
    {"shape:roundbox?w=1.08&h=0.5&r=0.25", 0, 0.3f, 1.08f, 0.5f, 0, kCapBlue, 1},
    {"shape:roundbox?w=0.7&h=0.14&r=0.07", 0.42f, 0.14f, 0.7f, 0.14f, -6, kBrim, 2},
    {"shape:circle", 0, 0.56f, 0.14f, 0.14f, 0, kBrim, 2},
};
constexpr vx::Color kBandRed = hex(0xe23a4c), kBandDark = hex(0x9c1f30);
// The two knot triangles sit beyond the band's left end (x -0.55) with order 0, so the band at
// order 1 covers where they join.
constexpr Piece kBandana[] = {
    {"shape:roundbox?w=1.1&h=0.24&r=0.1", 0, 0.22f, 1.1f, 0.24f, 0, kBandRed, 1},
    {"shape:triangle", -0.62f, 0.14f, 0.22f, 0.36f, 70, kBandDark, 0},
    {"shape:triangle", -0.64f, 0.3f, 0.2f, 0.3f, 110, kBandDark, 0},
    {"shape:circle", 0.18f, 0.22f, 0.09f, 0.09f, 0, hex(0xffffff), 2},
    {"shape:circle", -0.18f, 0.22f, 0.09f, 0.09f, 0, hex(0xffffff), 2},
};
constexpr vx::Color kSteel = hex(0x9aa6b8), kSteelDark = hex(0x4c5668);
// The last piece spans y 0.53 to 0.87 at order 0, behind the dome whose top is at 0.67, so just
// its upper part shows.
constexpr Piece kHelmet[] = {
    {"shape:circle", 0, 0.14f, 1.2f, 1.06f, 0, kSteel, 1},
    {"shape:roundbox?w=1.16&h=0.26&r=0.1", 0.06f, -0.08f, 1.16f, 0.26f, 0, kSteelDark, 2},
    {"shape:roundbox?w=0.6&h=0.08&r=0.04", 0.14f, -0.08f, 0.6f, 0.08f, 0, hex(0x9ff0ff), 3},
    {"shape:roundbox?w=0.12&h=0.34&r=0.06", 0, 0.7f, 0.12f, 0.34f, 0, kSteelDark, 0},
};
constexpr vx::Color kGold = hex(0xffcf3a), kGoldDark = hex(0xc58a12);
// The spikes start at about y 0.62, below the band's top edge at 0.68, and have a lower order, so
// the band hides their bases.
constexpr Piece kCrown[] = {
    {"shape:roundbox?w=0.86&h=0.24&r=0.05", 0, 0.56f, 0.86f, 0.24f, 0, kGold, 2},
    {"shape:triangle", -0.3f, 0.8f, 0.26f, 0.36f, 0, kGold, 1},
    {"shape:triangle", 0, 0.86f, 0.28f, 0.46f, 0, kGold, 1},
    {"shape:triangle", 0.3f, 0.8f, 0.26f, 0.36f, 0, kGold, 1},
    {"shape:circle", 0, 0.56f, 0.14f, 0.14f, 0, hex(0x3a8dff), 3},
    {"shape:roundbox?w=0.86&h=0.05&r=0.02", 0, 0.46f, 0.86f, 0.05f, 0, kGoldDark, 3},
};
constexpr vx::Color kIvory = hex(0xf1e6c8), kIvoryDark = hex(0xb9a67a);
// The right side mirrors the left by negating both x and rot; change the two together.
constexpr Piece kHorns[] = {
    {"shape:triangle", -0.38f, 0.62f, 0.26f, 0.56f, 28, kIvory, 1},
    {"shape:triangle", 0.38f, 0.62f, 0.26f, 0.56f, -28, kIvory, 1},
    {"shape:roundbox?w=0.24&h=0.08&r=0.04", -0.3f, 0.44f, 0.24f, 0.08f, 28, kIvoryDark, 2},
    {"shape:roundbox?w=0.24&h=0.08&r=0.04", 0.3f, 0.44f, 0.24f, 0.08f, -28, kIvoryDark, 2},
};
constexpr vx::Color kHatBlack = hex(0x15161c);
constexpr Piece kTopHat[] = {
    {"shape:roundbox?w=1.06&h=0.12&r=0.06", 0, 0.5f, 1.06f, 0.12f, 0, kHatBlack, 2},
    {"shape:rect", 0, 0.86f, 0.64f, 0.66f, 0, kHatBlack, 1},
    {"shape:rect", 0, 0.64f, 0.64f, 0.12f, 0, hex(0x8a4dff), 3},
};
// The lower edge of the bright ring is at y 0.75, clear of the head's top at 0.5. The wider,
// fainter ring lies under it as a glow.
constexpr Piece kHalo[] = {
    {"shape:ring?t=0.4", 0, 0.9f, 0.96f, 0.3f, 0, hex(0xfff3a0), 1},
    {"shape:ring?t=0.2", 0, 0.9f, 1.06f, 0.38f, 0, hex(0xfff8d0, 0.45f), 0},
};
constexpr vx::Color kMaskBlack = hex(0x101218);
// Both eye slits lie right of centre, which keeps the face turned to +x like the cap's brim.
constexpr Piece kMask[] = {
    {"shape:roundbox?w=1.08&h=0.34&r=0.12", 0, 0.04f, 1.08f, 0.34f, 0, kMaskBlack, 1},
    {"shape:roundbox?w=0.22&h=0.08&r=0.04", 0.08f, 0.06f, 0.22f, 0.08f, 0, hex(0xffffff), 2},
    {"shape:roundbox?w=0.22&h=0.08&r=0.04", 0.36f, 0.06f, 0.18f, 0.08f, 0, hex(0xffffff), 2},
    {"shape:triangle", -0.62f, 0.0f, 0.2f, 0.4f, 80, kMaskBlack, 0},
};
constexpr vx::Color kCrest = hex(0xb84dff), kCrestDark = hex(0x7a22c8);
constexpr Piece kMohawk[] = {
    {"shape:triangle", -0.3f, 0.58f, 0.2f, 0.34f, 24, kCrestDark, 1},
    {"shape:triangle", -0.12f, 0.66f, 0.22f, 0.42f, 10, kCrest, 1},
    {"shape:triangle", 0.08f, 0.68f, 0.22f, 0.44f, -4, kCrest, 1},
    {"shape:triangle", 0.26f, 0.6f, 0.2f, 0.36f, -20, kCrestDark, 1},
};
constexpr vx::Color kVikingSteel = hex(0x8a93a3);
constexpr Piece kViking[] = {
    {"shape:circle", 0, 0.22f, 1.12f, 0.86f, 0, kVikingSteel, 1},
    {"shape:roundbox?w=1.14&h=0.14&r=0.06", 0, 0.02f, 1.14f, 0.14f, 0, hex(0x5a4630), 2},
    {"shape:triangle", -0.6f, 0.56f, 0.24f, 0.5f, 40, kIvory, 0},
    {"shape:triangle", 0.6f, 0.56f, 0.24f, 0.5f, -40, kIvory, 0},
};

// --- The catalogue -----------------------------------------------------------

constexpr Item colour(std::string_view id, std::string_view title, int price, unsigned body, unsigned accent,
                      Unlock unlock = Unlock::Coins) {
    return {id, Slot::Colour, title, price, unlock, 0, hex(body), hex(accent), {}};
}
constexpr Item hat(std::string_view id, std::string_view title, int price, std::span<const Piece> pieces,
                   Unlock unlock = Unlock::Coins) {
    return {id, Slot::Hat, title, price, unlock, 0, kNone, kNone, pieces};
}
// The spark colour goes into `accent`. This is the one maker that takes a goal, since EndlessBest
// needs a score to compare with; the others store 0.
constexpr Item spark(std::string_view id, std::string_view title, int price, vx::Color c,
                     Unlock unlock = Unlock::Coins, int goal = 0) {
    return {id, Slot::Spark, title, price, unlock, goal, kNone, c, {}};
}

// Body colours keep clear of the enemies' warm heads (reds, oranges,
// ambers): the player never looks like one of them.
const std::array kItems = {
    colour("COLOUR_BLUE", "BLUE", 0, 0x141c30, 0x3a8dff),
    colour("COLOUR_GREEN", "GREEN", 0, 0x0f2a1a, 0x2fd27a),
    colour("COLOUR_SKY", "SKY", 100, 0x10263a, 0x5fd0ff),
    colour("COLOUR_STEEL", "STEEL", 120, 0x1a2030, 0x8aa0c0),
    colour("COLOUR_TEAL", "TEAL", 150, 0x0e2a2a, 0x22c7b8),
    colour("COLOUR_MINT", "MINT", 150, 0x12301f, 0x7dffb0),
    colour("COLOUR_NAVY", "NAVY", 180, 0x0c1230, 0x3f5cf0),
    colour("COLOUR_LIME", "LIME", 200, 0x1a2e0c, 0x8cf03c),
    colour("COLOUR_VIOLET", "VIOLET", 200, 0x1d1433, 0x9a6bff),
    colour("COLOUR_PURPLE", "PURPLE", 250, 0x26103a, 0xc04dff),
    colour("COLOUR_PINK", "PINK", 250, 0x33102c, 0xff7af0),
    colour("COLOUR_WHITE", "WHITE", 300, 0x2a2e3a, 0xf2f5ff),
    colour("COLOUR_ICE", "ICE", 0, 0x1c2a36, 0xbfe9ff, Unlock::FinishClassic),
    hat("HAT_NONE", "NONE", 0, {}),
    hat("HAT_CAP", "CAP", 150, kCap),
    hat("HAT_BANDANA", "BANDANA", 150, kBandana),
    hat("HAT_HELMET", "HELMET", 250, kHelmet),
    hat("HAT_HORNS", "HORNS", 300, kHorns),
    hat("HAT_MASK", "MASK", 300, kMask),
    hat("HAT_MOHAWK", "MOHAWK", 350, kMohawk),
    hat("HAT_TOPHAT", "TOP HAT", 400, kTopHat),
    hat("HAT_VIKING", "VIKING", 450, kViking),
    hat("HAT_HALO", "HALO", 0, kHalo, Unlock::FinishClassic),
    hat("HAT_CROWN", "CROWN", 0, kCrown, Unlock::ThreeStarsClassic),
    spark("SPARK_FIRE", "FIRE", 0, kNone),
    spark("SPARK_CYAN", "CYAN", 80, hex(0x3cf0ff)),
    spark("SPARK_GREEN", "GREEN", 80, hex(0x4cff7a)),
    spark("SPARK_BLUE", "BLUE", 100, hex(0x4a86ff)),
    spark("SPARK_VIOLET", "VIOLET", 120, hex(0xb060ff)),
    spark("SPARK_PINK", "PINK", 120, hex(0xff5ad0)),
    spark("SPARK_WHITE", "WHITE", 150, hex(0xffffff)),
    spark("SPARK_GOLD", "GOLD", 0, hex(0xffd84a), Unlock::EndlessBest, 10),
};

// Indexed by the Slot value, so the order must follow the enum. The words become part of saved
// keys: renaming one would orphan the choices already stored.
constexpr std::string_view kSlotKey[kSlots] = {"COLOUR", "HAT", "SPARK"};

vx::Prefs& store(vx::World& world) { return world.service<vx::PrefsService>().store(); }

// Classic's level count as the catalogue gives it (its last level finishes
// the mode); 0 when no catalogue can be had.
int classicLevels(vx::World& world) {
    auto count = [&]() {
        for (const MODEINFO& m : RAMMode::of(world).MODEINFOS)
            if (m.keyMode == keys::mode::Classic) return m.maxLevel;
        return 0;
    };
    // A count of 0 also arises when the catalogue is not loaded yet, so it is requested just then
    // and counted a second time.
    if (const int n = count()) return n;
    SelectModeManager::ensureCatalogue(world);
    return count();
}

// True when each Classic level holds between `minStars` and 3 stars; one level short of that ends
// the search.
bool classicWonFrom(vx::World& world, int minStars) {
    const int levels = classicLevels(world);
    // Without this test an unknown level count would skip the loop and report the whole mode as
    // won.
    if (levels < 1) return false;
    for (int n = 1; n <= levels; ++n) {
        const int s = stored::levelState(world, keys::pref::level(keys::mode::Classic, n));
        // The upper bound matters because Unlocked is stored as 4: a level open but never won
        // would otherwise pass a three-star test.
        if (s < minStars || s > 3) return false;
    }
    return true;
}

// Both sides start at alpha 0, so hits keep the effects' own colours until a fighter registers
// one.
struct Sparks {
    vx::Color onPlayers = kNone;
    vx::Color onEnemies = kNone;
};

}  // namespace

std::span<const Item> items() { return kItems; }

// The pointers lead into the table, not into the returned vector, and remain usable after it is
// gone.
std::vector<const Item*> row(Slot slot) {
    std::vector<const Item*> out;
    for (const Item& i : kItems)
        if (i.slot == slot) out.push_back(&i);
    return out;
}

// Exact match over all slots, null when nothing matches; callers with ids from outside or from the
// store must test for it.
const Item* find(std::string_view id) {
    for (const Item& i : kItems)
        if (i.id == id) return &i;
    return nullptr;
}

// The results of `find` are dereferenced untested, so these four ids must stay in the table. Any
// player number other than 2 gets the first player's colour.
const Item& defaultItem(Slot slot, int player) {
    switch (slot) {
    case Slot::Colour: return *find(player == 2 ? "COLOUR_GREEN" : "COLOUR_BLUE");
    case Slot::Hat: return *find("HAT_NONE");
    case Slot::Spark: break;
    }
    return *find("SPARK_FIRE");
}

// Both tests are needed: play items also carry price 0, so the price alone would give away the
// crown.
bool isFree(const Item& item) { return item.unlock == Unlock::Coins && item.price == 0; }

std::string unlockText(const Item& item) {
    switch (item.unlock) {
    case Unlock::Coins: return "";
    case Unlock::FinishClassic: return "FINISH CLASSIC";
    case Unlock::ThreeStarsClassic: return "3 STARS IN CLASSIC";
    case Unlock::EndlessBest: return "ENDLESS BEST " + std::to_string(item.goal);
    }
    return "";
}

std::string ownedKey(std::string_view id) { return "WARDROBE_OWNED_" + std::string(id); }

// Player numbers other than 2 share player 1's keys. Player 2 with Slot::Hat gives
// "WARDROBE_P2_HAT".
std::string wornKey(int player, Slot slot) {
    return "WARDROBE_P" + std::to_string(player == 2 ? 2 : 1) + "_" + std::string(kSlotKey[int(slot)]);
}

bool playUnlocked(vx::World& world, const Item& item) {
    switch (item.unlock) {
    case Unlock::Coins: return false;
    case Unlock::FinishClassic:
        // The mode's last level won (with any number of stars).
        {
            const int levels = classicLevels(world);
            // With no known level count the state is taken as 0, which fails the range test below.
            const int s = levels < 1 ? 0 : stored::levelState(world, keys::pref::level(keys::mode::Classic, levels));
            // 4 means open but not won, hence the upper bound.
            return s >= 1 && s <= 3;
        }
    case Unlock::ThreeStarsClassic: return classicWonFrom(world, 3);
    case Unlock::EndlessBest:
        // The goal itself is enough: with goal 10, a best of 10 unlocks and 9 does not.
        return stored::count(world, keys::pref::EndlessBest, store(world).getInt(keys::pref::EndlessBest)) >= item.goal;
    }
    return false;
}

// The purchase flag is consulted just for priced coin items, so a flag stored for a play item has
// no effect.
bool owned(vx::World& world, const Item& item) {
    if (isFree(item)) return true;
    if (item.unlock != Unlock::Coins) return playUnlocked(world, item);
    return store(world).getInt(ownedKey(item.id)) == 1;
}

// Ownership is tested before the kind of unlock, so an earned play item reports AlreadyOwned and
// an unearned one NotForSale. All refusals come before the first write.
BuyResult buy(vx::World& world, std::string_view id) {
    const Item* item = find(id);
    if (!item) return BuyResult::Unknown;
    if (owned(world, *item)) return BuyResult::AlreadyOwned;
    if (item->unlock != Unlock::Coins) return BuyResult::NotForSale;
    // A balance equal to the price is enough: 150 coins buy the cap.
    if (CurrencyManager::coins(world) < item->price) return BuyResult::NotEnoughCoins;
    CurrencyManager::ConsumeCoins(world, item->price);
    vx::Prefs& s = store(world);
    s.setInt(ownedKey(item->id), 1);
    s.save();
    return BuyResult::Bought;
}

bool wear(vx::World& world, int player, std::string_view id) {
    const Item* item = find(id);
    if (!item || !owned(world, *item)) return false;
    vx::Prefs& s = store(world);
    // The slot comes from the item itself, so an id cannot be stored under another slot's key.
    s.setString(wornKey(player, item->slot), item->id);
    s.save();
    return true;
}

// Null for a slot that has not been set, as in a default-made Look.
const Item* Look::of(Slot slot) const {
    switch (slot) {
    case Slot::Colour: return colour;
    case Slot::Hat: return hat;
    case Slot::Spark: break;
    }
    return spark;
}

// Keeps the item's address, so pass a catalogue item and not a temporary copy.
void Look::set(const Item& item) {
    switch (item.slot) {
    case Slot::Colour: colour = &item; break;
    case Slot::Hat: hat = &item; break;
    case Slot::Spark: spark = &item; break;
    }
}

// The stored id is left alone when the default is returned, so an item whose unlock is earned
// again is worn again without a new choice.
const Item& worn(vx::World& world, int player, Slot slot) {
    const std::string id = store(world).getString(wornKey(player, slot));
    const Item* item = find(id);
    // A stored id of another slot, an item no longer owned (a play unlock
    // lost with a reset progress) or none at all: the default.
    if (!item || item->slot != slot || !owned(world, *item)) return defaultItem(slot, player);
    return *item;
}

// Relies on the Slot values running from 0 to kSlots - 1. Since `worn` returns an item in all
// cases, the three pointers are set on return.
Look look(vx::World& world, int player) {
    Look l;
    for (int s = 0; s < kSlots; ++s) l.set(worn(world, player, Slot(s)));
    return l;
}

// Returns a reference into the world's state, so the same call serves to register a colour and to
// read it.
vx::Color& sparkOn(vx::World& world, bool playerSide) {
    Sparks& s = world.state<Sparks>();
    return playerSide ? s.onPlayers : s.onEnemies;
}

}  // namespace wardrobe
