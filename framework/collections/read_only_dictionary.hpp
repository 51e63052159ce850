// A read-only view of a dictionary, for callers that must not change it.
#pragma once

#include <vector>

namespace tv::framework {

template <class TKey, class TValue>
class IReadOnlyDictionary {
 public:
  virtual ~IReadOnlyDictionary() = default;

  virtual int Count() const = 0;
  virtual const TValue& operator[](const TKey& key) const = 0;
  virtual bool TryGetValue(const TKey& key, TValue& value) const = 0;
  virtual std::vector<TKey> Keys() const = 0;
  virtual std::vector<TValue> Values() const = 0;
  virtual bool ContainsKey(const TKey& key) const = 0;
  virtual bool ContainsValue(const TValue& value) const = 0;

 protected:
  IReadOnlyDictionary() = default;
  IReadOnlyDictionary(const IReadOnlyDictionary&) = default;
  IReadOnlyDictionary& operator=(const IReadOnlyDictionary&) = default;
};

}  // namespace tv::framework
