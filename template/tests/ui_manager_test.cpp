// The template's UI manager: template panels kept loaded on close and taken
// back by the next load of their name, the kind check on a taken-back panel,
// panels set up with data, other panels closing as the base closes them, and
// translation through the data manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/expect_throw.hpp"
#include "template/tests/template_fixture.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Where the panels below write their events. The manager creates the panels, so they can't be
// handed the fixture; it points this at its own entries instead.
std::vector<std::string>* journal = nullptr;

// Does nothing once the journal is null. The fixture's destructor clears the pointer before
// entries is destroyed and before the base fixture is torn down, so a panel closed that late can't
// write into a dead vector.
void Note(const std::string& entry) {
  if (journal) journal->push_back(entry);
}

// Writes a different entry for each value of the flag it is given, so a test can tell a new panel
// from a taken-back one by the journal alone.
class RecyclingPanel : public TemplateUiManager::Panel<> {
 public:
  using TemplateUiManager::Panel<>::Panel;
  void Setup(bool recycled, BaseTemplateGameManager*) override { Note(recycled ? "setup recycled" : "setup fresh"); }
  void OnClose(bool recycle) override { Note(recycle ? "close recycle" : "close"); }
};

class OtherPanel : public TemplateUiManager::Panel<> {
 public:
  using TemplateUiManager::Panel<>::Panel;
  void Setup(bool, BaseTemplateGameManager*) override { Note("other setup"); }
  void OnClose(bool) override { Note("other close"); }
};

// The title defaults to empty so that a load expected to throw can pass MenuData() without
// inventing content.
struct MenuData : TemplateUiManager::IPanelData {
  explicit MenuData(std::string menuTitle = {}) : title(std::move(menuTitle)) {}
  std::string title;
};

// Puts the title in its setup entry, which shows which load's data reached the panel as well as
// whether it was recycled.
class DataPanel : public TemplateUiManager::Panel<MenuData> {
 public:
  using TemplateUiManager::Panel<MenuData>::Panel;
  void Setup(bool recycled, BaseTemplateGameManager*, const MenuData& data) override {
    Note(std::string(recycled ? "recycled " : "fresh ") + data.title);
  }
  void OnClose(bool) override { Note("data close"); }
};

class TemplateUiManagerTest : public TemplateFixture {
 protected:
  // Authors the scene but leaves Start to each test, because some have tables to add first.
  TemplateUiManagerTest() {
    journal = &entries;
    AddTree("ui/data/menu", {"a"});
    AddPanelScene("uiscene_menu", "ui/data/menu");
  }
  ~TemplateUiManagerTest() override { journal = nullptr; }

  // The outcome of one load. Each way of ending sets done; failed is added for an error or an
  // exception, so a cancelled load ends with done true, failed false and no panel.
  template <class TPanel>
  struct Heard {
    std::shared_ptr<TPanel> panel;
    bool done = false;
    bool failed = false;
  };
  template <class TPanel>
  std::shared_ptr<framework::DefaultAsynchronousOperation<std::shared_ptr<TPanel>>> Operation(
      const std::shared_ptr<Heard<TPanel>>& heard) {
    // The handlers hold the shared pointer by value, so the result stays alive for as long as the
    // operation does, even if the test has let go of it.
    auto operation = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<TPanel>>>(
        [heard](const std::shared_ptr<TPanel>& panel) {
          // Noted only on success, which lets the journal show whether setup came before
          // completion.
          Note("complete");
          heard->panel = panel;
          heard->done = true;
        });
    operation->failedAction += [heard](const std::shared_ptr<framework::IError>&) {
      heard->failed = heard->done = true;
    };
    operation->cancelAction += [heard] { heard->done = true; };
    operation->exceptionAction += [heard](std::exception_ptr) { heard->failed = heard->done = true; };
    return operation;
  }
  template <class TPanel>
  void RunUntil(const std::shared_ptr<Heard<TPanel>>& heard) {
    // Waits for done rather than for a panel, so a failed or cancelled load ends the wait as well.
    // Callers check the panel or the flags themselves.
    engine().RunUntil([&] { return heard->done; }, 1.0);
    Step(2);  // the load's input block goes a frame after its caller heard
  }
  // Loads the template panel through the game-manager form.
  template <class TPanel>
  std::shared_ptr<TPanel> Open(const std::string& name = "uiscene_menu") {
    auto heard = std::make_shared<Heard<TPanel>>();
    Ui().Load<TPanel>(name, nullptr, Operation<TPanel>(heard));
    RunUntil(heard);
    // Null when the load didn't succeed, so callers assert on it before use.
    return heard->panel;
  }
  // Every root must be active: one inactive root is enough to make the panel count as hidden. A
  // scene without roots would count as shown.
  static bool Shown(const ui::UiManager::Panel& panel) {
    for (platform::SceneObject* root : panel.Scene->RootSceneObjectList()) {
      if (!root->IsActiveSelf()) return false;
    }
    return true;
  }

  std::vector<std::string> entries;
};

