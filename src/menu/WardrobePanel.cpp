/*
 * Builds the wardrobe's item buttons once from the catalogue; after that it only switches their
 * locks and frames on and off and moves a cursor over them. Taps reach choose directly, keys and
 * pads through moveCursor and chooseCursor, and choose then wears the item, tries it on or offers
 * it for sale. What is owned and worn is read from the wardrobe functions each time, while the
 * panel itself holds the player, the cursor and the tried-on look. Code that changes any of these
 * calls refresh afterwards, since nothing else brings the buttons and the info line up to date.
 */
#include "menu/WardrobePanel.h"

#include <algorithm>
#include <cmath>

#include "fighter/Outfit.h"
#include "menu/Click.h"
#include "menu/Confirmation.h"
#include "menu/WardrobePreview.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/widgets.h"
#include "state/CurrencyManager.h"
#include "state/ScreenState.h"
#include "state/ShowCoins.h"

using vx::Color;
using vx::GameObject;
using vx::Vec2;

namespace {

// One filled shape serves as cursor, equipped frame, card and lock shade; only the sizes differ.
// With itemSize 70 they are 82, 76, 66 and 66 units across, so 5 units of the equipped green show
// around the card and the cursor reaches 3 units further.
constexpr const char* kCard = "shape:roundbox?w=1&h=1&r=0.2";
constexpr Color kCardColour{0.149f, 0.188f, 0.290f, 1};       // #26304a
constexpr Color kEquippedColour{0.184f, 0.682f, 0.369f, 1};   // the menu's primary green
constexpr Color kCursorColour{1, 1, 1, 0.9f};
// Partly transparent, so the item's icon stays visible under the lock.
constexpr Color kLockColour{0.05f, 0.07f, 0.125f, 0.62f};
constexpr Color kCoinColour{1, 0.788f, 0.235f, 1};
constexpr Color kHeadColour{0.43f, 0.48f, 0.58f, 1};
constexpr Color kFireColour{1, 0.69f, 0.13f, 1};
// Head units to icon units: the icon's head is this many layout units across.
constexpr float kIconHead = 30;

// Positions are offsets from the parent's centre, because the anchors sit at its middle. The
// parent must not be null: its layer is copied to the new object.
GameObject* element(vx::World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* o = w.createObject(name, parent);
    o->setLayer(parent->layer());
    auto* rt = o->addComponent<vx::RectTransform>();
    rt->setAnchorsAndSize({0.5f, 0.5f}, size);
    rt->setAnchoredPosition(pos);
    return o;
}

// Raycasts are off unless asked for, so that the decorations laid over a button do not take its
// clicks.
vx::Image* paint(GameObject* o, Color c, const std::string& sprite, bool raycast = false) {
    auto* i = o->addComponent<vx::Image>();
    i->color = c;
    if (!sprite.empty()) i->setSprite(sprite);
    i->raycastTarget = raycast;
    return i;
}

// Like paint, it leaves raycasts off, so a label on a button lets the click through.
vx::Text* write(GameObject* o, const std::string& value, int size, Color c = Color::white()) {
    auto* t = o->addComponent<vx::Text>();
    t->text = value;
    t->fontSize = size;
    t->color = c;
    t->outlineWidth = 2;
    t->wrap = true;
    t->raycastTarget = false;
    return t;
}

std::string shapeFor(const wardrobe::Piece& p) {
    std::string s = p.shape;
    return s;
}

// The item's picture on its card.
void drawIcon(vx::World& w, GameObject* icon, const wardrobe::Item& item) {
    // Each case adds its parts from back to front, as later children draw over earlier ones.
    switch (item.slot) {
    case wardrobe::Slot::Colour:
        // A small figure: the head in the accent over a body in the tint,
        // on a light disc so that the dark tints show.
        paint(element(w, "Disc", icon, {0, 0}, {58, 58}), {1, 1, 1, 0.14f}, "shape:circle");
        paint(element(w, "Body", icon, {0, -13}, {16, 26}), item.body, "shape:capsule");
        paint(element(w, "Stripe", icon, {0, -11}, {5, 16}), item.accent, "shape:capsule");
        paint(element(w, "Head", icon, {0, 11}, {24, 24}), item.accent, "shape:circle");
        break;
    case wardrobe::Slot::Hat: {
        // The head sits 8 units below the icon's centre to leave room for the head wear above it.
        const float y0 = -8;
        paint(element(w, "Head", icon, {0, y0}, {kIconHead, kIconHead}), kHeadColour, "shape:circle");
        int n = 0;
        for (const wardrobe::Piece& p : item.pieces) {
            // Pieces are given in head units measured from the head's centre. A piece at y 0.5
            // with w 1 lands at -8 + 0.5 * 30 = 7 and is 30 units wide.
            GameObject* piece = element(w, "Piece" + std::to_string(n++), icon, {p.x * kIconHead, y0 + p.y * kIconHead},
                                        {p.w * kIconHead, p.h * kIconHead});
            piece->transform().setLocalRotation(p.rot);
            paint(piece, p.colour, shapeFor(p));
        }
        // An item without pieces stands for a bare head, so the card says so in words.
        if (item.pieces.empty()) write(element(w, "None", icon, {0, 20}, {64, 22}), "NONE", 14, {0.8f, 0.85f, 0.92f, 1});
        break;
    }
    case wardrobe::Slot::Spark: {
        // An accent with alpha 0 means that the item brings no colour of its own; the icon then
        // uses the fire colour.
        const Color c = item.accent.a > 0 ? item.accent : kFireColour;
        for (int i = 0; i < 8; ++i) {
            // Sine for x and cosine for y make the angle start at the top and run clockwise, hence
            // the negative rotation below. Ray 2 has a = 90, so it sits at (17, 0) and is turned
            // by -90 to point outward.
            const float a = float(i) * 45.0f;
            const float r = 17;
            GameObject* ray = element(w, "Ray" + std::to_string(i), icon,
                                      {r * std::sin(a * 3.14159265f / 180), r * std::cos(a * 3.14159265f / 180)},
                                      {9, 20});
            ray->transform().setLocalRotation(-a);
            paint(ray, i % 2 ? Color{c.r, c.g, c.b, 0.7f} : c, "shape:triangle");
        }
        paint(element(w, "Core", icon, {0, 0}, {20, 20}), {1, 1, 1, 0.95f}, "shape:circle");
        break;
    }
    }
}


// The play condition in two short lines for the item's lock.
std::string lockText(const wardrobe::Item& item) {
    switch (item.unlock) {
    // Coin items get no text here, because build draws their price and a padlock instead.
    case wardrobe::Unlock::Coins: break;
    case wardrobe::Unlock::FinishClassic: return "FINISH\nCLASSIC";
    case wardrobe::Unlock::ThreeStarsClassic: return "3 STARS\nCLASSIC";
    case wardrobe::Unlock::EndlessBest: return "ENDLESS\nBEST " + std::to_string(item.goal);
    }
    return "";
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

void WardrobePanel::build() {
    vx::World& w = world();
    // Every slot gets its list even when its container is missing; that list then stays empty, and
    // a row index can still be used as a slot number.
    entries_.assign(wardrobe::kSlots, {});
    cursors_.clear();
    // The index picks the container and, cast to Slot, the catalogue row, so the order of `rows`
    // must match the order of the slots.
    for (int s = 0; s < wardrobe::kSlots && s < int(rows.size()); ++s) {
        vx::RectTransform* row = rows[std::size_t(s)].get();
        if (!row) continue;
        GameObject* container = &row->gameObject();
        // The cursor's frame of this row, first so that it draws under the items.
        GameObject* c = element(w, "Cursor", container, {0, 0}, {itemSize + 12, itemSize + 12});
        paint(c, kCursorColour, kCard);
        cursors_.emplace_back(c->getComponent<vx::RectTransform>());
        const std::vector<const wardrobe::Item*> items = wardrobe::row(wardrobe::Slot(s));
        // At least 1, because the layout divides by it; a row without an entry in perLine gets 7.
        const int per = std::max(1, s < int(perLine.size()) ? perLine[std::size_t(s)] : 7);
        // Rounded up: 9 items at 7 a line give (9 + 6) / 7 = 2 lines.
        const int lines = (int(items.size()) + per - 1) / per;
        for (std::size_t k = 0; k < items.size(); ++k) {
            const wardrobe::Item& item = *items[k];
            const int line = int(k) / per, col = int(k) % per;
            const int inLine = std::min(per, int(items.size()) - line * per);
            const Vec2 pos{(float(col) - float(inLine - 1) / 2) * step, (float(lines - 1) / 2 - float(line)) * step};
            GameObject* o = element(w, std::string(item.id), container, pos, {itemSize, itemSize});
            // This invisible image is the button's click area, the only one here that takes
            // raycasts.
            paint(o, {0, 0, 0, 0}, "", true);
            auto* button = o->addComponent<vx::Button>();
            o->addComponent<Click>();
            Entry e;
            // The entry keeps the catalogue's own address, and choose, refresh and onEnable
            // compare items by address. The catalogue must therefore keep its items in place while
            // the panel lives.
            e.item = &item;
            e.object.reset(o);
            // The equipped frame comes before the card so that only its rim shows, and the lock
            // comes last so that it shades card and icon alike.
            GameObject* equipped = element(w, "Equipped", o, {0, 0}, {itemSize + 6, itemSize + 6});
            paint(equipped, kEquippedColour, kCard);
            e.equipped.reset(equipped);
            paint(element(w, "Card", o, {0, 0}, {itemSize - 4, itemSize - 4}), kCardColour, kCard);
            drawIcon(w, element(w, "Icon", o, {0, 0}, {itemSize, itemSize}), item);
            GameObject* lock = element(w, "Lock", o, {0, 0}, {itemSize - 4, itemSize - 4});
            paint(lock, kLockColour, kCard);
            if (item.unlock == wardrobe::Unlock::Coins) {
                paint(element(w, "Coin", lock, {-itemSize * 0.27f, -itemSize * 0.27f}, {14, 14}), kCoinColour, "shape:circle");
                vx::Text* price = write(element(w, "Price", lock, {6, -itemSize * 0.27f}, {itemSize - 20, 22}),
                                        std::to_string(item.price), 17, {1, 0.91f, 0.66f, 1});
                price->alignment = vx::TextAnchor::MiddleCenter;
                paint(element(w, "Shackle", lock, {0, 12}, {18, 20}), {0.84f, 0.87f, 0.91f, 1}, "shape:ring?t=0.3");
                paint(element(w, "Body", lock, {0, 3}, {24, 16}), {0.84f, 0.87f, 0.91f, 1},
                      "shape:roundbox?w=1.5&h=1&r=0.2");
            } else {
                vx::Text* needs = write(element(w, "Needs", lock, {0, 0}, {itemSize, itemSize - 6}), lockText(item), 12,
                                        {1, 0.88f, 0.54f, 1});
                needs->wrap = false;
            }
            e.lock.reset(lock);
            // The listener holds a handle and its own copy of the id, and checks the handle at
            // each click in case the panel is gone.
            vx::Ref<WardrobePanel> self(this);
            const std::string id(item.id);
            button->onClick.addListener([self, id] {
                if (WardrobePanel* p = self.get()) p->choose(id);
            });
            entries_[std::size_t(s)].push_back(e);
        }
    }
}

GameObject* WardrobePanel::itemObject(std::string_view id) const {
    for (const auto& row : entries_)
        for (const Entry& e : row)
            if (e.item->id == id) return e.object.get();
    return nullptr;
}

// ---------------------------------------------------------------------------
// Choosing

void WardrobePanel::wearAndShow(const wardrobe::Item& item) {
    // The look is read back after wearing, so locked items tried on before disappear from the
    // preview as soon as an owned item is chosen.
    wardrobe::wear(world(), player, item.id);
    tryOn = wardrobe::look(world(), player);
    if (WardrobePreview* p = preview.get())
        if (Outfit* o = p->outfit()) o->wear(tryOn);
    refresh();
}

// An unknown id changes nothing. Otherwise the cursor moves first, since refresh describes the
// item under the cursor and so the one just chosen.
void WardrobePanel::choose(std::string_view id) {
    const wardrobe::Item* item = wardrobe::find(id);
    if (!item) return;
    // The cursor follows the choice.
    for (std::size_t s = 0; s < entries_.size(); ++s)
        for (std::size_t k = 0; k < entries_[s].size(); ++k)
            if (entries_[s][k].item == item) {
                cursorRow = int(s);
                cursorItem = int(k);
            }
    vx::World& w = world();
    if (wardrobe::owned(w, *item)) {
        wearAndShow(*item);
        return;
    }
    // Tried on while locked.
    tryOn.set(*item);
    if (WardrobePreview* p = preview.get())
        if (Outfit* o = p->outfit()) o->wear(tryOn);
    // The locked item shows on the preview only: refresh takes the equipped frames from the worn
    // look, not from tryOn. Locked choices from different slots add up in tryOn until the look is
    // read again.
    refresh();
    // An item earned by play ends here; refresh has already put its condition in the info line.
    if (item->unlock != wardrobe::Unlock::Coins) return;
    Confirmation* dialog = Confirmation::me(w);
    // Without the game's dialog nothing is sold (the scene lacks a piece).
    if (!dialog) return;
    // The exact price is enough: at a price of 100, 100 coins lead to the question and 99 to the
    // alert.
    if (CurrencyManager::coins(w) < item->price) {
        dialog->Alert();
        return;
    }
    vx::Ref<WardrobePanel> self(this);
    const std::string itemId(item->id);
    // The answer comes later, so the callback checks that the panel still exists and finds the
    // item again by its copied id. The result of buy decides, not the coin check above, as the
    // balance may have changed meanwhile. The item is worn by whichever player is shown at that
    // moment.
    dialog->Request("Buy " + std::string(item->title) + " for " + std::to_string(item->price) + " coins?", [self, itemId] {
        WardrobePanel* p = self.get();
        if (!p) return;
        const wardrobe::Item* bought = wardrobe::find(itemId);
        if (wardrobe::buy(p->world(), itemId) != wardrobe::BuyResult::Bought || !bought) {
            p->refresh();
            return;
        }
        if (ShowCoins* pop = ShowCoins::me(p->world())) pop->SetTextCoin(std::string(bought->title), false);
        p->wearAndShow(*bought);
    });
}

// Does nothing when the cursor points outside the built items, for example into an empty row.
void WardrobePanel::chooseCursor() {
    if (cursorRow < 0 || cursorRow >= int(entries_.size())) return;
    const auto& row = entries_[std::size_t(cursorRow)];
    if (cursorItem < 0 || cursorItem >= int(row.size())) return;
    choose(row[std::size_t(cursorItem)].item->id);
}

void WardrobePanel::moveCursor(int dx, int dy) {
    if (entries_.empty()) return;
    const int rowsN = int(entries_.size());
    auto perOf = [this](int r) {
        return std::max(1, r < int(perLine.size()) ? perLine[std::size_t(r)] : 7);
    };
    if (dx != 0) {
        const int n = int(entries_[std::size_t(cursorRow)].size());
        // The index runs through the whole row, so a step right from the end of a line goes on to
        // the next line (6 to 7 at 7 a line). At the row's two ends it stops and does not wrap.
        cursorItem = std::clamp(cursorItem + dx, 0, n - 1);
    }
    if (dy != 0) {
        // Lines of a row first, then the next row, keeping the column.
        const int per = perOf(cursorRow);
        const int line = cursorItem / per, col = cursorItem % per;
        const int n = int(entries_[std::size_t(cursorRow)].size());
        const int lines = (n + per - 1) / per;
        const int next = line + dy;
        if (next >= 0 && next < lines) {
            // A shorter last line pulls the cursor to its last item: with 9 items at 7 a line,
            // down from item 5 aims at 12 and ends on 8.
            cursorItem = std::min(next * per + col, n - 1);
        } else {
            // Beyond the first or last row the clamp gives the same row back, and the cursor stays
            // where it is.
            const int r = std::clamp(cursorRow + dy, 0, rowsN - 1);
            if (r != cursorRow) {
                cursorRow = r;
                const int pr = perOf(r);
                const int nr = int(entries_[std::size_t(r)].size());
                const int lr = (nr + pr - 1) / pr;
                // Moving down enters the new row at its first line, moving up at its last, so the
                // cursor always goes to the nearest line. The column is then cut to the new row's
                // width: column 6 becomes 3 in a row of 4 a line.
                const int l = dy > 0 ? 0 : lr - 1;
                cursorItem = std::min(l * pr + std::min(col, pr - 1), nr - 1);
            }
        }
    }
    refresh();
}

void WardrobePanel::setPlayer(int p) {
    // Any value other than 2 means player 1. Reading the look anew also drops whatever was tried
    // on for the player shown before.
    player = p == 2 ? 2 : 1;
    tryOn = wardrobe::look(world(), player);
    if (WardrobePreview* pv = preview.get())
        if (Outfit* o = pv->outfit()) {
            o->player = player;
            o->wear(tryOn);
        }
    if (vx::Image* i = playerOne.get()) i->color = player == 1 ? colorChosen : colorOther;
    if (vx::Image* i = playerTwo.get()) i->color = player == 2 ? colorChosen : colorOther;
    refresh();
}

void WardrobePanel::showPlayerOne() { setPlayer(1); }
void WardrobePanel::showPlayerTwo() { setPlayer(2); }
void WardrobePanel::switchPlayer() { setPlayer(player == 1 ? 2 : 1); }

void WardrobePanel::pokePreview() {
    // poke counts the tap itself, so the side alternates: the first tap (pokes 0) pushes right,
    // the second left.
    if (WardrobePreview* p = preview.get()) p->poke(p->pokes % 2 ? -1.0f : 1.0f);
}

void WardrobePanel::describe(const wardrobe::Item& item) {
    vx::Text* t = info.get();
    if (!t) return;
    vx::World& w = world();
    std::string line(item.title);
    // Worn is tested before owned, or a worn item that is also owned would read OWNED.
    if (&wardrobe::worn(w, player, item.slot) == &item) line += "  -  EQUIPPED";
    else if (wardrobe::owned(w, item)) line += "  -  OWNED";
    else if (item.unlock == wardrobe::Unlock::Coins) line += "  -  " + std::to_string(item.price) + " COINS";
    else line += "  -  " + wardrobe::unlockText(item);
    t->text = line;
}

// Reads ownership and the worn look afresh on each call, so it can be called after any change and
// in any number.
void WardrobePanel::refresh() {
    vx::World& w = world();
    const wardrobe::Look worn = wardrobe::look(w, player);
    for (auto& row : entries_)
        for (Entry& e : row) {
            const bool has = wardrobe::owned(w, *e.item);
            if (GameObject* l = e.lock.get()) l->setActive(!has);
            if (GameObject* q = e.equipped.get()) q->setActive(worn.of(e.item->slot) == e.item);
        }
    // With an empty row under the cursor, the cursor frames and the info line stay as they were.
    if (cursorRow >= 0 && cursorRow < int(entries_.size()) && !entries_[std::size_t(cursorRow)].empty()) {
        const auto& row = entries_[std::size_t(cursorRow)];
        // Brings the item index back into range in case the cursor's row is shorter than the index
        // it was left with.
        cursorItem = std::clamp(cursorItem, 0, int(row.size()) - 1);
        const Entry& e = row[std::size_t(cursorItem)];
        // Only the frame in the cursor's row is shown. It can take over the button's anchored
        // position unchanged because both are children of the same container with the same
        // anchors.
        for (std::size_t r = 0; r < cursors_.size(); ++r)
            if (vx::RectTransform* c = cursors_[r].get()) {
                c->gameObject().setActive(int(r) == cursorRow);
                if (int(r) == cursorRow)
                    if (GameObject* o = e.object.get())
                        c->setAnchoredPosition(o->getComponent<vx::RectTransform>()->anchoredPosition());
            }
        describe(*e.item);
    }
}

// ---------------------------------------------------------------------------
// Lifecycle

void WardrobePanel::onCreate() {
    setInstance(world(), this);
    // The buttons have to exist before onEnable looks for the worn colour among them.
    build();
}

void WardrobePanel::onDestroy() {
    // Cleared only if this panel is still the registered one, so that another panel registered
    // since then is kept.
    if (Instance(world()) == this) setInstance(world(), nullptr);
}

// Each opening starts afresh with player 1 and the worn look; nothing tried on earlier is carried
// over.
void WardrobePanel::onEnable() {
    cursorRow = 0;
    cursorItem = 0;
    setPlayer(1);
    // The cursor starts on the worn colour.
    const auto& row = entries_.empty() ? std::vector<Entry>{} : entries_[0];
    for (std::size_t k = 0; k < row.size(); ++k)
        if (row[k].item == tryOn.colour) cursorItem = int(k);
    // setPlayer has already refreshed, but with the cursor on item 0; this second call moves the
    // frame and the info line to the worn colour.
    refresh();
}

void WardrobePanel::onDisable() {
    // Gives the main camera back its place and size, which framing the preview had changed.
    if (WardrobePreview* p = preview.get()) p->release();
}

void WardrobePanel::onUpdate() {
    vx::World& w = world();
    // Runs before the state check below, so the figure stays framed while a dialog has the screen.
    if (WardrobePreview* p = preview.get())
        if (const vx::RectTransform* f = frame.get()) p->frame(*f);
    // Keys and pads act only while the panel has the screen (no dialog over it).
    if (screen::state(w) != GameState::wardrobe) return;
    const vx::Input& in = w.service<vx::Input>();
    using vx::Key;
    using vx::GamepadButton;
    int x = 0, y = 0;
    if (in.keyDown(Key::Left) || in.keyDown(Key::A)) x = -1;
    if (in.keyDown(Key::Right) || in.keyDown(Key::D)) x = 1;
    if (in.keyDown(Key::Up) || in.keyDown(Key::W)) y = -1;
    if (in.keyDown(Key::Down) || in.keyDown(Key::S)) y = 1;
    // Pads: the d-pad or the left stick, one step per push.
    int padX = 0, padY = 0;
    bool padA = false, padX2 = false;
    for (int pad = 0; pad < 2; ++pad) {
        if (in.gamepadButton(pad, GamepadButton::DpadLeft)) padX = -1;
        if (in.gamepadButton(pad, GamepadButton::DpadRight)) padX = 1;
        if (in.gamepadButton(pad, GamepadButton::DpadUp)) padY = -1;
        if (in.gamepadButton(pad, GamepadButton::DpadDown)) padY = 1;
        padA = padA || in.gamepadButton(pad, GamepadButton::A);
        padX2 = padX2 || in.gamepadButton(pad, GamepadButton::X);
    }
    const float sx = in.deviceAxis("Horizontal"), sy = in.deviceAxis("Vertical");
    // The stick counts beyond 0.6 and only while no direction key of the same axis is held, so a
    // key already read above cannot step again through the axis.
    if (padX == 0 && std::fabs(sx) > 0.6f && !in.key(Key::Left) && !in.key(Key::Right) && !in.key(Key::A) &&
        !in.key(Key::D))
        padX = sx < 0 ? -1 : 1;
    // The vertical axis is positive upwards while rows count downwards, hence the opposite sign.
    if (padY == 0 && std::fabs(sy) > 0.6f && !in.key(Key::Up) && !in.key(Key::Down) && !in.key(Key::W) &&
        !in.key(Key::S))
        padY = sy > 0 ? -1 : 1;
    // Only a change to a new direction makes a step; holding it does nothing more, and letting go
    // (0) just allows the next push. A pad step replaces a key step of the same frame.
    if (padX != heldX_ && padX != 0) x = padX;
    if (padY != heldY_ && padY != 0) y = padY;
    heldX_ = padX;
    heldY_ = padY;
    if (x != 0 || y != 0) moveCursor(x, y);
    const bool choosePressed = in.keyDown(Key::Enter) || in.keyDown(Key::Space) || (padA && !heldA_);
    const bool switchPressed = in.keyDown(Key::Tab) || (padX2 && !heldX2_);
    // Stored before choosing, because chooseCursor can open a dialog and this method may then
    // return early on the following frames. A button still held from this press is thus known as
    // held.
    heldA_ = padA;
    heldX2_ = padX2;
    // The switch comes first, so when both are pressed in one frame the choice is made for the new
    // player.
    if (switchPressed) switchPlayer();
    if (choosePressed) chooseCursor();
}

// Only the scene settings are registered. The player, the cursor and the tried-on look are left
// out, as onEnable sets them at each opening.
VX_COMPONENT(WardrobePanel) {
    t.field("rows", &WardrobePanel::rows);
    t.field("perLine", &WardrobePanel::perLine);
    t.field("itemSize", &WardrobePanel::itemSize);
    t.field("step", &WardrobePanel::step);
    t.field("preview", &WardrobePanel::preview);
    t.field("frame", &WardrobePanel::frame);
    t.field("info", &WardrobePanel::info);
    t.field("playerOne", &WardrobePanel::playerOne);
    t.field("playerTwo", &WardrobePanel::playerTwo);
    t.field("colorChosen", &WardrobePanel::colorChosen);
    t.field("colorOther", &WardrobePanel::colorOther);
}
VX_UI_METHOD(WardrobePanel, showPlayerOne);
VX_UI_METHOD(WardrobePanel, showPlayerTwo);
VX_UI_METHOD(WardrobePanel, switchPlayer);
VX_UI_METHOD(WardrobePanel, pokePreview);
