/*
 * Drives LauncherUi on a software screen, both with the launcher's own document and with small
 * documents written to a temporary folder, and inspects its state through impl_of. Each test calls
 * set_up with a folder and fonts, attaches a renderer, then calls show with a model and a
 * highlight, layout and render. A layout that returns true reports a scale change, after which the
 * model must be shown again; Launcher::draw does this once. The scale follows the render target's
 * size, so tests switch to a larger texture target to force a refit. The tests cover the scale,
 * model comparison, hit testing, button places, fit elements, scroll ranges, pixel colours and a
 * missing document.
 */
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>

#include "launcher/launcher_ui.h"
#include "launcher/ui_impl.h"
#include "launcher/ui_text.h"
#include "platform/environment.h"
#include "support/temp_dir.h"
#include "support/ui_samples.h"

namespace {

// FL3_BUILD_DIR comes from the build, so the assets are read from the build tree and must be built
// before these tests run.
const std::string assets = FL3_BUILD_DIR "/assets/launcher";
const std::string title_font = assets + "/font.ttf";
const std::string body_font = assets + "/font_body.ttf";

// The launcher's own document on a software screen.
struct Launcher {
    // screen is declared before ui, so its renderer exists when the constructor attaches ui to it.
    // Members are destroyed in reverse order, so ui goes before the screen.
    fl3test::SoftwareScreen screen;
    sdlfe::LauncherUi ui;

    // 854x480 is the size at which the scale is exactly 1.0, so sizes written in dp equal pixels
    // there.
    explicit Launcher(int width = 854, int height = 480, const std::string& folder = assets) : screen(width, height)
    {
        EXPECT_TRUE(ui.set_up(folder, title_font, body_font));
        EXPECT_TRUE(ui.attach(screen.renderer()));
    }

    void draw(const sdlfe::UiModel& model, int highlight = -1)
    {
        ui.show(model, highlight);
        // The second show and layout pass the model again after a scale change, as the test at 626
        // requires; a second layout then returns false.
        if (ui.layout()) {
            ui.show(model, highlight);
            ui.layout();
        }
        ui.render();
    }

    sdlfe::LauncherUi::Impl& inside() { return sdlfe::impl_of(ui); }

    // select_one returns a null pointer when nothing matches, so results are asserted before they
    // are used.
    litehtml::element::ptr find(const std::string& selector) { return inside().doc->root()->select_one(selector); }

    // The middle of an element's content box.
    void point_at(const litehtml::element::ptr& element)
    {
        // get_placement gives the content box, so this point lies inside the element's content,
        // not on its padding or border.
        const litehtml::position p = element->get_placement();
        ui.pointer_move(static_cast<float>(p.x + p.width / 2), static_cast<float>(p.y + p.height / 2));
    }
};

// A document of our own, to test the bridge's mechanics with exact sizes.
struct OwnDocument {
    fl3test::TempDir dir;