// Follows one panel through open, close and reopen, clearing the journal between steps so that
// each check sees only its own events.
TEST_F(TemplateUiManagerTest, ATemplatePanelStaysLoadedOnCloseAndTheNextLoadTakesItBack) {
  Start();
  std::shared_ptr<RecyclingPanel> first = Open<RecyclingPanel>();
  ASSERT_NE(first, nullptr);
  EXPECT_THAT(entries, ElementsAre("setup fresh", "complete"));
  entries.clear();

  Ui().Close(first);
  EXPECT_THAT(entries, ElementsAre("close recycle"));
  // Hidden and still loaded are separate facts: the roots are inactive while the manager goes on
  // finding the panel by its name.
  EXPECT_FALSE(Shown(*first));
  EXPECT_TRUE(Ui().IsPanelLoaded("uiscene_menu"));
  EXPECT_EQ(Ui().GetPanelByName("uiscene_menu"), first);
  // Its data stays initialised for the next time.
  ASSERT_NE(first->Data->UiAsset(), nullptr);
  EXPECT_EQ(first->Data->UiAsset()->Manager(), &Ui());
  entries.clear();

  bool finalised = false;
  auto heard = std::make_shared<Heard<RecyclingPanel>>();
  Ui().Load<RecyclingPanel>("uiscene_menu", nullptr, Operation<RecyclingPanel>(heard), nullptr,
                            [&] { finalised = true; });
  // Like any load, it completes on a later frame.
  EXPECT_THAT(entries, IsEmpty());
  RunUntil(heard);
  EXPECT_THAT(entries, ElementsAre("setup recycled", "complete"));
  // The same pointer, not just an equal name, proves that no second panel was built.
  EXPECT_EQ(heard->panel, first);
  EXPECT_TRUE(Shown(*first));
  EXPECT_TRUE(finalised);
  EXPECT_THAT(Ui().OpenPanelNames(), ElementsAre("uiscene_menu"));
  EXPECT_FALSE(Ui().InputBlocked());
}

TEST_F(TemplateUiManagerTest, TheSetupActionRunsBeforeTheOperationCompletesWithWhetherThePanelWasTakenBack) {
  Start();
  std::vector<bool> recycledFlags;
  // Three rounds, because two would not show that a panel already taken back once can be kept and
  // taken back again: the flags come out as false, true, true.
  for (int load = 0; load < 3; ++load) {
    auto heard = std::make_shared<Heard<RecyclingPanel>>();
    // This form takes a setup action in place of a game manager. The expected journal holds no
    // "setup fresh" or "setup recycled", so the panel's own Setup isn't run here.
    Ui().Load<RecyclingPanel>("uiscene_menu", Operation<RecyclingPanel>(heard), nullptr, nullptr, false,
                              [&](const std::shared_ptr<RecyclingPanel>& panel, bool recycled) {
                                EXPECT_NE(panel, nullptr);
                                Note("setup action");
                                recycledFlags.push_back(recycled);
                              });
    RunUntil(heard);
    ASSERT_NE(heard->panel, nullptr);
    Ui().Close(heard->panel);
  }
  EXPECT_THAT(recycledFlags, ElementsAre(false, true, true));
  EXPECT_THAT(entries, ElementsAre("setup action", "complete", "close recycle", "setup action", "complete",
                                   "close recycle", "setup action", "complete", "close recycle"));
}

// The kind is checked both for a closed, kept panel and for one that is open under the name.
TEST_F(TemplateUiManagerTest, TakingBackAPanelAsAnotherKindFails) {
  Start();
  std::shared_ptr<RecyclingPanel> panel = Open<RecyclingPanel>();
  ASSERT_NE(panel, nullptr);
  Ui().Close(panel);
  auto heard = std::make_shared<Heard<OtherPanel>>();
  // The exception leaves Load itself and doesn't travel through the operation, which is why heard
  // is still not done after the extra frames.
  EXPECT_THROW_KIND_MSG(Ui().Load<OtherPanel>("uiscene_menu", nullptr, Operation<OtherPanel>(heard)),
                        InvalidOperationException,
                        "Panel was previously loaded as a: RecyclingPanel: but is now being loaded as a: OtherPanel");
  Step(2);
  EXPECT_FALSE(heard->done);
  // The kept panel is untouched: still registered, still hidden.
  EXPECT_EQ(Ui().GetPanelByName("uiscene_menu"), panel);
  EXPECT_FALSE(Shown(*panel));
  // An open (not closed) panel of the name is checked the same way.
  auto again = std::make_shared<Heard<RecyclingPanel>>();
  // Reopening with the right kind succeeds after the refused load and leaves the panel open for
  // the second half of the test.
  Ui().Load<RecyclingPanel>("uiscene_menu", nullptr, Operation<RecyclingPanel>(again));
  RunUntil(again);
  auto withData = std::make_shared<Heard<DataPanel>>();
  // The additional parentheses keep the comma between the template arguments from being read as a
  // separator of macro arguments.
  EXPECT_THROW((Ui().Load<DataPanel, MenuData>("uiscene_menu", nullptr, MenuData(), Operation<DataPanel>(withData))),
                    InvalidOperationException);
}

