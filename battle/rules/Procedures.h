#pragma once

#include "battle/world/GameProcedureDefine.h"

class GameService;
class MapService;

// One state of the battle as a whole.
class IGameProcedure {
public:
    using Define = GameProcedure::GameProcedureDefine;

    virtual ~IGameProcedure() = default;
    virtual void OnInit() {}
    virtual void OnEnter(Define) {}
    virtual void OnLeave(Define) {}
    virtual void OnUpdate(float) {}
    virtual void OnDestroy() {}
};

// The battle runs: the map's timeline advances, the survival time counts, and one second after the
// timeline's end plus three more the battle is won.
class ProcedureNormal final : public IGameProcedure {
public:
    explicit ProcedureNormal(GameService& service) : service(service) {}
    void OnInit() override;
    void OnEnter(Define last) override;
    void OnUpdate(float dt) override;

private:
    GameService& service;
    MapService* mapService = nullptr;
};

class ProcedurePause final : public IGameProcedure {
public:
    void OnEnter(Define last) override;
};

class ProcedureLeveUp final : public IGameProcedure {
public:
    void OnEnter(Define last) override;
};

class ProcedureBoss final : public IGameProcedure {
public:
    void OnEnter(Define last) override;
    void OnLeave(Define next) override;
};

class ProcedureFailed final : public IGameProcedure {
public:
    explicit ProcedureFailed(GameService& service) : service(service) {}
    void OnEnter(Define last) override;

private:
    GameService& service;
};

class ProcedureReward final : public IGameProcedure {
public:
    explicit ProcedureReward(GameService& service) : service(service) {}
    void OnEnter(Define last) override;

private:
    GameService& service;
};

class ProcedureHeroDie final : public IGameProcedure {
public:
    void OnEnter(Define last) override;
};

// The lucky boxes: the battle pauses under the looping lucky sound while the roulette spins for a
// draw of skill levels, and gold for the skill box.
class ProcedureReawrdSkill final : public IGameProcedure {
public:
    static constexpr int MAX_SIZE = 5;
    explicit ProcedureReawrdSkill(GameService& service) : service(service) {}
    void OnEnter(Define last) override;
    void OnLeave(Define next) override;

private:
    int DrawCoin(int k) const;
    GameService& service;
};

class ProcedureRewardCoin final : public IGameProcedure {
public:
    explicit ProcedureRewardCoin(GameService& service) : service(service) {}
    void OnEnter(Define last) override;
    void OnLeave(Define next) override;

private:
    GameService& service;
};
