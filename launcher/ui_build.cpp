// Making the document from the page model: the binding, the buttons of every place, the hot
// button, the scrolling boxes' wrappers and the fit passes, then the layout engine's document.
#include <SDL3/SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "launcher/text_fit.h"
#include "launcher/ui_impl.h"
#include "launcher/ui_text.h"
#include "platform/environment.h"

namespace sdlfe {
namespace {

// Ids of the elements whose "on" class build() sets from wanted_more(); any other id is left
// alone.
constexpr const char* more_ids[] = {"more_up", "more_down", "update_more", "page_more"};

// Pre-order walk over element nodes only; text nodes are neither visited nor descended into. visit
// runs before the node's children are walked, so children it adds or replaces are walked next.
void each_element(std::vector<MarkupNode>& nodes, const std::function<void(MarkupNode&)>& visit)
{
    for (MarkupNode& node : nodes) {
        if (node.is_text())
            continue;
        visit(node);
        each_element(node.children, visit);
    }
}

// An absent or empty attribute gives the fallback; other text goes through atoi, so "12px" gives
// 12 and a non-numeric value gives 0.
int attribute_number(const MarkupNode& node, const char* name, int fallback)
{
    const std::string* value = node.attribute(name);
    if (value == nullptr || value->empty())
        return fallback;
    return std::atoi(value->c_str());
}

// Everything a scrolling box holds goes into one wrapper, which scrolling moves.
void wrap_scroll_content(std::vector<MarkupNode>& nodes)
{
    // The wrapper is added before each_element descends, so the walk continues inside the new
    // wrapper rather than the moved-out list.
    each_element(nodes, [](MarkupNode& node) {
        if (!node.has_class("scroll"))
            return;
        MarkupNode content;
        content.tag = "div";
        content.set_attribute("class", "scroll-content");
        // Clearing after the move makes the moved-from vector certainly empty before the single
        // wrapper is pushed.
        content.children = std::move(node.children);
        node.children.clear();
        node.children.push_back(std::move(content));
    });
}

// A fit element's children are replaced by its fitted text, so nothing inside one is collected: a
// pointer to a fit nested in another would dangle once the outer one is fitted.
void collect_fits(std::vector<MarkupNode>& nodes, std::vector<MarkupNode*>& out)
{
    for (MarkupNode& node : nodes) {
        if (node.is_text())
            continue;
        // A fit's subtree is not searched, which keeps every collected pointer out of another
        // collected fit's children.
        if (node.tag == "fit")
            out.push_back(&node);
        else
            collect_fits(node.children, out);
    }
}

// Puts a decision into a fit element: its text widened for the face it is shown in, and its own
// font size when that is not the style sheet's. Answers whether the element changed.
bool apply_fit(MarkupNode& node, const FitDecision& decision, FontFace* face)
{
    const std::string* old_style = node.attribute("style");
    // The inline size is written only when fitting shrank the text: for example, size 14 with base
    // 16 gives "font-size:14px", while size 16 with base 16 gives no style, so the style sheet
    // decides.
    const std::string style = decision.size != decision.base ? "font-size:" + std::to_string(decision.size) + "px" : "";
    // Without a face the decided text is used as is; otherwise its spaces are widened for that
    // face's metrics.
    const std::string text =
        face == nullptr ? decision.text : widen_spaces(decision.text, face->metrics().size, face->space_width());
    const std::string old_text = node.children.size() == 1 && node.children[0].is_text() ? node.children[0].text : "";
    // An element with no children matches only empty text, and one with a single child matches
    // only that text node's exact text, so a lone non-text child always counts as changed.
    const bool same_text = (node.children.empty() && text.empty()) || (node.children.size() == 1 && old_text == text);
    // Returning false when style and text are unchanged is what lets fit() report no change and
    // end the re-render passes in build().
    if ((old_style ? *old_style : std::string()) == style && same_text)
        return false;
    node.remove_attribute("style");
    if (!style.empty())
        node.set_attribute("style", style);
    node.children.clear();
    if (!text.empty()) {
        MarkupNode child;
        child.text = text;
        node.children.push_back(std::move(child));
    }
    return true;
}

bool visible_with_ancestors(litehtml::element::ptr element)
{
    // An element counts as shown only if it and every ancestor up to the root are visible.
    for (; element; element = element->parent())
        if (!element->is_visible())
            return false;
    return true;
}

std::string format_scale(float scale)
{
    char buffer[32];
    // Four fixed decimals make the scale part of a fit key stable: 1.5 becomes "1.5000", so a new
    // scale gives new keys.
    std::snprintf(buffer, sizeof buffer, "%.4f", scale);
    return buffer;
}

} // namespace

std::string family_of(const litehtml::element::ptr& element)
{
    // Only the first entry of the family list is used, trimmed of spaces, tabs and quotes:
    // "'title', serif" becomes "title". Any other name maps to "body".
    const char* list = element->get_style_property("font-family", true, "body");
    std::string name = list == nullptr ? std::string("body") : std::string(list);
    name = name.substr(0, name.find(','));
    const size_t a = name.find_first_not_of(" \t'\""), b = name.find_last_not_of(" \t'\"");
    name = a == std::string::npos ? std::string() : name.substr(a, b - a + 1);
    return name == "title" ? "title" : "body";
}

bool element_has_class(const litehtml::element::ptr& element, const char* name)
{
    const char* classes = element->get_attr("class");
    if (classes == nullptr)
        return false;
    const std::string text = classes;
    const std::string wanted = name;
    size_t at = 0;
    // Splits the class attribute on single spaces and matches whole words: in "btn hot", searching
    // "hot" skips "btn" (0 to 3), then matches at 4 to 7. Empty words from doubled spaces never
    // match a non-empty name.
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end - at == wanted.size() && text.compare(at, end - at, wanted) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

void LauncherUi::Impl::fill_buttons(std::vector<MarkupNode>& nodes) const
{
    each_element(nodes, [&](MarkupNode& node) {
        // Only elements carrying a "buttons" attribute are filled; its value names the place in
        // current.place_buttons.
        const std::string* place = node.attribute("buttons");
        if (place == nullptr)
            return;
        std::string markup;
        if (auto found = current.place_buttons.find(*place); found != current.place_buttons.end()) {
            for (const UiButton& button : found->second) {
                // The gear stands first in its place, whatever its position among the items.
                if (button.style == "gear")
                    markup = button_markup(button) + markup;
                else
                    markup += button_markup(button);
            }
        }
        std::vector<MarkupNode> children;
        std::string reason;
        // Markup is parsed only when there is some; an unknown place or a place with no buttons
        // gives no children and the "empty" class.
        if (!markup.empty() && !parse_markup(markup, children, reason))
            system.log_message(System::Message::error, "a button's markup: " + reason);
        // The node's previous children are replaced in every case, including after a logged parse
        // failure.
        node.children = std::move(children);
        node.set_class("empty", markup.empty());
    });
}

void LauncherUi::Impl::mark_hot(std::vector<MarkupNode>& nodes) const
{
    std::vector<MarkupNode*> panels;
    // panels is a stack of the enclosing elements with class "panel", so panels.back() is the
    // nearest one around the current node.
    std::function<void(std::vector<MarkupNode>&)> walk = [&](std::vector<MarkupNode>& list) {
        for (MarkupNode& node : list) {
            if (node.is_text())
                continue;
            const bool panel = node.has_class("panel");
            // Every button and panel first loses "hot". A panel is cleared before its children are
            // walked, so a hot button inside it can set it again afterwards.
            if (node.tag == "btn" || panel)
                node.set_class("hot", false);
            // The highlighted button is the one whose "i" attribute equals highlight. A negative
            // highlight, a missing or non-numeric "i", or an "off" class leave nothing hot.
            if (node.tag == "btn" && highlight >= 0 && attribute_number(node, "i", -1) == highlight &&
                !node.has_class("off")) {
                node.set_class("hot", true);
                if (!panels.empty())
                    panels.back()->set_class("hot", true);
            }
            // A panel is pushed only after its own check, so it marks itself through its
            // descendants, never through itself.
            if (panel)
                panels.push_back(&node);
            walk(node.children);
            if (panel)
                panels.pop_back();
        }
    };
    walk(nodes);
}

void LauncherUi::Impl::pulse()
{
    if (pulsing.empty())
        return;
    uint64_t ms = SDL_GetTicks();
    // The environment value, when set, replaces the clock, so the pulse colour stays fixed at that
    // moment.
    if (const auto fixed = qxkit::env::get("FL3_LAUNCHER_PULSE_MS"))
        ms = std::strtoull(fixed->c_str(), nullptr, 10);
    const double pi = 3.14159265358979323846;
    // A cosine wave with a 2000 ms period: ms%2000 of 0 gives x=0 and 1000 gives x=1. Each channel
    // moves linearly between its two ends, so x=1 gives (255,184,77).
    double x = 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(ms % 2000) / 2000.0);
    x = std::clamp(x, 0.0, 1.0);
    const litehtml::web_color color(static_cast<litehtml::byte>(std::lround(176 + 79 * x)),
                                    static_cast<litehtml::byte>(std::lround(116 + 68 * x)),
                                    static_cast<litehtml::byte>(std::lround(20 + 57 * x)), 255);
    pulse_color = color;
    for (const auto& button : pulsing) {
        // Hot and off buttons keep still and only the others pulse, but every one takes the
        // current colour.
        const bool still = element_has_class(button, "hot") || element_has_class(button, "off");
        button->pulse_on = !still;
        button->pulse_color = color;
    }
}

void LauncherUi::Impl::render_html(const std::vector<MarkupNode>& nodes)
{
    // The style text is converted from dp to px and reloaded only when the scale has changed since
    // the last load.
    if (styles_scale != renderer.scale) {
        styles.load(dp_to_px(style_text, renderer.scale));
        styles_scale = renderer.scale;
    }
    litehtml::css* sheet = styles.for_document(nodes);
    std::string html = "<html><body>";
    // The bound element is the body: its attributes go onto the body the engine makes.
    if (!nodes.empty() && nodes[0].tag == "body") {
        html = "<html>";
        write_html(nodes, renderer.scale, html);
        html += "</html>";
    } else {
        write_html(nodes, renderer.scale, html);
        html += "</body></html>";
    }
    // The old document's buttons and scrollers belong to the document being replaced; build()
    // refills both after the last render.
    pulsing.clear();
    scrollers.clear();
    renderer.drop_recording();
    doc = litehtml::document::createFromUTF8(html.c_str(), &container, &engine, sheet);
    if (doc)
        doc->render(width);
}

bool LauncherUi::Impl::fit(std::vector<MarkupNode*>& fit_nodes, std::vector<std::string>& keys,
                           std::vector<bool>& preset)
{
    if (!doc)
        return false;
    const litehtml::elements_vector elements = doc->root()->select_all("fit");
    // Fit nodes are paired with engine elements by index, in document order. A count mismatch
    // stops fitting and reports no change.
    if (elements.size() != fit_nodes.size())
        return false;
    const float ratio = renderer.scale;
    bool any = false;
    for (size_t i = 0; i < elements.size(); ++i) {
        const litehtml::element::ptr& element = elements[i];
        MarkupNode& node = *fit_nodes[i];
        const int w = element->get_placement().width;
        const std::string* text_attribute = node.attribute("text");
        const std::string x = text_attribute ? *text_attribute : std::string();
        // Hidden elements, and zero-width ones with text, keep their current content.
        if (!visible_with_ancestors(element) || (w <= 0 && !x.empty()))
            continue;
        auto cached = fit_cache.find(keys[i]);
        // A decision already applied for this key at the same width needs no new measuring.
        if (preset[i] && cached != fit_cache.end() && cached->second.width == w)
            continue;
        FitDecision decision;
        decision.width = w;
        // A preset element already carries a fitted inline size, so its cached base, not its
        // current font size, is the starting size.
        decision.base = preset[i] && cached != fit_cache.end() ? cached->second.base : element->get_font_size();
        decision.body = family_of(element) == "body";
        const std::string* least_attribute = node.attribute("least");
        const double least_dp =
            least_attribute != nullptr ? std::atof(least_attribute->c_str()) : decision.base / ratio;
        // Without a "least" attribute the floor equals the base, so the text is only cut, never
        // shrunk. With scale 2 and least "7", the floor is 14 px, capped at the base.
        const int least = std::min(decision.base, static_cast<int>(least_dp * ratio + 0.5));
        int s = decision.base;
        auto width_at = [&](int px, const std::string& t) { return measure(t, face(decision.body, px)); };
        // Steps down one pixel at a time: base 16 and floor 12 try 16, 15 and so on until the text
        // fits or 12 is reached.
        while (s > least && width_at(s, x) > w)
            --s;
        decision.size = s;
        decision.text = x;
        if (width_at(s, x) > w) {
            const size_t keep = static_cast<size_t>(std::max(0, attribute_number(node, "keep", 0)));
            // The text is cut only when even the smallest allowed size is too wide. "keep" is
            // clamped to zero or more.
            decision.text = cut_to_width(x, keep, w, [&](const std::string& t) { return width_at(s, t); });
        }
        // The whole cache is dropped once it passes 4000 entries, which bounds its growth across
        // builds.
        if (fit_cache.size() > 4000)
            fit_cache.clear();
        fit_cache[keys[i]] = decision;
        preset[i] = true;
        if (apply_fit(node, decision, face(decision.body, s)))
            any = true;
    }
    return any;
}

void LauncherUi::Impl::build()
{
    // The flag is cleared first; everything after is built from current and highlight as they are
    // now.
    needs_build = false;
    std::vector<MarkupNode> nodes = bound.expand(current);
    fill_buttons(nodes);
    markup_done = true;
    mark_hot(nodes);
    // built_highlight records which highlight this build's hot classes reflect.
    built_highlight = highlight;
    const std::set<std::string> more = wanted_more();
    each_element(nodes, [&](MarkupNode& node) {
        // A copy: set_class may add the class attribute, which moves the attributes the id sits in.
        const std::string* found = node.attribute("id");
        if (found == nullptr)
            return;
        const std::string id = *found;
        for (const char* more_id : more_ids)
            if (id == more_id)
                node.set_class("on", more.count(id) != 0);
    });
    more_on = more;
    wrap_scroll_content(nodes);

    // Fit elements are identified from one build to the next by their place, text and limits, so
    // an unchanged element takes its last decision before the first layout.
    std::vector<MarkupNode*> fit_nodes;
    collect_fits(nodes, fit_nodes);
    std::vector<std::string> keys(fit_nodes.size());
    std::vector<bool> preset(fit_nodes.size(), false);
    const std::string scale_text = format_scale(renderer.scale);
    for (size_t i = 0; i < fit_nodes.size(); ++i) {
        const MarkupNode& node = *fit_nodes[i];
        auto value = [&](const char* name) {
            const std::string* v = node.attribute(name);
            return v ? *v : std::string();
        };
        // A key joins index, scale, class, least, keep and text, for example
        // "0|2.0000|title||3|Play", so a change in any of these forces a fresh decision.
        keys[i] = std::to_string(i) + "|" + scale_text + "|" + value("class") + "|" + value("least") + "|" +
                  value("keep") + "|" + value("text");
        auto cached = fit_cache.find(keys[i]);
        if (cached != fit_cache.end()) {
            apply_fit(*fit_nodes[i], cached->second, face(cached->second.body, cached->second.size));
            preset[i] = true;
        } else {
            // An element without a cached decision starts with its raw "text" attribute as its
            // only child, to be measured after the first render.
            MarkupNode text;
            text.text = value("text");
            fit_nodes[i]->children.clear();
            if (!text.text.empty())
                fit_nodes[i]->children.push_back(std::move(text));
        }
    }
    render_html(nodes);
    // Each pass re-renders only if fitting changed an element, with at most three extra renders,
    // because changed sizes can shift the widths of other fits.
    for (int pass = 0; pass < 3; ++pass) {
        if (!fit(fit_nodes, keys, preset))
            break;
        render_html(nodes);
    }
    find_scrollers();
    for (const auto& [id, scroller] : scrollers)
        apply_scroll(id);
    // Saved offsets are kept only for scrollers that still exist in the new document.
    for (auto it = scroll_offsets.begin(); it != scroll_offsets.end();)
        it = scrollers.count(it->first) ? std::next(it) : scroll_offsets.erase(it);
    if (doc)
        for (const auto& element : doc->root()->select_all("btn.pulse"))
            if (auto button = std::dynamic_pointer_cast<ButtonElement>(element))
                pulsing.push_back(button);
}

} // namespace sdlfe