// The base panel is left open on purpose, so its name is still taken when the template load asks
// for it.
TEST_F(TemplateUiManagerTest, APanelOfTheBaseKindUnderTheNameIsNotTakenBackAsATemplatePanel) {
  Start();
  auto base = std::make_shared<Heard<ui::UiManager::Panel>>();
  Ui().Load<ui::UiManager::Panel>("uiscene_menu", Operation<ui::UiManager::Panel>(base));
  RunUntil(base);
  ASSERT_NE(base->panel, nullptr);
  auto heard = std::make_shared<Heard<RecyclingPanel>>();
  EXPECT_THROW_KIND_MSG(Ui().Load<RecyclingPanel>("uiscene_menu", nullptr, Operation<RecyclingPanel>(heard)),
                        InvalidOperationException,
                        "Panel was previously loaded as a: Panel: but is now being loaded as a: RecyclingPanel");
}

TEST_F(TemplateUiManagerTest, APanelOfAnotherKindClosesAsTheBaseClosesIt) {
  Start();
  auto base = std::make_shared<Heard<ui::UiManager::Panel>>();
  Ui().Load<ui::UiManager::Panel>("uiscene_menu", Operation<ui::UiManager::Panel>(base));
  RunUntil(base);
  ASSERT_NE(base->panel, nullptr);
  // No "close" entry follows, since a base panel doesn't write to the journal. After two frames
  // the name must be gone from both the loaded and the open panels.
  Ui().Close(base->panel);
  Step(2);
  EXPECT_FALSE(Ui().IsPanelLoaded("uiscene_menu"));
  EXPECT_THAT(Ui().OpenPanelNames(), IsEmpty());
  // The name is free again: a template panel now loads afresh.
  EXPECT_NE(Open<RecyclingPanel>(), nullptr);
  // The first "complete" belongs to the base panel's load. "setup fresh" then shows that the
  // template panel was built anew and not recycled.
  EXPECT_THAT(entries, ElementsAre("complete", "setup fresh", "complete"));
}

// The second load must bring its own data to the kept panel: the journal reads "fresh first", then
// "recycled second", never the first title twice.
TEST_F(TemplateUiManagerTest, APanelWithDataIsSetUpWithTheDataOfEachLoad) {
  Start();
  for (const char* title : {"first", "second"}) {
    auto heard = std::make_shared<Heard<DataPanel>>();
    Ui().Load<DataPanel, MenuData>("uiscene_menu", nullptr, MenuData(title), Operation<DataPanel>(heard));
    RunUntil(heard);
    ASSERT_NE(heard->panel, nullptr);
    Ui().Close(heard->panel);
    // The data-less setup is not this kind's.
    TemplateUiManager::Panel<>& untyped = *heard->panel;
    // The call goes through the base reference because DataPanel's own three-argument Setup hides
    // the shorter one by name.
    EXPECT_THROW_KIND_MSG(untyped.Setup(false, nullptr), InvalidOperationException, "This method must not be called");
  }
  EXPECT_THAT(entries, ElementsAre("fresh first", "complete", "data close", "recycled second", "complete",
                                   "data close"));
}

// The opposite of a kind mismatch: a missing scene is reported through the operation's failure
// handlers, and Load itself returns normally.
TEST_F(TemplateUiManagerTest, AFailedLoadReachesTheOperationWithoutASetup) {
  Start();
  auto heard = std::make_shared<Heard<RecyclingPanel>>();
  // Both expectations are set before the load so that the logged error and exception, which name
  // the scene, are accounted for.
  ExpectError("uiscene_missing");
  ExpectException("uiscene_missing");
  Ui().Load<RecyclingPanel>("uiscene_missing", nullptr, Operation<RecyclingPanel>(heard));
  RunUntil(heard);
  EXPECT_TRUE(heard->failed);
  EXPECT_THAT(entries, IsEmpty());
  EXPECT_FALSE(Ui().IsPanelLoaded("uiscene_missing"));
  // A load that fails must release the input block too, or the interface would stay dead after it.
  EXPECT_FALSE(Ui().InputBlocked());
}

TEST_F(TemplateUiManagerTest, TheUiManagerTranslatesThroughTheDataManager) {
  // Two tables, one of the template's and one of the game's, each with a key the other lacks, so
  // both lookups must work through the one converter. They are added before Start.
  AddTemplateTable({{"en", "English"}}, {TextRow{"LocalisationTemplate", "loc_template_ok", {{"en-us", "OK"}}}});
  AddGameTable({TextRow{"LocalisationTemplate", "loc_game_start", {{"en-us", "Start"}}}});
  Start();
  ASSERT_EQ(Ui().LocalisationConverter(), &Data());
  // Checks the converter as a localisation string uses it; the last line asks it directly.
  framework::LocalisationString text(Ui().LocalisationConverter(), "loc_template_ok");
  EXPECT_EQ(text.Value(), "OK");
  EXPECT_EQ(Ui().LocalisationConverter()->ConvertLocalisationText("loc_game_start"), "Start");
}

}  // namespace
}  // namespace tv::tmpl::testing
