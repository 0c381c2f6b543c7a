// The UI bridge's inside, shared by the files that implement LauncherUi: its set-up and model
// (launcher_ui.cpp), the document's build with its passes (ui_build.cpp) and scrolling and hit
// testing (ui_scroll.cpp). Nothing outside the bridge includes it.
#pragma once

#include <litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "launcher/design_size.h"
#include "launcher/font_engine.h"
#include "launcher/launcher_ui.h"
#include "launcher/ui_binding.h"
#include "launcher/ui_container.h"
#include "launcher/ui_files.h"
#include "launcher/ui_markup.h"
#include "launcher/ui_render.h"
#include "launcher/ui_styles.h"

namespace sdlfe {

// What the fit pass decided for one fit element.
struct FitDecision {
    int width = 0;     // W, the content width it was fitted to
    int base = 0;      // B, the style sheet's font size in pixels
    int size = 0;      // the size it is shown at
    std::string text;  // the (possibly cut) text, before widening
    bool body = false; // measured in the "body" family (else "title")
};

// A box that scrolls: the element of class "scroll" and the wrapper the bridge put around its
// content, which moves up by the scroll offset.
struct Scroller {
    litehtml::element::ptr box;
    litehtml::element::ptr content;
    int content_top = 0;   // the wrapper's place before scrolling
    int client_height = 0; // the box's content height
    int scroll_height = 0; // the wrapper's height
};

struct LauncherUi::Impl {
    System system;
    Files files;
    Renderer renderer;
    bool initialised = false;
    bool attached = false; // a renderer is bound (the context exists)
    bool document_loaded = false;
    UiModel current;
    UiModel last;
    int highlight = -2;
    bool markup_done = false;
    bool changed = false;
    std::string last_screen;
    float list_scroll = 0;
    std::function<int(const std::string&, int, bool)> test_width;
    std::function<int(int, bool)> test_height;

    // The font files' bytes: the text engine reads its faces from them in place.
    std::vector<unsigned char> title_font_bytes;
    std::vector<unsigned char> body_font_bytes;
    // Faces are made on first use, also while a const measure asks for one: a cache, not state.
    mutable FontEngine fonts;
    UiContainer container{fonts, renderer};
    litehtml::context engine;
    BoundDocument bound;
    std::string style_text; // every style sheet of the document, in dp
    StyleRules styles;      // style_text in pixels at styles_scale
    float styles_scale = 0;
    litehtml::document::ptr doc;
    int width = design_width, height = design_height; // the context's dimensions

    // Why the document must be made again at the next layout.
    bool needs_build = true;
    int built_highlight = -2;
    std::set<std::string> more_on;               // the more elements that carry the class on
    std::map<std::string, float> scroll_offsets; // by the scrolling box's id, in pixels
    std::map<std::string, Scroller> scrollers;
    std::vector<std::shared_ptr<ButtonElement>> pulsing;
    litehtml::web_color pulse_color;
    std::map<std::string, FitDecision> fit_cache;

    bool pointer_inside = false;
    int pointer_x = 0, pointer_y = 0;
    bool pointer_down = false;

    Impl();
    bool load_document();
    void load_font(const std::string& path, const std::string& family, std::vector<unsigned char>& buffer);
    FontFace* face(bool body, int px) const;
    int measure(const std::string& text, FontFace* face) const;
    void widen_model(UiModel& model);

    // ui_build.cpp
    void build();
    void fill_buttons(std::vector<MarkupNode>& nodes) const;
    void mark_hot(std::vector<MarkupNode>& nodes) const;
    void pulse();
    void render_html(const std::vector<MarkupNode>& nodes);
    bool fit(std::vector<MarkupNode*>& fit_nodes, std::vector<std::string>& keys, std::vector<bool>& preset);

    // ui_scroll.cpp
    void find_scrollers();
    void apply_scroll(const std::string& id);
    bool can_scroll_down(const std::string& id) const;
    std::set<std::string> wanted_more() const;
    litehtml::element::ptr element_at_pointer() const;
};

// The inside of a LauncherUi, for the bridge's own files and its tests.
LauncherUi::Impl& impl_of(LauncherUi& ui);

// The first family of a font-family list without quotes ("title" or "body" in the document).
std::string family_of(const litehtml::element::ptr& element);
// Whether an element's class attribute holds the class.
bool element_has_class(const litehtml::element::ptr& element, const char* name);

} // namespace sdlfe
