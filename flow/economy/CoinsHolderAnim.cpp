#include "flow/economy/CoinsHolderAnim.h"

#include <algorithm>
#include <cmath>

#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/economy/BuyCoinsBar.h"
#include "flow/economy/Economy.h"

namespace Gemwick::Game::UI {

namespace {

float Length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Interpolates two points as vectors from the origin: the direction turns and the length
// changes by the same share, so a coin curves on its way instead of flying straight.
engine::Vec2 Slerp(engine::Vec2 a, engine::Vec2 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = Length(a);
    const float lb = Length(b);
    if (la < 1e-4f || lb < 1e-4f) return a + (b - a) * t;
    const float from = std::atan2(a.y, a.x);
    float turn = std::atan2(b.y, b.x) - from;
    if (turn > 3.14159265f) turn -= 2 * 3.14159265f;
    if (turn < -3.14159265f) turn += 2 * 3.14159265f;
    const float angle = from + turn * t;
    const float length = la + (lb - la) * t;
    return {std::cos(angle) * length, std::sin(angle) * length};
}

}  // namespace

void CoinMovement::OnEnable() {
    auto* box = gameObject().GetComponent<engine::ui::RectTransform>();
    firstpos = box != nullptr ? box->anchoredPosition : engine::Vec2{};
    firstdist = Length(destination - firstpos);
    time = kStartTime;
    precentege = kArrivedShare * firstdist;
    StartRoutine(Move());
}

engine::Routine CoinMovement::Move() {
    auto* box = gameObject().GetComponent<engine::ui::RectTransform>();
    if (box == nullptr || destination == engine::Vec2{}) co_return;
    while (Length(destination - box->anchoredPosition) > precentege) {
        co_await engine::WaitFixedUpdate{};
        box->anchoredPosition = Slerp(box->anchoredPosition, destination, world().time().fixedDeltaTime() * kSpeed);
        const float size = std::clamp(std::sin(time), 0.2f, 1.0f);
        transform().SetLocalScale({size, size, 1});
        time += kTimeStep;
    }
    box->anchoredPosition = firstpos;
    transform().SetLocalScale({1, 1, 1});
    // Told after the coin is back, so that the listener may launch it again at once.
    const auto landed = onLanded;
    gameObject().SetActive(false);
    if (landed) landed();
}

void CoinMovement::Stop() {
    if (!gameObject().activeSelf()) return;
    if (auto* box = gameObject().GetComponent<engine::ui::RectTransform>()) box->anchoredPosition = firstpos;
    transform().SetLocalScale({1, 1, 1});
    gameObject().SetActive(false);
}

CoinsHolderAnim& CoinsHolderAnim::Create(engine::GameObject& parent, engine::Vec2 anchor, engine::Vec2 position,
                                         int coinObjects) {
    engine::GameObject& root = engine::ui::CreateWidget(parent, "CoinsHolderAnim");
    root.GetComponent<engine::ui::RectTransform>()->Place(anchor, position, {10, 10});
    // Built inactive: the flight starts when the object is activated.
    root.SetActive(false);
    auto& holder = root.AddComponent<CoinsHolderAnim>();
    for (int i = 0; i < coinObjects; ++i) {
        engine::GameObject& coin = engine::ui::CreateWidget(root, "Coin");
        // A small fan, so that coins leaving close together are told apart.
        const float x = 24.0f * static_cast<float>(i % 3 - 1);
        coin.GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {x, 0}, {90, 90});
        coin.AddComponent<engine::ui::Image>("coin").raycastTarget = false;
        coin.SetActive(false);
        auto& movement = coin.AddComponent<CoinMovement>();
        movement.onLanded = [&holder] { holder.Landed(); };
        holder.coins.push_back(&movement);
    }
    return holder;
}

void CoinsHolderAnim::Play() {
    if (gameObject().activeSelf()) gameObject().SetActive(false);
    gameObject().SetActive(true);
}

void CoinsHolderAnim::Pay(int amount, Economy::ICoinsSystem* coinsSystem, Tandry::CoinSource source,
                          std::function<void()> finished) {
    coinsAmount = amount;
    paidAhead_ = 0;
    onEachCoin = [coinsSystem, source] {
        if (coinsSystem != nullptr) coinsSystem->BuyCoins(1, source);
    };
    finishMovements = std::move(finished);
    Play();
}

void CoinsHolderAnim::ShowPaid(int amount, std::function<void()> finished) {
    coinsAmount = amount;
    onEachCoin = nullptr;
    finishMovements = std::move(finished);
    Play();
    paidAhead_ = std::max(0, amount);
    if (BuyCoinsBar* bar = buyCoinsWidget.get()) bar->SetCoinsHeldBack(HeldBack());
}

