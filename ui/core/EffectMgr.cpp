/*
 * Flies reward icons from a start point to the counter of their prop, reusing icon widgets from
 * one pool per tip layer. The public play calls all end in the single-prop PlayEffect, which picks
 * the number of icons, takes them from the pool, finds the target and lets PlayItem build the
 * tween sequence. On completion the caller's callback runs and the icons go back to the pool.
 * Screens register their counters through SetCounter; a zero vector stands for "no position"
 * throughout, so a prop without a live counter makes its icons appear and then vanish.
 */
#include "ui/core/EffectMgr.h"

#include "engine/anim/Tween.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "meta/ModuleLinks.h"
#include "ui/core/UIEffectItem.h"
#include "ui/core/UIMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace GameUI {

namespace {

constexpr int kEnegry = 1001003;
constexpr int kTalentPoint = 1001005;
constexpr int kExp = 1001006;
constexpr int kReviveCoin = 1001004;

bool In(int id, int first, int last) {
    return id >= first && id <= last;
}

bool IsEquipmentMaterial(int id) {
    return In(id, 2002001, 2002007) || In(id, 2004001, 2004006);
}

// Icons are owned here, whether idle or flying; an icon whose tip layer went with its scene is dropped.
struct PooledIcon {
    std::unique_ptr<UIEffectItem> widget;
    bool idle = true;
};
std::array<std::vector<PooledIcon>, 3> pools;

// The token lets a counter lapse with its owner, so nobody has to unregister it.
struct CounterSlot {
    std::function<glm::vec3()> position;
    engine::LifeToken owner;
};
std::array<CounterSlot, 8> counters;

std::vector<PooledIcon>& Pool(EffectMgr::EffectLayer layer) {
    auto& pool = pools[static_cast<std::size_t>(layer)];
    // Purged on each access, so code that got its pool from here can use gameObject() without a
    // null check.
    std::erase_if(pool, [](const PooledIcon& icon) { return icon.widget->gameObject() == nullptr; });
    return pool;
}

engine::SceneObject* LayerObject(EffectMgr::EffectLayer layer) {
    UIMgr& ui = UIMgr::Instance();
    switch (layer) {
    case EffectMgr::EffectLayer::HightLayer:
        return ui.HighTipLayer();
    case EffectMgr::EffectLayer::MidLayer:
        return ui.MidTipLayer();
    case EffectMgr::EffectLayer::LowLayer:
        return ui.LowTipLayer();
    }
    return nullptr;
}

// Linear between x and y: for the range (-2, 2) a random value of 0.25 gives -1.
float Between(glm::vec2 range) {
    return range.x + engine::Random::Value() * (range.y - range.x);
}

// Compares the squared length, so anything shorter than 0.00001 counts as zero. A real target at
// the world origin would therefore be read as "no target".
bool IsZero(glm::vec3 at) {
    return glm::dot(at, at) < 1e-10f;
}

// Finds the icons by address without dereferencing them, because some may have been dropped with
// their layer while in flight; those are skipped.
void ReturnIcons(EffectMgr::EffectLayer layer, const std::vector<UIEffectItem*>& items) {
    auto& pool = Pool(layer);
    for (UIEffectItem* item : items) {
        const auto it = std::find_if(pool.begin(), pool.end(),
                                     [item](const PooledIcon& icon) { return icon.widget.get() == item; });
        if (it == pool.end()) {
            continue;
        }
        // Moved out before the erase, then appended. TakeIcons searches from the front, so an icon
        // just returned is the last to be reused.
        PooledIcon icon = std::move(*it);
        pool.erase(it);
        icon.idle = true;
        // Scale zero is how an idle icon is hidden; its object stays active.
        icon.widget->gameObject()->SetLocalScale(glm::vec3(0.0f));
        pool.push_back(std::move(icon));
    }
}

} // namespace

// A second call for the same counter replaces the first, so the screen registered last receives
// the icons.
void EffectMgr::SetCounter(EffectCounter counter, std::function<glm::vec3()> worldPosition,
                           engine::LifeToken owner) {
    counters[static_cast<std::size_t>(counter)] = {std::move(worldPosition), owner};
}

bool EffectMgr::Skipped(int propId) {
    // 2005008 lies inside the first range but is exempt and does fly.
    return (In(propId, 2005001, 2005010) && propId != 2005008) || In(propId, 2001001, 2001003) ||
           propId == kReviveCoin;
}

int EffectMgr::IconCount(int propId, float count) {
    if (Skipped(propId)) {
        return 0;
    }
    switch (propId) {
    case kEnegry:
        // One icon for every full 5, at least one and with no upper limit: 3 gives 1, 12 gives 2,
        // 100 gives 20.
        return std::max(1, static_cast<int>(count / 5.0f));
    case kTalentPoint:
        return 1;
    case kExp:
        return 4;
    default:
        break;
    }
    if (IsEquipmentMaterial(propId)) {
        // One icon per piece up to 10; a count below 1 gives 0, and then nothing flies.
        return std::clamp(static_cast<int>(count), 0, 10);
    }
    return 6;
}

