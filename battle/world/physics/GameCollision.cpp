/*
 * Decides which collision layers act on each other and tells listeners when contacts begin, last
 * and end. Each layer holds bit masks naming other layers, and the static calls go through the one
 * current instance, doing nothing or returning false or null without one. A pass has a fixed
 * order: DecreEvent turns the current contacts into the previous ones, HandleEvent records and
 * reports each contact, and HandleExitEvent reports those not renewed. Contacts sit in hash sets
 * that keep insertion order and put removals off until the next read or Add. MakeBattleLayers
 * builds the layers and masks of a battle.
 */
#include "battle/world/physics/GameCollision.h"

#include <algorithm>
#include <bit>

namespace BroadPhasePhysic2D {

// The 32-bit casts keep a negative id from spreading its sign over the upper half. The closing
// shift folds high bits into the low ones, which are the bits that pick a slot.
std::size_t EventRefrence::Hash() const {
    std::uint64_t h = static_cast<std::uint32_t>(entityA) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint32_t>(entityB) * 0xC2B2AE3D27D4EB4Full;
    h ^= (reinterpret_cast<std::uintptr_t>(layerName) >> 4) * 0x165667B19E3779F9ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// Returns the slot, not the position in items_, or -1. The slot count is a power of two, so the
// mask wraps the probe, and at most half the slots are filled, so an empty one ends every failed
// search.
int EventRefrenceSet::Find(const EventRefrence& ref, std::size_t hash) const {
    if (slots_.empty()) {
        return -1;
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
        if (items_[slots_[slot]] == ref) {
            return static_cast<int>(slot);
        }
    }
    return -1;
}

bool EventRefrenceSet::Contains(const EventRefrence& ref) const {
    TakeOutRemoved();
    return Find(ref, ref.Hash()) >= 0;
}

bool EventRefrenceSet::Add(const EventRefrence& ref) {
    // Pending removals go first, or they would later take out the reference being added now as
    // well.
    TakeOutRemoved();
    const std::size_t hash = ref.Hash();
    if (Find(ref, hash) >= 0) {
        return false;
    }
    items_.push_back(ref);
    // Keeps the table at most half full: with 64 slots the 33rd item makes 66 and forces a
    // rebuild, which places the new item too. The very first item also comes this way, as slots_
    // is still empty.
    if (items_.size() * 2 > slots_.size()) {
        Reindex();
        return true;
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hash & mask;
    while (slots_[slot] >= 0) {
        slot = (slot + 1) & mask;
    }
    slots_[slot] = static_cast<int>(items_.size()) - 1;
    used_.push_back(slot);
    return true;
}

// Marks the waiting ids as bits, so one walk over items_ tests both sides of a reference at the
// same cost however many ids wait. Entity 130 is bit 2 of word 2.
void EventRefrenceSet::TakeOutRemoved() const {
    if (removed_.empty()) {
        return;
    }
    for (int entity : removed_) {
        const auto word = static_cast<std::size_t>(entity) / 64;
        if (word >= removedBits_.size()) {
            removedBits_.resize(word + 1, 0);
        }
        removedBits_[word] |= 1ull << (entity % 64);
    }
    const auto gone = [this](int entity) {
        const auto word = static_cast<std::size_t>(entity) / 64;
        return entity >= 0 && word < removedBits_.size() && (removedBits_[word] >> (entity % 64) & 1) != 0;
    };
    // remove_if keeps the survivors in order, which the replay of exits depends on.
    const auto removed = std::remove_if(items_.begin(), items_.end(), [&](const EventRefrence& r) {
        return gone(r.entityA) || gone(r.entityB);
    });
    // Zeroing just the touched words blanks the bitmap for the next batch; an id listed twice does
    // no harm.
    for (int entity : removed_) {
        removedBits_[static_cast<std::size_t>(entity) / 64] = 0;
    }
    removed_.clear();
    if (removed == items_.end()) {
        return;
    }
    items_.erase(removed, items_.end());
    // The erase shifted positions, so slots_ would point at the wrong items without a rebuild.
    Reindex();
}

// Resets only the filled slots, so the cost follows the contacts held and not the table size.
// Pending removals are dropped because nothing is left for them to act on.
void EventRefrenceSet::Clear() {
    for (std::size_t slot : used_) {
        slots_[slot] = -1;
    }
    used_.clear();
    items_.clear();
    removed_.clear();
}

void EventRefrenceSet::Reindex() const {
    // Twice the count plus one, rounded up to a power of two: 33 items give bit_ceil(67) = 128.
    // The table never shrinks, and when it is already large enough only the used slots are wiped.
    const std::size_t capacity = std::max<std::size_t>(std::bit_ceil(items_.size() * 2 + 1), 64);
    if (capacity > slots_.size()) {
        slots_.assign(capacity, -1);
    } else {
        for (std::size_t slot : used_) {
            slots_[slot] = -1;
        }
    }
    used_.clear();
    const std::size_t mask = slots_.size() - 1;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        std::size_t slot = items_[i].Hash() & mask;
        while (slots_[slot] >= 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = i;
        used_.push_back(slot);
    }
}

GameCollision::CollisionLayer::CollisionLayer(GameCollision& owner, std::string name, int index)
    : owner_(&owner), layerIndex(index), layerName(std::move(name)), layerMask(1 << (index & 31)) {}

// The lookup appends an unknown name as a new layer. Trigger and collide masks must be set before
// a pair is first checked, as Check keeps its first answer.
GameCollision::CollisionLayer& GameCollision::CollisionLayer::SetTrigger(std::string_view name) {
    triggers |= owner_->GetCollisionLayerByName(name).LayerMask();
    return *this;
}

GameCollision::CollisionLayer& GameCollision::CollisionLayer::SetCollistion(std::string_view name) {
    collitions |= owner_->GetCollisionLayerByName(name).LayerMask();
    return *this;
}

// Event masks are read on each HandleEvent, so a change here takes effect at the next contact.
GameCollision::CollisionLayer& GameCollision::CollisionLayer::AddEventLayer(std::string_view name) {
    events |= owner_->GetCollisionLayerByName(name).LayerMask();
    return *this;
}

GameCollision::CollisionLayer& GameCollision::CollisionLayer::RemoveEventLayer(std::string_view name) {
    events ^= owner_->GetCollisionLayerByName(name).LayerMask();
    return *this;
}

GameCollision::CollisionLayer& GameCollision::CollisionLayer::RemoveAllEvent() {
    events = 0;
    collistionStayEvents.clear();
    collistionEnterEvents.clear();
    collistionExitEvents.clear();
    return *this;
}

GameCollision::CollisionLayer&
GameCollision::CollisionLayer::AddEnterEventListener(CollistionEvents listener) {
    collistionEnterEvents.push_back(std::move(listener));
    return *this;
}

GameCollision::CollisionLayer&
GameCollision::CollisionLayer::AddStayEventListener(CollistionEvents listener) {
    collistionStayEvents.push_back(std::move(listener));
    return *this;
}

GameCollision::CollisionLayer&
GameCollision::CollisionLayer::AddExitEventListener(CollistionExitEvents listener) {
    collistionExitEvents.push_back(std::move(listener));
    return *this;
}

// A contact is an enter only if neither the previous pass nor this one holds it, so a pair
// reported twice in its first pass gives one enter and then a stay.
void GameCollision::CollisionLayer::InvokeEvent(int entity1, int entity2, const CollisionLayer& other,
                                                const ContactInfo& info) {
    const EventRefrence ref{entity1, entity2, &other.LayerName()};
    const bool seenBefore = cached.Contains(ref);
    // Add stands first so that short-circuiting cannot skip recording the contact.
    const bool stay = !refrences.Add(ref) || seenBefore;
    for (const CollistionEvents& listener : stay ? collistionStayEvents : collistionEnterEvents) {
        listener(entity1, entity2, other.LayerName(), info);
    }
}

void GameCollision::CollisionLayer::DecreEvent() {
    std::swap(cached, refrences);
    refrences.Clear();
}

// A contact has ended when cached holds it and refrences does not, so this must follow all of the
// pass's InvokeEvent calls.
void GameCollision::CollisionLayer::HandleExitEvent() {
    if (collistionExitEvents.empty()) {
        return;
    }
    // Collected first, so a listener that forgets an entity cannot pull the set from under the walk.
    std::vector<EventRefrence> ended;
    for (const EventRefrence& ref : cached.Items()) {
        if (!refrences.Contains(ref)) {
            ended.push_back(ref);
        }
    }
    for (const EventRefrence& ref : ended) {
        for (const CollistionExitEvents& listener : collistionExitEvents) {
            listener(ref.entityA, ref.entityB, *ref.layerName);
        }
    }
}

// Taken from both sets, the entity's contacts cannot show up as ended ones in a later exit walk.
void GameCollision::CollisionLayer::RemoveEntity(int e) {
    refrences.RemoveEntity(e);
    cached.RemoveEntity(e);
}

GameCollision::GameCollision(const std::vector<std::string>& layerNames)
    : _layerCount(static_cast<int>(layerNames.size())),
      triggerResults_(static_cast<std::size_t>(_layerCount * _layerCount)),
      collistionResults_(static_cast<std::size_t>(_layerCount * _layerCount)) {
    // Registers in list order, so with distinct names a layer's index is its place in the list.
    for (const std::string& name : layerNames) {
        GetCollisionLayerByName(name);
    }
    instance_ = this;
}

GameCollision::~GameCollision() {
    // A newer instance may have taken over already, and destroying the old one must leave it in
    // place.
    if (instance_ == this) {
        instance_ = nullptr;
    }
}

GameCollision::CollisionLayer& GameCollision::GetCollisionLayerByName(std::string_view name) {
    auto found = _layersDic.find(std::string(name));
    if (found != _layersDic.end()) {
        return *found->second;
    }
    const int index = static_cast<int>(_layers.size());
    // Held by pointer, so layer references and the name addresses stored in contacts stay valid
    // when the vector grows.
    _layers.push_back(std::make_unique<CollisionLayer>(*this, std::string(name), index));
    _layersDic.emplace(std::string(name), _layers.back().get());
    return *_layers.back();
}

int GameCollision::GetLayerIndexByName(std::string_view name) {
    return GetCollisionLayerByName(name).LayerIndex();
}

GameCollision::CollisionLayer* GameCollision::GetLayerByIndex(int index) {
    return index >= 0 && index < LayerCount() ? _layers[index].get() : nullptr;
}

GameCollision::CollisionLayer* GameCollision::GetCollisionLayer(std::string_view name) {
    return instance_ != nullptr ? &instance_->GetCollisionLayerByName(name) : nullptr;
}

// Layers appended after construction have no cells in the tables and interact with nothing.
bool GameCollision::Check(ResultTable& table, int index1, int index2, int (CollisionLayer::*masks)() const) {
    if (index1 < 0 || index2 < 0 || index1 >= _layerCount || index2 >= _layerCount) {
        return false;
    }
    std::optional<bool>& cell = table[static_cast<std::size_t>(index1 * _layerCount + index2)];
    // Worked out once per ordered pair, and one side naming the other is enough. For MonsterBullet
    // (3) against HeroBullet (2), cell 20, the first has no triggers, but the second's trigger
    // mask 8 is MonsterBullet's bit, so the answer is true.
    if (!cell) {
        const CollisionLayer& a = *_layers[index1];
        const CollisionLayer& b = *_layers[index2];
        cell = (b.LayerMask() & (a.*masks)()) != 0 || (a.LayerMask() & (b.*masks)()) != 0;
    }
    return *cell;
}

bool GameCollision::CheckTrigger(int index1, int index2) {
    return instance_ != nullptr &&
           instance_->Check(instance_->triggerResults_, index1, index2, &CollisionLayer::Triggers);
}

bool GameCollision::CheckCollistion(int index1, int index2) {
    return instance_ != nullptr &&
           instance_->Check(instance_->collistionResults_, index1, index2, &CollisionLayer::Collitions);
}

void GameCollision::HandleEvent(int entity1, int entity2, int index1, int index2, const ContactInfo& info) {
    if (instance_ == nullptr) {
        return;
    }
    CollisionLayer* l1 = instance_->GetLayerByIndex(index1);
    CollisionLayer* l2 = instance_->GetLayerByIndex(index2);
    if (l1 == nullptr || l2 == nullptr) {
        return;
    }
    // Hero and Monster give 10 | 4 = 14, which holds Monster's bit 2, so the contact is reported.
    // Two Monsters give 4, which lacks bit 2, and are dropped.
    const int ev = l1->Events() | l2->Events();
    if ((ev & l1->LayerMask()) == 0 && (ev & l2->LayerMask()) == 0) {
        return;
    }
    l1->InvokeEvent(entity1, entity2, *l2, info);
    // Each layer records the contact from its own side. The info is passed unchanged, so Normal
    // still points from this call's entity1 to its entity2.
    l2->InvokeEvent(entity2, entity1, *l1, info);
}

void GameCollision::DecreEvent() {
    if (instance_ == nullptr) {
        return;
    }
    for (auto& layer : instance_->_layers) {
        layer->DecreEvent();
    }
}

void GameCollision::HandleExitEvent() {
    if (instance_ == nullptr) {
        return;
    }
    for (auto& layer : instance_->_layers) {
        layer->HandleExitEvent();
    }
}

void GameCollision::RemoveEntity(int e) {
    if (instance_ == nullptr) {
        return;
    }
    for (auto& layer : instance_->_layers) {
        layer->RemoveEntity(e);
    }
}

std::unique_ptr<GameCollision> MakeBattleLayers() {
    using Names = GameDefine::CollisionLayer;
    auto collision = std::make_unique<GameCollision>(std::vector<std::string>{
        Names::Hero, Names::Monster, Names::HeroBullet, Names::MonsterBullet, Names::Neutral, Names::Bounds});
    collision->GetCollisionLayerByName(Names::Hero)
        .SetCollistion(Names::Monster)
        .SetTrigger(Names::MonsterBullet)
        .AddEventLayer(Names::Monster)
        .AddEventLayer(Names::MonsterBullet);
    collision->GetCollisionLayerByName(Names::Monster)
        .SetCollistion(Names::Monster)
        .SetTrigger(Names::HeroBullet)
        .AddEventLayer(Names::HeroBullet);
    collision->GetCollisionLayerByName(Names::HeroBullet)
        .SetTrigger(Names::MonsterBullet)
        .AddEventLayer(Names::MonsterBullet);
    // Sets no masks of its own: the layers that name it, such as Hero with its trigger, settle
    // those pairs.
    collision->GetCollisionLayerByName(Names::MonsterBullet);
    collision->GetCollisionLayerByName(Names::Neutral)
        .SetCollistion(Names::Hero)
        .SetCollistion(Names::Monster)
        .SetTrigger(Names::HeroBullet)
        .SetTrigger(Names::MonsterBullet)
        .AddEventLayer(Names::HeroBullet)
        .AddEventLayer(Names::Hero)
        .AddEventLayer(Names::MonsterBullet)
        .AddEventLayer(Names::Monster);
    // Collides with four layers but raises no events, as neither side of such a pair names the
    // other in its event mask.
    collision->GetCollisionLayerByName(Names::Bounds)
        .SetCollistion(Names::Hero)
        .SetCollistion(Names::Monster)
        .SetCollistion(Names::HeroBullet)
        .SetCollistion(Names::MonsterBullet);
    return collision;
}

} // namespace BroadPhasePhysic2D
