/*
 * Implements the litehtml document container for the launcher. litehtml calls it to make fonts,
 * measure and draw text, size and draw pictures, paint backgrounds and borders, and push and pop
 * clip boxes. A font handle is the address of a Font record owned by font_handles_, and picture
 * textures are cached in pictures_ by source; both last until forget_fonts or release_textures.
 * Every draw goes straight to the Renderer through draw_now, one shape per call, under a scissor
 * built from the intersection of the clip stack. ImageElement and ButtonElement set the image tint
 * or the renderer's pulse flag around their own draw and reset it afterwards.
 */
#include "launcher/ui_container.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <el_image.h>

#include "launcher/ui_shapes.h"

namespace sdlfe {

// The record a font handle points to: the text engine's face, null when the family has none, and
// the metrics that layout uses in either case.
struct UiContainer::Font {
    FontFace* face = nullptr;
    FontMetrics metrics;
};

namespace {

// Scales each channel by alpha/255 with integer division and keeps alpha, so web_color(255, 128,
// 0, 128) gives 128, 64, 0 with alpha 128.
PremultipliedColor premultiplied(const litehtml::web_color& c)
{
    auto mul = [&](litehtml::byte v) { return static_cast<uint8_t>(v * c.alpha / 255); };
    return {mul(c.red), mul(c.green), mul(c.blue), c.alpha};
}

// Copies litehtml's eight radii, one x and one y per corner, into the float corners that the shape
// builders take.
BoxCorners corners_of(const litehtml::border_radiuses& r)
{
    BoxCorners c;
    c.top_left_x = static_cast<float>(r.top_left_x);
    c.top_left_y = static_cast<float>(r.top_left_y);
    c.top_right_x = static_cast<float>(r.top_right_x);
    c.top_right_y = static_cast<float>(r.top_right_y);
    c.bottom_right_x = static_cast<float>(r.bottom_right_x);
    c.bottom_right_y = static_cast<float>(r.bottom_right_y);
    c.bottom_left_x = static_cast<float>(r.bottom_left_x);
    c.bottom_left_y = static_cast<float>(r.bottom_left_y);
    return c;
}

// True when any corner has any radius; draw_borders then draws one ring even when the sides differ
// in colour.
bool has_radius(const litehtml::border_radiuses& r)
{
    return r.top_left_x || r.top_left_y || r.top_right_x || r.top_right_y || r.bottom_right_x || r.bottom_right_y ||
           r.bottom_left_x || r.bottom_left_y;
}

// An exact match on all four channels, alpha included; draw_borders needs all four sides to match
// before it draws a single ring.
bool same_color(const litehtml::web_color& a, const litehtml::web_color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// A side counts only if it has width, a drawn style and some opacity; draw_borders gives every
// other side width 0.
bool visible(const litehtml::border& b)
{
    return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden &&
           b.color.alpha > 0;
}

// The first family of a CSS font-family list, without quotes.
std::string first_family(const char* list)
{
    // Cuts at the first comma, then trims spaces, tabs and quotes from both ends, so " 'title',
    // serif" gives title; a null list, or one made only of quotes and spaces, gives an empty name.
    std::string name = list == nullptr ? std::string() : std::string(list);
    name = name.substr(0, name.find(','));
    const size_t a = name.find_first_not_of(" \t'\""), b = name.find_last_not_of(" \t'\"");
    return a == std::string::npos ? std::string() : name.substr(a, b - a + 1);
}

// An img element whose picture is tinted with its "image-color" property, as pictures are drawn
// white and coloured by the style sheet.
class ImageElement : public litehtml::el_image {
public:
    explicit ImageElement(const std::shared_ptr<litehtml::document>& doc) : litehtml::el_image(doc) {}

    // Looks up image-color, inherited from ancestors, and sets it as the container's tint for this
    // one draw only. White is set back afterwards, so pictures without the property are drawn as
    // they are.
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override
    {
        auto* container = static_cast<UiContainer*>(get_document()->container());
        const char* tint = get_style_property("image-color", true, nullptr);
        if (tint != nullptr)
            container->set_image_tint(litehtml::web_color::from_string(tint, container));
        litehtml::el_image::draw(hdc, x, y, clip);
        container->set_image_tint(litehtml::web_color(255, 255, 255, 255));
    }
};

} // namespace

// Puts the pulse colour into the background and all four border colours only for the base class's
// draw, then restores the saved values, so the computed style is unchanged for later draws and
// layouts. The pulse flag is on only around that call, so only the vertices it emits are tagged.
void ButtonElement::draw_background(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip)
{
    if (!pulse_on) {
        litehtml::html_tag::draw_background(hdc, x, y, clip);
        return;
    }
    auto* container = static_cast<UiContainer*>(get_document()->container());
    const litehtml::web_color background = m_bg.m_color;
    const litehtml::css_borders borders = m_css_borders;
    m_bg.m_color = pulse_color;
    m_css_borders.left.color = pulse_color;
    m_css_borders.top.color = pulse_color;
    m_css_borders.right.color = pulse_color;
    m_css_borders.bottom.color = pulse_color;
    container->set_pulse_drawing(true);
    litehtml::html_tag::draw_background(hdc, x, y, clip);
    container->set_pulse_drawing(false);
    m_bg.m_color = background;
    m_css_borders = borders;
}

UiContainer::UiContainer(FontEngine& fonts, Renderer& renderer) : fonts_(fonts), renderer_(renderer) {}

UiContainer::~UiContainer() = default;

void UiContainer::set_size(int width, int height)
{
    width_ = width;
    height_ = height;
}

// Frees every cached picture texture and empties the cache, so the next load_image or
// get_image_size loads the picture again; then frees the text engine's textures.
void UiContainer::release_textures()
{
    for (auto& [source, picture] : pictures_)
        renderer_.release_texture(picture.texture);
    pictures_.clear();
    fonts_.release_textures(renderer_);
}

// Every handle given out before this call then points at a freed record, because the map owned
// each record.
void UiContainer::forget_fonts() { font_handles_.clear(); }

FontFace* UiContainer::face_of(litehtml::uint_ptr font)
{
    // A handle is the address of a Font record made by create_font; handle 0 gives null.
    return font == 0 ? nullptr : reinterpret_cast<Font*>(font)->face;
}

litehtml::uint_ptr UiContainer::create_font(const litehtml::tchar_t* face_name, int size, int, litehtml::font_style,
                                            unsigned int, litehtml::font_metrics* fm)
{
    // Only "title" and "body" are known; any other name, an empty one included, is measured and
    // drawn as body. Weight, style and decoration are ignored, so one handle serves every variant
    // of a family at one size.
    std::string family = first_family(face_name);
    if (family != "title" && family != "body")
        family = "body";
    // Sizes below 1 become 1, so a zero or negative size shares the size-1 handle.
    size = std::max(1, size);
    // Handles are cached by family and size, so asking twice returns the same pointer. It stays
    // valid until forget_fonts, because neither std::map entries nor unique_ptr targets move.
    auto key = std::make_pair(family, size);
    auto found = font_handles_.find(key);
    if (found == font_handles_.end()) {
        auto font = std::make_unique<Font>();
        font->face = fonts_.face(family, size);
        if (font->face != nullptr) {
            font->metrics = font->face->metrics();
        } else {
            // A family without a face draws nothing but still takes room, so the layout holds.
            font->metrics.size = size;
            // At size 16 this gives ascent 14, descent 3, line height 17 and x-height 8, all by
            // integer division.
            font->metrics.ascent = size * 93 / 100;
            font->metrics.descent = size * 24 / 100;
            font->metrics.line_height = font->metrics.ascent + font->metrics.descent;
            font->metrics.x_height = size / 2;
        }
        found = font_handles_.emplace(std::move(key), std::move(font)).first;
    }
    const FontMetrics& m = found->second->metrics;
    if (fm != nullptr) {
        fm->ascent = m.ascent;
        fm->descent = m.descent;
        // The reported height is at least ascent plus descent, even when the face's line height is
        // smaller.
        fm->height = std::max(m.line_height, m.ascent + m.descent);
        fm->x_height = m.x_height;
        fm->draw_spaces = false;
    }
    return reinterpret_cast<litehtml::uint_ptr>(found->second.get());
}

// font_handles_ owns every handle's record, so there is nothing to free per handle.
void UiContainer::delete_font(litehtml::uint_ptr) {}

int UiContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font)
{
    FontFace* face = face_of(font);
    // Null text, or a handle without a face, measures 0 wide.
    return face == nullptr || text == nullptr ? 0 : face->string_width(text);
}

void UiContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                            litehtml::web_color color, const litehtml::position& pos)
{
    FontFace* face = face_of(font);
    if (face == nullptr || text == nullptr || color.alpha == 0)
        return;
    const FontMetrics& m = reinterpret_cast<Font*>(font)->metrics;
    // litehtml gives the text's box; the baseline is the box's bottom less the descent, so bottom
    // 40 with descent 3 draws on y 37.
    face->draw(renderer_, text, pos.x, pos.bottom() - m.descent, premultiplied(color));
}