    // Writes launcher.rml under ui/ with a link to own.rcss, and wraps the body in
    // data-model="launcher" so that data-attr-text and data-if read the model's fields.
    OwnDocument(const std::string& body, const std::string& style)
    {
        fl3test::write_file(dir / "ui" / "launcher.rml",
                            "<rml><head><link href=\"own.rcss\"/></head><body data-model=\"launcher\">" + body +
                                "</body></rml>");
        fl3test::write_file(dir / "ui" / "own.rcss", style);
    }
};

TEST(LauncherUi, scale_follows_the_output_size)
{
    struct Row {
        int width, height;
        float scale;
    };
    // The rows agree with the smaller of width/854 and height/480. For 1920x1080 that is 1920/854
    // ≈ 2.248, just below 1080/480 = 2.25; for 854x600 it is 1.0.
    const Row rows[] = {{1708, 960, 2.0f}, {1920, 1080, 1920.0f / 854.0f}, {854, 600, 1.0f}, {854, 480, 1.0f}};
    for (const Row& row : rows) {
        Launcher l(row.width, row.height);
        EXPECT_FLOAT_EQ(l.inside().renderer.scale, row.scale) << row.width << " x " << row.height;
    }
}

TEST(LauncherUi, a_new_scale_asks_for_the_model_again_once)
{
    Launcher l;
    const sdlfe::UiModel model = fl3test::sample_main(3);
    l.ui.show(model, -1);
    // At an unchanged output size the first layout reports no scale change.
    EXPECT_FALSE(l.ui.layout());

    SDL_Texture* bigger =
        SDL_CreateTexture(l.screen.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1708, 960);
    ASSERT_NE(bigger, nullptr);
    // After the target switches to a 1708x960 texture, the next layout sees the new output size,
    // returns true and sets the scale to 2.0.
    SDL_SetRenderTarget(l.screen.renderer(), bigger);
    EXPECT_TRUE(l.ui.layout());
    EXPECT_FLOAT_EQ(l.inside().renderer.scale, 2.0f);
    l.ui.show(model, -1); // the same model is taken again after a scale change
    // Once the model has been taken again, repeated layouts at the same scale return false.
    EXPECT_FALSE(l.ui.layout());
    EXPECT_FALSE(l.ui.layout());
    SDL_SetRenderTarget(l.screen.renderer(), nullptr);
    SDL_DestroyTexture(bigger);
}

TEST(LauncherUi, an_equal_model_costs_only_the_comparison)
{
    Launcher l;
    sdlfe::UiModel model = fl3test::sample_main(3);
    l.draw(model);
    auto& inside = l.inside();
    const litehtml::document::ptr built = inside.doc;

    // The same model with a new highlight only stores the highlight: the markup stays done and doc
    // is still the same document pointer.
    l.ui.show(model, 2);
    EXPECT_EQ(inside.highlight, 2);
    EXPECT_TRUE(inside.markup_done);
    EXPECT_FALSE(inside.needs_build);
    EXPECT_EQ(inside.doc, built);

    // Changing a single member is enough for a rebuild: markup_done is cleared and last holds the
    // new value.
    model.empty = "Offline"; // a change of one member is taken
    l.ui.show(model, 2);
    EXPECT_FALSE(inside.markup_done);
    EXPECT_EQ(inside.last.empty, "Offline");
}

TEST(LauncherUi, inert_before_set_up_and_attach)
{
    sdlfe::LauncherUi ui;
    // Before set_up and attach every query returns 0 or -1 and render does nothing.
    EXPECT_EQ(ui.text_width("PLAY", 16, false), 0);
    EXPECT_EQ(ui.line_height(16, false), 0);
    ui.render();
    EXPECT_FALSE(ui.layout());
    EXPECT_EQ(ui.item_under_pointer(), -1);

    ASSERT_TRUE(ui.set_up(assets, title_font, ""));
    EXPECT_GT(ui.text_width("PLAY", 16, false), 0);
    // The line height is expected to be above the size of 16 it was asked for.
    EXPECT_GT(ui.line_height(16, false), 16);
    EXPECT_EQ(ui.text_width("PLAY", 16, true), 0); // no body font: its texts measure 0
    ui.show(fl3test::sample_main(1), 0);           // nothing to show into before attach
    EXPECT_TRUE(sdlfe::impl_of(ui).current.screen.empty());
    // A second shut_down must be harmless.
    ui.shut_down();
    ui.shut_down();
}

TEST(LauncherUi, small_faces_with_narrow_spaces_are_widened)
{
    // At size 12 with 2 as the last argument, a no-break space (UTF-8 C2 A0) is added before the
    // space. At size 24, or with 3 as the last argument, the text is unchanged.
    EXPECT_EQ(sdlfe::widen_spaces("a b", 12, 2), "a\xC2\xA0 b");
    EXPECT_EQ(sdlfe::widen_spaces("a b", 24, 2), "a b");
    EXPECT_EQ(sdlfe::widen_spaces("a b", 12, 3), "a b");
    // The launcher's own fonts have wide spaces: their texts measure as written.
    sdlfe::LauncherUi ui;
    ASSERT_TRUE(ui.set_up(assets, title_font, body_font));
    // The whole string measures exactly the sum of its three pieces, so no widening is applied to
    // these fonts.
    EXPECT_EQ(ui.text_width("a b", 12, false),
              ui.text_width("a", 12, false) + ui.text_width(" ", 12, false) + ui.text_width("b", 12, false));
}

TEST(LauncherUi, the_item_under_the_pointer)
{
    Launcher l;
    const sdlfe::UiModel model = fl3test::sample_main(3);
    l.draw(model);
    const auto play = l.find("btn[i=\"0\"]");
    ASSERT_TRUE(play);
    // A point over a child inside the button still reports the button's index, 0.
    l.point_at(play->get_child(0)); // over the label's text
    EXPECT_EQ(l.ui.item_under_pointer(), 0);

    // Between the card's button and its gear: nothing.
    const auto gear = l.find("btn[i=\"1\"]");
    ASSERT_TRUE(gear);
    // Outer edges: the content box's right edge plus padding and border for PLAY, and the matching
    // left edge of the gear. The assert below needs a gap of more than 2 px, so the midpoint lies
    // clearly between the two buttons.
    const int play_right = play->get_placement().right() + play->padding_right() + play->border_right();
    const int gear_left = gear->get_placement().left() - gear->padding_left() - gear->border_left();
    ASSERT_LT(play_right + 2, gear_left);
    const int gap_x = (play_right + gear_left) / 2;
    const litehtml::position p = play->get_placement();
    l.ui.pointer_move(static_cast<float>(gap_x), static_cast<float>(p.y + p.height / 2));
    EXPECT_EQ(l.ui.item_under_pointer(), -1);

    l.point_at(play);
    // pointer_leave drops the hover even while the pointer was over an item.
    l.ui.pointer_leave();
    EXPECT_EQ(l.ui.item_under_pointer(), -1);
}

TEST(LauncherUi, buttons_fill_their_places_with_the_gear_first_and_hot_marks_the_panel)
{
    Launcher l;
    sdlfe::UiModel model = fl3test::sample_main(2);
    model.variant = "updating"; // the UPDATE ALL box, whose ticks are gone while it runs
    l.draw(model, 3);           // the second card's update segment
    const auto place = l.find("[buttons=\"panel1\"]");
    ASSERT_TRUE(place);
    // The place panel1 holds three buttons, with the gear first and the update segment last.
    // Highlighting the segment marks both the button and the place's parent as hot, and the other
    // card's parent stays unmarked.
    ASSERT_EQ(place->get_children_count(), 3u);
    EXPECT_TRUE(sdlfe::element_has_class(place->get_child(0), "gear"));
    EXPECT_TRUE(sdlfe::element_has_class(place->get_child(2), "seg"));
    EXPECT_TRUE(sdlfe::element_has_class(place->get_child(2), "hot"));
    EXPECT_TRUE(sdlfe::element_has_class(place->parent(), "hot"));
    EXPECT_FALSE(sdlfe::element_has_class(l.find("[buttons=\"panel0\"]")->parent(), "hot"));
    const auto ticks = l.find("[buttons=\"ticks\"]");
    ASSERT_TRUE(ticks);
    // While updating, the ticks place gets the class empty, and a place that holds buttons does
    // not.
    EXPECT_TRUE(sdlfe::element_has_class(ticks, "empty"));
    EXPECT_FALSE(sdlfe::element_has_class(place, "empty"));

    // A disabled button is never hot.
    model.place_buttons["panel1"][0].enabled = false;
    // Highlighting a disabled button's index leaves no .hot element anywhere in the document.
    l.draw(model, model.place_buttons["panel1"][0].index);
    EXPECT_TRUE(l.inside().doc->root()->select_all(".hot").empty());
}

TEST(LauncherUi, fit_shrinks_to_the_least_size_then_cuts)
{
    // The first fit may shrink down to 11 (least) with keep="0"; the second gives no attributes
    // and only holds the short word.
    OwnDocument own("<div class=\"box\"><fit class=\"t\" least=\"11\" keep=\"0\" data-attr-text=\"title\"></fit></div>"
                    "<div class=\"box\"><fit class=\"t\" data-attr-text=\"words\"></fit></div>",
                    ".box { width: 200dp; } fit.t { display: block; font-family: title; font-size: 16dp; }");
    Launcher l(854, 480, own.dir.str());
    sdlfe::UiModel model;
    model.screen = "main";
    model.title = "SETTING UP THE ORIGINAL GAME FILES";
    model.words = "PLAY";
    // Precondition: the title is wider than the 200 px box even at 11, so shrinking alone cannot
    // fit it and it must be cut with "...".
    ASSERT_GT(l.ui.text_width(model.title, 11, false), 200);
    l.draw(model);
    const auto fits = l.inside().doc->root()->select_all("fit");
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_EQ(fits[0]->get_font_size(), 11);
    std::string shown;
    fits[0]->get_text(shown);
    EXPECT_NE(shown.find("..."), std::string::npos) << shown;
    EXPECT_LE(l.ui.text_width(shown, 11, false), 200);
    EXPECT_EQ(fits[1]->get_font_size(), 16);
    // A text that fits at its base size is left without a style attribute.
    EXPECT_EQ(fits[1]->get_attr("style"), nullptr);

    // At twice the scale the box is 400 px and the base size 32 px: fitted again from there.
    SDL_Texture* bigger =
        SDL_CreateTexture(l.screen.renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1708, 960);
    SDL_SetRenderTarget(l.screen.renderer(), bigger);
    l.draw(model);
    const auto refitted = l.inside().doc->root()->select_all("fit");
    // At scale 2 the short word keeps the doubled base size of 32. The long title shrinks again,
    // but not below 22, which is its least size of 11 doubled.
    EXPECT_EQ(refitted[1]->get_font_size(), 32);
    EXPECT_LT(refitted[0]->get_font_size(), 32);
    EXPECT_GE(refitted[0]->get_font_size(), 22);
    SDL_SetRenderTarget(l.screen.renderer(), nullptr);
    SDL_DestroyTexture(bigger);
}

// A fit shows only its own text: one nested inside it is dropped with the rest of its content,
// never fitted after the outer one has replaced it.
TEST(LauncherUi, a_fit_inside_a_fit_gives_way_to_the_outer_text)
{
    // The inner fit is nested inside the outer one, so it is part of the outer fit's content.
    OwnDocument own("<fit class=\"t\" data-attr-text=\"title\"><fit class=\"t\" data-attr-text=\"words\"></fit></fit>",
                    "fit.t { display: block; font-family: title; font-size: 16dp; }");
    Launcher l(854, 480, own.dir.str());
    sdlfe::UiModel model;
    model.screen = "main";
    model.title = "OUTER";
    model.words = "INNER";
    // The second round changes the inner text and builds again; the document must still hold one
    // fit showing OUTER.
    for (int round = 0; round < 2; ++round) {
        l.draw(model);
        const auto fits = l.inside().doc->root()->select_all("fit");
        ASSERT_EQ(fits.size(), 1u);
        std::string shown;
        fits[0]->get_text(shown);
        EXPECT_EQ(shown, "OUTER");
        // A second build takes the kept decisions.
        model.words = "OTHER";
    }
}

// The main block holds the list and its more_up and more_down markers; the game block holds
// page_notes and its page_more marker. data-if decides which block is built for the model's
// screen.
const char* scroll_body =
    "<div data-if=\"screen == 'main'\"><div id=\"list\" class=\"scroll\"><div class=\"tall\"></div></div>"
    "<div id=\"more_up\"></div><div id=\"more_down\"></div></div>"
    "<div data-if=\"screen == 'game'\"><div id=\"page_notes\" class=\"scroll\"><div class=\"content\"></div></div>"
    "<div id=\"page_more\"></div></div>";
// The list's range is 1000 - 200 = 800 and the notes' range is 500 - 300 = 200, which are the
// clamp limits checked below.
const char* scroll_style = "#list { height: 200dp; overflow: hidden; } .tall { height: 1000dp; }"
                           "#page_notes { height: 300dp; overflow: hidden; } .content { height: 500dp; }";

TEST(LauncherUi, notes_scroll_within_their_range)
{
    OwnDocument own(scroll_body, scroll_style);
    Launcher l(854, 480, own.dir.str());
    sdlfe::UiModel model;
    model.screen = "game";
    l.draw(model);
    auto& offsets = l.inside().scroll_offsets;
    EXPECT_TRUE(sdlfe::element_has_class(l.find("#page_more"), "on"));
    l.ui.scroll_notes(8);
    // 8 lines of 18 dp give 144 at scale 1.
    EXPECT_FLOAT_EQ(offsets["page_notes"], 144.0f);
    l.ui.scroll_notes(10000);
    // 10000 lines clamp to the notes' range of 200, and page_more loses on once the bottom is
    // reached.
    EXPECT_FLOAT_EQ(offsets["page_notes"], 200.0f);
    EXPECT_FALSE(sdlfe::element_has_class(l.find("#page_more"), "on"));
    l.ui.scroll_notes(-10000);
    EXPECT_FLOAT_EQ(offsets["page_notes"], 0.0f);
}

TEST(LauncherUi, the_main_list_keeps_its_place_across_screens)
{
    OwnDocument own(scroll_body, scroll_style);
    Launcher l(854, 480, own.dir.str());
    sdlfe::UiModel main;
    main.screen = "main";
    sdlfe::UiModel page;
    page.screen = "game";
    l.draw(main);
    // At offset 0 only the marker for more below is on.
    EXPECT_FALSE(sdlfe::element_has_class(l.find("#more_up"), "on"));
    EXPECT_TRUE(sdlfe::element_has_class(l.find("#more_down"), "on"));

    l.ui.set_list_scroll(120);
    EXPECT_FLOAT_EQ(l.inside().scroll_offsets["list"], 120.0f);
    EXPECT_TRUE(sdlfe::element_has_class(l.find("#more_up"), "on"));
    // A round trip through the game screen keeps the list's offset of 120.
    l.draw(page);
    l.draw(main);
    EXPECT_FLOAT_EQ(l.inside().scroll_offsets["list"], 120.0f);

    l.ui.set_list_scroll(5000); // clamped to the list's range
    EXPECT_FLOAT_EQ(l.inside().scroll_offsets["list"], 800.0f);
    EXPECT_FALSE(sdlfe::element_has_class(l.find("#more_down"), "on"));

    // The wheel scrolls the box under the pointer, three lines of 18 dp a step.
    l.ui.set_list_scroll(0);
    l.point_at(l.find("#list"));
    // One wheel step of -1 moves down three lines of 18 dp: 3 × 18 = 54.
    l.ui.wheel(-1);
    EXPECT_FLOAT_EQ(l.inside().scroll_offsets["list"], 54.0f);
}

TEST(LauncherUi, scroll_to_item_brings_its_panel_into_view)
{
    Launcher l;
    const sdlfe::UiModel model = fl3test::sample_main(7);
    l.draw(model);
    // panel6 is the seventh card; its first button's index is the item scrolled to.
    const int last = model.place_buttons.at("panel6")[0].index;
    l.ui.scroll_to_item(last);
    const float offset = l.inside().scroll_offsets["list"];
    EXPECT_GT(offset, 0.0f);
    const auto list = l.find("#list");
    auto panel = l.find("btn[i=\"" + std::to_string(last) + "\"]");
    while (panel && !sdlfe::element_has_class(panel, "panel"))
        panel = panel->parent();
    ASSERT_TRUE(panel);
    // A 2 px tolerance allows for rounding between the panel's and the list's bottom edges.
    EXPECT_LE(panel->get_placement().bottom(), list->get_placement().bottom() + 2);

    l.ui.scroll_to_item(9999); // no such button: nothing moves
    EXPECT_FLOAT_EQ(l.inside().scroll_offsets["list"], offset);
    // Back to the first card: its panel's top edge meets the list's (its section title stays above).
    l.ui.scroll_to_item(model.place_buttons.at("panel0")[0].index);
    auto first = l.find("btn[i=\"0\"]");
    while (first && !sdlfe::element_has_class(first, "panel"))
        first = first->parent();
    ASSERT_TRUE(first);
    EXPECT_LT(l.inside().scroll_offsets["list"], offset);
    // The panel's outer top, its placement top minus padding and border, lines up exactly with the
    // list's top.
    EXPECT_EQ(first->get_placement().top() - first->padding_top() - first->border_top(), list->get_placement().top());
}

TEST(LauncherUi, pixels_of_the_background_a_hot_button_and_the_pulse)
{
    sdlfe::UiModel model = fl3test::sample_main(1);
    const int play = model.place_buttons.at("panel0")[0].index;
    const int update_all = model.place_buttons.at("row")[0].index;
    auto centre_left = [](Launcher& l, int index) {
        const auto button = l.find("btn[i=\"" + std::to_string(index) + "\"]");
        const litehtml::position p = button->get_placement();
        // The probe point is 3 px inside the top-left of the button's content box, away from its
        // border.
        return std::make_pair(p.x + 3, p.y + 3);
    };
    struct Row {
        const char* label;
        const char* pulse_ms;
        int highlight;
        int probe;
        fl3test::SoftwareScreen::Rgb expected;
    };
    // FL3_LAUNCHER_PULSE_MS pins the pulse's phase. At 1000, the middle of the period, the button
    // is at the bright colour; at 0 and at 2000 it is at the dim one. A hot button shows the
    // bright colour however the pulse stands.
    const Row rows[] = {
        {"a hot button", "0", play, play, {255, 184, 77}},
        {"the pulse in the middle of its period", "1000", -1, update_all, {255, 184, 77}},
        {"the pulse at the start of its period", "0", -1, update_all, {176, 116, 20}},
        {"the pulse at the end of its period", "2000", -1, update_all, {176, 116, 20}},
        {"a hot pulsing button shows the style sheet's colour", "0", update_all, update_all, {255, 184, 77}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The variable is set before each Launcher is built, so every row starts from its own
        // value.
        ASSERT_TRUE(qxkit::env::set("FL3_LAUNCHER_PULSE_MS", row.pulse_ms));
        Launcher l;
        l.draw(model, row.highlight);
        // The pixel at (4,300) is expected to show the background colour (8,8,12) in every row.
        EXPECT_EQ(l.screen.pixel(4, 300), (fl3test::SoftwareScreen::Rgb{8, 8, 12}));
        const auto [x, y] = centre_left(l, row.probe);
        EXPECT_EQ(l.screen.pixel(x, y), row.expected);
    }
    ASSERT_TRUE(qxkit::env::unset("FL3_LAUNCHER_PULSE_MS"));
}

TEST(LauncherUi, a_missing_document_fails_attach)
{
    fl3test::TempDir empty;
    fl3test::SoftwareScreen screen(854, 480);
    sdlfe::LauncherUi ui;
    // set_up loads only the fonts, so it succeeds on an empty folder. attach needs ui/launcher.rml
    // and fails, and the calls that follow must do nothing.
    ASSERT_TRUE(ui.set_up(empty.str(), title_font, body_font));
    EXPECT_FALSE(ui.attach(screen.renderer()));
    ui.show(fl3test::sample_main(1), 0);
    EXPECT_FALSE(ui.layout());
    ui.render();
}

} // namespace
