/*
 * Builds the sample launcher screens that tests render, together with a small off-screen renderer
 * and a PNG writer. frame fills the heading fields that every sample shares, add_card turns one
 * Card into a panel and its buttons, and add_button files each button under a named place. A
 * button's index is the count of buttons already present, so indices follow call order across all
 * places. sample_models returns named models, each with a button index or -1. SoftwareScreen draws
 * into an in-memory surface and reads pixels back, and save_png writes any surface to a file.
 */
#include "support/ui_samples.h"

#include <SDL3/SDL.h>
#include <png.h>

#include <cstring>

namespace fl3test {
namespace {

using sdlfe::UiLine;
using sdlfe::UiModel;
using sdlfe::UiPanel;

// Separator placed between two parts of one line, with a space on each side; card lines and button
// sub texts join their parts with it.
const char dot[] = " \xC2\xB7 ";

// Counts every button in every place, which is the index the next button gets. Because add_button
// reads it before appending, indices run 0, 1, 2 in call order whatever the place. In
// sample_main(7) the cards add 14 buttons (0 to 13), so UPDATE ALL gets 14 and QUIT gets 15.
int next_index(const UiModel& model)
{
    int count = 0;
    for (const auto& [place, buttons] : model.place_buttons)
        count += static_cast<int>(buttons.size());
    return count;
}

// head is "main" only for the main screen and "launcher" for all others. A non-empty game switches
// heading_kind to "with". status_kind starts as "bad", and samples with good news overwrite it.
UiModel frame(const std::string& screen, const std::string& game = "")
{
    UiModel m;
    m.screen = screen;
    m.head = screen == "main" ? "main" : "launcher";
    m.heading = "IRONMARK";
    if (!game.empty()) {
        m.heading_kind = "with";
        m.game = game;
    }
    m.status_kind = "bad";
    return m;
}

// One game panel's content for add_card. badge, title, section and lines go to the panel, and on
// marks it. label and enabled describe only the first button. update adds an update button and
// changes the first button's style, and gear adds a last button with no label.
struct Card {
    const char* badge;
    const char* title;
    const char* section;
    std::vector<UiLine> lines;
    const char* label;
    bool enabled;
    bool on;
    bool update;
    bool gear;
};

// The panel's position is read before it is pushed, so the k-th panel (from 0) names its button
// place "panel" plus k, and the buttons added next land there; the badge file name gets "?76"
// appended.
void add_card(UiModel& m, const Card& card)
{
    const int k = static_cast<int>(m.panels.size());
    UiPanel p;
    p.badge = std::string(card.badge) + "?76";
    p.title = card.title;
    p.buttons = "panel" + std::to_string(k);
    p.section = card.section;
    p.on = card.on;
    p.lines = card.lines;
    m.panels.push_back(p);
    // A card's buttons always come in the order main, update, gear, so a card has one to three of
    // them; with an update, the main button's style becomes "amber split".
    add_button(m, p.buttons, card.label, "", card.update ? "amber split" : "amber", card.enabled);
    if (card.update)
        add_button(m, p.buttons, "UPDATE TO 1.6.0", "", "seg", true);
    if (card.gear)
        add_button(m, p.buttons, "", "", "gear", true);
}

// Seven cards in different panel states. Only the second has an update. The sixth has its button
// and panel off and no gear. The seventh keeps its panel on but its button off. Only the first and
// fourth carry a section text.
std::vector<Card> cards()
{
    const std::string built = "BUILT ON FERROLANCE 3";
    // The first card's long path literal is split right after a hex escape, because a letter a
    // directly after it would be read as one more hex digit of that escape.
    return {
        {"badge_fl3.png",
         "FERROLANCE 3",
         "BUILT ON FERROLANCE 3",
         {{"Ready, official", "amber", 0},
          {"data 1.0 with 1.2 files, program v2.4.0", "dim", 0},
          {"C:\\Users\\Jos\xC3\xA9 Mar\xC3\xAD"
           "a\\Documents\\Games\\Ironmark\\Collections\\Ferrolance 3 (the complete edition)",
           "dim", 3}},
         "PLAY",
         true,
         true,
         false,
         true},
        {"badge_jf.png",
         "JACKAL'S FEN",
         "",
         {{std::string("Ready, official") + dot + "data 1.0, program jf-v2.0.1", "amber", 0},
          {"D:\\Ironmark\\Jackal's Fen", "dim", 0},
          {"Update 2.1.0 is ready", "dim", 0}},
         "PLAY",
         true,
         true,
         true,
         true},
        {"badge_fl1.png",
         "FERROLANCE 1 REMAKE",
         "",
         {{std::string("Remake 1.2.3") + dot + "1989 game not found yet", "amber", 0},
          {"Needs Jackal's Fen", "dim", 0},
          {"The 1989 original, rebuilt on the Ferrolance 3 engine.", "soft", 0}},
         "GET JACKAL'S FEN",
         true,
         true,
         false,
         true},
        {"badge_fl1o.png",
         "FERROLANCE 1 ORIGINAL",
         "IRONMARK VIDAROD: RE-RELEASED",
         {{"Not installed", "amber", 0},
          {"DOWNLOAD gets 1.5.2 (412 MB)", "dim", 0},
          {"The 1989 game as it was, made to run on today's computers.", "soft", 0}},
         "DOWNLOAD",
         true,
         true,
         false,
         true},
        {"badge_kindling.png",
         "THE EMBER WARDEN'S KINDLING",
         "",
         {{std::string("Ready") + dot + "1.0.4", "amber", 0}, {"E:\\Games\\Kindling", "dim", 0}},
         "PLAY",
         true,
         true,
         false,
         true},
        {"badge_kindling.png",
         "KINDLING REMAKE",
         "",
         {{"Coming soon", "soft", 0}, {"A new telling of the ember war.", "soft", 0}},
         "COMING SOON",
         false,
         false,
         false,
         false},
        {"badge_harrowing.png",
         "THE EMBER WARDENS' HARROWING",
         "",
         {{"Not installed", "amber", 0},
          {"Can't reach the server:", "dim", 0},
          {"the gear can install from a file", "dim", 0}},
         "DOWNLOAD",
         false,
         true,
         false,
         true},
    };
}

} // namespace

// Appends to the place's list, creating the place on first use, and returns a reference into that
// list so the caller can set more fields such as state. The reference stays valid only until the
// next button is added to the same place, since push_back may move the list; the samples below set
// each tick's state before adding the next.
sdlfe::UiButton& add_button(UiModel& model, const std::string& place, const std::string& label, const std::string& sub,
                            const std::string& style, bool enabled)
{
    sdlfe::UiButton b;
    b.index = next_index(model);
    b.label = label;
    b.sub = sub;
    b.style = style;
    b.enabled = enabled;
    auto& list = model.place_buttons[place];
    list.push_back(b);
    return list.back();
}

// Lays out count cards in order, starting over after the seventh; repeats get an empty section so
// each section text appears once. For count 9 the panels are the seven cards and then the first
// two again. A count of 0 or less gives no panels, only the two row buttons.
UiModel sample_main(int count)
{
    UiModel m = frame("main");
    m.package = "Ironmark launcher 2.4.1";
    m.status = "Jackal's Fen 2.1.0 is ready to install. Ferrolance 1 Original could not be checked: the server did not "
               "answer.";
    m.status_kind = "good";
    const std::vector<Card> all = cards();
    for (int i = 0; i < count; ++i) {
        Card card = all[static_cast<size_t>(i) % all.size()];
        if (i >= static_cast<int>(all.size()))
            card.section = "";
        add_card(m, card);
    }
    add_button(m, "row", "UPDATE ALL (2)", "", "amber updates pulse", true);
    add_button(m, "row", "QUIT", "", "flat", true);
    return m;
}

// Each block builds one screen and pushes it with its name and the index of one of its buttons, or
// -1 where none is given; indices count from 0 in the order add_button was called on that model.
std::vector<SampleModel> sample_models()
{
    std::vector<SampleModel> out;

    out.push_back({"main", sample_main(7), 0});

    {
        UiModel m = sample_main(7);
        m.variant = "updates";
        m.title = "UPDATE ALL?";
        m.text = "Untick any you want to leave for now.";
        // Every button added so far (cards and row) is turned off before the dialog's own buttons
        // are added, so only the ticks and the box stay enabled.
        for (auto& [place, buttons] : m.place_buttons)
            for (auto& b : buttons)
                b.enabled = false;
        auto& t1 = add_button(m, "ticks", "Jackal's Fen", "2.0.1 \xE2\x86\x92 2.1.0", "tick ticked", true);
        t1.state = "waiting";
        auto& t2 = add_button(m, "ticks", "Ferrolance 1 Remake", "1.2.3 \xE2\x86\x92 1.3.0", "tick", true);
        t2.state = "running: close it to update";
        auto& t3 = add_button(m, "ticks", "Ironmark launcher", "2.4.1 \xE2\x86\x92 2.5.0", "tick ticked", true);
        t3.state = "waiting";
        add_button(m, "box", "UPDATE ALL", "", "amber", true);
        add_button(m, "box", "CANCEL", "", "flat", true);
        // The box's first button has index 19: 14 card buttons, 2 row buttons and 3 ticks come
        // before it. Reading the index from the model keeps it right if the cards change.
        const int focus = m.place_buttons["box"][0].index;
        out.push_back({"main-update-all", m, focus});
    }

    {
        UiModel m = sample_main(7);
        m.variant = "updating";
        m.title = "UPDATING";
        m.fraction = 0.62f;
        for (auto& [place, buttons] : m.place_buttons)
            for (auto& b : buttons)
                b.enabled = false;
        m.items = {{"Jackal's Fen", "2.0.1 \xE2\x86\x92 2.1.0", "done", "good"},
                   {"Ferrolance 1 Remake", "1.2.3 \xE2\x86\x92 1.3.0", "downloading 62%", "going"},
                   {"The Ember Warden's Kindling", "1.3.0", "waiting", "dim"},
                   {"Ironmark launcher", "2.4.1 \xE2\x86\x92 2.5.0", "waiting", "dim"}};
        add_button(m, "box", "CANCEL", "", "flat", true);
        // No ticks are added here, so the box's CANCEL follows the 16 card and row buttons and
        // gets index 16.
        out.push_back({"main-updating", m, m.place_buttons["box"][0].index});
    }

    {
        UiModel m = frame("main");
        m.package = "Ironmark launcher 2.4.1";
        m.empty =
            "The launcher is offline and no game is installed yet. Check your connection, then CHECK FOR UPDATES.";
        m.status = "Could not reach the release homes.";
        add_button(m, "row", "CHECK FOR UPDATES", "", "flat updates", true);
        add_button(m, "row", "QUIT", "", "flat", true);
        // No cards are added, so the row buttons take indices 0 and 1, and no focus is given.
        out.push_back({"main-offline", m, -1});
    }

    {
        UiModel m = frame("work", "FERROLANCE 3: JACKAL'S FEN");
        m.title = "DOWNLOADING JACKAL'S FEN";
        m.stage = "Jackal's Fen: 142 of 388 MB, 6.2 MB/s, about 1 min left";
        m.fraction = 0.366f;
        m.percent = "37%";
        m.message = "the update (388 MB), then setting up\nfrom the first release home";
        add_button(m, "foot", "CANCEL", "", "plate", true);
        out.push_back({"work", m, 0});
    }

    {
        UiModel m = frame("notes", "FERROLANCE 3");
        m.notes = {"Your music folder is C:\\Games\\Ironmark\\Ferrolance 3\\music: put the soundtrack's files there to "
                   "hear it in the game.",
                   "The movies were not converted yet; the game converts them the first time it starts, which takes a "
                   "few minutes.",
                   "This copy lacks its full-quality sounds."};
        m.notes_size = 14;
        m.notes_width = 600;
        m.notes_gap = 14;
        m.notes_line = 16;
        m.status = "The movies are converted when the game starts for the first time.";
        add_button(m, "disc", "ADD FROM MY DISC", "A disc in a drive, its image, a download (.zip) or any file of it",
                   "plate", true);
        add_button(m, "foot", "OK", "", "plate", true);
        // The disc button was added first and has index 0, so 1 is OK.
        out.push_back({"notes", m, 1});
    }

    {
        UiModel m = frame("game", "FERROLANCE 3: JACKAL'S FEN");
        UiPanel files;
        files.title = "GAME FILES";
        // Each row names its button place; r0 and r1 are the places that CHANGE and UNINSTALL are
        // added to below.
        files.buttons = "r0";
        files.on = true;
        files.lines = {{std::string("Jackal's Fen 1.0") + dot + "no music", "text", 0},
                       {"C:\\Users\\pilot\\AppData\\Roaming\\Ironmark\\Jackal's Fen\\install", "path", 3}};
        UiPanel copy;
        copy.title = "INSTALLED GAME";
        copy.buttons = "r1";
        copy.on = true;
        copy.lines = {{"Version 2.0.1, installed by the launcher", "text", 0},
                      {"C:\\Users\\pilot\\AppData\\Local\\Ironmark\\games\\jf", "path", 3}};
        m.rows = {files, copy};
        add_button(m, "r0", "CHANGE", "", "flat", true);
        add_button(m, "r1", "UNINSTALL", "", "flat", true);
        add_button(m, "links", "LINK A COPY ALREADY INSTALLED", "", "flat", true);
        add_button(m, "links", "INSTALL FROM A DOWNLOADED FILE", "", "flat", true);
        add_button(m, "foot", "BACK", "", "plate", true);
        add_button(m, "tabs", "SETTINGS", "", "flat tab current", true);
        add_button(m, "tabs", "WHAT'S NEW", "", "flat tab", true);
        // Indices here are CHANGE 0, UNINSTALL 1, the links 2 and 3, BACK 4 and the tabs 5 and 6,
        // so the focus is UNINSTALL.
        out.push_back({"game", m, 1});
    }

    {
        // A game that is not installed yet: its row offers the download in amber.
        UiModel m = frame("game", "KINDLING REMAKE");
        UiPanel copy;
        copy.title = "INSTALLED GAME";
        copy.buttons = "r0";
        copy.on = true;
        copy.lines = {{"Not installed", "text", 0}, {"Version 1.4.0 is available", "path", 0}};
        m.rows = {copy};
        add_button(m, "r0", "DOWNLOAD", "", "amber", true);
        add_button(m, "links", "LINK A COPY ALREADY INSTALLED", "", "flat", true);
        add_button(m, "links", "INSTALL FROM A DOWNLOADED FILE", "", "flat", true);
        add_button(m, "foot", "BACK", "", "plate", true);
        add_button(m, "tabs", "SETTINGS", "", "flat tab current", true);
        add_button(m, "tabs", "WHAT'S NEW", "", "flat tab", true);
        // DOWNLOAD is added first and has index 0.
        out.push_back({"game-download", m, 0});
    }

    {
        UiModel m = frame("confirm", "FERROLANCE 3: JACKAL'S FEN");
        m.variant = "nomusic";
        m.title = "NO MUSIC ADDED";
        m.words = "That disc image has no CD audio tracks, so there is no music in it. The game plays fine "
                  "without its music.";
        add_button(m, "plates", "PLAY WITHOUT MUSIC", "", "amber", true);
        add_button(m, "pick", "PICK A FILE", "An image, a .zip, or any file of it", "plate", true);
        add_button(m, "pick", "PICK A FOLDER", "The disc's, or its image's", "plate", true);
        add_button(m, "foot", "BACK", "", "plate", true);
        out.push_back({"confirm-nomusic", m, 0});
    }

    {
        UiModel m = frame("game", "FERROLANCE 3: JACKAL'S FEN");
        m.variant = "notes";
        // Each line's second field is version, text, heading, item or blank; a blank line with
        // empty text closes each version's block.
        m.page_notes = {{"VERSION 2.1.0", "version", 0},
                        {"Pilots can now rename their saves from the hangar.", "text", 0},
                        {"Fixes", "heading", 0},
                        {"The radar no longer flickers over water.", "item", 0},
                        {"Saving during a cut scene keeps the scene's music.", "item", 0},
                        {"", "blank", 0},
                        {"VERSION 2.0.1 (INSTALLED)", "version", 0},
                        {"A crash when leaving the map screen is gone.", "item", 0},
                        {"Joysticks with more than 32 buttons work.", "item", 0},
                        {"", "blank", 0},
                        {"VERSION 2.0.0", "version", 0},
                        {"The first release on the new engine.", "text", 0},
                        {"Everything from the original campaign is there.", "item", 0},
                        {"New graphics settings: shadows and distance.", "item", 0}};
        add_button(m, "foot", "BACK", "", "plate", true);
        add_button(m, "tabs", "SETTINGS", "", "flat tab", true);
        add_button(m, "tabs", "WHAT'S NEW", "", "flat tab current", true);
        out.push_back({"game-notes", m, -1});
    }

    {
        UiModel m = frame("game", "FERROLANCE 3: JACKAL'S FEN");
        m.variant = "ask";
        m.title = "UNINSTALL JACKAL'S FEN?";
        m.lines = {{"Removes C:\\Users\\pilot\\AppData\\Local\\Ironmark\\games\\jf", "", 0},
                   {"Its game files: C:\\Users\\pilot\\AppData\\Roaming\\Ironmark\\Jackal's Fen\\install", "dim", 0},
                   {"Your pilots, saves, settings and mods stay.", "dim", 0}};
        add_button(m, "plates", "UNINSTALL", "Your game files stay", "plate", true);
        add_button(m, "plates", "UNINSTALL AND REMOVE GAME FILES", "Your pilots, saves, settings and mods still stay",
                   "plate", true);
        add_button(m, "foot", "KEEP IT", "", "plate", true);
        out.push_back({"game-uninstall", m, 0});
    }

    {
        UiModel m = frame("confirm", "FERROLANCE 3: JACKAL'S FEN");
        m.variant = "place";
        m.title = "DOWNLOAD JACKAL'S FEN 2.1.0?";
        m.words = "The game and its game files go into this folder. Your pilots, saves, settings and mods stay in your "
                  "user folder.";
        m.path = "C:\\Users\\pilot\\AppData\\Local\\Ironmark\\games\\jf";
        // frame never sets status, so this sample sets it to empty itself.
        m.status = "";
        add_button(m, "go", "CHANGE FOLDER", "", "plate", true);
        add_button(m, "go", "DOWNLOAD", "", "amber", true);
        add_button(m, "go", "BACK", "", "plate", true);
        // CHANGE FOLDER is 0, so 1 is DOWNLOAD.
        out.push_back({"confirm-place", m, 1});
    }

    {
        UiModel m = frame("confirm", "FERROLANCE 3");
        m.variant = "found";
        m.title = "USE THESE GAME FILES?";
        m.words = "Found Ferrolance 3 1.2 at D:\\Games\\Ferrolance. We copy what the game needs; the copy you have is "
                  "left untouched.";
        m.path = "Into C:\\Users\\pilot\\AppData\\Roaming\\Ironmark\\Ferrolance 3\\install";
        add_button(m, "found", "D:\\Games\\Ferrolance", "Click to pick other files", "plate", true);
        add_button(m, "go", "CHANGE FOLDER", "", "plate", true);
        add_button(m, "go", "INSTALL", "", "amber", true);
        add_button(m, "go", "BACK", "", "plate", true);
        // The found button comes first at 0 and CHANGE FOLDER is 1, so 2 is INSTALL.
        out.push_back({"confirm-found", m, 2});
    }

    {
        UiModel m = frame("confirm");
        m.variant = "ask long";
        m.words = "Vulkan graphics are missing on this computer: the game needs a Vulkan driver for your graphics "
                  "card. Install the newest driver from your graphics card's maker, then press TRY AGAIN.";
        add_button(m, "go", "TRY AGAIN", "", "plate", true);
        add_button(m, "go", "BACK", "", "plate", true);
        out.push_back({"confirm-ask", m, 0});
    }

    {
        UiModel m = frame("find", "FERROLANCE 3");
        m.words = "Ferrolance 3 needs your own copy of the game. Show us your disc, a disc image or download (.iso, "
                  ".cue, .zip), or a folder where it's installed. We copy what the game needs\xE2\x80\xA6";
        m.status = "The download stopped: the server answered 404 for ferro3-original.zip. Check your connection, "
                   "then\xE2\x80\xA6";
        m.status_kind = "bad";
        add_button(m, "find", "RETRY THE DOWNLOAD", std::string("The original game files") + dot + "612 MB", "plate",
                   true);
        add_button(m, "find", "FIND THE GAME",
                   "A disc image, a download (.zip .iso), or Ferro3.exe in an installed copy", "plate", true);
        add_button(m, "pick", "PICK A FILE", "", "plate", true);
        add_button(m, "pick", "PICK A FOLDER", "", "plate", true);
        add_button(m, "pick", "MY DATA FOLDER", "", "plate", true);
        add_button(m, "disc", "ADD FROM MY DISC", "A disc in a drive, its image, a download (.zip) or any file of it",
                   "plate", true);
        add_button(m, "foot", "BACK", "", "plate", true);
        out.push_back({"find", m, 0});
    }

    {
        UiModel m = frame("data", "FERROLANCE 3");
        m.words = "Your settings, pilots, saved games and converted movies are in:";
        m.path = "C:\\Users\\pilot\\AppData\\Roaming\\Ironmark\\Ferrolance 3";
        m.variant = "two";
        m.status = "Moved. The old copy is still there.";
        m.status_kind = "good";
        add_button(m, "plates", "MOVE IT TO ANOTHER FOLDER",
                   "Copied, checked, then switched. The old copy goes only if you say so", "plate", true);
        add_button(m, "plates", "MOVE IT BACK TO THE USUAL FOLDER", "", "plate", true);
        add_button(m, "foot", "BACK", "", "plate", true);
        out.push_back({"data", m, 0});
    }

    {
        UiModel m = frame("update");
        m.title = "IRONMARK LAUNCHER 2.5.0";
        m.words = "Update the launcher to 2.5.0? Your games, mods, pilots, saves and settings are kept.";
        m.status_kind = "good";
        // Covers six versions from 2.5.0 down to 2.0.0, each with a heading, two lines and a
        // blank, which makes 24 note lines, newest first.
        for (int v = 5; v >= 0; --v) {
            m.notes.push_back("VERSION 2." + std::to_string(v) + ".0");
            m.notes.push_back("The launcher starts faster and remembers the list's place.");
            m.notes.push_back("Game pages show what is new since your version.");
            m.notes.push_back("");
        }
        add_button(m, "foot", "UPDATE", "", "amber", true);
        add_button(m, "foot", "BACK", "", "plate", true);
        out.push_back({"update", m, 0});
    }

    {
        UiModel m = frame("copies", "FERROLANCE 3");
        m.title = "FERROLANCE 3 ON THIS COMPUTER";
        m.words = "Pick the copy to use: it is copied into the game's folder, with its music and movies.";
        add_button(m, "copies", "C:\\Games\\Ferrolance 3",
                   std::string("IN USE") + dot + "Ferrolance 3 1.2" + dot + "nothing missing", "plate", false);
        add_button(m, "copies", "D:\\Old\\FL3", std::string("Ferrolance 3 1.0") + dot + "missing: music, movies",
                   "plate", true);
        add_button(m, "pick", "PICK A FILE", "An image, a .zip, or Ferro3.exe", "plate", true);
        add_button(m, "pick", "PICK A FOLDER", "An installed copy's, or the disc's", "plate", true);
        add_button(m, "foot", "BACK", "", "plate", true);
        // The in-use copy was added disabled at index 0, so the focus goes to the other copy at
        // index 1.
        out.push_back({"copies", m, 1});
    }
    return out;
}

// The renderer is made only when the surface was, so either pointer may stay null; the destructor
// checks each and frees the renderer before the surface it draws into.
SoftwareScreen::SoftwareScreen(int width, int height)
{
    surface_ = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_XRGB8888);
    if (surface_ != nullptr)
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

SoftwareScreen::~SoftwareScreen()
{
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr)
        SDL_DestroySurface(surface_);
}