// 96 pixels per 72 points: 12pt gives 16px, and integer division truncates, so 1pt gives 1px.
int UiContainer::pt_to_px(int pt) const { return pt * 96 / 72; }

int UiContainer::get_default_font_size() const { return 16; }

const litehtml::tchar_t* UiContainer::get_default_font_name() const { return "body"; }

// List markers are not drawn.
void UiContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) {}

// Returns the cached entry for a source and loads it on the first request. A failed load is cached
// too, with texture 0, so it is not tried again until release_textures. The returned reference
// stays valid across later inserts because map entries do not move.
const UiContainer::Picture& UiContainer::picture(const std::string& source)
{
    auto found = pictures_.find(source);
    if (found != pictures_.end())
        return found->second;
    Picture made;
    made.texture = renderer_.load_texture(made.width, made.height, source);
    return pictures_.emplace(source, made).first->second;
}

// Loads at once, so that layout's size queries and the later draws find the picture cached; a null
// or empty source is ignored.
void UiContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool)
{
    if (src != nullptr && *src != '\0')
        picture(src);
}

// A null or empty source reports 0 by 0.
void UiContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz)
{
    sz.width = 0;
    sz.height = 0;
    if (src == nullptr || *src == '\0')
        return;
    const Picture& p = picture(src);
    sz.width = p.width;
    sz.height = p.height;
}

void UiContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg)
{
    // The colour fills the border box with its rounded corners and is drawn as texture 0, like
    // every untextured shape in this file.
    const litehtml::position& box = bg.border_box;
    if (bg.color.alpha > 0) {
        Shape shape;
        fill_box(shape, static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
                 static_cast<float>(box.height), corners_of(bg.border_radius), premultiplied(bg.color));
        renderer_.draw_now(shape.vertices, shape.indices, 0);
    }
    // The picture, if any, is drawn once as a single quad at position_x and position_y, stretched
    // to image_size. A picture that failed to load, or one with no size, draws nothing.
    if (bg.image.empty())
        return;
    const Picture& p = picture(bg.image);
    if (p.texture == 0 || bg.image_size.width <= 0 || bg.image_size.height <= 0)
        return;
    const float left = static_cast<float>(bg.position_x), top = static_cast<float>(bg.position_y);
    const float right = left + static_cast<float>(bg.image_size.width),
                bottom = top + static_cast<float>(bg.image_size.height);
    // The tint is the one ImageElement set, or white otherwise, premultiplied like every vertex
    // colour here; texture coordinates run from 0 to 1 across the quad.
    const PremultipliedColor tint = premultiplied(image_tint_);
    const UiVertex vertices[4] = {{left, top, tint.r, tint.g, tint.b, tint.a, 0, 0},
                                  {right, top, tint.r, tint.g, tint.b, tint.a, 1, 0},
                                  {right, bottom, tint.r, tint.g, tint.b, tint.a, 1, 1},
                                  {left, bottom, tint.r, tint.g, tint.b, tint.a, 0, 1}};
    // Two triangles, 0-1-2 and 0-2-3, cover the quad clockwise from its top left corner.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    renderer_.draw_now(vertices, indices, p.texture);
}

void UiContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& pos, bool)
{
    const float x = static_cast<float>(pos.x), y = static_cast<float>(pos.y);
    const float w = static_cast<float>(pos.width), h = static_cast<float>(pos.height);
    // A side that visible rejects counts as width 0 in both paths below.
    const float l = visible(b.left) ? static_cast<float>(b.left.width) : 0;
    const float t = visible(b.top) ? static_cast<float>(b.top.width) : 0;
    const float r = visible(b.right) ? static_cast<float>(b.right.width) : 0;
    const float bt = visible(b.bottom) ? static_cast<float>(b.bottom.width) : 0;
    if (l == 0 && t == 0 && r == 0 && bt == 0)
        return;
    Shape shape;
    // One ring is drawn when all four sides show in one colour, or when any corner is rounded. In
    // the rounded case the ring takes the colour of the first visible side in the order top, left,
    // right, bottom, so a rounded box shows only that colour.
    const bool uniform = l > 0 && t > 0 && r > 0 && bt > 0 && same_color(b.left.color, b.top.color) &&
                         same_color(b.top.color, b.right.color) && same_color(b.right.color, b.bottom.color);
    if (uniform || has_radius(b.radius)) {
        const litehtml::web_color& color = t > 0   ? b.top.color
                                           : l > 0 ? b.left.color
                                           : r > 0 ? b.right.color
                                                   : b.bottom.color;
        box_ring(shape, x, y, w, h, corners_of(b.radius), l, t, r, bt, premultiplied(color));
    } else {
        // Sides meet in mitred corners, each in its own colour.
        if (t > 0)
            quad(shape, {x, y, x + w, y, x + w - r, y + t, x + l, y + t}, premultiplied(b.top.color));
        // Each side's inner edge is shortened by its neighbours' widths. For a box at x 0, width
        // 100, height 50, with right 4, top 3 and bottom 5, the right quad runs (100,0), (100,50),
        // (96,45), (96,3).
        if (r > 0)
            quad(shape, {x + w, y, x + w, y + h, x + w - r, y + h - bt, x + w - r, y + t},
                 premultiplied(b.right.color));
        if (bt > 0)
            quad(shape, {x + w, y + h, x, y + h, x + l, y + h - bt, x + w - r, y + h - bt},
                 premultiplied(b.bottom.color));
        if (l > 0)
            quad(shape, {x, y + h, x, y, x + l, y + t, x + l, y + h - bt}, premultiplied(b.left.color));
    }
    // All the sides go out in one untextured draw call.
    renderer_.draw_now(shape.vertices, shape.indices, 0);
}

