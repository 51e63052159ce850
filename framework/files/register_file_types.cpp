/*
 * Adds the file layer's classes and enums to the type registry, using the entry of an outer class
 * when an enum nested in it follows.
 */
#include "framework/files/register_file_types.hpp"

#include "framework/files/directory.hpp"
#include "framework/files/directory_duplicator.hpp"
#include "framework/files/file.hpp"
#include "framework/files/file_attributes.hpp"
#include "framework/files/file_manager.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

void RegisterFileTypes(platform::TypeRegistry& r) {
  r.AddEnum<FileAttributes>("System.IO");
  r.Add<File>();
  const platform::TypeInfo& directory = r.Add<Directory>();
  // The outer class has to be registered first, since its entry is the argument that ties the enum
  // to it.
  r.AddEnum<Directory::SearchOption>(directory);
  r.Add<DirectoryInfo>();
  r.Add<DirectoryDuplicator>();
  const platform::TypeInfo& files = r.Add<FileManager>();
  r.AddEnum<FileManager::OperationState>(files);
}

}  // namespace tv::framework
