// Asset loader trees: delivery, reference counting and finalisation, leaves
// first; cancellation; failures through the handle; deactivation.
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/execution/standard_errors.hpp"
#include "framework/tests/scenes_test_support.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using platform::AssetRef;
using platform::TextAsset;
using ::testing::Contains;
using ::testing::HasSubstr;

// Operations and finalise actions built by these helpers append their lines to one shared journal,
// so comparing it checks the order between loaders as well as the calls themselves.
// TakeSceneJournal hands over the lines so far and empties the journal, which lets a test look at
// one frame at a time.
class AssetLoaderTest : public SceneLoadingTest {
 protected:
  AssetLoaderTest() {
    Files().Add("data/one.txt", "one");
    Files().Add("data/two.txt", "two");
    Files().Add("prefabs/Fan.prefab.json", R"({"objects": [{"id": 1, "name": "Fan"}]})");
    // This file exists but names a type that cannot be made, so it fails for another reason than
    // data/missing, which has no file at all.
    Files().Add("data/bad.asset.json", R"({"kind": "asset", "type": "NoSuchType", "id": 1})");
    AddScene("Extra");
  }

  void SetUp() override {
    StartScene();
    Step();  // the first stage is over
    // Starting the scene leaves lines of its own; dropping them here lets each test begin with an
    // empty journal.
    TakeSceneJournal();
  }

  static void Note(std::string line) { SceneJournal().push_back(std::move(line)); }

  // Every report noted as "<label>.<what>".
  static std::shared_ptr<DefaultAsynchronousOperation<AssetRef<TextAsset>>> Text(const std::string& label) {
    // The label is captured by value because the operation reports frames later, when the caller's
    // string may be gone.
    auto operation = std::make_shared<DefaultAsynchronousOperation<AssetRef<TextAsset>>>(
        [label](const AssetRef<TextAsset>& text) { Note(label + ".complete(" + std::string(text->text()) + ")"); });
    AddFailureNotes(*operation, label);
    return operation;
  }
  static std::shared_ptr<DefaultAsynchronousOperation<>> Group(const std::string& label) {
    auto operation = std::make_shared<DefaultAsynchronousOperation<>>([label] { Note(label + ".complete"); });
    AddFailureNotes(*operation, label);
    return operation;
  }
  // A template, so that operations with and without a result can share the same two notes.
  // Exceptions are not noted here; a test that expects one has to look at the initialiser or the
  // log.
  template <class Operation>
  static void AddFailureNotes(Operation& operation, const std::string& label) {
    operation.failedAction += platform::Delegate<void(const std::shared_ptr<IError>&)>(
        [label](const std::shared_ptr<IError>& error) {
          // The text comes from a LogError. Any other kind of error is still noted, with a
          // question mark for its message, so no failure goes missing from the journal.
          auto* logged = dynamic_cast<LogError*>(error.get());
          Note(label + ".failed(" + (logged ? logged->message : std::string("?")) + ")");
        });
    operation.cancelAction += platform::Delegate<void()>([label] { Note(label + ".cancel"); });
  }
  // Noted apart from completion because a loader may complete in one frame and finalise in a later
  // one, once its children are done.
  static AssetManager::FinaliseAction Finalised(const std::string& label) {
    return [label] { Note(label + ".finalised"); };
  }
};

// With no child to wait for, completion and finalisation fall in one step. Neither happens inside
// the creating call, so the caller holds its handle before the first report.
TEST_F(AssetLoaderTest, AGroupWithoutChildrenCompletesAfterAFrameAndFinalisesInTheSameCall) {
  auto group = assetManager().CreateAssetLoadGroup(Group("g"), nullptr, Finalised("g"));
  EXPECT_FALSE(group->Finalised());
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("g.complete", "g.finalised"));
  EXPECT_TRUE(group->Finalised());
}

TEST_F(AssetLoaderTest, ATreeFinalisesFromTheLeavesAfterEveryResultIsIn) {
  // Three frames of latency put the scene's result two steps behind the leaf's, which separates
  // the moment root completes from the moment it finalises.
  engine().GetScenes().SetLatencyFrames(3);
  auto root = assetManager().CreateAssetLoadGroup(Group("root"), nullptr, Finalised("root"));
  auto branch = assetManager().CreateAssetLoadGroup(Group("branch"), root, Finalised("branch"));
  // The leaf sits two levels down. Finalising it releases branch in the same frame, but root is
  // also held by the scene and has to wait.
  auto leaf = assetManager().LoadAsset<TextAsset>("data/one", Text("leaf"), branch, Finalised("leaf"));
  auto scene = assetManager().LoadAssetScene(
      "Extra", std::make_shared<DefaultAsynchronousOperation<std::shared_ptr<IScene>>>(
                   [](const std::shared_ptr<IScene>& s) { Note("scene.complete(" + s->Name() + ")"); }),
      root, Finalised("scene"));
  // Nothing completes inside the calls that started the loads.
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
  Step();
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("root.complete", "branch.complete", "leaf.complete(one)", "leaf.finalised",
                          "branch.finalised"));
  // Root reported its own completion in the first frame, yet the open scene child keeps it from
  // finalising.
  EXPECT_FALSE(root->Finalised());
  Step(2);
  // The scene arrives on frame three: one Step, then two more. It was the last child holding root,
  // so root finalises right behind it, and the notification follows both.
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("scene.complete(Extra)", "scene.finalised", "root.finalised",
                                              "SceneLoadedNotification(Extra)"));
  EXPECT_TRUE(root->Finalised());
  EXPECT_EQ(assetManager().OpenLoaderCount(), 0);
}

