/*
 * Drives an InputField through focus, typing and the end of an edit. Keyboard input goes into the
 * shared Input and takes effect when Type ticks the field, while a tap goes through the
 * EventSystem, which hits the image on the field's object. The tests compare the stored text with
 * what the text child shows.
 */
#include "UiScene.h"

#include "engine/input/Input.h"
#include "engine/ui/Controls.h"

#include <nlohmann/json.hpp>

namespace {

class InputFieldTest : public UiScene {
protected:
    engine::InputField* Field(const nlohmann::json& settings) {
        engine::SceneObject* object = Box("m_tf_PropId", canvasObject, {300, 60});
        // Both children exist before the component is added, since its settings refer to them by
        // name.
        Box("m_text_PropId", object, {300, 60}, {}, false)->AddComponent<engine::Text>();
        Box("Placeholder", object, {300, 60}, {}, false);
        nlohmann::json all = settings;
        all["textComponent"] = "m_text_PropId";
        all["placeholder"] = "Placeholder";
        return static_cast<engine::InputField*>(object->AddComponent(engine::InputField::FromSettings(all)));
    }
    // One frame of keyboard: what was typed and the keys pressed, then the field's step.
    static void Type(engine::InputField* field, const std::string& text, std::vector<engine::Key> keys = {}) {
        engine::Input& input = engine::Input::Instance();
        // Text and keys belong to one frame, so they are pushed after BeginFrame and before Tick.
        // The keys are released and a new frame begun afterwards, because Input outlives the test.
        input.BeginFrame();
        input.PushText(text);
        for (engine::Key key : keys) {
            input.PushKey(key, true);
        }
        field->Tick(0.0f);
        for (engine::Key key : keys) {
            input.PushKey(key, false);
        }
        input.BeginFrame();
    }
    static std::string Shown(engine::InputField* field) {
        return field->Owner()->Find("m_text_PropId")->GetComponent<engine::Text>()->GetText();
    }
};

TEST_F(InputFieldTest, ATappedFieldTakesTypingUntilReturn) {
    engine::InputField* field = Field({{"characterLimit", 4}});
    std::vector<std::string> ended;
    field->OnEndEdit().AddListener([&](const std::string& text) { ended.push_back(text); });
    EXPECT_TRUE(field->Owner()->Find("Placeholder")->ActiveSelf());
    Type(field, "ignored");
    EXPECT_EQ(field->GetText(), "") << "not focused yet";

    engine::EventSystem::Instance().Tap(Screen(0, 0));
    ASSERT_TRUE(field->Focused());
    Type(field, "金币12");
    EXPECT_EQ(field->GetText(), "金币12");
    Type(field, "345");
    // The limit counts characters and not bytes: the text is already 8 bytes long in UTF-8 but has
    // four characters, so nothing of "345" fits.
    EXPECT_EQ(field->GetText(), "金币12") << "four characters at most";
    Type(field, "", {engine::Key::Backspace});
    EXPECT_EQ(field->GetText(), "金币1");
    // The bar is the caret. It is part of the shown text while the field has focus, never of
    // GetText.
    EXPECT_EQ(Shown(field), "金币1|");
    EXPECT_FALSE(field->Owner()->Find("Placeholder")->ActiveSelf());
    Type(field, "", {engine::Key::Return});
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(Shown(field), "金币1");
    EXPECT_EQ(ended, std::vector<std::string>{"金币1"});
}

TEST_F(InputFieldTest, IntegerFieldsKeepDigitsAndAPressElsewhereEndsTheEdit) {
    engine::InputField* field = Field({{"contentType", "integer"}, {"text", "x10"}});
    // The filter applies to the initial text from the settings as well as to typing: the x goes
    // here, the a and the minus below.
    EXPECT_EQ(field->GetText(), "10");
    field->Focus();
    Type(field, "2a-5");
    EXPECT_EQ(field->GetText(), "1025");
    engine::Input& input = engine::Input::Instance();
    input.BeginFrame();
    // The field is 60 high, so a point 400 above the centre is outside it. The press goes to Input
    // alone, and the field notices it in its own Tick.
    input.PushPointer(engine::PointerPhase::Down, 0, Screen(0, 400));
    field->Tick(0.0f);
    input.PushPointer(engine::PointerPhase::Up, 0, Screen(0, 400));
    input.BeginFrame();
    EXPECT_FALSE(field->Focused());
}

} // namespace