void CoinsHolderAnim::OnEnable() {
    buyCoinsWidget = nullptr;
    for (const auto& object : world().objects()) {
        if (object->destroyed() || !object->activeInHierarchy()) continue;
        if (auto* bar = object->GetComponent<BuyCoinsBar>()) {
            buyCoinsWidget = bar;
            break;
        }
    }
    if (BuyCoinsBar* bar = buyCoinsWidget.get()) {
        // The counter draws above the popup that pays, and its shop waits until the coins are in.
        if (auto* box = bar->gameObject().GetComponent<engine::ui::RectTransform>()) {
            if (engine::ui::Canvas* canvas = box->canvas()) {
                canvasOrderBefore_ = canvas->sortingOrder;
                canvas->sortingOrder = std::max(canvas->sortingOrder, kFlightCanvasOrder);
                counterRaised_ = true;
            }
        }
        FindTarget(buyCoinsWidgetPos);
        bar->ActiveButton(true);
    }
    StartRoutine(Flight());
}

void CoinsHolderAnim::OnDisable() {
    // Coins cut short land at once: the counter shows everything that was paid.
    for (CoinMovement* coin : coins) coin->Stop();
    inFlight_ = 0;
    paidAhead_ = 0;
    if (BuyCoinsBar* bar = buyCoinsWidget.get()) bar->SetCoinsHeldBack(0);
    RestoreCounter();
}

void CoinsHolderAnim::RestoreCounter() {
    BuyCoinsBar* bar = buyCoinsWidget.get();
    if (bar == nullptr) return;
    if (counterRaised_) {
        if (auto* box = bar->gameObject().GetComponent<engine::ui::RectTransform>()) {
            if (engine::ui::Canvas* canvas = box->canvas()) canvas->sortingOrder = canvasOrderBefore_;
        }
        counterRaised_ = false;
    }
    bar->ActiveButton(false);
}

bool CoinsHolderAnim::FindTarget(engine::Vec2& target) const {
    const BuyCoinsBar* bar = buyCoinsWidget.get();
    const auto* own = gameObject().GetComponent<engine::ui::RectTransform>();
    if (bar == nullptr || own == nullptr) return false;
    engine::GameObject* picture = bar->gameObject().transform().Find("CoinImage");
    const auto* box = (picture != nullptr ? picture : &bar->gameObject())->GetComponent<engine::ui::RectTransform>();
    const engine::ui::Canvas* theirs = box != nullptr ? box->canvas() : nullptr;
    const engine::ui::Canvas* ours = own->canvas();
    if (theirs == nullptr || ours == nullptr) return false;
    // Through screen pixels, since the counter may stand on a canvas of another scale.
    const engine::Vec2 screen = box->rect().center * theirs->scaleFactor();
    const engine::Vec2 here = ours->ScreenToCanvas(screen) - own->rect().center;
    const float scale = own->drawScale();
    target = here * (1.0f / (scale > 0 ? scale : 1.0f));
    // The zero point means "do not fly"; a counter exactly there is a hair away.
    if (target == engine::Vec2{}) target.y = 0.01f;
    return true;
}

engine::Routine CoinsHolderAnim::Flight() {
    co_await engine::WaitSeconds{timeBeforePlaying};
    // The counter may have moved into place meanwhile (a popup opening around it).
    const bool flying = FindTarget(buyCoinsWidgetPos) && !coins.empty();
    std::size_t j = 0;
    for (int i = 0; i < coinsAmount; ++i) {
        if (flying) {
            if (i % static_cast<int>(coins.size()) == 0) j = 0;
            CoinMovement* coin = coins[j++];
            // A coin still on its way lands now, so that every coin is counted once.
            if (coin->gameObject().activeSelf()) {
                coin->Stop();
                Landed();
            }
            coin->destination = buyCoinsWidgetPos;
            ++inFlight_;
            coin->gameObject().SetActive(true);
        }
        if (paidAhead_ > 0) --paidAhead_;
        if (BuyCoinsBar* bar = buyCoinsWidget.get()) bar->SetCoinsHeldBack(HeldBack());
        if (onEachCoin) onEachCoin();
        Core::SoundManager::Play(world(), "Coin");
        if (BuyCoinsBar* bar = buyCoinsWidget.get()) bar->PlayGetCoinAnimation();
        co_await engine::WaitSeconds{waitbetweenCoins};
    }
    if (BuyCoinsBar* bar = buyCoinsWidget.get()) bar->PlayGetCoinAnimation();
    co_await engine::WaitSeconds{waitTillFinish};
    // The flight ends with its last coin in the counter, however short the wait was set.
    if (inFlight_ > 0) co_await engine::WaitUntil{[this] { return inFlight_ == 0; }};
    RestoreCounter();
    if (finishMovements) finishMovements();
}

void CoinsHolderAnim::Landed() {
    if (inFlight_ > 0) --inFlight_;
    if (BuyCoinsBar* bar = buyCoinsWidget.get()) bar->SetCoinsHeldBack(HeldBack());
}

}  // namespace Gemwick::Game::UI
