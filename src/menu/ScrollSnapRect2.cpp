/*
 * Extends PagedScroll with page dots, dimming step buttons and an optional carousel. SetPage may
 * start the view early through begin(); started prepares the carousel data, and showPage recolours
 * the dots and buttons for a page change.
 */
#include "menu/ScrollSnapRect2.h"

#include <cmath>

#include "menu/LayoutAdjuster.h"
#include "platform/core/transform.h"
#include "platform/data/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace {
constexpr vx::Color kDimmed{1, 1, 1, 0.3f};
}

void ScrollSnapRect2::SetPage(int page) {
    // started sets begun_, so after that a call with no measured positions goes to the base class
    // instead of starting again.
    if (_pagePositions.empty() && !begun_) {
        // begin() sets the start page itself.
        startingPage = page;
        begin();
        return;
    }
    PagedScroll::SetPage(page);
}

void ScrollSnapRect2::started() {
    begun_ = true;
    _previousPageSelectionIndex = startingPage;
    // The spacing below is taken between pages 0 and 1, so two pages are needed.
    if (!adjustLayout || _pageCount < 2) return;
    const auto& pages = _container->gameObject().children();
    LayoutAdjuster::distance(world()) =
        std::abs(pages[0]->transform().position().x - pages[1]->transform().position().x);
    LayoutAdjuster::pivot(world()) = transform().position().x;
    for (vx::GameObject* p : pages)
        if (!p->getComponent<LayoutAdjuster>()) p->addComponent<LayoutAdjuster>();
}

void ScrollSnapRect2::showPage(int previous, int page) {
    if (vx::GameObject* dots = page_selection.get()) {
        const auto& children = dots->children();
        // An index without a dot is skipped. The old dot is coloured first, so when both indexes
        // are equal the dot ends as selected.
        if (previous >= 0 && previous < static_cast<int>(children.size()))
            tintImage(children[static_cast<std::size_t>(previous)], unselected);
        if (page >= 0 && page < static_cast<int>(children.size()))
            tintImage(children[static_cast<std::size_t>(page)], selected);
    }
    const vx::Color white = vx::Color::white();
    tintImage(prevButton.get(), page == 0 ? kDimmed : white);
    // With a single page, page 0 is also the last; the page != 0 test then keeps next white while
    // previous dims.
    tintImage(nextButton.get(), page != 0 && page == _pageCount - 1 ? kDimmed : white);
}

VX_COMPONENT(ScrollSnapRect2) {
    describePaging(t);
    t.field("page_selection", &ScrollSnapRect2::page_selection);
    t.field("selected", &ScrollSnapRect2::selected);
    t.field("unselected", &ScrollSnapRect2::unselected);
    t.field("adjustLayout", &ScrollSnapRect2::adjustLayout);
}
VX_UI_METHOD(ScrollSnapRect2, NextScreen);
VX_UI_METHOD(ScrollSnapRect2, PreviousScreen);
VX_UI_METHOD(ScrollSnapRect2, SetInitPage);
