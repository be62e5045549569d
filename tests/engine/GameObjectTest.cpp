/*
 * Drives the engine's world one frame at a time through TestWorld and checks what components,
 * transforms, scenes, physics and input show between frames. Lifecycle tests attach components
 * that write to a shared log, then compare the whole log, so a missing, extra or misplaced hook
 * fails the test. Destroying objects and loading scenes take effect at the end of a frame, which
 * is why many tests check the state once before stepping and again after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/testing/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::testing::TestWorld;

// Writes each lifecycle hook to a log as "name Hook", so several probes sharing one log show their
// order relative to each other. The log is borrowed and must outlive the component, because
// OnDisable and OnDestroy write to it during teardown too.
class Probe : public engine::Component {
public:
    explicit Probe(std::vector<std::string>* log, std::string name = "probe", bool updates = false)
        : log_(log), name_(std::move(name)) {
        // Updates are opt-in. Asking here, in the constructor, comes before any hook can run.
        if (updates) {
            WantUpdate();
        }
    }

protected:
    void Awake() override { log_->push_back(name_ + " Awake"); }
    void OnEnable() override { log_->push_back(name_ + " OnEnable"); }
    void Start() override { log_->push_back(name_ + " Start"); }
    void Update() override { log_->push_back(name_ + " Update"); }
    void OnDisable() override { log_->push_back(name_ + " OnDisable"); }
    void OnDestroy() override { log_->push_back(name_ + " OnDestroy"); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

using Log = std::vector<std::string>;

TEST(GameObject, LifecycleHooksComeInEngineOrder) {
    Log log;  // outlives the world, whose teardown still logs
    TestWorld world;
    GameObject& object = world.world().CreateObject("a");
    object.AddComponent<Probe>(&log, "a", true);
    // On an active object, AddComponent runs Awake and OnEnable before it returns, while Start
    // waits for the next frame.
    EXPECT_EQ(log, (Log{"a Awake", "a OnEnable"}));
    world.StepFrames(2);
    // Start runs once, ahead of the first Update, so two frames give one Start and two Updates.
    EXPECT_EQ(log, (Log{"a Awake", "a OnEnable", "a Start", "a Update", "a Update"}));
    log.clear();
    object.SetActive(false);
    world.StepFrames(1);
    object.SetActive(true);
    world.world().Destroy(object);
    // The frame stepped while inactive logged no Update, and switching back on repeats neither
    // Awake nor Start. Destroy has so far only marked the object, so no teardown hook appears yet.
    EXPECT_EQ(log, (Log{"a OnDisable", "a OnEnable"}));
    world.StepFrames(1);
    // A marked object still gets its Update in the frame that removes it; OnDisable and OnDestroy
    // follow.
    EXPECT_EQ(log, (Log{"a OnDisable", "a OnEnable", "a Update", "a OnDisable", "a OnDestroy"}));
    EXPECT_EQ(world.world().objectCount(), 0u);
}

TEST(GameObject, AwakeWaitsForTheFirstActivation) {
    Log log;  // outlives the world, whose teardown still logs
    TestWorld world;
    GameObject& parent = world.world().CreateObject("parent");
    GameObject& child = world.world().CreateObject("child", &parent);
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    // The child's own flag is on, but its inactive parent makes it inactive in the hierarchy, so
    // the component is attached without any hook running.
    child.AddComponent<Probe>(&log, "child");
    EXPECT_TRUE(log.empty());
    // Switching the parent on runs the child's postponed hooks at once, without a frame step.
    parent.SetActive(true);
    EXPECT_EQ(log, (Log{"child Awake", "child OnEnable"}));
}

TEST(GameObject, DestroyTakesTheChildrenAtTheEndOfTheFrame) {
    TestWorld world;
    GameObject& parent = world.world().CreateObject("parent");
    GameObject& child = world.world().CreateObject("child", &parent);
    world.world().CreateObject("grandchild", &child);
    GameObject& other = world.world().CreateObject("other");
    world.world().Destroy(parent);
    // The mark reaches the child immediately, yet all four objects remain counted until the frame
    // ends.
    EXPECT_EQ(world.world().objectCount(), 4u);
    EXPECT_TRUE(child.destroyed());
    world.StepFrames(1);
    ASSERT_EQ(world.world().objectCount(), 1u);
    EXPECT_EQ(world.world().Find("other"), &other);
}

TEST(GameObject, ChildTransformsFollowTheParent) {
    TestWorld world;
    GameObject& parent = world.world().CreateObject("parent");
    GameObject& child = world.world().CreateObject("child", &parent);
    parent.transform().SetLocalPosition({10, 5, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    child.transform().SetLocalPosition({1, 1, 0});
    // The parent scales the local offset before adding its own position: 10 + 2 * 1 = 12 and 5 + 2
    // * 1 = 7.
    EXPECT_EQ(child.transform().position(), (Vec3{12, 7, 0}));
    child.transform().SetPosition({0, 0, 0});
    // Setting a world position solves for the local one: (0 - 10) / 2 = -5 and (0 - 5) / 2 = -2.5.
    EXPECT_EQ(child.transform().localPosition(), (Vec3{-5, -2.5f, 0}));
    EXPECT_EQ(parent.transform().Find("child"), &child);
    EXPECT_EQ(parent.transform().Find("missing"), nullptr);
    // A pose read once is kept, and a change anywhere above is seen at the next read.
    GameObject& grandchild = world.world().CreateObject("grandchild", &child);
    grandchild.transform().SetLocalPosition({1, 0, 0});
    // The child sits at the world origin and the parent's scale doubles the offset of 1. This read
    // also matters for the next check, as it gives the grandchild a kept pose that must then be
    // refreshed.
    EXPECT_EQ(grandchild.transform().position(), (Vec3{2, 0, 0}));
    parent.transform().SetLocalScale({1, 1, 1});
    // With the parent's scale back at 1, the child lies at (10 - 5, 5 - 2.5) = (5, 2.5), and the
    // grandchild one unit further along x.
    EXPECT_EQ(grandchild.transform().position(), (Vec3{6, 2.5f, 0}));
    EXPECT_EQ(grandchild.transform().lossyScale(), (Vec3{1, 1, 1}));
    parent.transform().SetLocalRotation(90);
    EXPECT_FLOAT_EQ(grandchild.transform().rotation(), 90);
    // Passing false keeps the local pose rather than the world pose, so without a parent the local
    // (1, 0, 0) becomes the world position.
    grandchild.transform().SetParent(nullptr, false);
    EXPECT_EQ(grandchild.transform().position(), (Vec3{1, 0, 0}));
}

TEST(GameObject, RefReadsNullOnceTheObjectIsGone) {
    TestWorld world;
    GameObject& object = world.world().CreateObject("a");
    engine::Ref<GameObject> ref = &object;
    EXPECT_EQ(ref.get(), &object);
    world.world().Destroy(object);
    // The object is removed only at the end of this frame, so the reference is read after the
    // step.
    world.StepFrames(1);
    EXPECT_EQ(ref.get(), nullptr);
}

// The update list holds only live components, in the order they first asked for updates, so
// an object switched off and on again keeps its turn; one that leaves during the pass is skipped.
class Toggler : public engine::Component {
public:
    // The target is borrowed and has to stay alive for as long as this component updates.
    Toggler(Log* log, GameObject* target) : log_(log), target_(target) { WantUpdate(); }

protected:
    void Update() override {
        log_->push_back("toggler Update");
        // Flips the target's own flag in the middle of the update pass, so the target leaves or
        // joins the update list while that list is being walked.
        target_->SetActive(!target_->activeSelf());
    }

private:
    Log* log_;
    GameObject* target_;
};

TEST(GameObject, UpdatesKeepTheirOrderAndOnlyLiveComponentsAreListed) {
    Log log;
    TestWorld world;
    engine::World& w = world.world();
    GameObject& a = w.CreateObject("a");
    a.AddComponent<Probe>(&log, "a", true);
    GameObject& b = w.CreateObject("b");
    b.AddComponent<Probe>(&log, "b", true);
    GameObject& c = w.CreateObject("c");
    c.AddComponent<Probe>(&log, "c", true);
    world.StepFrames(1);
    // Rejoining at the end of the list would give the order b, c, a in the next frame. The count
    // drops to 2 at once, without waiting for a frame.
    a.SetActive(false);
    EXPECT_EQ(w.updateCount(), 2u);
    a.SetActive(true);
    log.clear();
    world.StepFrames(1);
    EXPECT_EQ(log, (Log{"a Update", "b Update", "c Update"}));

    EXPECT_EQ(w.updateCount(), 3u);
}

// A component that leaves the list during the pass, before its turn, sits that frame out; one
// that joins again ahead of the pass updates in it, as in a list that kept every component.
TEST(GameObject, AComponentTurnedOnOrOffDuringThePassKeepsItsPlace) {
    Log log;
    TestWorld world;
    engine::World& w = world.world();
    GameObject& toggler = w.CreateObject("toggler");
    GameObject& x = w.CreateObject("x");
    // The toggler must ask for updates before x does, so that its turn comes first and it can
    // change x ahead of x's own turn.
    toggler.AddComponent<Toggler>(&log, &x);
    x.AddComponent<Probe>(&log, "x", true);
    log.clear();
    world.StepFrames(1);
    // Start runs for x before the update pass begins, so it is logged although x is switched off
    // before its first Update.
    EXPECT_EQ(log, (Log{"x Start", "toggler Update", "x OnDisable"}));
    log.clear();
    world.StepFrames(1);
    // This time x is switched on before its turn and updates in the same frame. Its Start is not
    // repeated.
    EXPECT_EQ(log, (Log{"toggler Update", "x OnEnable", "x Update"}));
    log.clear();
    world.StepFrames(1);
    EXPECT_EQ(log, (Log{"toggler Update", "x OnDisable"}));
    // The third frame switched x off again, leaving only the toggler listed.
    EXPECT_EQ(w.updateCount(), 1u);
}

TEST(GameObject, TheLiveSpritesAreListedInCreationOrder) {
    TestWorld world;
    engine::World& w = world.world();
    GameObject& a = w.CreateObject("a");
    auto& spriteA = a.AddComponent<engine::SpriteRenderer>("a", engine::Vec2{1, 1});
    GameObject& b = w.CreateObject("b");
    auto& spriteB = b.AddComponent<engine::SpriteRenderer>("b", engine::Vec2{1, 1});
    GameObject& c = w.CreateObject("c", &b);
    auto& spriteC = c.AddComponent<engine::SpriteRenderer>("c", engine::Vec2{1, 1});
    std::vector<const engine::SpriteRenderer*> live;
    a.SetActive(false);
    w.CollectLive(live);
    // Order follows creation, with the child object c after its parent b.
    EXPECT_EQ(live, (std::vector<const engine::SpriteRenderer*>{&spriteB, &spriteC}));
    a.SetActive(true);
    spriteC.SetEnabled(false);
    // The same vector is passed again and must end up holding only the new result. Sprite a
    // returns to its place ahead of b, while c is left out because its component is disabled.
    w.CollectLive(live);
    EXPECT_EQ(live, (std::vector<const engine::SpriteRenderer*>{&spriteA, &spriteB}));
    b.SetActive(false);
    spriteC.SetEnabled(true);  // its object is inside an inactive one
    // Only sprite a counts: b is inactive itself, and enabling c's component cannot outweigh its
    // inactive parent.
    EXPECT_EQ(w.liveCount(engine::ComponentKind::SpriteRenderer), 1u);
    EXPECT_EQ(a.GetComponent<engine::SpriteRenderer>(), &spriteA);
    EXPECT_EQ(a.GetComponent<engine::BoxCollider2D>(), nullptr);
}

TEST(SceneManager, LoadReplacesTheSceneButKeepsSurvivors) {
    Log log;  // outlives the world, whose teardown still logs
    TestWorld world;
    // The registered function fills the world when the scene is loaded; registering alone creates
    // nothing.
    world.world().scenes().Register("Map", [](engine::World& w) { w.CreateObject("map root"); });
    GameObject& root = world.world().CreateObject("app root");
    // Exempts this object from the clearing that a scene load performs, so the same object is
    // found again afterwards.
    root.DontDestroyOnLoad();
    world.world().CreateObject("splash").AddComponent<Probe>(&log, "splash");
    world.world().scenes().LoadScene("Map");
    EXPECT_NE(world.world().Find("splash"), nullptr);  // loads at the end of the frame
    world.StepFrames(1);
    EXPECT_EQ(world.world().Find("splash"), nullptr);
    EXPECT_NE(world.world().Find("map root"), nullptr);
    EXPECT_EQ(world.world().Find("app root"), &root);
    EXPECT_EQ(world.world().scenes().activeScene(), "Map");
    EXPECT_EQ(log.back(), "splash OnDestroy");
    // An unknown scene name throws at the call itself, not at the end of the frame when the load
    // would happen.
    EXPECT_THROW(world.world().scenes().LoadScene("Nowhere"), std::out_of_range);
}

TEST(SceneManager, AHeldLoadWaitsUntilItsActivationIsAllowed) {
    TestWorld world;
    engine::SceneManager& scenes = world.world().scenes();
    scenes.Register("Home", [](engine::World& w) { w.CreateObject("home root"); });
    scenes.Register("Map", [](engine::World& w) { w.CreateObject("map root"); });
    world.world().CreateObject("splash");
    const auto load = scenes.LoadSceneAsync("Home");
    // An asynchronous load starts out held, so the caller has to allow its activation explicitly.
    EXPECT_FALSE(load->allowSceneActivation);
    world.Step(3);
    EXPECT_NE(world.world().Find("splash"), nullptr);
    // A held load stops at 0.9 and is not done, so code waiting for progress to reach 1 before
    // allowing activation would wait forever.
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    load->allowSceneActivation = true;
    world.StepFrames(1);
    EXPECT_EQ(world.world().Find("splash"), nullptr);
    EXPECT_NE(world.world().Find("home root"), nullptr);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(scenes.activeScene(), "Home");

    // A plain load asked meanwhile replaces a held one.
    const auto held = scenes.LoadSceneAsync("Home");
    scenes.LoadScene("Map");
    // Allowing the replaced load no longer has an effect: Map stays active and isDone stays false.
    // Code holding such a handle cannot rely on isDone to learn that loading has ended.
    held->allowSceneActivation = true;
    world.StepFrames(2);
    EXPECT_EQ(scenes.activeScene(), "Map");
    EXPECT_FALSE(held->isDone);
    EXPECT_THROW(scenes.LoadSceneAsync("Nowhere"), std::out_of_range);
}

// Every live component hears each change of the application's pause once, in order of making.
TEST(World, PauseAndResumeReachEveryLiveComponentOnce) {
    // The fields are filled in after AddComponent returns, which works because the only hook that
    // reads them runs on a later pause change.
    struct Listener : engine::Component {
        std::vector<std::string>* heard = nullptr;
        std::string name;
        void OnApplicationPause(bool paused) override { heard->push_back(name + (paused ? " paused" : " resumed")); }
    };
    TestWorld world;
    std::vector<std::string> heard;
    for (const char* name : {"a", "off", "b"}) {
        auto& listener = world.world().CreateObject(name).AddComponent<Listener>();
        listener.heard = &heard;
        listener.name = name;
    }
    world.world().Find("off")->SetActive(false);
    world.world().SetApplicationPaused(true);
    // Repeating the current state is not a change, so nobody hears it a second time. The inactive
    // object hears neither the pause nor the resume.
    world.world().SetApplicationPaused(true);
    world.world().SetApplicationPaused(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a paused", "b paused", "a resumed", "b resumed"}));
}

TEST(Physics2D, RaycastHitsTheTopmostActiveCollider) {
    TestWorld world;
    // The order goes to the sprite, not the collider; it decides which of two overlapping boxes
    // counts as topmost.
    auto makeBox = [&](const char* name, Vec3 at, int order) -> GameObject& {
        GameObject& o = world.world().CreateObject(name);
        o.SetTag("Tile");
        o.transform().SetLocalPosition(at);
        o.AddComponent<engine::SpriteRenderer>("", engine::Vec2{1, 1}, order);
        o.AddComponent<engine::BoxCollider2D>(engine::Vec2{1, 1});
        return o;
    };
    GameObject& low = makeBox("low", {0, 0, 0}, 0);
    // Along x, low covers -0.5 to 0.5 and high covers -0.1 to 0.9. The point 0.2 therefore lies in
    // both and the higher order wins, while -0.3 lies in low alone.
    GameObject& high = makeBox("high", {0.4f, 0, 0}, 1);
    auto& physics = world.world().physics();
    EXPECT_EQ(physics.Raycast({0.2f, 0}).gameObject, &high);
    EXPECT_EQ(physics.Raycast({-0.3f, 0}).gameObject, &low);
    EXPECT_FALSE(physics.Raycast({3, 3}));
    high.SetActive(false);
    EXPECT_EQ(physics.Raycast({0.2f, 0}).gameObject, &low);
    EXPECT_TRUE(low.CompareTag("Tile"));
    // The boxes are kept between casts only while nothing moves, here or in a parent.
    high.SetActive(true);
    EXPECT_EQ(physics.Raycast({0.2f, 0}).gameObject, &high);
    // Moves high out of the way for the remaining casts, so they depend on low alone.
    high.transform().SetPosition({5, 0, 0});
    EXPECT_EQ(physics.Raycast({0.2f, 0}).gameObject, &low);
    GameObject& holder = world.world().CreateObject("holder");
    low.transform().SetParent(&holder);
    // The parent's scale shrinks low to the range -0.05 to 0.05, which no longer contains 0.2. Low
    // itself was not touched, so the kept boxes must also notice changes in a parent.
    holder.transform().SetLocalScale({0.1f, 0.1f, 1});
    EXPECT_FALSE(physics.Raycast({0.2f, 0}));
    // Moving the holder shifts the small box to 0.15 to 0.25, back under the point.
    holder.transform().SetLocalPosition({0.2f, 0, 0});
    EXPECT_EQ(physics.Raycast({0.2f, 0}).gameObject, &low);
}

TEST(Input, PressAndReleaseReachTheGameInSeparateFrames) {
    TestWorld world;
    GameObject& cameraObject = world.world().CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.orthographicSize = 10;
    auto& input = world.world().input();
    const engine::Vec2 screen = camera.WorldToScreenPoint({1, 2, 0});
    // Converting to the screen and back must return the same world point, so that a press lands
    // where the game expects it.
    EXPECT_EQ(camera.ScreenToWorldPoint(screen), (Vec3{1, 2, 0}));
    // Both events arrive before the frame, as with a very quick tap. The release is held over to
    // the next frame, since otherwise the game could miss the press.
    input.PushPointerDown(screen);
    input.PushPointerUp(screen);
    world.StepFrames(1);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    world.StepFrames(1);
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    // In the release frame the button reports up and is no longer held, whereas in the press frame
    // it counted as both down and held.
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

}  // namespace
