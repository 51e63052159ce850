/*
 * Builds the reflection descriptions of the loader tests' types and adds them to the type
 * registry. Each block names the members to be described, and members left out, such as Gadget's
 * calls or Table's indexed, stay unknown to it.
 */
#include "platform/engine/tests/loader_test_support.hpp"

namespace tv::platform::testing {

TV_TYPE(Gadget, Behaviour, "Tests")
  TV_FIELD(count)
  TV_FIELD(speed)
  TV_FIELD(label)
  TV_FIELD(offset)
  TV_FIELD(tint)
  TV_FIELD(target)
  TV_FIELD(peer)
  TV_FIELD(anchor)
  TV_FIELD(list)
  TV_FIELD(text)
  TV_FIELD(spawn)
  TV_FIELD(onClick)
  TV_RUNTIME_FIELD(ticks)
  TV_METHOD(Ping)
  TV_METHOD(Say)
TV_TYPE_END

TV_TYPE(Tally, Behaviour, "Tests", TV_INTERFACES(ISerialisationCallbacks))
  TV_FIELD(values)
  TV_RUNTIME_FIELD(total)
TV_TYPE_END

TV_TYPE(Table, DataObject, "Tests", TV_INTERFACES(ISerialisationCallbacks))
  TV_FIELD(rows)
  TV_FIELD(title)
TV_TYPE_END

TV_TYPE(Table::Part, void, "Tests", TV_STRUCT, TV_NESTED_IN(Table))
  TV_FIELD(size)
TV_TYPE_END

TV_TYPE(Row, DataObject, "Tests")
  TV_FIELD(value)
  TV_FIELD(table)
  TV_FIELD(next)
TV_TYPE_END

TV_TYPE(Part, Behaviour, "Tests")
TV_TYPE_END

void RegisterLoaderTestTypes() {
  // The LoaderTest constructor calls this and googletest builds a fixture per test, so one process
  // adds the same types repeatedly.
  TypeRegistry& r = TypeRegistry::Instance();
  r.Add<Gadget>();
  r.Add<Tally>();
  r.Add<Table>();
  r.Add<Table::Part>();
  r.Add<Row>();
  r.Add<Part>();
}

}  // namespace tv::platform::testing