TEST_F(AssetLoaderTest, ParentsAreCheckedBeforeAnythingIsMade) {
  auto group = assetManager().CreateAssetLoadGroup(Group("g"));
  Step();
  // The group has to be closed before the late calls below, or they would be accepted as ordinary
  // children.
  ASSERT_TRUE(group->Finalised());
  TakeSceneJournal();
  // The number of open loaders before the refused calls; it must be the same after them, which
  // shows that the parent is checked before a loader is registered.
  const int open = assetManager().OpenLoaderCount();
  EXPECT_THROW_KIND_MSG(assetManager().LoadAsset<TextAsset>("data/one", Text("late"), group), InvalidOperationException,
                        "Parent has already finalised");
  EXPECT_THROW_KIND_MSG(assetManager().CreateAssetLoadGroup(Group("late"), group), InvalidOperationException,
                        "Parent has already finalised");
  // Implements the public handle interface without being one of the asset manager's own loaders,
  // so it cannot be used as a parent and the cast to a loader fails.
  class ForeignHandle final : public AssetManager::IHandle {
   public:
    bool Cancel() override { return false; }
    bool Finalised() const override { return false; }
  };
  EXPECT_THROW_KIND_MSG(assetManager().LoadAsset<TextAsset>("data/one", Text("x"), std::make_shared<ForeignHandle>()),
                        InvalidCastException, "Specified cast is not valid.");
  EXPECT_EQ(assetManager().OpenLoaderCount(), open);
  // Two idle frames would bring out a load that had been started in spite of the exception:
  // data/one normally arrives after one.
  Step(2);
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
}

TEST_F(AssetLoaderTest, AParentThatCompletedButHasOpenChildrenStillTakesChildren) {
  auto group = assetManager().CreateAssetLoadGroup(Group("g"), nullptr, Finalised("g"));
  // Chained in the group's completion: the group is done but held by its first child.
  std::shared_ptr<AssetManager::IHandle> second;
  // The callback captures group and second by reference, so both locals must live until the last
  // Step of the test.
  auto first = assetManager().LoadAsset<TextAsset>(
      "data/one",
      std::make_shared<DefaultAsynchronousOperation<AssetRef<TextAsset>>>([&](const AssetRef<TextAsset>&) {
        Note("first.complete");
        // The first loader is still open while its own completion runs, so it still holds the
        // group. The second load attaches in that moment; once first had finalised, the group
        // would be closed and would refuse it.
        second = assetManager().LoadAsset<TextAsset>("data/two", Text("second"), group, Finalised("second"));
      }),
      group, Finalised("first"));
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("g.complete", "first.complete", "first.finalised"));
  // First has let go of the group, but second took hold of it before that, so the group stays open
  // for one more frame.
  EXPECT_FALSE(group->Finalised());
  Step();
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("second.complete(two)", "second.finalised", "g.finalised"));
}

TEST_F(AssetLoaderTest, EmptyNamesAreRefusedAtOnceAndMakeNothing) {
  // Counted before the refused calls and compared after them, since an exception alone would not
  // show whether a loader had been left behind.
  const int open = assetManager().OpenLoaderCount();
  const std::string message =
      "Cannot pass a null or empty file name to Load/Clone. Use CreateAssetLoadGroup if a handle is required";
  EXPECT_THROW_KIND_MSG(assetManager().LoadAsset<TextAsset>("", Text("x")), InvalidOperationException, message);
  EXPECT_THROW_KIND_MSG(assetManager().CloneAsset<platform::SceneObject>(
                            "", std::make_shared<DefaultAsynchronousOperation<platform::Ref<platform::SceneObject>>>()),
                        InvalidOperationException, message);
  EXPECT_THROW_KIND_MSG(assetManager().LoadAssetScene(
                            "", std::make_shared<DefaultAsynchronousOperation<std::shared_ptr<IScene>>>()),
                        InvalidOperationException, message);
  EXPECT_EQ(assetManager().OpenLoaderCount(), open);
}

