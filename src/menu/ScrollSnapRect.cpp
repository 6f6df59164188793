/*
 * Adds page icons to PagedScroll's paging by overriding its hooks. started decides whether icons
 * can be shown and draws the first state; showPage and dragged then both end in setIcons, which
 * repaints when the page differs from the last one drawn.
 */
#include "menu/ScrollSnapRect.h"

#include "platform/core/log.h"
#include "platform/data/registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

bool ScrollSnapRect::pickHorizontal(bool horizontal, bool vertical) {
    // With exactly one flag set, horizontal alone gives the answer; equal flags fall through to
    // the warning.
    if (horizontal != vertical) return horizontal;
    vx::log::warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    return true;
}

void ScrollSnapRect::started() {
    // Cleared first so that the early return below leaves setIcons doing nothing.
    _showPageSelection = false;
    vx::GameObject* icons = pageSelectionIcons.get();
    if (!selectedPage || !unselectedPage || !icons || static_cast<int>(icons->children().size()) != _pageCount) {
        vx::log::warning("Different count of pages and selection icons - will not show page selection");
        return;
    }
    const auto& children = icons->children();
    for (std::size_t i = 0; i < children.size(); ++i)
        if (!children[i]->getComponent<vx::Image>())
            vx::log::warning("Page selection icon at position " + std::to_string(i) + " is missing Image component");
    _showPageSelection = true;
    // No page has index -1, so the call below is not skipped as a repeat.
    _previousPageSelectionIndex = -1;
    setIcons(currentPage);
}

void ScrollSnapRect::setIcons(int page) {
    if (!_showPageSelection || page == _previousPageSelectionIndex) return;
    vx::GameObject* icons = pageSelectionIcons.get();
    if (!icons) return;
    const auto& children = icons->children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        vx::Image* image = children[i]->getComponent<vx::Image>();
        if (!image) continue;
        image->sprite = static_cast<int>(i) == page ? selectedPage : unselectedPage;
        // The size is set on each swap because the two sprites may differ in size.
        if (auto* rt = children[i]->getComponent<vx::RectTransform>(); rt && image->sprite)
            rt->setSizeDelta({static_cast<float>(image->sprite->width), static_cast<float>(image->sprite->height)});
    }
    _previousPageSelectionIndex = page;
}

// The previous page is not needed, since setIcons goes over the whole row.
void ScrollSnapRect::showPage(int, int page) { setIcons(page); }

void ScrollSnapRect::dragged() { setIcons(GetNearestPage()); }

VX_COMPONENT(ScrollSnapRect) {
    describePaging(t);
    t.field("pageSelectionIcons", &ScrollSnapRect::pageSelectionIcons);
    t.field("selectedPage", &ScrollSnapRect::selectedPage);
    t.field("unselectedPage", &ScrollSnapRect::unselectedPage);
}
