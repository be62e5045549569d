#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/ThreadMark.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/WorldSlots.h"

namespace engine {

class Camera;

struct Screen {
    // The edges of the screen that the game's content should keep clear of (a notch, rounded
    // corners), in pixels, as the platform reports them; zero on a desktop.
    struct Insets {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    int width = 1080;
    int height = 1920;
    Insets safeInsets{};

    // The safe area's size: the screen's less its insets.
    int safeWidth() const { return width - safeInsets.left - safeInsets.right; }
    int safeHeight() const { return height - safeInsets.top - safeInsets.bottom; }
};

// Everything a game engine gives the game, for one running game: the scene objects, the clock,
// routines, tweens, input, ray casts, scenes and resources. The loop is Tick: the window calls it
// with the real frame time; tests and the simulator step it by hand or fast-forward it to the
// next instant at which anything happens. The layers above keep their per-world state in its
// slots, so several worlds run side by side on one thread or on many.
class World {
public:
    explicit World(Resources resources = Resources());
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys the object and its descendants at the end of the frame.
    void Destroy(GameObject& object);

    // Runs one frame `unscaled` microseconds after the last one.
    void Tick(Micros unscaled);
    // Runs one frame at the next instant anything waits for (a routine's wake-up, a tween's
    // end, the next physics step, or the next 60 Hz frame when something waits for frames),
    // but not past `limit` (absolute unscaled time). False when nothing waits for anything.
    bool FastForwardStep(std::optional<Micros> limit = std::nullopt);
    // The unscaled time of that next instant, if any.
    std::optional<Micros> NextWakeUp() const;
    // Whether nothing the game shows moves by itself during the next 60 Hz frame: no tween runs,
    // no burst plays, no input waits and no routine, start or scene load is due by then.
    // Input, work from other threads and the components' own updates may change that at once.
    bool QuietForAFrame() const;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    Tweens& tweens() { return tweens_; }
    Input& input() { return input_; }
    Physics2D& physics() { return physics_; }
    const Physics2D& physics() const { return physics_; }
    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }
    Resources& resources() { return resources_; }
    const Resources& resources() const { return resources_; }
    // The one generator behind every random draw of the game: a seed replays a whole session.
    Random& random() { return random_; }
    Audio& audio() { return audio_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // The world's T of a layer above the engine (its event hub, a manager, a service), made on
    // first use from the world or by default, and destroyed after the world's objects.
    template <class T>
    T& Get() { return slots_.Get<T>(*this); }
    // The world's T, or null when none was made or claimed.
    template <class T>
    T* Find() const { return slots_.Find<T>(); }
    // A component that is its world's single copy names itself here when it wakes (false when
    // another copy already did) and lets go when it goes; Find<T>() then returns it.
    template <class T>
    bool Claim(T& instance) { return slots_.Claim(instance); }
    template <class T>
    void Unclaim(T& instance) { slots_.Unclaim(instance); }

    // The thread the world runs on: the one that made it. Work from any other thread reaches the
    // world through its dispatcher.
    std::thread::id mainThread() const { return mainThread_; }
    const void* mainThreadMark() const { return mainThreadMark_; }
    bool OnMainThread() const { return ThisThreadMark() == mainThreadMark_; }

    // The application went to the background (true) or came back (false): each change reaches
    // every live component once, in the order the objects were made. The window reports it.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }
    // Sees each change of SetApplicationPaused before the components hear it (a session
    // recording keeps them); empty for none.
    void SetPauseTap(std::function<void(bool)> tap) { pauseTap_ = std::move(tap); }

    // The game asks to end: the window closes after the frame (headless loops may look too).
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The first enabled camera, or null.
    Camera* mainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }

    // The live components (enabled, on an active object) of a kind the renderer draws
    // (SpriteRenderer, ParticleSystem, Canvas), in the order the objects were made, and within an
    // object in the order the components were added: what a walk over every object would find.
    template <KindTagged T>
    void CollectLive(std::vector<const T*>& out) const {
        out.clear();
        for (const Component* c : LiveList(T::kKind)) {
            out.push_back(static_cast<const T*>(c));
        }
        std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return CreatedBefore(*a, *b); });
    }
    // How many components of such a kind are live.
    std::size_t liveCount(ComponentKind kind) const { return LiveList(kind).size(); }
    // How many components are on the update list (live ones that asked for updates).
    std::size_t updateCount() const { return updates_.size(); }

    // Counts the changes to transforms with an enabled collider in their subtree: the ray casts
    // keep their boxes while it holds.
    std::uint64_t transformEpoch() const { return transformEpoch_; }

    // A root object by name (the first created), or null.
    GameObject* Find(std::string_view name) const;
    std::size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Camera;
    friend class Component;
    friend class GameObject;
    friend class Transform;

    struct Wake {
        Micros unscaled = 0;
        std::optional<Micros> scaled;  // the exact game time to land on, for a wake in game time
    };
    std::optional<Wake> NextWake() const;
    void RunFrame(Micros unscaled, Micros scaled);

    struct UpdateEntry {
        std::uint64_t key = 0;
        Component* component = nullptr;  // null while it is off during a pass
    };
    static constexpr std::size_t kLiveKinds = 3;
    static int LiveSlot(ComponentKind kind);
    const std::vector<Component*>& LiveList(ComponentKind kind) const;
    static bool CreatedBefore(const Component& a, const Component& b);
    void JoinLive(Component& component);
    void LeaveLive(Component& component);

    void NoteTransformMoved() { ++transformEpoch_; }
    void RegisterUpdate(Component& component);
    void JoinUpdates(Component& component);
    void LeaveUpdates(Component& component);
    void QueueStart(Component& component);
    void RunStarts();
    void RunUpdates();
    void DestroyPending();
    void LoadPendingScene();
    void MarkForDestroy(GameObject& object);
    void DestroyNow(std::vector<GameObject*> doomed);

    Resources resources_;
    Time time_;
    RoutineScheduler routines_{time_};
    Tweens tweens_{time_};
    Input input_;
    std::uint64_t transformEpoch_ = 0;
    Physics2D physics_{transformEpoch_};
    SceneManager scenes_;
    Screen screen_;
    Random random_;
    Audio audio_;
    std::vector<Camera*> cameras_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingDestroy_;
    // Sorted by key; the pass walks it by index, so a component joining during the pass runs
    // in it when its place is still ahead, as it would in a list that kept every component.
    std::vector<UpdateEntry> updates_;
    std::uint64_t nextUpdateKey_ = 1;
    std::size_t updateCursor_ = 0;
    bool updating_ = false;
    bool updateHoles_ = false;
    std::array<std::vector<Component*>, kLiveKinds> live_;
    std::vector<Ref<Component>> starts_;
    std::vector<Ref<Component>> runningStarts_;
    std::uint64_t nextSerial_ = 1;
    bool applicationPaused_ = false;
    std::function<void(bool)> pauseTap_;
    bool quitRequested_ = false;
    bool tearingDown_ = false;
    const std::thread::id mainThread_ = std::this_thread::get_id();
    const void* const mainThreadMark_ = ThisThreadMark();
    // Emptied by the destructor once the objects are gone.
    WorldSlots slots_;
};

}  // namespace engine
