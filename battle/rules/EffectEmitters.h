#pragma once

#include "battle/rules/EffectBase.h"
#include "config/battle/EmitterTables.h"

// Fires a row's `Count` bullets after its `Delay`: all in one frame with an `Interval` of 0, else one
// each time more than `Interval` seconds have passed. Ends with the last bullet.
template <typename Cfg> class EffectEmitter : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    void OnUpdate(float dt) override;

protected:
    // `countsWhileFiring`: the interval grows before each test, so a firing frame already counts
    // toward the next bullet.
    explicit EffectEmitter(bool countsWhileFiring) : countsWhileFiring(countsWhileFiring) {}
    virtual const GameConfig::ConfigTable<Cfg>& Table() const = 0;
    // Once a frame after the delay, before any bullet of the frame.
    virtual void OnFrame() {}
    // Bullet number `count`.
    virtual void Fire() = 0;

    const Cfg* config = nullptr;
    float interval = 0.0f;
    int count = 0;
    float delay = 0.0f;

private:
    bool countsWhileFiring;
};

// On an arc around the owner, from the emit direction at creation.
class EffectEmitterCircle final : public EffectEmitter<GameConfig::Internal::EffectEmitterCircleCfg> {
public:
    EffectEmitterCircle() : EffectEmitter(false) {}
    using EffectEmitter::OnInit;
    void OnInit() override;

private:
    const GameConfig::InEffectEmitterCircle& Table() const override;
    void Fire() override;

    float startAngle = 0.0f;
};

// Along the emit direction of the moment, at a random distance and spread.
class EffectEmitterLine final : public EffectEmitter<GameConfig::Internal::EffectEmitterLineCfg> {
public:
    EffectEmitterLine() : EffectEmitter(false) {}

private:
    const GameConfig::InEffectEmitterLine& Table() const override;
    void Fire() override;
};

// At random points of the scaled view box around the owner, or on random targets in it.
class EffectEmitterPoint final : public EffectEmitter<GameConfig::Internal::EffectEmitterPointCfg> {
public:
    EffectEmitterPoint() : EffectEmitter(true) {}

private:
    const GameConfig::InEffectEmitterPoint& Table() const override;
    void OnFrame() override;
    void Fire() override;

    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};
