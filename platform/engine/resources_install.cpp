// The scene and resource services of every engine, the field copier behind
// Instantiate, and the Boot steps that read the project and load the first scene.
#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/lifecycle.hpp"
#include "platform/engine/project_settings.hpp"
#include "platform/engine/register_types.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scenes.hpp"
#include "platform/engine/serialisation_callbacks.hpp"

namespace tv::platform {
namespace {

// Holds the project settings and the boot flag as an engine service, which the functions below
// look up by type.
class ProjectService final : public EngineService {
 public:
  ProjectSettings settings;
  bool booted = false;
};

// References to objects of the copied tree go to their clones; others stay.
class CloneRemap final : public ObjectCodecContext {
 public:
  explicit CloneRemap(const CloneMap& map) : map_(map) {}
  Object* Remap(Object* original) override {
    // With A and its child B cloned to A2 and B2, a field of A naming B gets B2, while one naming
    // an outside C keeps C.
    Object* clone = map_.Find(original);
    return clone ? clone : original;
  }

 private:
  const CloneMap& map_;
};

// Authored fields only, through the codecs: run-time fields keep their constructor values.
void CopyAuthoredFields(const Object& original, Object& clone, const CloneMap& map) {
  // The dynamic type decides what is copied; an unregistered type ends here, with no field copied
  // and no callback run.
  const TypeInfo* type = FindRuntimeTypeOf(typeid(original));
  if (!type) return;
  // Runs before the copy reads the fields, so whatever the original's hook writes to them reaches
  // the clone. The hook is non-const, hence the const_cast.
  if (auto* before = dynamic_cast<ISerialisationCallbacks*>(const_cast<Object*>(&original))) {
    Lifecycle::Guard(&original, [&] { before->OnBeforeSave(); });
  }
  CloneRemap remap(map);
  // A dynamic_cast to void gives the address of the complete object, which matches the runtime
  // type even when Object is not its first base.
  CopyFields(*type, dynamic_cast<const void*>(&original), dynamic_cast<void*>(&clone), remap);
  if (auto* after = dynamic_cast<ISerialisationCallbacks*>(&clone)) {
    Lifecycle::Guard(&clone, [&] { after->OnAfterLoad(); });
  }
}

void BootStep(Engine& engine, std::string_view firstScene) {
  auto* project = engine.FindService<ProjectService>();
  if (project->booted) throw InvalidOperationException("The engine has already booted.");
  // Set before the work, so a boot that throws part-way still counts and a second call is refused.
  project->booted = true;
  engine::RegisterTypes(TypeRegistry::Instance());
  engine.GetResources().BuildIndex();
  ReadProjectFile(engine);
  // Needs the settings read just above. A name passed by the caller wins, and if both are empty no
  // scene loads.
  const std::string first = firstScene.empty() ? project->settings.FirstScene() : std::string(firstScene);
  if (!first.empty()) engine.GetScenes().Load(first, SceneLoadMode::Single);
}

}  // namespace

void ReadProjectFile(Engine& engine) {
  ProjectSettings& settings = engine.FindService<ProjectService>()->settings;
  const ResourceFile* file = engine.GetResources().FindFile("project/project", "text");
  if (!file) return;
  const std::string where = file->Describe();
  // Parsing finishes before the assignment, so a bad file throws with the old settings and frame
  // times kept.
  settings = ProjectSettings::Parse(ParseAuthoredJson(file->Read(), where), where);
  engine.MutableTimes().fixedDeltaTime = settings.fixedDeltaTime;
  engine.MutableTimes().maximumDeltaTime = settings.maximumDeltaTime;
}

void InstallResourceServices(Engine& engine) {
  engine::RegisterTypes(TypeRegistry::Instance());
  Resources& resources = engine.AddService(std::make_unique<Resources>(engine));
  engine.AddService(std::make_unique<Scenes>(engine, resources));
  engine.AddService(std::make_unique<ProjectService>());
  SetFieldCopier(&CopyAuthoredFields);
  engine.AddBootStep(&BootStep);
}

// These accessors rely on InstallResourceServices having run on the engine, since they dereference
// the lookup directly.
Scenes& Engine::GetScenes() { return *FindService<Scenes>(); }
Resources& Engine::GetResources() { return *FindService<Resources>(); }
const ProjectSettings& Engine::Project() { return FindService<ProjectService>()->settings; }

}  // namespace tv::platform
