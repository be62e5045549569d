#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace engine {

class Camera;

struct Screen {
    int width = 1080;
    int height = 1920;
};

// Everything a game engine gives the game, for one running game: the scene objects, the clock,
// routines, tweens, input, ray casts, scenes and resources. The loop is Tick: the window calls it
// with the real frame time; tests and the simulator step it by hand or fast-forward it to the
// next instant at which anything happens.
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

    // The first enabled camera, or null.
    Camera* mainCamera() const { return cameras_.empty() ? nullptr : cameras_.front(); }

    // A root object by name (the first created), or null.
    GameObject* Find(std::string_view name) const;
    std::size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class Camera;
    friend class Component;
    friend class GameObject;

    struct Wake {
        Micros unscaled = 0;
        std::optional<Micros> scaled;  // the exact game time to land on, for a wake in game time
    };
    std::optional<Wake> NextWake() const;
    void RunFrame(Micros unscaled, Micros scaled);

    void RegisterUpdate(Component& component);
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
    Physics2D physics_;
    SceneManager scenes_;
    Screen screen_;
    Random random_;
    Audio audio_;
    std::vector<Camera*> cameras_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Ref<Component>> updates_;
    std::vector<Ref<Component>> starts_;
    std::vector<Ref<Component>> runningStarts_;
    std::uint64_t nextSerial_ = 1;
    bool tearingDown_ = false;
};

}  // namespace engine