TEST_F(AssetLoaderTest, FailuresReachTheCallerThroughItsHandleAndTheLoadsBehindGoOn) {
  // The engine reports the unloadable names; the caller hears of them through its handle.
  ExpectError("cannot be loaded");
  ExpectError("Failed to load");
  ExpectException("NoSuchType");
  auto group = assetManager().CreateAssetLoadGroup(Group("g"), nullptr, Finalised("g"));
  assetManager().LoadAsset<TextAsset>("data/missing", Text("missing"), group, Finalised("missing"));
  // This operation has no failure or cancel action on purpose: its failure must end up in the log,
  // and its loader must finalise all the same.
  assetManager().LoadAsset<platform::Object>(
      "data/bad", std::make_shared<DefaultAsynchronousOperation<AssetRef<platform::Object>>>(), group,
      Finalised("bad"));
  assetManager().LoadAssetScene("NoSuchScene",
                                [] {
                                  // Built in a lambda called on the spot, so the failure notes are
                                  // attached before the operation is handed to the load.
                                  auto op = std::make_shared<DefaultAsynchronousOperation<std::shared_ptr<IScene>>>();
                                  AddFailureNotes(*op, "scene");
                                  return op;
                                }(),
                                group, Finalised("scene"));
  assetManager().LoadAsset<TextAsset>("data/one", Text("one"), group, Finalised("one"));
  Step(3);
  const std::vector<std::string> journal = TakeSceneJournal();
  // Contains is used because the order in which the four loads report is not part of this test.
  EXPECT_THAT(journal, Contains("missing.failed(Failed to load asset: 'data/missing'.)"));
  EXPECT_THAT(journal, Contains("scene.failed(Failed to load scene: 'NoSuchScene'.)"));
  EXPECT_THAT(journal, Contains("one.complete(one)"));
  EXPECT_THAT(journal, Contains("bad.finalised"));
  // The group is released by its fourth child whichever that is, failed ones included, so its line
  // has to be the last.
  EXPECT_EQ(journal.back(), "g.finalised");
  // The bad file's failure nobody handled is logged by its operation.
  EXPECT_THAT(Log().Texts(), Contains(HasSubstr("Failed to load asset: 'data/bad'.")));
}

TEST_F(AssetLoaderTest, CancellingTwiceDeliversOnce) {
  auto load = assetManager().LoadAsset<TextAsset>("data/one", Text("load"), nullptr, Finalised("load"));
  auto group = assetManager().CreateAssetLoadGroup(Group("group"), nullptr, Finalised("group"));
  // Cancel delivers before it returns: the journal below is complete without a single Step. The
  // second call finds the loader finished and answers false without reporting again.
  EXPECT_TRUE(load->Cancel());
  EXPECT_FALSE(load->Cancel());
  EXPECT_TRUE(group->Cancel());
  EXPECT_FALSE(group->Cancel());
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("load.cancel", "load.finalised", "group.cancel", "group.finalised"));
  // The request behind the cancelled load may still finish in these frames; its result must not be
  // delivered.
  Step(2);
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
}

TEST_F(AssetLoaderTest, ACancelAfterTheRequestFinishedButBeforeTheWaitRanDeliversOnlyTheCancel) {
  // Both requests finish in one frame; the first load's completion runs first
  // and cancels the second before its wait looks at the request.
  std::shared_ptr<AssetManager::IHandle> second;
  assetManager().LoadAsset<TextAsset>(
      "data/one", std::make_shared<DefaultAsynchronousOperation<AssetRef<TextAsset>>>([&](const AssetRef<TextAsset>&) {
        Note("first.complete");
        // Cancel runs while the argument is being worked out, so second.cancel enters the journal
        // before this note does.
        Note(second->Cancel() ? "cancelled" : "not cancelled");
      }));
  // Assigned before the first Step, so the callback above finds a valid handle when it runs.
  second = assetManager().LoadAsset<TextAsset>("data/two", Text("second"));
  Step(2);
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("first.complete", "second.cancel", "cancelled"));
}

