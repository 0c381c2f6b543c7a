// Scrolling boxes, the more elements that follow them, and what lies under the pointer.
#include <cmath>
#include <cstdlib>

#include "launcher/ui_impl.h"

namespace sdlfe {
namespace {

// How far one wheel step scrolls, in dp: three lines of the notes' 18 dp.
constexpr float wheel_step_dp = 54.0f;
// One line of the notes as scroll_notes moves them; it is multiplied by renderer.scale to get
// pixels, like the wheel step.
constexpr float notes_line_dp = 18.0f;

// The element's border box in render coordinates.
litehtml::position border_box(const litehtml::element::ptr& element)
{
    // get_placement gives the content box, so padding and border are added back on each side. For
    // example, x 100 with padding_left 4 and border_left 1 becomes 95, and the width grows by both
    // sides' padding and border.
    litehtml::position p = element->get_placement();
    p.x -= element->padding_left() + element->border_left();
    p.y -= element->padding_top() + element->border_top();
    p.width += element->padding_left() + element->padding_right() + element->border_left() + element->border_right();
    p.height += element->padding_top() + element->padding_bottom() + element->border_top() + element->border_bottom();
    return p;
}

} // namespace

// Rebuilt from the current layout. Offsets live in scroll_offsets under the same ids, so they
// survive a rebuild. A .scroll box counts only with a non-empty id and at least one child. Its
// first child is the content that gets moved. With duplicate ids, the later box replaces the
// earlier one.
void LauncherUi::Impl::find_scrollers()
{
    scrollers.clear();
    if (!doc)
        return;
    for (const litehtml::element::ptr& box : doc->root()->select_all(".scroll")) {
        const char* id = box->get_attr("id");
        if (id == nullptr || *id == '\0' || box->get_children_count() == 0)
            continue;
        Scroller s;
        s.box = box;
        s.content = box->get_child(0);
        // The content's y at this call is taken as its position at offset zero; apply_scroll
        // measures every shift from it.
        s.content_top = s.content->get_position().y;
        s.client_height = box->get_placement().height;
        s.scroll_height = s.content->height();
        scrollers[id] = s;
    }
}

void LauncherUi::Impl::apply_scroll(const std::string& id)
{
    auto found = scrollers.find(id);
    if (found == scrollers.end())
        return;
    Scroller& s = found->second;
    // Content shorter than the box gives range 0, so it cannot scroll. For example, scroll_height
    // 500 and client_height 300 give range 200, so an offset of 250 is clamped to 200 and the
    // content sits 200 px above content_top.
    const float range = static_cast<float>(std::max(0, s.scroll_height - s.client_height));
    // operator[] creates a zero offset for an id seen for the first time. The clamped value is
    // written back so repeated over-scrolling does not build up beyond the limit.
    float& offset = scroll_offsets[id];
    offset = std::clamp(offset, 0.0f, range);
    const int y = s.content_top - static_cast<int>(std::lround(offset));
    // The recording is dropped only when the content really moved, so a clamped no-op scroll does
    // not force a redraw.
    if (s.content->get_position().y != y) {
        s.content->get_position().y = y;
        renderer.drop_recording();
    }
}

bool LauncherUi::Impl::can_scroll_down(const std::string& id) const
{
    auto found = scrollers.find(id);
    if (found == scrollers.end())
        return false;
    const auto offset = scroll_offsets.find(id);
    // A box never scrolled counts as offset 0. The half-pixel margin keeps rounding from showing a
    // "more" hint at the bottom; content shorter than the box gives a negative limit and so false.
    const float at = offset == scroll_offsets.end() ? 0 : offset->second;
    return at < static_cast<float>(found->second.scroll_height - found->second.client_height) - 0.5f;
}

// Ids of the "more" hints to show. Only the list has an up hint, shown once it is scrolled past
// half a pixel.
std::set<std::string> LauncherUi::Impl::wanted_more() const
{
    std::set<std::string> on;
    if (scrollers.count("list") != 0) {
        const auto offset = scroll_offsets.find("list");
        if (offset != scroll_offsets.end() && offset->second > 0.5f)
            on.insert("more_up");
        if (can_scroll_down("list"))
            on.insert("more_down");
    }
    if (can_scroll_down("update_notes"))
        on.insert("update_more");
    if (can_scroll_down("page_notes"))
        on.insert("page_more");
    return on;
}

litehtml::element::ptr LauncherUi::Impl::element_at_pointer() const
{
    if (!doc || !pointer_inside)
        return nullptr;
    // The pointer position is passed both as the point and as its client coordinates.
    return doc->root()->get_element_by_point(pointer_x, pointer_y, pointer_x, pointer_y);
}

void LauncherUi::wheel(float dy)
{
    Impl& m = *impl;
    if (!m.attached)
        return;
    // Walks from the element under the pointer outward, so the innermost registered scroller takes
    // the wheel even when it is already at its limit.
    for (litehtml::element::ptr e = m.element_at_pointer(); e; e = e->parent()) {
        if (!element_has_class(e, "scroll"))
            continue;
        const char* id = e->get_attr("id");
        if (id == nullptr || m.scrollers.count(id) == 0)
            continue;
        // dy is negated, so a positive dy lowers the offset and moves the content down. For
        // example, dy 1 at scale 2 takes 108 px off the offset before clamping.
        m.scroll_offsets[id] += -dy * wheel_step_dp * m.renderer.scale;
        m.apply_scroll(id);
        return;
    }
}

int LauncherUi::item_under_pointer() const
{
    const Impl& m = *impl;
    if (!m.attached)
        return -1;
    // The nearest btn ancestor decides. A missing i gives -1, and a non-numeric i gives atoi's 0.
    for (litehtml::element::ptr e = m.element_at_pointer(); e; e = e->parent()) {
        const char* tag = e->get_tagName();
        if (tag == nullptr || std::string(tag) != "btn")
            continue;
        const char* i = e->get_attr("i");
        return i == nullptr ? -1 : std::atoi(i);
    }
    return -1;
}

void LauncherUi::scroll_to_item(int index)
{
    // Layout first, so doc and scrollers match the current document before the button is looked
    // up.
    layout();
    Impl& m = *impl;
    if (!m.doc)
        return;
    const litehtml::element::ptr button = m.doc->root()->select_one("btn[i=\"" + std::to_string(index) + "\"]");
    if (!button)
        return;
    litehtml::element::ptr panel = button;
    while (panel && !element_has_class(panel, "panel"))
        panel = panel->parent();
    if (!panel)
        return;
    // Searching starts at the panel's parent, so a panel that is itself a scroll box is not used
    // as its own view.
    for (litehtml::element::ptr e = panel->parent(); e; e = e->parent()) {
        const char* id = e->get_attr("id");
        if (!element_has_class(e, "scroll") || id == nullptr || m.scrollers.count(id) == 0)
            continue;
        const litehtml::position view = e->get_placement();
        const litehtml::position box = border_box(panel);
        float& offset = m.scroll_offsets[id];
        // Above the view, it scrolls up to align the tops. Below, it scrolls by the smaller of the
        // bottom overshoot and the top gap, so a panel taller than the view shows its top. For
        // example, view 100–400 and panel 380–700 give min(300, 280) = 280.
        if (box.top() < view.top())
            offset -= static_cast<float>(view.top() - box.top());
        else if (box.bottom() > view.bottom())
            offset += static_cast<float>(std::min(box.bottom() - view.bottom(), box.top() - view.top()));
        m.apply_scroll(id);
        return;
    }
}

void LauncherUi::scroll_notes(float lines)
{
    layout();
    Impl& m = *impl;
    if (m.scrollers.count("page_notes") == 0)
        return;
    m.scroll_offsets["page_notes"] += lines * notes_line_dp * m.renderer.scale;
    m.apply_scroll("page_notes");
    layout();
}

void LauncherUi::set_list_scroll(float y)
{
    layout();
    Impl& m = *impl;
    if (m.scrollers.count("list") == 0)
        return;
    // An absolute offset in dp, unlike the relative notes scroll; apply_scroll clamps it to the
    // range.
    m.scroll_offsets["list"] = y * m.renderer.scale;
    m.apply_scroll("list");
    layout();
}

} // namespace sdlfe