// Reads one pixel through the renderer and converts it to RGBA32, whose bytes in memory are always
// red, green, blue, alpha, so p[0] to p[2] can be read directly on any byte order. A failure at
// either step gives a default Rgb.
SoftwareScreen::Rgb SoftwareScreen::pixel(int x, int y) const
{
    Rgb out;
    const SDL_Rect spot{x, y, 1, 1};
    SDL_Surface* read = SDL_RenderReadPixels(renderer_, &spot);
    if (read == nullptr)
        return out;
    SDL_Surface* rgba = SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(read);
    if (rgba == nullptr)
        return out;
    const auto* p = static_cast<const unsigned char*>(rgba->pixels);
    out = {p[0], p[1], p[2]};
    SDL_DestroySurface(rgba);
    return out;
}

// Converts first so the bytes match PNG_FORMAT_RGBA. The png_image is zeroed and given its
// version, as libpng's simplified API requires. The converted copy is freed whether or not the
// write worked, and false means either the conversion or the write failed.
bool save_png(SDL_Surface* surface, const std::string& path)
{
    SDL_Surface* rgba = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32);
    if (rgba == nullptr)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(rgba->w);
    image.height = static_cast<png_uint_32>(rgba->h);
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgba->pixels, rgba->pitch, nullptr) != 0;
    SDL_DestroySurface(rgba);
    return ok;
}

} // namespace fl3test