void UiContainer::set_caption(const litehtml::tchar_t*) {}
void UiContainer::set_base_url(const litehtml::tchar_t*) {}
void UiContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}
void UiContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}
void UiContainer::set_cursor(const litehtml::tchar_t*) {}

void UiContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    // Changes case byte by byte with the C library, so in the default locale only ASCII letters
    // change; capitalize and the other transforms leave the text as it is.
    if (tt == litehtml::text_transform_uppercase)
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (tt == litehtml::text_transform_lowercase)
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void UiContainer::import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&)
{
    // The style sheets are read and parsed by the bridge once per scale; documents import nothing.
    text.clear();
}

// The scissor is the intersection of every clip on the stack, not only the top one. Clips
// (0,0,100,100) and (50,20,100,100) give left 50, top 20, right 100, bottom 100. Clips that do not
// overlap give a zero-sized region, so nothing draws; an empty stack turns the scissor off.
void UiContainer::apply_clip()
{
    if (clips_.empty()) {
        renderer_.enable_scissor_region(false);
        return;
    }
    int left = clips_[0].left(), top = clips_[0].top(), right = clips_[0].right(), bottom = clips_[0].bottom();
    for (const litehtml::position& p : clips_) {
        left = std::max(left, p.left());
        top = std::max(top, p.top());
        right = std::min(right, p.right());
        bottom = std::min(bottom, p.bottom());
    }
    renderer_.set_scissor_region(left, top, std::max(left, right), std::max(top, bottom));
    renderer_.enable_scissor_region(true);
}

void UiContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x, bool valid_y)
{
    // SDL's renderer clips to rectangles only; a rounded box clips to its square corners.
    litehtml::position clip = pos;
    // An axis that litehtml marks invalid is opened to ±1,000,000 pixels, so only the other axis
    // clips.
    if (!valid_x) {
        clip.x = -1000000;
        clip.width = 2000000;
    }
    if (!valid_y) {
        clip.y = -1000000;
        clip.height = 2000000;
    }
    // Each set_clip must be matched by one del_clip, because apply_clip intersects the whole
    // stack.
    clips_.push_back(clip);
    apply_clip();
}

void UiContainer::del_clip()
{
    // A del_clip on an empty stack only refreshes the scissor.
    if (!clips_.empty())
        clips_.pop_back();
    apply_clip();
}

void UiContainer::get_client_rect(litehtml::position& client) const
{
    // The client area sits at the origin with the size given to set_size; before any call it is
    // the design size.
    client = litehtml::position(0, 0, width_, height_);
}

std::shared_ptr<litehtml::element> UiContainer::create_element(const litehtml::tchar_t* tag_name,
                                                               const litehtml::string_map&,
                                                               const std::shared_ptr<litehtml::document>& doc)
{
    // Only btn and img get elements of their own here, and every other tag returns null. The tag
    // name is compared exactly, so case matters.
    if (std::strcmp(tag_name, "btn") == 0)
        return std::make_shared<ButtonElement>(doc);
    if (std::strcmp(tag_name, "img") == 0)
        return std::make_shared<ImageElement>(doc);
    return nullptr;
}

void UiContainer::get_media_features(litehtml::media_features& media) const
{
    // Media queries see the set_size dimensions as both viewport and device, with a fixed colour
    // depth and 96 dpi.
    media.type = litehtml::media_type_screen;
    media.width = width_;
    media.height = height_;
    media.device_width = width_;
    media.device_height = height_;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void UiContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "en";
    culture.clear();
}

} // namespace sdlfe
