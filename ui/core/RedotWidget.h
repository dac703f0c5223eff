#pragma once

#include "config/lobby/TipTables.h"
#include "meta/LobbyConfig.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

#include <functional>

namespace engine {
class Text;
}

using RedotType = GameConfig::Enum::RedotType;

// One node of the red-dot tree, as a badge needs it: its value and a way to follow it.
class IRedotTreeNode {
public:
    virtual ~IRedotTreeNode() = default;
    virtual int Value() const = 0;
    // The key removes the listener again.
    virtual int AddListener(std::function<void(int count)> listener) = 0;
    virtual void RemoveListener(int key) = 0;
};

// The red-dot badge of one tree node: a count or a bare dot, shown while the value is above 0.
class RedotWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/RedotWidget";
    static const UIChildren<RedotWidget>& BoundChildren();
    static void DeclareBindings();

    void Init(RedotType type, IRedotTreeNode* node);
    void SetCount(int count);

    void OnScriptGenerator() override;
    void OnDestroy() override;

    RedotType Type = RedotType::ShowCount;
    IRedotTreeNode* Node = nullptr;

private:
    engine::Text* m_text_count = nullptr;
    int listenerKey = -1;
};
