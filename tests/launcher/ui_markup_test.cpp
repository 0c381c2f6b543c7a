/*
 * Tests the markup layer. button_markup writes a UiButton as a btn element whose classes and
 * children depend on its style. parse_markup reads text into MarkupNode trees, or refuses it with
 * a reason that names a line. write_html writes nodes back as HTML with dp lengths scaled to px,
 * and dp_to_px does the same scaling on style text.
 */
#include <gtest/gtest.h>

#include "launcher/ui_markup.h"

namespace {

sdlfe::UiButton button(int index, const std::string& style, const std::string& label, const std::string& sub = "",
                       bool enabled = true, int sub_keep = 0, const std::string& state = "")
{
    // Builds a button from the listed fields, leaving the others at their defaults.
    sdlfe::UiButton b;
    b.index = index;
    b.style = style;
    b.label = label;
    b.sub = sub;
    b.enabled = enabled;
    b.sub_keep = sub_keep;
    b.state = state;
    return b;
}

TEST(ButtonMarkup, by_style)
{
    struct Row {
        const char* label;
        sdlfe::UiButton button;
        const char* expected;
    };
    // Going by the expected text, a plate label gets least 13 and the other labels least 11. A sub
    // adds the class two and a sub fit with least 10, and a disabled button adds off. A tick adds
    // a mark picture plus ver and state fits without keep, a seg shows only the label's first
    // word, and a gear shows only its picture.
    const Row rows[] = {
        {"plate", button(7, "plate", "PLAY"),
         "<btn i=\"7\" class=\"plate\"><fit class=\"label\" least=\"13\" keep=\"3\" text=\"PLAY\"/></btn>"},
        {"disabled amber with a sub", button(2, "amber", "GO", "Later", false, 0),
         "<btn i=\"2\" class=\"amber off two\"><fit class=\"label\" least=\"11\" keep=\"3\" text=\"GO\"/>"
         "<fit class=\"sub\" least=\"10\" keep=\"0\" text=\"Later\"/></btn>"},
        {"escaped label", button(1, "flat", "A \"B\" & <C>"),
         "<btn i=\"1\" class=\"flat\"><fit class=\"label\" least=\"11\" keep=\"3\" text=\"A &quot;B&quot; &amp; "
         "&lt;C&gt;\"/></btn>"},
        {"disabled tick", button(250, "tick ticked", "Jackal's Fen", "1.0 \xE2\x86\x92 1.1", false, 0, "waiting"),
         "<btn i=\"250\" class=\"tick ticked off\"><div class=\"mark\"><img src=\"check.png?13\"/></div>"
         "<fit class=\"label\" least=\"11\" keep=\"3\" text=\"Jackal's Fen\"/>"
         "<fit class=\"ver\" least=\"11\" text=\"1.0 \xE2\x86\x92 1.1\"/><fit class=\"state\" least=\"10\" "
         "text=\"waiting\"/></btn>"},
        {"seg", button(121, "seg", "UPDATE TO 1.2", "", true),
         "<btn i=\"121\" class=\"seg\"><div class=\"divider\"/><img src=\"download.png?17\"/><div "
         "class=\"word\">UPDATE</div></btn>"},
        {"gear", button(171, "gear", "", "", false),
         "<btn i=\"171\" class=\"gear off\"><img src=\"cog.png?21\"/></btn>"},
        {"sub keeps its start", button(5, "plate", "X", "C:\\Games", true, 3),
         "<btn i=\"5\" class=\"plate two\"><fit class=\"label\" least=\"13\" keep=\"3\" text=\"X\"/>"
         "<fit class=\"sub\" least=\"10\" keep=\"3\" text=\"C:\\Games\"/></btn>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(sdlfe::button_markup(row.button), row.expected);
    }
}

TEST(Markup, reads_what_it_writes_and_writes_html_the_engine_reads)
{
    std::vector<sdlfe::MarkupNode> nodes;
    std::string reason;
    // The text attribute is read back unescaped as a&b. It is child 1 because a tick's child 0 is
    // the mark div.
    ASSERT_TRUE(sdlfe::parse_markup(sdlfe::button_markup(button(3, "tick", "a&b", "v", true, 0, "s")), nodes, reason))
        << reason;
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].tag, "btn");
    ASSERT_NE(nodes[0].children[1].attribute("text"), nullptr);
    EXPECT_EQ(*nodes[0].children[1].attribute("text"), "a&b");

    // Unknown elements are closed explicitly, pictures are not, and dp in styles becomes pixels.
    nodes[0].set_attribute("style", "width: 10dp; margin: -0.5dp 2px");
    std::string html;
    // At scale 2, 10dp becomes 20px and -0.5dp becomes -1px, while 2px stays as it is. The img
    // gets no closing tag, but the fit gets a closing tag.
    sdlfe::write_html(nodes, 2.0f, html);
    EXPECT_NE(html.find("<div class=\"mark\"><img src=\"check.png?13\"></div>"), std::string::npos) << html;
    EXPECT_NE(html.find("<fit class=\"label\" least=\"11\" keep=\"3\" text=\"a&amp;b\"></fit>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("style=\"width: 20px; margin: -1px 2px\""), std::string::npos) << html;
}

TEST(Markup, refuses_broken_text_with_its_line)
{
    struct Row {
        const char* text;
        const char* reason;
    };
    // Each reason gives the line where the fault shows, and on any refusal the node list stays
    // empty.
    const Row rows[] = {
        {"<div>\n<p></div>", "</div> closes nothing open (line 2)"},
        {"<div a=b></div>", "the attribute a has no quoted value (line 1)"},
        {"<div>", "<div> is not closed (line 1)"},
        {"<!-- open", "a comment is not closed (line 1)"},
    };
    for (const Row& row : rows) {
        std::vector<sdlfe::MarkupNode> nodes;
        std::string reason;
        EXPECT_FALSE(sdlfe::parse_markup(row.text, nodes, reason)) << row.text;
        EXPECT_EQ(reason, row.reason);
        EXPECT_TRUE(nodes.empty());
    }
}

TEST(Markup, classes_and_entities)
{
    std::vector<sdlfe::MarkupNode> nodes;
    std::string reason;
    ASSERT_TRUE(sdlfe::parse_markup("<p class=\"a hot b\">x &lt;&#233;&gt;</p>", nodes, reason)) << reason;
    sdlfe::MarkupNode& p = nodes[0];
    // Named and numeric entities are decoded, and the numeric one becomes its UTF-8 bytes.
    EXPECT_EQ(p.children[0].text, "x <\xC3\xA9>");
    EXPECT_TRUE(p.has_class("hot"));
    // has_class matches whole class names, so ho is not found inside hot.
    EXPECT_FALSE(p.has_class("ho"));
    p.set_class("hot", false);
    p.set_class("on", true);
    // Turning a class off removes it, and turning one on appends it at the end.
    EXPECT_EQ(*p.attribute("class"), "a b on");
}

TEST(DpToPx, converts_only_dp_lengths)
{
    // Only numbers followed by dp change, so the colour's #1dp2dp stays as it is. 16 × 2.2482 =
    // 35.9712 comes out as 35.971.
    EXPECT_EQ(sdlfe::dp_to_px("a { width: 13dp; left: -2.5dp; top: 3px; color: #1dp2dp }", 2.0f),
              "a { width: 26px; left: -5px; top: 3px; color: #1dp2dp }");
    EXPECT_EQ(sdlfe::dp_to_px("font-size: 16dp", 2.2482f), "font-size: 35.971px");
}

} // namespace
