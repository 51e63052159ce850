// Element access to the standard containers a reflected value may be, without knowing their
// C++ types: sequences (std::vector: List`1), dictionaries (OrderedMap: Dictionary`2,
// std::map: SortedDictionary`2), nullable values (std::optional: Nullable`1) and shared
// references (std::shared_ptr: Shared`1). The framework's JSON layer and text forms walk and
// fill containers through it. The entry of a closed container type carries its ops as
// TypeInfo::container.
//
// Element addresses handed in and out are addresses of objects of exactly the `key` and
// `item` types. Another container kind takes part by specialising ContainerTraits<C> in the
// header that declares C (so every user of C sees it), with a static Make() building its ops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/type_info.hpp"

namespace tv::platform {

enum class ContainerKind : std::uint8_t { Sequence, Dictionary, Optional, Shared };

struct ContainerOps {
  using Visit = void (*)(void* state, const void* key, const void* item);

  ContainerKind kind = ContainerKind::Sequence;
  // Resolved on each use (the registry may be reset while these ops live on): the key type
  // (dictionaries only) and the item type (sequence items, dictionary values, the optional's
  // value, the shared object's static type).
  LazyType::Resolver key = nullptr;
  LazyType::Resolver item = nullptr;
  const TypeInfo& Key() const { return *key(true); }
  const TypeInfo& Item() const { return *item(true); }
  std::size_t (*count)(const void* container) = nullptr;
  // Every element in order; `key` is null except for dictionaries. Optional: its value, if any.
  void (*forEach)(const void* container, void* state, Visit visit) = nullptr;
  // Empties it (Optional and Shared: no value).
  void (*clear)(void* container) = nullptr;
  // Copies the element in: sequences append, dictionaries set the key (a present key gets the
  // new value and keeps its place), Optional takes it as its value. Not for Shared.
  void (*add)(void* container, const void* key, const void* item) = nullptr;
  // Shared only: the object with its run-time type (empty when null), and taking an object
  // owned by `owner`, given as the address of its `item` subobject.
  TypedPtr (*target)(const void* container) = nullptr;
  void (*share)(void* container, std::shared_ptr<void> owner, void* item) = nullptr;
};

// Primary template: not a container.
template <class C>
struct ContainerTraits {
  using Missing = void;
};

template <class C>
concept HasContainerTraits = !requires { typename ContainerTraits<C>::Missing; };

template <class T>
const ContainerOps* ContainerOpsFor() {
  if constexpr (HasContainerTraits<T>) {
    static const ContainerOps ops = ContainerTraits<T>::Make();
    return &ops;
  } else {
    return nullptr;
  }
}

namespace detail {

template <class T>
constexpr LazyType::Resolver ResolverOf() {
  return &ResolveType<std::remove_cv_t<T>>;
}

template <class Map>
ContainerOps MakeDictionaryOps() {
  using K = typename Map::key_type;
  using V = typename Map::mapped_type;
  ContainerOps ops;
  ops.kind = ContainerKind::Dictionary;
  ops.key = detail::ResolverOf<K>();
  ops.item = detail::ResolverOf<V>();
  ops.forEach = [](const void* c, void* state, ContainerOps::Visit visit) {
    for (const auto& entry : *static_cast<const Map*>(c)) visit(state, &entry.first, &entry.second);
  };
  return ops;
}

}  // namespace detail

template <class T, class A>
  requires std::is_copy_constructible_v<T>
struct ContainerTraits<std::vector<T, A>> {
  using C = std::vector<T, A>;
  static ContainerOps Make() {
    ContainerOps ops;
    ops.kind = ContainerKind::Sequence;
    ops.item = detail::ResolverOf<T>();
    ops.count = [](const void* c) { return static_cast<const C*>(c)->size(); };
    ops.forEach = [](const void* c, void* state, ContainerOps::Visit visit) {
      for (const auto& item : *static_cast<const C*>(c)) {
        if constexpr (std::is_same_v<T, bool>) {
          const bool value = item;  // packed bits have no address of their own
          visit(state, nullptr, &value);
        } else {
          visit(state, nullptr, &item);
        }
      }
    };
    ops.clear = [](void* c) { static_cast<C*>(c)->clear(); };
    ops.add = [](void* c, const void*, const void* item) { static_cast<C*>(c)->push_back(*static_cast<const T*>(item)); };
    return ops;
  }
};

template <class K, class V, class H, class E>
  requires(std::is_copy_constructible_v<K> && std::is_copy_constructible_v<V>)
struct ContainerTraits<OrderedMap<K, V, H, E>> {
  using C = OrderedMap<K, V, H, E>;
  static ContainerOps Make() {
    ContainerOps ops = detail::MakeDictionaryOps<C>();
    ops.count = [](const void* c) { return static_cast<const C*>(c)->Count(); };
    ops.clear = [](void* c) { static_cast<C*>(c)->Clear(); };
    ops.add = [](void* c, const void* key, const void* item) {
      static_cast<C*>(c)->Set(*static_cast<const K*>(key), *static_cast<const V*>(item));
    };
    return ops;
  }
};

template <class K, class V, class Less, class A>
  requires(std::is_copy_constructible_v<K> && std::is_copy_constructible_v<V>)
struct ContainerTraits<std::map<K, V, Less, A>> {
  using C = std::map<K, V, Less, A>;
  static ContainerOps Make() {
    ContainerOps ops = detail::MakeDictionaryOps<C>();
    ops.count = [](const void* c) { return static_cast<const C*>(c)->size(); };
    ops.clear = [](void* c) { static_cast<C*>(c)->clear(); };
    ops.add = [](void* c, const void* key, const void* item) {
      static_cast<C*>(c)->insert_or_assign(*static_cast<const K*>(key), *static_cast<const V*>(item));
    };
    return ops;
  }
};

template <class T>
  requires std::is_copy_constructible_v<T>
struct ContainerTraits<std::optional<T>> {
  using C = std::optional<T>;
  static ContainerOps Make() {
    ContainerOps ops;
    ops.kind = ContainerKind::Optional;
    ops.item = detail::ResolverOf<T>();
    ops.count = [](const void* c) -> std::size_t { return static_cast<const C*>(c)->has_value() ? 1 : 0; };
    ops.forEach = [](const void* c, void* state, ContainerOps::Visit visit) {
      const C& optional = *static_cast<const C*>(c);
      if (optional) visit(state, nullptr, &*optional);
    };
    ops.clear = [](void* c) { static_cast<C*>(c)->reset(); };
    ops.add = [](void* c, const void*, const void* item) { *static_cast<C*>(c) = *static_cast<const T*>(item); };
    return ops;
  }
};

template <class T>
struct ContainerTraits<std::shared_ptr<T>> {
  using C = std::shared_ptr<T>;
  static ContainerOps Make() {
    ContainerOps ops;
    ops.kind = ContainerKind::Shared;
    ops.item = detail::ResolverOf<T>();
    ops.count = [](const void* c) -> std::size_t { return *static_cast<const C*>(c) ? 1 : 0; };
    ops.clear = [](void* c) { static_cast<C*>(c)->reset(); };
    ops.target = [](const void* c) { return TypedPtrOf(static_cast<const C*>(c)->get()); };
    ops.share = [](void* c, std::shared_ptr<void> owner, void* item) {
      *static_cast<C*>(c) = C(std::move(owner), static_cast<T*>(item));
    };
    return ops;
  }
};

}  // namespace tv::platform
