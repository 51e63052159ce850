/*
 * Gives each file test its own folder on disk and records how asynchronous operations end.
 * FilesTest points the application's persistent data path at its ScratchFolder, registers the
 * application with SystemPath and then runs a cycle that acquires the file manager. Outcomes hands
 * out operations whose callbacks write into it, so a test starts an operation and afterwards
 * compares the reports, error or exception.
 */
#include "framework/tests/files_fixture.hpp"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

namespace tv::framework::testing {

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // The process id separates processes running at once, and the counter separates folders within
  // one process, even for the same test.
  path_ = std::filesystem::temp_directory_path() /
          ("tv_files_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
           (test != nullptr ? test->name() : "none"));
  // Process ids are reused, so an earlier run may have left a folder of this name.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // Read-only folders made by a test must not keep their content.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // This must happen before the iterator advances, because advancing is what opens the folder.
    // The error-code forms keep a failed step from throwing out of the destructor.
    if (it->is_directory()) std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                                         std::filesystem::perm_options::add, error);
  }
  std::filesystem::remove_all(path_, error);
}

std::vector<std::string> ScratchFolder::Files() const {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Folders are not listed, so an empty one that was left behind does not show here.
    if (!it->is_directory()) found.push_back(std::filesystem::relative(it->path(), path_).string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string ReadText(const std::filesystem::path& path) {
  // A file that cannot be opened also reads as "", so check for existence separately where that
  // matters.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

void Outcomes::AddFailure(async_detail::FailureCallbacks& operation) {
  // The callbacks keep a pointer to this object, so it must stay in place until the operation has
  // reported.
  operation.failedAction += [this](const std::shared_ptr<IError>& failure) {
    error = failure;
    reports.push_back("failed");
  };
  operation.exceptionAction += [this](std::exception_ptr thrown) {
    exception = thrown;
    reports.push_back("exception");
  };
  operation.cancelAction += [this] { reports.push_back("cancel"); };
}

std::shared_ptr<DefaultAsynchronousOperation<>> Outcomes::Write() {
  auto operation = std::make_shared<DefaultAsynchronousOperation<>>([this] { reports.push_back("complete"); });
  AddFailure(*operation);
  return operation;
}

DefaultAsynchronousOperation<> Outcomes::JsonWrite() { return *Write(); }

std::shared_ptr<DefaultAsynchronousOperation<platform::Bytes>> Outcomes::Read() {
  auto operation = std::make_shared<DefaultAsynchronousOperation<platform::Bytes>>(
      [this](const platform::Bytes& bytes) { reports.push_back("complete:" + platform::ToText(bytes)); });
  AddFailure(*operation);
  return operation;
}

// Rethrowing is the way to look inside an exception_ptr. A thrown value that is not a
// std::exception gives "?".
std::string MessageOf(const std::exception_ptr& exception) {
  if (!exception) return "";
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "?";
  }
}

FilesTest::FilesTest() {
  // The order matters: the application is built from this configuration, and SystemPath needs the
  // application before Cycle acquires managers.
  device.persistent_data_path = scratch.path().string();
  application = std::make_unique<platform::Application>(device, calls);
  SystemPath::UseApplication(application.get());
  Cycle();
}

// Runs before the members are destroyed, so SystemPath does not keep a pointer to a dead
// application.
FilesTest::~FilesTest() { SystemPath::UseApplication(nullptr); }

void FilesTest::Cycle(const std::function<void(TestInitialiser&)>& more) {
  initialiser.RunCycle([&](TestInitialiser& acquiring) {
    files = &acquiring.Acquire<FileManager>();
    if (more) more(acquiring);
  });
}

}  // namespace tv::framework::testing
