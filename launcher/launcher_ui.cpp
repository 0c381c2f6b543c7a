/*
 * Drives the launcher's HTML screen through litehtml. set_up loads the title and body fonts, and
 * attach takes the SDL renderer, sizes the page and loads launcher.rml with its style sheets. Each
 * frame, show hands over a UiModel, whose texts are copied and widened. layout then rebuilds the
 * document when the model, the highlight, the scale or the window size has changed, and keeps the
 * main list's scroll when screens switch. render replays a recording of the document's drawing.
 * All state lives in the shared Impl, and shut_down drops the document and releases its textures.
 */
#include "launcher/launcher_ui.h"

#include <SDL3/SDL.h>

#include <cstring>

#include "launcher/design_size.h"
#include "launcher/ui_impl.h"
#include "launcher/ui_text.h"

namespace sdlfe {
namespace {

// What HTML elements are, before the document's own style sheets say how they look.
constexpr const char* element_defaults =
    "html, body, div, p, btn, fit, h1, h2, h3, ul, li, section, header, footer { display: block; }"
    "head, style, link, title, meta, script { display: none; }"
    "span, b, i, em, strong, img { display: inline; }"
    "img { display: inline-block; }"
    "fit { white-space: nowrap; overflow: hidden; }"
    "b, strong { font-weight: bold; }";

// Rounds to the nearest pixel: 13 dp at scale 1.5 gives 19.5 + 0.5 = 20.
int size_in_pixels(int dp, float scale) { return static_cast<int>(static_cast<float>(dp) * scale + 0.5f); }

} // namespace

// The element defaults are loaded once, at construction, so they sit under every document loaded
// later.
LauncherUi::Impl::Impl() { engine.load_master_stylesheet(element_defaults); }

// An empty path or an unreadable file leaves the family's current face and buffer as they were.
void LauncherUi::Impl::load_font(const std::string& path, const std::string& family, std::vector<unsigned char>& buffer)
{
    if (path.empty())
        return;
    size_t size = 0;
    void* bytes = SDL_LoadFile(path.c_str(), &size);
    if (bytes == nullptr)
        return;
    // A new face is made from the new bytes before the old face and its bytes go.
    std::vector<unsigned char> fresh(static_cast<unsigned char*>(bytes), static_cast<unsigned char*>(bytes) + size);
    // The bytes were copied out, and memory from SDL_LoadFile must go back through SDL_free.
    SDL_free(bytes);
    // If the family is refused, the new bytes are dropped at return and buffer keeps the old ones;
    // after the swap, the old bytes are in fresh and are freed at return.
    if (fonts.add_family(family, fresh.data(), fresh.size()))
        buffer.swap(fresh);
}

// px is a size in pixels, not dp; body picks the "body" family, otherwise "title".
FontFace* LauncherUi::Impl::face(bool body, int px) const { return fonts.face(body ? "body" : "title", px); }

// Measures the text after its spaces are widened the same way widen_model widens shown text, so
// widths match what is drawn; no face gives 0.
int LauncherUi::Impl::measure(const std::string& text, FontFace* f) const
{
    if (f == nullptr)
        return 0;
    return f->string_width(widen_spaces(text, f->metrics().size, f->space_width()));
}

// Each text is widened with the title face at its dp size turned into pixels at the current scale.
// For example, words on the "update" screen use 13 dp, which is 26 px at scale 2. If no face
// exists at that size, the text stays unchanged.
void LauncherUi::Impl::widen_model(UiModel& m)
{
    auto widen = [&](std::string& text, int dp) {
        FontFace* f = face(false, size_in_pixels(dp, renderer.scale));
        if (f != nullptr)
            text = widen_spaces(text, f->metrics().size, f->space_width());
    };
    int words_dp = 16;
    if (m.screen == "update" || m.screen == "copies" || m.screen == "find")
        words_dp = 13;
    else if (m.variant == "nomusic")
        words_dp = 15;
    else if (m.variant == "found" || m.variant == "place")
        words_dp = 14;
    widen(m.words, words_dp);
    widen(m.path, 14);
    widen(m.status, m.screen == "main" ? 12 : 13);
    widen(m.package, 12);
    widen(m.stage, 13);
    widen(m.message, 10);
    widen(m.picker, 13);
    for (UiLine& line : m.lines)
        widen(line.text, 13);
    for (UiItem& item : m.items) {
        widen(item.name, 14);
        widen(item.version, 14);
    }
    // The update screen forces 13 dp for notes; other screens use the model's own notes_size.
    const int notes_dp = m.screen == "update" ? 13 : m.notes_size;
    for (std::string& note : m.notes)
        widen(note, notes_dp);
}

// All per-document state is cleared first, so any failure below returns with document_loaded false
// and nothing left of the old document.
bool LauncherUi::Impl::load_document()
{
    if (!attached)
        return false;
    doc.reset();
    document_loaded = false;
    bound = BoundDocument();
    styles = StyleRules();
    styles_scale = 0;
    style_text.clear();
    pulsing.clear();
    scrollers.clear();
    highlight = -2;
    markup_done = false;

    std::string text;
    if (!files.load_file("launcher.rml", text)) {
        system.log_message(System::Message::error, "launcher.rml cannot be opened");
        return false;
    }
    std::vector<MarkupNode> nodes;
    std::string reason;
    if (!parse_markup(text, nodes, reason)) {
        system.log_message(System::Message::error, "launcher.rml: " + reason);
        return false;
    }
    // The style sheets the head names, in order, then its own style elements.
    std::vector<const MarkupNode*> pending;
    for (const MarkupNode& node : nodes)
        pending.push_back(&node);
    // A depth-first walk in document order: each node's children are put at the front, in their
    // order. Links and style elements inside body are never reached.
    while (!pending.empty()) {
        const MarkupNode* node = pending.front();
        pending.erase(pending.begin());
        if (node->tag == "link") {
            const std::string* href = node->attribute("href");
            if (href == nullptr)
                continue;
            std::string path, sheet;
            // The href is resolved against launcher.rml's location. A sheet that cannot be opened
            // is logged and skipped rather than failing the load.
            system.join_path(path, "launcher.rml", *href);
            if (!files.load_file(path, sheet)) {
                system.log_message(System::Message::error, "the style sheet " + path + " cannot be opened");
                continue;
            }
            style_text += sheet;
            style_text += '\n';
        } else if (node->tag == "style") {
            for (const MarkupNode& child : node->children)
                if (child.is_text())
                    style_text += child.text + "\n";
        } else if (node->tag != "body") {
            for (size_t i = 0; i < node->children.size(); ++i)
                pending.insert(pending.begin() + static_cast<ptrdiff_t>(i), &node->children[i]);
        }
    }
    if (!bound.compile(nodes, reason)) {
        system.log_message(System::Message::error, "launcher.rml: " + reason);
        return false;
    }
    // needs_build makes the next layout build the new document.
    document_loaded = true;
    needs_build = true;
    return true;
}

LauncherUi::Impl& impl_of(LauncherUi& ui) { return *ui.impl; }

LauncherUi::LauncherUi() : impl(std::make_unique<Impl>()) {}

// shut_down releases textures only while attached, so destroying an unattached ui only drops its
// document.
LauncherUi::~LauncherUi() { shut_down(); }

bool LauncherUi::set_up(const std::string& assets, const std::string& title_font, const std::string& body_font)
{
    Impl& m = *impl;
    m.files.base = assets;
    m.renderer.picture_folder = assets;
    // If the font system is not ready, initialised stays false and attach refuses every renderer.
    m.initialised = m.fonts.ready();
    if (!m.initialised)
        return false;
    // Fonts loaded again replace faces that an earlier document may still point at.
    m.doc.reset();
    m.pulsing.clear();
    m.scrollers.clear();
    // Dropping the recording makes the next render draw the document afresh.
    m.renderer.drop_recording();
    m.container.forget_fonts();
    m.fit_cache.clear();
    m.needs_build = true;
    m.load_font(title_font, "title", m.title_font_bytes);
    m.load_font(body_font, "body", m.body_font_bytes);
    return true;
}

void LauncherUi::set_art_folder(const std::string& folder) { impl->renderer.art_folder = folder; }

bool LauncherUi::attach(SDL_Renderer* renderer)
{
    Impl& m = *impl;
    if (!m.initialised || renderer == nullptr)
        return false;
    m.renderer.renderer = renderer;
    const char* name = SDL_GetRendererName(renderer);
    // A software renderer gets plain blending in render; any other gets premultiplied blending.
    m.renderer.software = name != nullptr && std::strcmp(name, "software") == 0;
    // If the output size cannot be read, the design size stands.
    int w = design_width, h = design_height;
    SDL_GetCurrentRenderOutputSize(renderer, &w, &h);
    m.width = w;
    m.height = h;
    m.container.set_size(w, h);
    m.attached = true;
    // layout runs before the document exists, so the scale is set before the first build; it
    // returns early because document_loaded is still false.
    layout();
    return m.load_document();
}

// last keeps the model as given, for comparison; current holds the widened copy that is built.
// When the model is unchanged and its markup is built, only the highlight is stored, and layout
// rebuilds if it differs from built_highlight. changed forces a rebuild after a scale change.
void LauncherUi::show(const UiModel& model, int highlight)
{
    Impl& m = *impl;
    if (!m.document_loaded)
        return;
    if (!m.changed && m.markup_done && model == m.last) {
        m.highlight = highlight;
        return;
    }
    m.changed = false;
    m.current = model;
    m.last = model;
    m.widen_model(m.current);
    m.markup_done = false;
    m.needs_build = true;
    m.highlight = highlight;
}

// Test hooks that replace font measurement; passing empty functions goes back to the real fonts.
void LauncherUi::measure_with(std::function<int(const std::string&, int, bool)> width,
                              std::function<int(int, bool)> height)
{
    impl->test_width = std::move(width);
    impl->test_height = std::move(height);
}

int LauncherUi::text_width(const std::string& text, int size, bool body) const
{
    if (impl->test_width)
        return impl->test_width(text, size, body);
    if (!impl->initialised)
        return 0;
    return impl->measure(text, impl->face(body, size));
}

int LauncherUi::line_height(int size, bool body) const
{
    if (impl->test_height)
        return impl->test_height(size, body);
    if (!impl->initialised)
        return 0;
    FontFace* f = impl->face(body, size);
    return f == nullptr ? 0 : f->metrics().line_height;
}

// Textures are released only while attached. A second call finds attached false and only clears
// again. The null renderer makes render return early.
void LauncherUi::shut_down()
{
    Impl& m = *impl;
    m.doc.reset();
    m.pulsing.clear();
    m.scrollers.clear();
    if (m.attached)
        m.container.release_textures();
    m.attached = false;
    m.document_loaded = false;
    m.renderer.renderer = nullptr;
}

// Returns true after a scale change until the next show that takes in a model clears changed.
bool LauncherUi::layout()
{
    Impl& m = *impl;
    if (!m.attached)
        return false;
    int w = 0, h = 0;
    if (SDL_GetCurrentRenderOutputSize(m.renderer.renderer, &w, &h) && w >= 1 && h >= 1) {
        const float scale = design_scale(w, h);
        if (scale != m.renderer.scale) {
            m.renderer.scale = scale;
            m.container.release_textures();
            m.changed = true;
            m.needs_build = true;
        }
        if (w != m.width || h != m.height) {
            m.width = w;
            m.height = h;
            m.container.set_size(w, h);
            m.needs_build = true;
        }
    }
    // last_screen is still the previous frame's screen here, so the list offset is saved only
    // while main was showing.
    if (m.doc && m.scrollers.count("list") != 0 && m.last_screen == "main")
        m.list_scroll = m.scroll_offsets["list"];
    const bool back_to_main = m.current.screen == "main" && m.last_screen != "main";
    m.last_screen = m.current.screen;
    if (!m.document_loaded)
        return false;
    if (!m.markup_done || m.highlight != m.built_highlight)
        m.needs_build = true;
    if (m.needs_build)
        m.build();
    // Restored after the build, because building recreates the scrollers and their offsets.
    if (back_to_main && m.list_scroll > 0 && m.scrollers.count("list") != 0) {
        m.scroll_offsets["list"] = m.list_scroll;
        m.apply_scroll("list");
    }
    // The more elements' classes follow the scroll; a change needs the document once more.
    if (m.wanted_more() != m.more_on)
        m.build();
    m.pulse();
    return m.changed;
}

void LauncherUi::render()
{
    Impl& m = *impl;
    SDL_Renderer* r = m.renderer.renderer;
    if (!m.attached || r == nullptr)
        return;
    SDL_SetRenderDrawColor(r, 8, 8, 12, 255);
    SDL_RenderClear(r);
    // Software renderers get plain blending; others get premultiplied alpha.
    SDL_SetRenderDrawBlendMode(r, m.renderer.software ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_BLEND_PREMULTIPLIED);
    if (m.doc) {
        // The document is drawn into a recording once, and later frames replay it until the
        // recording is dropped. The pulse colour applies only while some element pulses.
        if (!m.renderer.has_recording()) {
            m.renderer.begin_recording();
            const litehtml::position clip(0, 0, m.width, m.height);
            m.doc->draw(0, 0, 0, &clip);
            m.renderer.end_recording();
        }
        const litehtml::web_color& c = m.pulse_color;
        m.renderer.replay(!m.pulsing.empty(), c.red, c.green, c.blue);
    }
    // The clip is cleared so drawing after the launcher is not cut to its last clip.
    SDL_SetRenderClipRect(r, nullptr);
    m.renderer.clip_on = false;
}

void LauncherUi::pointer_move(float x, float y)
{
    if (!impl->attached)
        return;
    impl->pointer_inside = true;
    // Float coordinates are truncated toward zero to whole pixels.
    impl->pointer_x = static_cast<int>(x);
    impl->pointer_y = static_cast<int>(y);
}

void LauncherUi::pointer_button(bool down)
{
    if (!impl->attached)
        return;
    impl->pointer_down = down;
}

// Leaving also clears the pressed state, so a button held as the pointer leaves does not stay
// down.
void LauncherUi::pointer_leave()
{
    if (!impl->attached)
        return;
    impl->pointer_inside = false;
    impl->pointer_down = false;
}

} // namespace sdlfe
