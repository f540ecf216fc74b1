// Bad input: truncated files at every length, flipped bytes, a wrong root class,
// lengths and counts far beyond the file, references to missing or cyclic ids, wrong member
// types. Each is an error, never a crash, and no allocation is sized by an untrusted count.
// `make test-asan` runs these under AddressSanitizer and UBSan too.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "allocation_probe.h"
#include "core/nrbf_reader.h"
#include "core/nrbf_writer.h"
#include "core/save_codec.h"
#include "save_samples.h"
#include "support/test_paths.h"

namespace sr::testing {
namespace {

using nrbf::BinaryArrayType;
using nrbf::PrimitiveType;
using nrbf::TypeSpec;
using nrbf::Writer;
using Emit = std::function<void(Writer&)>;

// Declared as library 2 by Stream() and Raw(), which is why the class types below carry library id
// 2.
constexpr std::string_view kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// An allocation this large would only come from trusting a count: every input here is a few
// kilobytes at most, and what the reader keeps is bounded by the input's size.
constexpr size_t kAllocationBound = 1 << 20;

// A file that cannot be opened gives an empty vector, not an error, so the tests have to notice
// that themselves.
std::vector<std::uint8_t> Golden(const std::string& stem) {
  std::ifstream in(SourceDir() / "tests/core/golden" / (stem + ".save"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- A hand-made GameData stream with parts replaced ------------------------------------------

struct RootSpec {
  // The defaults describe a root that decodes; a case changes just the part it wants wrong.
  std::string className = "GameData";
  // Each function must write exactly one value, in the form that the member's declared type calls
  // for; otherwise the members after it are read from the wrong place.
  std::map<std::string, Emit> values;     // replaced member values
  // Changes only the declaration. Unless the default value still fits the new type, `values` needs
  // an entry for the same member.
  std::map<std::string, TypeSpec> types;  // replaced declared member types
  std::vector<std::string> drop;          // members left out
  // That record has no library field, so `libraryId` is then unused.
  bool system = false;                    // SystemClassWithMembersAndTypes
  std::int32_t libraryId = 2;
};

struct MemberDefault {
  const char* name;
  TypeSpec type;
};

// The order here is the order of both the declarations and the values in the stream. Names are
// what `values`, `types` and `drop` match on.
const MemberDefault kRootMembers[] = {
    {"slevels", TypeSpec::Class("sLevels[]", 2)},
    {"levels", TypeSpec::Class("Level[]", 2)},
    {"mainWeaponIds", TypeSpec::PrimitiveArray(PrimitiveType::Int32)},
    {"sideWeaponIds", TypeSpec::PrimitiveArray(PrimitiveType::Int32)},
    {"score", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"headshots", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"killcount", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"aimAssist", TypeSpec::Primitive(PrimitiveType::Boolean)},
    {"autoFire", TypeSpec::Primitive(PrimitiveType::Boolean)},
    {"resolutionIdx", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"qualityIdx", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"dynamicLighting", TypeSpec::Primitive(PrimitiveType::Boolean)},
    {"sensitivity", TypeSpec::Primitive(PrimitiveType::Single)},
    {"curWeaponId", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"curSideWeaponId", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"tutFinished", TypeSpec::Primitive(PrimitiveType::Boolean)},
    {"firstTime", TypeSpec::Primitive(PrimitiveType::Boolean)},
};

// Writes the plainest value that a declared type accepts: a null record for anything that is not
// primitive, otherwise bare bytes with no record in front. Primitives other than Boolean and
// Single get four bytes, which suits the Int32 members; a member redeclared as Int64 or Double
// therefore has to bring its own value.
void DefaultValue(Writer& w, const TypeSpec& type) {
  if (type.binaryType != nrbf::BinaryType::Primitive) {
    w.ObjectNull();
    return;
  }
  switch (type.primitive) {
    case PrimitiveType::Boolean: w.Boolean(false); break;
    case PrimitiveType::Single: w.Single(0); break;
    default: w.Int32(0);
  }
}

// A class record lists all names and types before the first value, so the member list is settled
// in one pass and the values are written in a second.
void WriteRoot(Writer& w, const RootSpec& spec, std::int32_t id = 1) {
  std::vector<nrbf::MemberSpec> members;
  for (const auto& m : kRootMembers) {
    // A dropped member disappears from the declaration and, since the second pass walks the
    // reduced list, from the values too; the stream stays well formed and only the decoder can
    // object.
    if (std::find(spec.drop.begin(), spec.drop.end(), m.name) != spec.drop.end()) continue;
    auto t = spec.types.find(m.name);
    members.push_back({m.name, t != spec.types.end() ? t->second : m.type});
  }
  if (spec.system) {
    w.SystemClassWithMembersAndTypes(id, spec.className, members);
  } else {
    w.ClassWithMembersAndTypes(id, spec.className, members, spec.libraryId);
  }
  for (const auto& m : members) {
    auto v = spec.values.find(std::string(m.name));
    if (v != spec.values.end()) {
      v->second(w);
    } else {
      DefaultValue(w, m.type);
    }
  }
}

constexpr nrbf::MemberSpec kLevelMembers[] = {
    {"name", TypeSpec::String()},
    {"sceneIdx", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"group", TypeSpec::Class("Group", 2)},
    {"status", TypeSpec::Class("Status", 2)},
    {"id", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"reward", TypeSpec::Class("LevelReward", 2)},
};

// The formatter stores an enum as an object with a single field, "value__", rather than as a bare
// number.
constexpr nrbf::MemberSpec kEnumMembers[] = {{"value__", TypeSpec::Primitive(PrimitiveType::Int32)}};
constexpr nrbf::MemberSpec kRewardMembers[] = {
    {"time", TypeSpec::Primitive(PrimitiveType::Single)},
    {"killCount", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"headshots", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"score", TypeSpec::Primitive(PrimitiveType::Int32)},
};

// Groups and statuses have the same shape and differ only in class name, which lets a case put one
// where the other belongs.
void Enum(Writer& w, std::int32_t id, std::string_view cls, std::int32_t value) {
  w.ClassWithMembersAndTypes(id, cls, kEnumMembers, 2);
  w.Int32(value);
}

// An sLevels object with its values; `status` and `reward` may be replaced.
void WriteLevel(Writer& w, std::int32_t id, const Emit& status = nullptr, const Emit& reward = nullptr,
                const Emit& name = nullptr) {
  // The values below must follow the order of kLevelMembers. With no replacements the object is
  // one the decoder accepts: no name, zeros, status 1 and no reward.
  w.ClassWithMembersAndTypes(id, "sLevels", kLevelMembers, 2);
  if (name) {
    name(w);
  } else {
    w.ObjectNull();
  }
  w.Int32(0);
  // The nested enums take ids derived from the level's own, so that they cannot clash within it:
  // level 6 uses -61 for the group and -62 for the status. A replaced status brings its own id.
  Enum(w, -id * 10 - 1, "Group", 0);
  if (status) {
    status(w);
  } else {
    Enum(w, -id * 10 - 2, "Status", 1);
  }
  w.Int32(0);
  if (reward) {
    reward(w);
  } else {
    w.ObjectNull();
  }
}

// Needed only as a root of the wrong class. It is complete, so the class is the one thing to
// complain about.
void WriteReward(Writer& w, std::int32_t id) {
  w.ClassWithMembersAndTypes(id, "LevelReward", kRewardMembers, 2);
  w.Single(1);
  w.Int32(2);
  w.Int32(3);
  w.Int32(4);
}

// Header (root 1), the library (2), `body`, MessageEnd.
std::vector<std::uint8_t> Stream(const Emit& body, std::int32_t root = 1) {
  std::vector<std::uint8_t> out;
  Writer w(out);
  w.Header(root);
  // Has to come before the body: a class record may name only a library already declared.
  w.Library(2, kLibrary);
  body(w);
  w.MessageEnd();
  return out;
}

// The root with its slevels referring to a one-dimensional sLevels array `elements`.
std::vector<std::uint8_t> WithLevels(const Emit& elements, std::int32_t length, const Emit& after = nullptr) {
  // The root has id 1 and points ahead to the array, id 3, which follows as a record of its own.
  // `elements` must write as many elements as `length` says, unless the mismatch is the point.
  // `after` adds the objects those elements refer to, such as a level with id 6.
  return Stream([&](Writer& w) {
    RootSpec root;
    root.values["slevels"] = [](Writer& v) { v.MemberReference(3); };
    WriteRoot(w, root);
    // A one-dimensional array still takes a list of lengths, so the single length is passed as a
    // span of one.
    w.BinaryArray(3, BinaryArrayType::Single, std::span(&length, 1), {}, TypeSpec::Class("sLevels", 2));
    elements(w);
    if (after) after(w);
  });
}

// Taking ints lets a case mix character literals and values from 0x80 up in one list, which a list
// of bytes or chars would reject as narrowing.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The header and library, then raw bytes (no MessageEnd).
std::vector<std::uint8_t> Raw(std::initializer_list<int> bytes) {
  std::vector<std::uint8_t> out;
  Writer w(out);
  w.Header(1);
  w.Library(2, kLibrary);
  // A case that wants a MessageEnd lists its byte, 0x0b, among the raw ones. Others can stop
  // early, because the reader fails before it gets that far.
  return Concat(out, Bytes(bytes));
}

// One input with the text its error must contain. The fragment is matched anywhere in the message,
// so it can leave out the byte offset.
struct BadCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string fragment;  // the error names this
};

// Each case is meant to hold one fault, with the rest of the stream valid up to it, so that the
// fragment shows which check caught it. In the cases built on a root, id 1 is the root, 2 the
// library, 3 the slevels array, 4 an array of weapon ids and 6 a level.
std::vector<BadCase> BadCases() {
  std::vector<BadCase> cases;
  const auto add = [&](std::string name, std::vector<std::uint8_t> bytes, std::string fragment) {
    cases.push_back({std::move(name), std::move(bytes), std::move(fragment)});
  };
  // Replaces one member's value but keeps its declared type. `after` writes whole records behind
  // the root, where the target of a forward reference belongs.
  const auto root_with = [](std::string member, Emit value, Emit after = nullptr) {
    return Stream([=](Writer& w) {
      RootSpec root;
      root.values[member] = value;
      WriteRoot(w, root);
      if (after) after(w);
    });
  };
  // Replaces declaration and value together. A bare primitive carries no type, so an Int64 under
  // an Int32 declaration would not be a wrong type but a stream read out of step.
  const auto root_typed = [](std::string member, TypeSpec type, Emit value) {
    return Stream([=](Writer& w) {
      RootSpec root;
      root.types.emplace(member, type);
      root.values[member] = value;
      WriteRoot(w, root);
    });
  };
  // Decodes as it stands, so that cutting its last byte, the MessageEnd, is the only thing wrong
  // in the case that uses it.
  const std::vector<std::uint8_t> good = Stream([](Writer& w) { WriteRoot(w, RootSpec{}); });

  // Not a stream, or a broken frame.
  add("empty", {}, "the stream is empty");
  add("not NRBF", Bytes({'h', 'e', 'l', 'l', 'o'}), "not an NRBF stream");
  {
    std::vector<std::uint8_t> out;
    Writer w(out);
    // Root 1 and header id -1 as usual, but major version 2 and minor version 0.
    w.Header(1, -1, 2, 0);
    add("version 2.0", out, "format version 2.0");
  }
  add("unknown record type", Raw({0x2a}), "record type 0x2a, which is no record type");
  // 0x15 is a record type the format does define, for remote calls, so it gets a different message
  // from the unknown 0x2a above.
  add("MethodCall record", Raw({0x15, 0, 0, 0, 0}), "a MethodCall record where an object record was expected");
  add("no MessageEnd", std::vector<std::uint8_t>(good.begin(), good.end() - 1), "without a MessageEnd");
  add("MemberReference at the top", Raw({0x09, 1, 0, 0, 0, 0x0b}), "a MemberReference record where an object record");

  // The root.
  add("root id not in the stream", Stream([](Writer& w) { WriteRoot(w, RootSpec{}); }, 9),
      "the root object (id 9) is not in the stream");
  add("root is a LevelReward", Stream([](Writer& w) { WriteReward(w, 1); }),
      "the root object: expected an object of class 'GameData', found an object of class 'LevelReward'");
  add("root is an sLevels", Stream([](Writer& w) { WriteLevel(w, 1); }), "found an object of class 'sLevels'");
  // The text of the string is the expected class name; what counts is the kind of object, not what
  // it says.
  add("root is a string", Stream([](Writer& w) { w.ObjectString(1, "GameData"); }), "found a string");
  add("root is an array", Stream([](Writer& w) { w.ArraySinglePrimitive(1, 0, PrimitiveType::Int32); }),
      "found an array");
  {
    RootSpec root;
    // The class has the right name and members, so only the check of its library can refuse it.
    root.system = true;
    add("GameData of the system library", Stream([&](Writer& w) { WriteRoot(w, root); }),
        "belongs to the system library, not to the library Assembly-CSharp");
  }
  {
    RootSpec root;
    root.libraryId = 3;
    add("GameData of another library", Stream([&](Writer& w) {
          // Library 3 is declared here, which makes the stream itself valid and leaves the
          // mismatch to the decoder; the next case omits the declaration and fails in the reader.
          w.Library(3, "Other, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
          WriteRoot(w, root);
        }),
        "belongs to 'Other, Version=0.0.0.0");
  }
  {
    RootSpec root;
    root.libraryId = 5;
    add("class of an undeclared library", Stream([&](Writer& w) { WriteRoot(w, root); }),
        "refers to library id 5, which no earlier BinaryLibrary record declares");
  }

  // Lengths and counts far beyond the file.
  add("string length beyond the file", Raw({0x05, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x07}),
      "a class name is 2147483647 bytes long");
  // A length holds seven bits per byte, lowest first. Four times 0xff gives 28 one bits; a fifth
  // byte of 0x07 makes 2^31 - 1, the largest length, as in the case above, while 0x0f makes 2^32 -
  // 1.
  add("string length beyond 2^31", Raw({0x05, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x0f}), "beyond 2^31 - 1");
  // The five 0x80 bytes add nothing to the value, which would be 0, but each says that another
  // follows; a length may not run past five bytes.
  add("string length running on", Raw({0x05, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), "beyond 2^31 - 1");
  // A class named with the one letter G, followed by the count. Each member needs bytes for its
  // name, so the count can be refused from what is left of the file, before anything is reserved
  // for it.
  add("member count beyond the file", Raw({0x05, 1, 0, 0, 0, 1, 'G', 0xff, 0xff, 0xff, 0x7f}),
      "the member count is 2147483647, more than");
  add("negative member count", Raw({0x05, 1, 0, 0, 0, 1, 'G', 0xff, 0xff, 0xff, 0xff}), "the member count is negative");
  add("ClassWithId with members beyond the file",
      Stream([](Writer& w) {
        w.ClassWithMembersAndTypes(5, "Wide", std::vector<nrbf::MemberSpec>(40, {"m", TypeSpec::Primitive(PrimitiveType::Int32)}), 2);
        for (int i = 0; i < 40; ++i) w.Int32(i);
        // These nine bytes promise another 40 * 4 = 160 bytes of values, with only the MessageEnd
        // left. A small record that reuses a wide layout must be checked against the input like
        // any other.
        w.ClassWithId(6, 5);
      }),
      "truncated");
  // 2147483647 * 4 = 8589934588, which does not fit in 32 bits: the product has to be formed in a
  // wider type for the comparison with the remaining bytes to hold.
  add("primitive array length beyond the file",
      root_with("mainWeaponIds", [](Writer& w) { w.MemberReference(4); },
                [](Writer& w) { w.ArraySinglePrimitive(4, 0x7fffffff, PrimitiveType::Int32); }),
      "an array of 2147483647 Int32 needs at least 8589934588 bytes");
  add("negative array length",
      root_with("mainWeaponIds", [](Writer& w) { w.MemberReference(4); },
                [](Writer& w) { w.ArraySinglePrimitive(4, -1, PrimitiveType::Int32); }),
      "an array's length is negative");
  add("object array length beyond the file",
      root_with("slevels", [](Writer& w) { w.MemberReference(3); },
                [](Writer& w) {
                  // Unlike a primitive array, this one cannot be refused by its length, because a
                  // few bytes of null run may stand for any number of elements. The reader
                  // therefore has to take elements as they come, and fails at the MessageEnd after
                  // the first.
                  w.ArraySingleObject(3, 0x7fffffff);
                  w.ObjectNull();
                }),
      "a MessageEnd record where a value was expected");
  add("array lengths multiplying past 2^31",
      root_with("slevels", [](Writer& w) { w.MemberReference(3); },
                [](Writer& w) {
                  // 65536 * 65536 = 2^32, which would wrap to 0 in 32 bits and pass for an empty
                  // array.
                  const std::int32_t lengths[] = {65536, 65536};
                  w.BinaryArray(3, BinaryArrayType::Rectangular, lengths, {}, TypeSpec::Object());
                }),
      "multiply to more than 2^31 - 1");
  // Each dimension needs a four-byte length, so the rank too is limited by the bytes that remain.
  add("array rank beyond the file", Raw({0x07, 3, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}),
      "an array's rank is 2147483647, more than");
  add("array rank 0", Raw({0x07, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "an array's rank is 0");
  // The format numbers its array kinds from 0 to 5.
  add("array kind 9", Raw({0x07, 3, 0, 0, 0, 9}), "BinaryArray kind 0x09");
  // A run is measured against the elements still to come, not only against the whole length; here
  // the two are the same.
  add("null run past the array's end", WithLevels([](Writer& w) { w.ObjectNullMultiple256(5); }, 3),
      "a run of 5 nulls overruns the array: 3 of its 3 elements remain");
  // A run of none would fill no element, leaving the reader where it was.
  add("null run of 0", WithLevels([](Writer& w) { w.ObjectNullMultiple(0); }, 3), "a run of 0 nulls");
  add("null run among members",
      root_with("slevels", [](Writer& w) { w.ObjectNullMultiple256(2); }), "null runs belong in arrays");
  // Valid as a stream, since one short record fills the whole array. The limit is the decoder's
  // own and must be checked before it makes an entry for each null.
  add("2^31 - 1 null levels",
      WithLevels([](Writer& w) { w.ObjectNullMultiple(0x7fffffff); }, 0x7fffffff),
      "GameData.slevels: 2147483647 entries, more than the 65536 a save can hold");

  // References to missing or cyclic ids.
  add("reference to a missing id", root_with("slevels", [](Writer& w) { w.MemberReference(99); }),
      "object 1 refers to id 99, which no object of the stream has");
  add("reward refers to a missing id",
      WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                 [](Writer& w) { WriteLevel(w, 6, nullptr, [](Writer& v) { v.MemberReference(77); }); }),
      "refers to id 77");
  // Cycles are legal in the format, so the reader accepts them. The decoder ends them by type:
  // each place in the graph takes one kind of object, and following the reference once already
  // finds the wrong kind.
  add("array holds itself", WithLevels([](Writer& w) { w.MemberReference(3); }, 1),
      "GameData.slevels[0]: expected an object of class 'sLevels', found an array");
  add("array holds the root", WithLevels([](Writer& w) { w.MemberReference(1); }, 1),
      "GameData.slevels[0]: expected an object of class 'sLevels', found an object of class 'GameData'");
  // The level is valid as an array element and wrong as a reward: one object, judged by the place
  // that refers to it.
  add("reward is its own sLevels",
      WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                 [](Writer& w) { WriteLevel(w, 6, nullptr, [](Writer& v) { v.MemberReference(6); }); }),
      "GameData.slevels[0].reward: expected an object of class 'LevelReward', found an object of class 'sLevels'");
  add("status is the array",
      WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                 [](Writer& w) { WriteLevel(w, 6, [](Writer& v) { v.MemberReference(3); }); }),
      "GameData.slevels[0].status: expected an object of class 'Status', found an array");
  // Type 0x01 is ClassWithId: the object's own id 6, then 50, the id of the object whose class it
  // borrows.
  add("ClassWithId of a missing class", Raw({0x01, 6, 0, 0, 0, 50, 0, 0, 0}),
      "refers to the class of object 50, which no earlier class record describes");
  // The object's own id is no use as a source, since only an earlier record can have described the
  // class.
  add("ClassWithId of itself", Raw({0x01, 6, 0, 0, 0, 6, 0, 0, 0}), "refers to the class of object 6");
  // Object 6 does exist here, but a string has no member layout to lend.
  add("ClassWithId of a string",
      Stream([](Writer& w) {
        w.ObjectString(6, "text");
        w.ClassWithId(7, 6);
      }),
      "refers to the class of object 6");
  // The second object is of another kind, which does not matter: ids are unique across the objects
  // of a stream.
  add("two objects with one id",
      Stream([](Writer& w) {
        WriteRoot(w, RootSpec{});
        w.ObjectString(1, "again");
      }),
      "two objects or two libraries have the id 1");
  // Stream() has already declared library 2 before this body runs.
  add("two libraries with one id", Stream([](Writer& w) { w.Library(2, "Again"); }), "a second library with the id 2");
  add("object id 0", Stream([](Writer& w) { w.ObjectString(0, "zero"); }), "is 0, which is no object id");

  // Wrong member types.
  add("score declared as a String", root_typed("score", TypeSpec::String(), [](Writer& w) { w.ObjectString(9, "5"); }),
      "GameData.score: expected a primitive Int32, found a string");
  add("score declared as an Int64",
      root_typed("score", TypeSpec::Primitive(PrimitiveType::Int64), [](Writer& w) { w.Int64(5); }),
      "GameData.score: expected a primitive Int32, found a primitive Int64");
  // An Object member states the type of its primitive in a record of its own, so the declaration
  // no longer gives the mismatch away and the value itself must be checked.
  add("score as an object holding an Int64",
      root_typed("score", TypeSpec::Object(),
                 [](Writer& w) {
                   w.MemberPrimitiveTyped(PrimitiveType::Int64);
                   w.Int64(5);
                 }),
      "found a primitive Int64");
  add("sensitivity as a Double",
      root_typed("sensitivity", TypeSpec::Primitive(PrimitiveType::Double), [](Writer& w) { w.Double(1); }),
      "GameData.sensitivity: expected a primitive Single, found a primitive Double");
  add("aimAssist as an Int32",
      root_typed("aimAssist", TypeSpec::Primitive(PrimitiveType::Int32), [](Writer& w) { w.Int32(1); }),
      "GameData.aimAssist: expected a primitive Boolean");
  {
    RootSpec root;
    // Default values are not filled in for a missing member; the decoder reports it by name.
    root.drop = {"score"};
    add("score missing", Stream([&](Writer& w) { WriteRoot(w, root); }), "class 'GameData' has no member 'score'");
  }
  add("slevels is a string", root_with("slevels", [](Writer& w) { w.ObjectString(9, "levels"); }),
      "GameData.slevels: expected an array or null, found a string");
  add("slevels is an Int32", root_typed("slevels", TypeSpec::Object(),
                                        [](Writer& w) {
                                          w.MemberPrimitiveTyped(PrimitiveType::Int32);
                                          w.Int32(3);
                                        }),
      "GameData.slevels: expected an array or null, found a primitive Int32");
  add("slevels is two-dimensional",
      root_with("slevels", [](Writer& w) { w.MemberReference(3); },
                [](Writer& w) {
                  // One element in all, so an array of rank 2 could pass for a plain one if only
                  // the total length were looked at.
                  const std::int32_t lengths[] = {1, 1};
                  w.BinaryArray(3, BinaryArrayType::Rectangular, lengths, {}, TypeSpec::Class("sLevels", 2));
                  w.ObjectNull();
                }),
      "expected a one-dimensional array from 0, found one of rank 2");
  add("slevels from 1",
      root_with("slevels", [](Writer& w) { w.MemberReference(3); },
                [](Writer& w) {
                  // Serves as both the length and the lower bound: one element, at index 1.
                  const std::int32_t one = 1;
                  w.BinaryArray(3, BinaryArrayType::SingleOffset, std::span(&one, 1), std::span(&one, 1),
                                TypeSpec::Class("sLevels", 2));
                  w.ObjectNull();
                }),
      "found one of rank 1 from 1");
  add("slevels holds an Int32", WithLevels([](Writer& w) {
        w.MemberPrimitiveTyped(PrimitiveType::Int32);
        w.Int32(1);
      }, 1),
      "GameData.slevels[0]: expected an sLevels object or null, found a primitive Int32");
  add("mainWeaponIds of Int64",
      root_with("mainWeaponIds", [](Writer& w) { w.MemberReference(4); },
                [](Writer& w) {
                  // The array is sound and its value would fit an Int32, but the element type is
                  // compared, not the number.
                  w.ArraySinglePrimitive(4, 1, PrimitiveType::Int64);
                  w.Int64(1);
                }),
      "GameData.mainWeaponIds: expected an array of Int32, found an array of Int64");
  add("sideWeaponIds of objects",
      root_with("sideWeaponIds", [](Writer& w) { w.MemberReference(4); },
                [](Writer& w) {
                  // Even though the one element is an Int32, an array declared to hold objects is
                  // refused as a whole.
                  w.ArraySingleObject(4, 1);
                  w.MemberPrimitiveTyped(PrimitiveType::Int32);
                  w.Int32(1);
                }),
      "GameData.sideWeaponIds: expected an array of Int32, found an array of Object");
  add("levels is a string", root_with("levels", [](Writer& w) { w.ObjectString(9, "Level"); }),
      "GameData.levels: expected an array or null, found a string");
  add("status is a Group",
      WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                 [](Writer& w) { WriteLevel(w, 6, [](Writer& v) { Enum(v, -100, "Group", 1); }); }),
      "GameData.slevels[0].status: expected an object of class 'Status', found an object of class 'Group'");
  // The right class with a number outside 0 to 2, which must not reach the graph as an enum value.
  add("status 7", WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                             [](Writer& w) { WriteLevel(w, 6, [](Writer& v) { Enum(v, -100, "Status", 7); }); }),
      "GameData.slevels[0].status: 7 is no Status value (0 to 2)");
  add("status held in an Int64",
      WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                 [](Writer& w) {
                   WriteLevel(w, 6, [](Writer& v) {
                     // Class name and member name are right and the value 1 is in range; only the
                     // width of the field is wrong.
                     const nrbf::MemberSpec wide[] = {{"value__", TypeSpec::Primitive(PrimitiveType::Int64)}};
                     v.ClassWithMembersAndTypes(-100, "Status", wide, 2);
                     v.Int64(1);
                   });
                 }),
      "expected a Status value held in an Int32, found a primitive Int64");
  // An enum is a value type and has no null, unlike the name and the reward beside it, where null
  // is accepted.
  add("status is null", WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                                   [](Writer& w) { WriteLevel(w, 6, [](Writer& v) { v.ObjectNull(); }); }),
      "GameData.slevels[0].status: expected a Status value, found null");
  add("name is an sLevels",
      WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                 [](Writer& w) { WriteLevel(w, 6, nullptr, nullptr, [](Writer& v) { v.MemberReference(6); }); }),
      "GameData.slevels[0].name: expected a string or null, found an object of class 'sLevels'");
  add("reward is a string",
      WithLevels([](Writer& w) { w.MemberReference(6); }, 1,
                 [](Writer& w) { WriteLevel(w, 6, nullptr, [](Writer& v) { v.ObjectString(60, "reward"); }); }),
      "GameData.slevels[0].reward: expected an object of class 'LevelReward', found a string");

