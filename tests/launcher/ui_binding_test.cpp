/*
 * Tests the data-binding layer. evaluate_text computes expressions over a UiModel.
 * BoundDocument::compile checks the data- attributes of markup read by parse_markup and refuses
 * what it cannot bind. expand turns a model into plain nodes, which text_of writes as text for
 * comparison. compile has to succeed before expand is called.
 */
#include <gtest/gtest.h>

#include "launcher/ui_binding.h"

namespace {

std::string text_of(const std::vector<sdlfe::MarkupNode>& nodes)
{
    std::string out;
    // A scale of 1.0 turns dp into the same number of px, so 2dp becomes 2px.
    sdlfe::write_html(nodes, 1.0f, out);
    return out;
}

TEST(Binding, evaluates_expressions_over_the_model)
{
    sdlfe::UiModel m;
    m.screen = "main";
    m.fraction = 0.25f;
    m.panels.resize(3);
    struct Row {
        const char* expression;
        const char* expected;
    };
    // notes_size and notes_gap start at 14 in UiModel, so notes_size + 'dp' gives 14dp and
    // notes_gap - 4 * 2 gives 6, with * binding tighter than -. 0.25 * 100 gives 25, and adding
    // '%' joins the two as text. An unknown name gives an empty string, not a failure.
    const Row rows[] = {
        {"screen", "main"},
        {"screen == 'main'", "true"},
        {"screen != 'main' || panels.size > 2", "true"},
        {"!(panels.size == 3)", "false"},
        {"(fraction * 100) + '%'", "25%"},
        {"notes_size + 'dp'", "14dp"},
        {"panels.size >= 3 ? 'many' : 'few'", "many"},
        {"notes_gap - 4 * 2", "6"},
        {"unknown_name", ""},
    };
    for (const Row& row : rows) {
        std::string out, reason;
        ASSERT_TRUE(sdlfe::evaluate_text(row.expression, m, out, reason)) << reason;
        EXPECT_EQ(out, row.expected) << row.expression;
    }
    std::string out, reason;
    // An expression left incomplete fails, with a reason that says it cannot be read.
    EXPECT_FALSE(sdlfe::evaluate_text("screen == ", m, out, reason));
    EXPECT_NE(reason.find("cannot be read"), std::string::npos) << reason;
}

TEST(Binding, expands_repeats_conditions_classes_attributes_and_styles)
{
    const std::string document =
        "<rml><head><link href=\"x.rcss\"/></head>"
        "<body data-model=\"launcher\" data-attr-screen=\"screen\">"
        "<div data-if=\"screen == 'main'\">"
        "<div class=\"panel\" data-for=\"panel, k : panels\" data-class-dim=\"!panel.on\" "
        "data-attr-buttons=\"panel.buttons\">"
        "{{k}}:{{panel.title}}<p data-for=\"line : panel.lines\" data-attr-kind=\"line.kind\">{{line.text}}</p></div>"
        "</div>"
        "<div data-if=\"screen == 'notes'\">never</div>"
        "<div class=\"bar\" data-style-width=\"(fraction * 100) + '%'\" style=\"height: 2dp\"></div>"
        "</body></rml>";
    std::vector<sdlfe::MarkupNode> nodes;
    std::string reason;
    ASSERT_TRUE(sdlfe::parse_markup(document, nodes, reason)) << reason;
    sdlfe::BoundDocument bound;
    // compile takes the parsed nodes and refuses what it cannot bind.
    ASSERT_TRUE(bound.compile(nodes, reason)) << reason;

    sdlfe::UiModel m;
    m.screen = "main";
    m.fraction = 0.5f;
    sdlfe::UiPanel a;
    a.title = "A & B";
    a.buttons = "panel0";
    a.on = true;
    a.lines = {{"one", "amber", 0}, {"two", "dim", 0}};
    sdlfe::UiPanel b;
    b.title = "C";
    b.buttons = "panel1";
    m.panels = {a, b};
    // In the expanded output, the false data-if div is gone, every data- attribute is dropped, k
    // counts 0 and 1, and dim is added for b because its on flag was never set. The title is
    // escaped as &amp;, b has no lines and so no p, and the bound width is appended after the
    // existing style, whose 2dp became 2px.
    EXPECT_EQ(
        text_of(bound.expand(m)),
        "<body screen=\"main\"><div>"
        "<div class=\"panel\" buttons=\"panel0\">0:A &amp; B<p kind=\"amber\">one</p><p kind=\"dim\">two</p></div>"
        "<div class=\"panel dim\" buttons=\"panel1\">1:C</div>"
        "</div><div class=\"bar\" style=\"height: 2px;width:50%\"></div></body>");
}

TEST(Binding, refuses_what_it_cannot_bind)
{
    struct Row {
        const char* document;
        const char* reason;
    };
    // Each refusal carries this exact reason text, and parse_markup accepts every one of these
    // documents, so it is compile that refuses them.
    const Row rows[] = {
        {"<body><p>no model</p></body>", "no element binds the data model \"launcher\""},
        {"<body data-model=\"launcher\"><p data-for=\"panels\"></p></body>", "data-for='panels' is not 'name : list'"},
        {"<body data-model=\"launcher\"><p data-value=\"x\"></p></body>",
         "the binding data-value is not one the launcher reads"},
        {"<body data-model=\"launcher\">{{screen</body>", "'{{' is not closed in '{{screen'"},
    };
    for (const Row& row : rows) {
        std::vector<sdlfe::MarkupNode> nodes;
        std::string reason;
        ASSERT_TRUE(sdlfe::parse_markup(row.document, nodes, reason)) << reason;
        sdlfe::BoundDocument bound;
        EXPECT_FALSE(bound.compile(nodes, reason));
        EXPECT_EQ(reason, row.reason);
    }
}

} // namespace
