// Markers carried by types and members. Libraries derive their own (the framework's
// serialisation markers, inspector markers); queries are subclass-aware.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace tv::platform {

class Attribute {
 public:
  virtual ~Attribute();
};

class AttributeList {
 public:
  using Item = std::shared_ptr<const Attribute>;

  void Add(Item attribute) { items_.push_back(std::move(attribute)); }
  void Append(const AttributeList& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }

  // First attribute that is an A or derives from it; nullptr when there is none.
  template <class A>
  const A* Find() const {
    for (const auto& item : items_) {
      if (auto* a = dynamic_cast<const A*>(item.get())) return a;
    }
    return nullptr;
  }
  template <class A>
  bool Has() const {
    return Find<A>() != nullptr;
  }
  // Every attribute that is an A or derives from it, in declaration order.
  template <class A>
  std::vector<const A*> All() const {
    std::vector<const A*> out;
    for (const auto& item : items_) {
      if (auto* a = dynamic_cast<const A*>(item.get())) out.push_back(a);
    }
    return out;
  }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Item> items_;
};

namespace opt {

// Attributes given to TV_ATTR(...) in an entry; see type_builder.hpp.
struct Attrs {
  AttributeList list;
};

template <class... A>
Attrs MakeAttrs(A&&... attributes) {
  static_assert((std::is_base_of_v<Attribute, std::decay_t<A>> && ...),
                "TV_ATTR takes objects of classes derived from tv::platform::Attribute");
  Attrs out;
  (out.list.Add(std::make_shared<const std::decay_t<A>>(std::forward<A>(attributes))), ...);
  return out;
}

}  // namespace opt
}  // namespace tv::platform