  // Malformed content.
  add("invalid UTF-8", Stream([](Writer& w) { w.ObjectString(9, "\xc3\x28"); }), "a string is not valid UTF-8");
  // In the case above, c3 opens a two-byte character but 28 cannot continue one. Here c0 af spells
  // "/", which has a one-byte form, in two bytes; UTF-8 allows only the shortest form.
  add("overlong UTF-8", Stream([](Writer& w) { w.ObjectString(9, "\xc0\xaf"); }), "not valid UTF-8");
  // An array of one element, id 4, whose last byte is the element type. The format leaves 4
  // unassigned among its primitive types.
  add("primitive type 4", Raw({0x0f, 4, 0, 0, 0, 1, 0, 0, 0, 4}), "which is no primitive type a value can have");
  // 18 is assigned, to String, but strings are records of their own and not bare values.
  add("primitive type String", Raw({0x0f, 4, 0, 0, 0, 1, 0, 0, 0, 18}), "is String, which is no primitive type");
  // Binary types run from 0 to 7, so the declaration of member "m" already fails and no value is
  // looked for.
  add("binary type 8", Raw({0x05, 1, 0, 0, 0, 1, 'G', 1, 0, 0, 0, 1, 'm', 8}), "which is no binary type");
  // Member "m" has binary type 2, Object, which needs no further type information, so the next
  // four bytes are the library id and 0x0b stands where the value is due.
  add("class name in a bad place for a value",
      Raw({0x05, 1, 0, 0, 0, 1, 'G', 1, 0, 0, 0, 1, 'm', 2, 2, 0, 0, 0, 0x0b}),
      "a MessageEnd record where a value was expected");
  {
    // 1000 objects each nested in the one before: a stack overflow in a recursive reader.
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.Header(1);
    w.Library(2, kLibrary);
    const nrbf::MemberSpec inner[] = {{"inner", TypeSpec::Class("Box", 2)}};
    w.ClassWithMembersAndTypes(1, "Box", inner, 2);
    // Each record opens an object whose only member is the next one, so none of them is ever
    // complete. The ids run from -2 to -1001, and all borrow the layout of object 1. No MessageEnd
    // is needed, because the depth limit of 64 is reached long before the end.
    for (int i = 0; i < 1000; ++i) w.ClassWithId(-2 - i, 1);
    add("objects nested 1000 deep", out, "objects nested in place deeper than 64");
  }
  return cases;
}