// Maps the prop to a counter and asks that counter for its place now. The flight keeps this
// answer, so it does not follow a counter that moves later.
glm::vec3 EffectMgr::CounterPos(int propId) {
    std::optional<EffectCounter> counter;
    if (propId == 1001001 || propId == 1001007) {
        counter = EffectCounter::Diamond;
    } else if (propId == 1001002) {
        counter = EffectCounter::Coin;
    } else if (propId == kEnegry) {
        counter = EffectCounter::Enegry;
    } else if (propId == kTalentPoint) {
        counter = EffectCounter::Point;
    } else if (propId == kExp) {
        counter = EffectCounter::Exp;
    } else if (IsEquipmentMaterial(propId)) {
        counter = EffectCounter::Equipment;
    } else if (propId == 2006001 || propId == 2006002) {
        counter = EffectCounter::TaskPoint;
    } else if (propId == 2006003) {
        counter = EffectCounter::SevenDayProgress;
    }
    if (!counter) {
        return glm::vec3(0.0f);
    }
    const CounterSlot& slot = counters[static_cast<std::size_t>(*counter)];
    // The owner is checked before the function is called, since the function may refer to an owner
    // that is gone.
    if (!slot.position || slot.owner.Expired()) {
        return glm::vec3(0.0f);
    }
    return slot.position();
}

// Counts idle icons only; those in flight are left out.
int EffectMgr::PoolSize(EffectLayer layer) {
    const auto& pool = Pool(layer);
    return static_cast<int>(
        std::count_if(pool.begin(), pool.end(), [](const PooledIcon& icon) { return icon.idle; }));
}

// Takes idle icons first and creates the rest. The result may be shorter than `count`, even empty,
// when the layer is absent or the layout fails to load. The pointers stay valid while the pool
// vector grows, because the widgets live behind unique_ptr.
std::vector<UIEffectItem*> EffectMgr::TakeIcons(EffectLayer layer, int count) {
    std::vector<UIEffectItem*> items;
    auto& pool = Pool(layer);
    for (PooledIcon& icon : pool) {
        if (static_cast<int>(items.size()) == count) {
            break;
        }
        if (icon.idle) {
            icon.idle = false;
            items.push_back(icon.widget.get());
        }
    }
    engine::SceneObject* parent = LayerObject(layer);
    while (static_cast<int>(items.size()) < count && parent != nullptr) {
        auto widget = std::make_unique<UIEffectItem>();
        if (!widget->CreateByPath(UIEffectItem::kLayout, nullptr, parent)) {
            break;
        }
        widget->effectLayer = static_cast<int>(layer);
        // The raw pointer has to be taken before the widget is moved into the pool.
        items.push_back(widget.get());
        pool.push_back({std::move(widget), false});
    }
    return items;
}

engine::Sequence* EffectMgr::PlayEffect(int propId, float count, glm::vec3 startPos, glm::vec3 endPos,
                                        CallBack callBack, bool, EffectLayer layer, bool isAudio) {
    const int n = IconCount(propId, count);
    std::vector<UIEffectItem*> items = n > 0 ? TakeIcons(layer, n) : std::vector<UIEffectItem*>{};
    // Whoever waits on the flight goes on even when nothing flies.
    if (items.empty()) {
        if (callBack) {
            callBack();
        }
        return nullptr;
    }
    // A given end point wins over the registered counter. If the counter has no position either,
    // endPos stays zero and PlayItem hides the icons on the spot.
    if (IsZero(endPos)) {
        endPos = CounterPos(propId);
    }
    for (UIEffectItem* item : items) {
        item->SetItemData(propId, count);
    }
    if (isAudio) {
        engine::Audio::Instance().PlaySound(kFlySound);
    }
    return &PlayItem(items, startPos, endPos, layer, std::move(callBack));
}

engine::Sequence& EffectMgr::PlayItem(const std::vector<UIEffectItem*>& items, glm::vec3 startPos,
                                      glm::vec3 endPos, EffectLayer layer, CallBack callBack) {
    engine::Sequence& sequence = engine::tween::NewSequence();
    const int n = static_cast<int>(items.size());
    const bool flies = !IsZero(endPos);
    for (int i = 0; i < n; ++i) {
        engine::SceneObject& icon = *items[static_cast<std::size_t>(i)]->gameObject();
        // Placed before LocalPosition is read below, since the scatter is an offset from the start
        // in the parent's space.
        icon.SetPosition(startPos);
        icon.SetLocalScale(glm::vec3(0.0f));
        const float appear = stagger * static_cast<float>(i);
        const glm::vec3 scatter = icon.LocalPosition() + glm::vec3(Between(randX), Between(randY), 0.0f);
        sequence.Insert(appear, engine::tween::Scale(icon, 1.0f, appearTime));
        sequence.Insert(appear, engine::tween::LocalMove(icon, scatter, appearTime));
        // No icon leaves before the last has finished appearing. With 3 icons, a stagger of 0.1
        // and an appear time of 0.3, the last is done at 0.5; the icons depart at 0.5, 0.6 and
        // 0.7.
        const float depart = appear + stagger * static_cast<float>(n - 1) + appearTime;
        if (flies) {
            sequence.Insert(depart, engine::tween::Move(icon, endPos, outTime));
            sequence.Insert(depart, engine::tween::Scale(icon, endScale, outTime));
        } else {
            // Held by handle, as the icon may be destroyed between now and its departure.
            engine::Handle<engine::SceneObject> held(&icon);
            sequence.InsertCallback(depart, [held] {
                if (engine::SceneObject* gone = held.Get()) {
                    gone->SetLocalScale(glm::vec3(0.0f));
                }
            });
        }
    }
    // Ties the sequence to the layer the icons hang under, since they do not outlive it.
    sequence.SetLink(LayerObject(layer));
    sequence.OnComplete([items, layer, callBack = std::move(callBack)] {
        // The callback runs while these icons are still marked as taken, so an effect started
        // inside it gets other ones.
        if (callBack) {
            callBack();
        }
        ReturnIcons(layer, items);
    });
    return sequence;
}

