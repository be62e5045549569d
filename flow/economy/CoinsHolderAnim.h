#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "services/EventData.h"

namespace engine {
class GameObject;
}

namespace Gemwick::Game::Economy {
class ICoinsSystem;
}

namespace Gemwick::Game::UI {

class BuyCoinsBar;

// One flying coin of a coin flight. Activated with a destination (in its parent's units), it
// curves towards it every physics step, growing and then shrinking, and once close goes back to
// where it started, inactive, telling its flight that it landed.
class CoinMovement : public engine::Component {
public:
    static constexpr float kStartTime = 0.2f;
    static constexpr float kTimeStep = 0.1f;
    static constexpr float kSpeed = 4.0f;
    static constexpr float kArrivedShare = 0.1f;

    engine::Vec2 destination;
    float time = 50;
    float firstdist = 0;
    engine::Vec2 firstpos;
    float precentege = 0;
    // Called once the coin has arrived.
    std::function<void()> onLanded;

    // Back at the start, inactive, without telling anyone.
    void Stop();

protected:
    void OnEnable() override;

private:
    engine::Routine Move();
};

// A coin flight: `coinsAmount` coins leave one after another for the scene's coin counter
// (BuyCoinsBar), each running `onEachCoin` as it leaves (which pays it) and showing on the counter
// as it lands. The flight starts whenever its object becomes active; the coin objects are reused
// in turn. It ends (`finishMovements`) `waitTillFinish` after the last coin left, once that coin
// has landed. Without a counter on screen the coins are paid without flying.
class CoinsHolderAnim : public engine::Component {
public:
    static constexpr int kFlightCanvasOrder = 6;

    std::vector<CoinMovement*> coins;
    engine::Ref<BuyCoinsBar> buyCoinsWidget;
    // The counter's point the coins fly to, in this object's units.
    engine::Vec2 buyCoinsWidgetPos;
    int coinsAmount = 20;
    std::function<void()> finishMovements;
    std::function<void()> onEachCoin;
    float waitbetweenCoins = 0.1f;
    float waitTillFinish = 0.5f;
    float timeBeforePlaying = 1.5f;

    // An inactive flight under `parent`, placed where its `coinObjects` coins start from.
    static CoinsHolderAnim& Create(engine::GameObject& parent, engine::Vec2 anchor, engine::Vec2 position,
                                   int coinObjects = 6);

    // Starts the flight (again, if it runs): activates the object.
    void Play();
    // Flies `amount` coins, each paying one coin from `source` as it leaves; `finished` runs at
    // the end. The coins are the player's as soon as they leave, whatever happens to the flight.
    void Pay(int amount, Economy::ICoinsSystem* coinsSystem, Tandry::CoinSource source,
             std::function<void()> finished = {});
    // Flies `amount` coins the player already holds: the counter counts each as it lands.
    void ShowPaid(int amount, std::function<void()> finished = {});
    // Coins that left and have not landed yet.
    int coinsInFlight() const { return inFlight_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Flight();
    // The counter's coin picture in this object's units; false without a counter.
    bool FindTarget(engine::Vec2& target) const;
    void Landed();
    void RestoreCounter();
    // What the counter holds back: the coins in flight and those paid before they left.
    int HeldBack() const { return inFlight_ + paidAhead_; }

    int inFlight_ = 0;
    int paidAhead_ = 0;
    int canvasOrderBefore_ = 0;
    bool counterRaised_ = false;
};

}  // namespace Gemwick::Game::UI