TEST(SaveBadInput, EachCaseIsAnErrorNamingTheFault) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    // Created once the case's bytes exist, so that the largest allocation it reports is the
    // decoder's and not the test's own.
    AllocationProbe probe;
    DecodeResult r = DecodeGameData(c.bytes);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    // Messages quote names taken from the input, so this also checks that none of them breaks the
    // line.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    EXPECT_LT(probe.largest(), kAllocationBound);
  }
}

TEST(SaveBadInput, EveryTruncationOfAValidFileIsAnError) {
  for (const char* stem : {"new_game", "progress", "variants", "null_slevels"}) {
    const auto file = Golden(stem);
    ASSERT_FALSE(file.empty());
    // The whole file must decode first, or the failures below would say nothing about the cut.
    ASSERT_TRUE(DecodeGameData(file).ok());
    for (size_t n = 0; n < file.size(); ++n) {
      AllocationProbe probe;
      // Covers n = 0, the empty stream, up to one byte short of the whole file, where only the end
      // is missing.
      DecodeResult r = DecodeGameData(std::span(file.data(), n));
      ASSERT_FALSE(r.ok()) << stem << " cut to " << n << " bytes";
      // The bound follows the size of the whole file, so it is tighter for small files than the
      // fixed one: a file of 1000 bytes allows less than 16 * 1000 + 4096 = 20096 bytes in a
      // single allocation.
      ASSERT_LT(probe.largest(), 16 * file.size() + 4096) << stem << " cut to " << n;
    }
  }
}

