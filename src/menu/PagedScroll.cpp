/*
 * Lays out the children of a scroll view's content as equal pages and brings the content to rest
 * on one of them. begin works out a snap target per page; SetPage jumps to a target, while
 * LerpToPage records it and leaves the movement to onUpdate. A drag cancels that movement, and its
 * end chooses the next target. Both ways of changing page go through setCurrentPage, which tells
 * the derived class through showPage. Until begin has found pages, the paging calls do nothing.
 */
#include "menu/PagedScroll.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

void tintImage(vx::GameObject* o, vx::Color c) {
    if (!o) return;
    if (vx::Image* i = o->getComponent<vx::Image>()) i->color = c;
}

void PagedScroll::onStart() { begin(); }

void PagedScroll::begin() {
    _scrollRectComponent = gameObject().getComponent<vx::ScrollView>();
    _scrollRectRect = gameObject().getComponent<vx::RectTransform>();
    vx::ScrollView* view = _scrollRectComponent.get();
    _container = view ? view->content.get() : nullptr;
    vx::RectTransform* content = _container.get();
    _pageCount = content ? static_cast<int>(content->gameObject().children().size()) : 0;
    _horizontal = pickHorizontal(view ? view->horizontal : true, view ? view->vertical : false);
    _lerp = false;
    // The layout needs the page count and direction set above, and SetPage needs the targets the
    // layout fills in; without them it returns at once.
    SetPagePositions();
    SetPage(startingPage);
    vx::Ref<PagedScroll> self(this);
    // The listener reads currentPage at the time of the click, not now, and holds a handle so that
    // a click after this object is gone does nothing.
    auto wire = [&](vx::GameObject* o, int step) {
        vx::Button* b = o ? o->getComponent<vx::Button>() : nullptr;
        if (b)
            b->onClick.addListener([self, step] {
                if (PagedScroll* p = self.get()) p->LerpToPage(p->currentPage + step);
            });
    };
    wire(nextButton.get(), 1);
    wire(prevButton.get(), -1);
    started();
}

void PagedScroll::SetPagePositions() {
    _pagePositions.clear();
    vx::RectTransform* view = _scrollRectRect.get();
    vx::RectTransform* content = _container.get();
    if (!view || !content) return;
    const vx::Vec2 size = view->size();
    const int s = static_cast<int>(_horizontal ? size.x : size.y);
    const int n = _pageCount;
    _fastSwipeThresholdMaxLimit = s;
    if (_horizontal) {
        content->setSizeDelta({static_cast<float>(n * s), 0});
        content->setAnchoredPosition({static_cast<float>(n * s / 2), 0});
    } else {
        content->setSizeDelta({0, static_cast<float>(n * s)});
        content->setAnchoredPosition({0, static_cast<float>(n * s / 2)});
    }
    const auto& pages = content->gameObject().children();
    for (int i = 0; i < n; ++i) {
        // Four pages of 800 give -1200, -400, 400 and 1200. The divisions are integer ones: three
        // pages of 801 start at 0 - 1201 + 400 = -801.
        const float along = static_cast<float>(i * s - n * s / 2 + s / 2);
        const vx::Vec2 p = _horizontal ? vx::Vec2{along, 0} : vx::Vec2{0, -along};
        if (auto* page = pages[static_cast<std::size_t>(i)]->getComponent<vx::RectTransform>())
            page->setAnchoredPosition(p);
        // Added even for a child without a RectTransform, so that index i stays page i and the
        // list is as long as _pageCount.
        _pagePositions.push_back(p * -1.0f);
    }
}

vx::Vec2 PagedScroll::contentPosition() const {
    const vx::RectTransform* content = _container.get();
    return content ? content->anchoredPosition() : vx::Vec2{};
}

void PagedScroll::SetPage(int page) {
    if (_pagePositions.empty()) return;
    // The return above guarantees at least one page, so the upper bound is never below 0, as clamp
    // requires.
    page = std::clamp(page, 0, _pageCount - 1);
    if (vx::RectTransform* content = _container.get())
        content->setAnchoredPosition(_pagePositions[static_cast<std::size_t>(page)]);
    setCurrentPage(page);
}

void PagedScroll::LerpToPage(int page) {
    if (_pagePositions.empty()) return;
    page = std::clamp(page, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<std::size_t>(page)];
    _lerp = true;
    // The target counts as current as soon as the snap starts, so a second click during it steps
    // on from there.
    setCurrentPage(page);
}

void PagedScroll::setCurrentPage(int page) {
    const int previous = currentPage;
    currentPage = page;
    showPage(previous, page);
}

int PagedScroll::GetNearestPage() const {
    if (_pagePositions.empty()) return currentPage;
    const vx::Vec2 at = contentPosition();
    int best = 0;
    float bestDistance = 0;
    for (std::size_t i = 0; i < _pagePositions.size(); ++i) {
        const vx::Vec2 d = _pagePositions[i] - at;
        const float sq = d.x * d.x + d.y * d.y;
        if (i == 0 || sq < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = sq;
        }
    }
    return best;
}

void PagedScroll::onUpdate() {
    if (!_lerp) return;
    vx::RectTransform* content = _container.get();
    if (!content) return;
    // At rate 10 and a frame of 0.02 s, t is 0.2 and 800 remaining units become 640. The cap at 1
    // keeps a long frame from overshooting.
    const float t = std::min(decelerationRate * world().time().deltaTime(), 1.0f);
    const vx::Vec2 from = content->anchoredPosition();
    const vx::Vec2 to = from + (_lerpTo - from) * t;
    const vx::Vec2 rest = _lerpTo - to;
    // Compares squares: 0.25 is 0.5 units squared. Each step covers only a share of the way, so
    // without this exact landing the snap would trail on.
    if (rest.x * rest.x + rest.y * rest.y < 0.25f) {
        content->setAnchoredPosition(_lerpTo);
        _lerp = false;
        if (vx::ScrollView* view = _scrollRectComponent.get()) view->stopMovement();
    } else {
        content->setAnchoredPosition(to);
    }
}

void PagedScroll::onBeginDrag(const vx::PointerEvent&) {
    _lerp = false;
    _dragging = false;
}

void PagedScroll::onDrag(const vx::PointerEvent&) {
    // Start time and position are taken at the first movement, not at the press, so holding still
    // beforehand does not count against a fast swipe.
    if (!_dragging) {
        _dragging = true;
        _timeStamp = static_cast<float>(world().time().realtimeSinceStartup());
        _startPosition = contentPosition();
    }
    dragged();
}

void PagedScroll::onEndDrag(const vx::PointerEvent&) {
    const vx::Vec2 at = contentPosition();
    // Positive means towards a higher page in both directions. Horizontal targets fall as the page
    // number rises, so content going from 0 to -150 gives 150; vertical targets rise, hence the
    // reversed subtraction.
    const float d = _horizontal ? _startPosition.x - at.x : at.y - _startPosition.y;
    const float took = static_cast<float>(world().time().realtimeSinceStartup()) - _timeStamp;
    const float size = std::abs(d);
    if (took < fastSwipeThresholdTime && size > static_cast<float>(fastSwipeThresholdDistance) &&
        size < static_cast<float>(_fastSwipeThresholdMaxLimit))
        LerpToPage(d > 0 ? currentPage + 1 : currentPage - 1);
    else LerpToPage(GetNearestPage());
    _dragging = false;
}
