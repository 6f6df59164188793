/*
 * Keeps a coin and a star count per world, each a cached number backed by a preference. Reads fill
 * the cache on demand. Every change made here ends in write(), which updates cache and preference
 * before calling that counter's own subscribers. Only PayCoins also saves the store.
 */
#include "state/CurrencyManager.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/prefs.h"
#include "state/keys.h"
#include "state/StoredValues.h"

// Both counters lie in 0..stored::kMaxCount (state/StoredValues.h): a stored
// value outside is read as the nearest bound, and additions saturate.
namespace {

vx::Prefs& store(vx::World& world) { return world.service<vx::PrefsService>().store(); }

int read(vx::World& world, int& cache, std::string_view key) {
    // A negative cache means not loaded yet; a real count is never negative, so 0 stays cached.
    if (cache < 0) cache = stored::count(world, key, store(world).getInt(key, 0));
    return cache;
}

void write(vx::World& world, int& cache, std::string_view key, const Notifications& subscribers, int value) {
    value = stored::count(world, key, value);
    cache = value;
    store(world).setInt(key, value);
    // Called last, so a subscriber that reads the counter gets the new value. An unchanged value
    // notifies too.
    subscribers();
}

}  // namespace

CurrencyManager::Counters& CurrencyManager::of(vx::World& world) { return world.state<Counters>(); }

int CurrencyManager::coins(vx::World& world) { return read(world, of(world)._coins, keys::pref::Currency); }

void CurrencyManager::setCoins(vx::World& world, int value) {
    Counters& c = of(world);
    write(world, c._coins, keys::pref::Currency, c.onUpdate, value);
}

void CurrencyManager::AddCoins(vx::World& world, int amount) { setCoins(world, stored::addCounts(coins(world), amount)); }

void CurrencyManager::PayCoins(vx::World& world, int amount) {
    AddCoins(world, amount);
    store(world).save();
}

void CurrencyManager::ConsumeCoins(vx::World& world, int amount) {
    // A negative amount counts as 0, so consuming never adds: with 30 coins, -5 leaves 30 and 50
    // leaves 0. Taking the maximum before negating also keeps the lowest int from overflowing.
    setCoins(world, stored::addCounts(coins(world), -std::max(amount, 0)));
}

int CurrencyManager::stars(vx::World& world) { return read(world, of(world)._stars, keys::pref::Stars); }

void CurrencyManager::setStars(vx::World& world, int value) {
    Counters& c = of(world);
    write(world, c._stars, keys::pref::Stars, c.onUpdateStar, value);
}

void CurrencyManager::AddStars(vx::World& world, int amount) { setStars(world, stored::addCounts(stars(world), amount)); }

void CurrencyManager::ConsumeStars(vx::World& world, int amount) {
    setStars(world, stored::addCounts(stars(world), -std::max(amount, 0)));
}

VX_COMPONENT(CurrencyManager) {}