// A flipped byte may leave a valid file (a changed score is still a save): then what was read
// must be a graph that writes and reads back as itself. Never a crash.
TEST(SaveBadInput, FlippedBytesGiveAnErrorOrAGraph) {
  for (const char* stem : {"progress", "variants"}) {
    const auto file = Golden(stem);
    int errors = 0, valid = 0;
    for (size_t at = 0; at < file.size(); ++at) {
      // Four masks flip a single bit and the last inverts the byte. A byte of 0x01 becomes 0x00,
      // 0x03, 0x11, 0x81 and 0xfe in turn.
      for (std::uint8_t mask : {0x01, 0x02, 0x10, 0x80, 0xff}) {
        auto bytes = file;
        bytes[at] ^= mask;
        AllocationProbe probe;
        DecodeResult r = DecodeGameData(bytes);
        // Checked before the graph is written and read again, so that only the first decoding
        // counts.
        ASSERT_LT(probe.largest(), kAllocationBound) << "byte " << at;
        if (!r.ok()) {
          ++errors;
          ASSERT_EQ(r.error.find('\n'), std::string::npos);
          continue;
        }
        ++valid;
        DecodeResult again = DecodeGameData(EncodeGameData(r.data));
        ASSERT_TRUE(again.ok()) << again.error;
        // Compares the graphs, not the bytes: a changed file may decode to a graph that the writer
        // would put down differently.
        ASSERT_TRUE(SameGraph(again.data, r.data)) << "byte " << at;
      }
    }
    // Both outcomes have to occur in each file; a decoder that refused everything, or accepted
    // everything, would otherwise pass. An empty file fails here too, as the loop never runs.
    EXPECT_GT(errors, 0);
    EXPECT_GT(valid, 0);
  }
}

// The record-type bytes of a valid file: changing one always breaks the file.
TEST(SaveBadInput, ChangedRecordTypesAreErrors) {
  const auto file = Golden("progress");
  nrbf::ReadResult read = nrbf::Read(file);
  ASSERT_TRUE(read.ok());
  // The general reader supplies the places to change: `offset` is where an object's record starts,
  // and its first byte is the record type.
  for (const nrbf::Object& o : read.document.objects) {
    // The header, MessageEnd, a library, an unassigned type and a method call: none of them can
    // begin an object.
    for (int type : {0x00, 0x0b, 0x0c, 0x2a, 0x15}) {
      // Writing the same byte back would leave the file valid and fail the check for no reason.
      if (type == file[o.offset]) continue;
      auto bytes = file;
      bytes[o.offset] = static_cast<std::uint8_t>(type);
      EXPECT_FALSE(DecodeGameData(bytes).ok()) << "object " << o.id << " as record type " << type;
    }
  }
}

}  // namespace
}  // namespace sr::testing
