// The data binding of the document: the model "launcher" bound by name into the markup. A small
// subset of the binding attributes the document uses: data-if, data-for ("name : list" or
// "name, index : list"), data-class-*, data-attr-*, data-style-* and {{expression}} in texts and
// attribute values. Expressions read the model's names, loop names and their members, "size" of a
// list, numbers and 'texts', and combine them with ! - * / + == != < > <= >= && || and ?:.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "launcher/ui_markup.h"
#include "launcher/ui_model.h"

namespace sdlfe {

class BoundDocument {
public:
    BoundDocument();
    ~BoundDocument();
    BoundDocument(BoundDocument&&) noexcept;
    BoundDocument& operator=(BoundDocument&&) noexcept;

    // Compiles the document's body (the element with data-model); false with the reason when a
    // binding cannot be read or no element binds the model "launcher".
    [[nodiscard]] bool compile(const std::vector<MarkupNode>& document, std::string& reason);
    // The body's elements for this model: bindings resolved, repeats made, data-* removed.
    std::vector<MarkupNode> expand(const UiModel& model) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The value of one expression for a model (for tests and the document's own checks); the reason
// tells what could not be read.
[[nodiscard]] bool evaluate_text(const std::string& expression, const UiModel& model, std::string& out,
                                 std::string& reason);

} // namespace sdlfe