std::vector<engine::Sequence*> EffectMgr::PlayEffect(const PropCounts& props, glm::vec3 startPos,
                                                     glm::vec3 endPos, CallBack callBack, bool isOnlyEffect,
                                                     EffectLayer layer) {
    std::vector<engine::Sequence*> sequences;
    if (props.empty()) {
        return sequences;
    }
    for (const auto& [propId, count] : props) {
        // Each prop gets a sequence and a copy of the callback, so the callback runs once per
        // prop, at once for a prop that flies nothing. Sound is switched off here because the
        // batch plays it once below.
        if (engine::Sequence* sequence =
                PlayEffect(propId, count, startPos, endPos, callBack, isOnlyEffect, layer, false)) {
            sequences.push_back(sequence);
        }
    }
    engine::Audio::Instance().PlaySound(kFlySound);
    return sequences;
}

engine::Sequence* EffectMgr::PlayEffectCurrentPos(int propId, float count, glm::vec3 endPos,
                                                  CallBack callBack, bool isOnlyEffect, EffectLayer layer) {
    return PlayEffect(propId, count, PointerPos(), endPos, std::move(callBack), isOnlyEffect, layer, true);
}

std::vector<engine::Sequence*> EffectMgr::PlayEffectCurrentPos(const PropCounts& props, glm::vec3 endPos,
                                                               CallBack callBack, bool isOnlyEffect,
                                                               EffectLayer layer) {
    return PlayEffect(props, PointerPos(), endPos, std::move(callBack), isOnlyEffect, layer);
}

std::vector<engine::Sequence*> EffectMgr::PlayEffectCurrentPos(const std::vector<GameModule::PropInfo>& props,
                                                               glm::vec3 endPos, CallBack callBack,
                                                               bool isOnlyEffect, EffectLayer layer) {
    // Duplicate props stay separate entries, each with its own flight.
    PropCounts counts;
    for (const auto& prop : props) {
        counts.emplace_back(prop.PropID, static_cast<float>(prop.Count));
    }
    return PlayEffectCurrentPos(counts, endPos, std::move(callBack), isOnlyEffect, layer);
}

glm::vec3 EffectMgr::GetCenterPos() {
    const engine::Camera* camera = UIMgr::Instance().Camera();
    const glm::vec3 centre(static_cast<float>(engine::Screen::Width()) / 2.0f,
                           static_cast<float>(engine::Screen::Height()) / 2.0f, 0.0f);
    // Without a camera the answer is the world origin, as in PointerPos.
    return camera == nullptr ? glm::vec3(0.0f) : camera->ScreenToWorld(centre);
}

// The press that led here was this frame's last pointer event, else a held pointer; else the centre.
glm::vec3 EffectMgr::PointerPos() {
    const engine::Camera* camera = UIMgr::Instance().Camera();
    const engine::Input& input = engine::Input::Instance();
    if (camera == nullptr) {
        return glm::vec3(0.0f);
    }
    // Events come first because a press that was released within the frame is no longer held.
    if (!input.PointerEvents().empty()) {
        const glm::vec2 at = input.PointerEvents().back().position;
        return camera->ScreenToWorld(glm::vec3(at, 0.0f));
    }
    if (input.PointerHeld(0)) {
        return camera->ScreenToWorld(glm::vec3(input.PointerPosition(0), 0.0f));
    }
    return GetCenterPos();
}

void EffectMgr::Install() {
    // Gives the game modules a way to fly props without knowing this class. The zero end point
    // sends each prop to its own counter, and no callback is passed.
    GameModule::Links().flyProps = [](const PropCounts& props, bool fromPointer) {
        if (fromPointer) {
            PlayEffectCurrentPos(props, glm::vec3(0.0f), nullptr, true, EffectLayer::MidLayer);
        } else {
            PlayEffect(props, GetCenterPos(), glm::vec3(0.0f), nullptr, true, EffectLayer::MidLayer);
        }
    };
}

} // namespace GameUI
