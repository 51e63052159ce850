// Cached reflective queries: the fields and properties of a type that carry a marker, or
// that are serialisable. A result is computed on the first request for a query object and
// kept for the run; the key is the query object itself, not its contents.
#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "framework/reflection/binding_flags.hpp"
#include "framework/reflection/type_extensions.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

class IReflectionTypeResult {
 public:
  virtual ~IReflectionTypeResult() = default;
  virtual const platform::TypeInfo& objectType() const = 0;
  // Evaluated each time they are asked for.
  virtual std::vector<const platform::FieldInfo*> fields() const = 0;
  virtual std::vector<const platform::FieldInfo*> properties() const = 0;
  virtual void ForeachField(const std::function<void(const platform::FieldInfo&)>& onField) const = 0;
  virtual void ForeachProperty(const std::function<void(const platform::FieldInfo&)>& onProperty) const = 0;
};

class ReflectionTypeResult final : public IReflectionTypeResult {
 public:
  using Members = std::function<std::vector<const platform::FieldInfo*>()>;
  ReflectionTypeResult(const platform::TypeInfo& objectType, Members fields, Members properties)
      : objectType_(objectType), fields_(std::move(fields)), properties_(std::move(properties)) {}

  const platform::TypeInfo& objectType() const override { return objectType_; }
  std::vector<const platform::FieldInfo*> fields() const override { return fields_(); }
  std::vector<const platform::FieldInfo*> properties() const override { return properties_(); }
  void ForeachField(const std::function<void(const platform::FieldInfo&)>& onField) const override;
  void ForeachProperty(const std::function<void(const platform::FieldInfo&)>& onProperty) const override;

 private:
  const platform::TypeInfo& objectType_;
  Members fields_;
  Members properties_;
};

class IReflectionTypeQuery {
 public:
  virtual ~IReflectionTypeQuery() = default;
  virtual const platform::TypeInfo& objectType() const = 0;
  virtual std::shared_ptr<IReflectionTypeResult> result() const = 0;
};

class BaseReflectionTypeQuery : public IReflectionTypeQuery {
 public:
  explicit BaseReflectionTypeQuery(const platform::TypeInfo& objectType) : objectType_(objectType) {}
  const platform::TypeInfo& objectType() const override { return objectType_; }

 private:
  const platform::TypeInfo& objectType_;
};

// The fields and properties selected by `bindingFlags` that carry the marker.
class AttributeBindingTypeQuery final : public BaseReflectionTypeQuery {
 public:
  using Carries = bool (*)(const platform::FieldInfo&);

  AttributeBindingTypeQuery(const platform::TypeInfo& objectType, std::type_index attributeType, Carries carries,
                            BindingFlags bindingFlags)
      : BaseReflectionTypeQuery(objectType), attributeType_(attributeType), carries_(carries), bindingFlags_(bindingFlags) {}

  template <class TAttribute>
  static std::shared_ptr<AttributeBindingTypeQuery> Create(const platform::TypeInfo& objectType, BindingFlags bindingFlags) {
    return std::make_shared<AttributeBindingTypeQuery>(
        objectType, std::type_index(typeid(TAttribute)),
        [](const platform::FieldInfo& f) { return TypeExtensions::WithAttribute<TAttribute>(f); }, bindingFlags);
  }

  std::type_index attributeType() const { return attributeType_; }
  BindingFlags bindingFlags() const { return bindingFlags_; }
  std::shared_ptr<IReflectionTypeResult> result() const override;

 private:
  std::type_index attributeType_;
  Carries carries_;
  BindingFlags bindingFlags_;
};

// The serialisable fields and properties (TypeExtensions::GetSerialisableFields).
class SerialisableTypeQuery final : public BaseReflectionTypeQuery {
 public:
  using BaseReflectionTypeQuery::BaseReflectionTypeQuery;
  std::shared_ptr<IReflectionTypeResult> result() const override;
};

class AttributeHelper {
 public:
  // The cached result of this query object (computed on its first request). Main thread only.
  static const IReflectionTypeResult& GetReflectionTypeResult(const std::shared_ptr<IReflectionTypeQuery>& query);
};

}  // namespace tv::framework
