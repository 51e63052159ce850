// What the file and cache tests share: a scratch folder per test that is also
// the application's persistent data folder, a recorder of asynchronous
// outcomes, and managers acquired the way an initialiser acquires them.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/io/paths/system_path.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/device/application.hpp"
#include "platform/device/call_log.hpp"

namespace tv::framework::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }
  SystemPath At(const std::string& relative) const { return SystemPath((path_ / relative).string()); }
  // Every file under the folder, relative and sorted.
  std::vector<std::string> Files() const;

 private:
  std::filesystem::path path_;
};

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// Notes every report it gets, in order: "complete", "complete:<data>",
// "failed", "exception", "cancel".
struct Outcomes {
  std::vector<std::string> reports;
  std::shared_ptr<IError> error;
  std::exception_ptr exception;

  std::shared_ptr<DefaultAsynchronousOperation<>> Write();
  std::shared_ptr<DefaultAsynchronousOperation<platform::Bytes>> Read();
  template <class TData>
  DefaultAsynchronousOperation<TData> Json(std::function<std::string(const TData&)> show);
  DefaultAsynchronousOperation<> JsonWrite();

 private:
  void AddFailure(async_detail::FailureCallbacks& operation);
};

template <class TData>
DefaultAsynchronousOperation<TData> Outcomes::Json(std::function<std::string(const TData&)> show) {
  DefaultAsynchronousOperation<TData> operation(
      [this, show](const TData& data) { reports.push_back("complete:" + show(data)); });
  AddFailure(operation);
  return operation;
}

// The exception's message ("" for none).
std::string MessageOf(const std::exception_ptr& exception);

// Managers acquired through a test initialiser, their folders in a scratch
// folder that is also the persistent data folder.
class FilesTest : public ManagerTest {
 protected:
  FilesTest();
  ~FilesTest() override;

  // One acquisition cycle with the file manager (and what `more` acquires).
  void Cycle(const std::function<void(TestInitialiser&)>& more = {});

  ScratchFolder scratch;
  platform::CallLog calls;
  platform::DeviceConfig device;
  std::unique_ptr<platform::Application> application;
  TestInitialiser& initialiser = NewInitialiser();
  FileManager* files = nullptr;
};

}  // namespace tv::framework::testing
