/*
 * Checks that a table of child paths, declared once per struct, both lists its paths in order and
 * fills the matching members from a scene tree. Card is the sample and nests Row, so a row's own
 * table is applied again under each path where a row sits. The first test reads the declared paths
 * without binding; the second builds a partial tree with Add and binds a Card to it.
 */
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "ui/core/UIBindings.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// A row with parts of its own, repeated in the card below.
struct Row {
    static const UIChildren<Row>& BoundChildren() {
        // The empty path stands for the row's own object, so under "Rows/Top" it yields "Rows/Top"
        // itself and then "Rows/Top/Label".
        static const UIChildren<Row> parts{{"", &Row::root}, {"Label", &Row::label}};
        return parts;
    }
    engine::SceneObject* root = nullptr;
    engine::Text* label = nullptr;
};

struct Texts {
    engine::Text* title = nullptr;
};

// Every form a table entry takes.
struct Card {
    static const UIChildren<Card>& BoundChildren() {
        // Indexed paths count from 0 unless a start is given: three stars from 1 give Star1 to
        // Star3, two rows give Row0 and Row1. With two placeholders the same index fills both, so
        // the grid yields Cell0x0 and Cell1x1. The Grid and Template entries name no member and
        // only declare paths.
        static const UIChildren<Card> parts{
            {"Title", &Card::texts, &Texts::title},
            {UIIndexed{"Stars/Star{}", 1}, &Card::stars, BindKind::Image},
            {std::array<std::string, 2>{"Left", "Right"}, &Card::sides},
            {"Rows/Top", &Card::top},
            {UIIndexed{"Rows/Row{}"}, &Card::rows},
            {UIIndexed{"Grid/Cell{}x{}"}, 2, BindKind::Rect},
            {"Template", Row::BoundChildren()},
        };
        return parts;
    }
    Texts texts;
    std::array<engine::Handle<engine::SceneObject>, 3> stars;
    std::array<engine::SceneObject*, 2> sides{};
    Row top;
    std::array<Row, 2> rows;
};

// Walks the path step by step, reusing children that exist, and returns the last one: adding
// "Stars/Star3" after "Stars/Star1" creates one new object under the same Stars.
engine::SceneObject* Add(engine::SceneObject* parent, const std::string& path) {
    engine::SceneObject* at = parent;
    std::string rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string step = rest.substr(0, slash);
        // The last step has no slash and must empty the rest; npos + 1 wraps to 0, which would
        // keep the whole string and loop forever.
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        engine::SceneObject* next = at->Find(step);
        at = next != nullptr ? next : engine::Scene::Main().Create(step, at);
    }
    return at;
}

class BindingTable : public ::testing::Test {
protected:
    void TearDown() override { engine::Scene::Main().Destroy(root); }
    engine::SceneObject* root = engine::Scene::Main().Create("Card");
};

TEST_F(BindingTable, EachFormDeclaresItsPathsInOrder) {
    const std::vector<std::string> expected{
        "Title",        "Stars/Star1",    "Stars/Star2", "Stars/Star3",     "Left",      "Right",
        "Rows/Top",     "Rows/Top/Label", "Rows/Row0",   "Rows/Row0/Label", "Rows/Row1", "Rows/Row1/Label",
        "Grid/Cell0x0", "Grid/Cell1x1",   "Template",    "Template/Label"};
    std::vector<std::string> paths;
    for (const UIBinding& binding : UIBindings::Paths<Card>())
        paths.push_back(binding.path);
    EXPECT_EQ(paths, expected);
}

TEST_F(BindingTable, EachFormBindsItsMembersAndLeavesMissingChildrenNull) {
    engine::Text* title = Add(root, "Title")->AddComponent<engine::Text>();
    engine::SceneObject* star1 = Add(root, "Stars/Star1");
    // Star2 and Left are left out on purpose, so a gap inside an array must give null without
    // shifting its neighbours.
    engine::SceneObject* star3 = Add(root, "Stars/Star3");
    engine::SceneObject* right = Add(root, "Right");
    engine::SceneObject* top = Add(root, "Rows/Top");
    engine::Text* topLabel = Add(top, "Label")->AddComponent<engine::Text>();
    engine::SceneObject* row1 = Add(root, "Rows/Row1");
    engine::Text* rowLabel = Add(row1, "Label")->AddComponent<engine::Text>();
    Add(root, "Rows/Row0");

    Card card;
    UIBindings::Bind(card, root);
    EXPECT_EQ(card.texts.title, title);
    EXPECT_EQ(card.stars[0].Get(), star1);
    EXPECT_EQ(card.stars[1].Get(), nullptr);
    EXPECT_EQ(card.stars[2].Get(), star3);
    EXPECT_EQ(card.sides[0], nullptr);
    EXPECT_EQ(card.sides[1], right);
    EXPECT_EQ(card.top.root, top);
    EXPECT_EQ(card.top.label, topLabel);
    EXPECT_NE(card.rows[0].root, nullptr);
    EXPECT_EQ(card.rows[0].label, nullptr) << "a row without its label";
    EXPECT_EQ(card.rows[1].root, row1);
    EXPECT_EQ(card.rows[1].label, rowLabel);

    Card unbound;
    // A null root is accepted and leaves the members at their null defaults.
    UIBindings::Bind(unbound, nullptr);
    EXPECT_EQ(unbound.texts.title, nullptr);
    EXPECT_EQ(unbound.rows[1].root, nullptr);
}

} // namespace