TEST_F(AssetLoaderTest, EveryCloneIsANewInstance) {
  std::vector<platform::Ref<platform::SceneObject>> clones;
  // Makes a fresh operation for each load, all of them appending to the same vector, so two
  // results from one name can be compared.
  auto collect = [&] {
    return std::make_shared<DefaultAsynchronousOperation<platform::Ref<platform::SceneObject>>>(
        [&](const platform::Ref<platform::SceneObject>& clone) { clones.push_back(clone); });
  };
  assetManager().CloneAsset<platform::SceneObject>("prefabs/Fan", collect());
  assetManager().CloneAsset<platform::SceneObject>("prefabs/Fan", collect());
  Step();
  ASSERT_EQ(clones.size(), 2u);
  ASSERT_TRUE(clones[0] && clones[1]);
  // Two loads of one prefab must not share an instance, or changing one fan would change the
  // other.
  EXPECT_NE(clones[0].get(), clones[1].get());
  EXPECT_EQ(clones[0]->name(), "Fan(Clone)");
  // A clone is placed in a scene; it is a live object and not just the loaded asset.
  EXPECT_NE(clones[0]->scene(), nullptr);
}

TEST_F(AssetLoaderTest, AThrowingCallbackIsReportedRaisedAndLeavesItsLoaderUnfinished) {
  ExpectException("callback failed");
  // The initialiser collects exceptions that loaders raise, each with the name of its source in
  // front, here "Assets: ".
  auto* initialiser = platform::SceneObject::FindFirstOfType<TestSceneInitialiser>();
  auto load = assetManager().LoadAsset<TextAsset>(
      "data/one", std::make_shared<DefaultAsynchronousOperation<AssetRef<TextAsset>>>(
                      [](const AssetRef<TextAsset>&) { throw InvalidOperationException("callback failed"); }),
      nullptr, Finalised("load"));
  Step();
  EXPECT_THAT(initialiser->exceptions, ElementsAre("Assets: callback failed"));
  // The exception left the callback before the loader could finalise, so the loader counts as open
  // and its finalise action has not run.
  EXPECT_FALSE(load->Finalised());
  EXPECT_THAT(TakeSceneJournal(), IsEmpty());
  // Unfinished: a cancellation is still delivered.
  EXPECT_TRUE(load->Cancel());
  // Only the finalise line shows up because this operation was made without Text and has no cancel
  // action to note.
  EXPECT_THAT(TakeSceneJournal(), ElementsAre("load.finalised"));
}

TEST_F(AssetLoaderTest, TheNextCycleCancelsTheLoadsThatWereNotPersisted) {
  AddScene("Next", true);
  // A kept parent whose only open child, a slow scene load, is not kept: the
  // sweep's cancellation finalises the parent in the middle of the sweep.
  engine().GetScenes().SetLatencyFrames(4);
  // The last argument asks for the group to be kept over the next cycle; slow, dropped and lost
  // are made without it.
  auto parent = assetManager().CreateAssetLoadGroup(Group("parent"), nullptr, Finalised("parent"), true);
  auto slow = assetManager().LoadAssetScene(
      "Extra", [] {
        auto op = std::make_shared<DefaultAsynchronousOperation<std::shared_ptr<IScene>>>(
            [](const std::shared_ptr<IScene>&) { Note("slow.complete"); });
        AddFailureNotes(*op, "slow");
        return op;
      }(),
      parent, Finalised("slow"));
  // Lowered once the slow load is under way, so that Next arrives in one frame while Extra is
  // still pending.
  engine().GetScenes().SetLatencyFrames(1);
  sceneManager().LoadScene("Next");
  Step();  // "Next" is loaded; its initialiser's cycle comes in the next frame
  EXPECT_THAT(TakeSceneJournal(), Contains("parent.complete"));
  auto dropped = assetManager().CreateAssetLoadGroup(Group("dropped"), nullptr, Finalised("dropped"));
  auto lost = assetManager().LoadAsset<TextAsset>("data/two", Text("lost"), nullptr, Finalised("lost"));
  auto kept = assetManager().LoadAsset<TextAsset>("data/one", Text("kept"), nullptr, Finalised("kept"), true);
  Step();
  // The loads that were not kept are cancelled in the order they were made, before the old
  // initialiser deactivates. Parent is kept, but it had already completed and slow was its last
  // child, so it finalises in between. The kept load delivers only after the new scene's probe is
  // active.
  EXPECT_THAT(TakeSceneJournal(),
              ElementsAre("slow.cancel", "slow.finalised", "parent.finalised", "dropped.cancel", "dropped.finalised",
                          "lost.cancel", "lost.finalised", "Initialiser.OnDeactivate", "Probe.OnActivate",
                          "kept.complete(one)", "kept.finalised"));
  EXPECT_TRUE(parent->Finalised());
  EXPECT_TRUE(slow->Finalised());
  // Enough frames for the rest of the slow scene's latency: its result must be dropped, and the
  // cancelled scene must not turn up among the loaded ones.
  Step(4);
  EXPECT_THAT(TakeSceneJournal(), ::testing::Not(Contains("slow.complete")));
  EXPECT_THAT(LoadedSceneNames(), ::testing::Not(Contains("Extra")));
}

}  // namespace
}  // namespace tv::framework::testing
