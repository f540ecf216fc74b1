/*
 * Turns a GameData into an [MS-NRBF] stream and back. Encoder writes the root, then works through
 * a queue of arrays, levels and rewards, which grows as their references are met. Ids are handed
 * out during the writing, so the order of lookups is part of the output and moving one changes the
 * bytes. For decoding, nrbf::Read yields a Document, and Decoder walks it from the root by member
 * name, checking classes, types and ranges. The first mismatch throws a DecodeFailure, which
 * DecodeGameData turns into an error text.
 */
#include "core/save_codec.h"

#include <fmt/format.h>

#include <cassert>
#include <stdexcept>

#include "core/nrbf_reader.h"
#include "core/nrbf_writer.h"

namespace sr {
namespace {

using nrbf::BinaryType;
using nrbf::MemberSpec;
using nrbf::PrimitiveType;
using nrbf::TypeSpec;

// The root is the first object the reference's id generator meets, the library the second.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::string_view kGameLibrary = "Assembly-CSharp";

// The rows must stay in the order in which Encoder::Run writes the values. The values carry no
// names in the stream, so swapping two Int32 rows here alone would swap their meaning without any
// error.
constexpr MemberSpec kGameDataMembers[] = {
    {"slevels", TypeSpec::Class("sLevels[]", kLibraryId)},
    {"levels", TypeSpec::Class("Level[]", kLibraryId)},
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

// Same order as the writes in WriteLevel. The two enumerations are declared as classes of the game
// library because their values are written as small class records, not as bare integers.
constexpr MemberSpec kSLevelsMembers[] = {
    {"name", TypeSpec::String()},
    {"sceneIdx", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"group", TypeSpec::Class("Group", kLibraryId)},
    {"status", TypeSpec::Class("Status", kLibraryId)},
    {"id", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"reward", TypeSpec::Class("LevelReward", kLibraryId)},
};

constexpr MemberSpec kLevelRewardMembers[] = {
    {"time", TypeSpec::Primitive(PrimitiveType::Single)},
    {"killCount", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"headshots", TypeSpec::Primitive(PrimitiveType::Int32)},
    {"score", TypeSpec::Primitive(PrimitiveType::Int32)},
};

// An enumeration value written in place: a value type with its one field.
constexpr MemberSpec kEnumMembers[] = {
    {"value__", TypeSpec::Primitive(PrimitiveType::Int32)},
};

// ---- Encoding ---------------------------------------------------------------------------------

// What the id generator tells apart: one object of the graph, by address and kind. The address
// alone is not enough, since a member can share its owner's address (GameData::slevels sits at
// the start of GameData).
enum class Kind : std::uint8_t { Root, Library, LevelArray, IdArray, Level, Reward, Name };

struct Key {
  // Compared as an address and not followed, so the objects of the graph must stay where they are
  // while an Encoder runs.
  const void* object;
  Kind kind;
  bool operator==(const Key&) const = default;
};

// An open-addressing table from Key to id, sized once for the objects a graph can have: the
// id generator's map, a few hundred entries for a whole campaign.
class KeyTable {
 public:
  explicit KeyTable(size_t expected) {
    // A power of two, so that `size - 1` works as a mask, and at least twice the expected count.
    // For 10 levels the Encoder expects 38 objects, and the capacity goes 16, 32, 64, 128.
    size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    slots_.resize(capacity);
  }

  // The id stored for the key, or stores `id` for it; `inserted` tells which.
  std::int32_t FindOrInsert(const Key& key, std::int32_t id, bool& inserted) {
    // Keeps the table at most half full, so the probe below always reaches a free slot and ends.
    // The test comes before the search because growing moves the entries to other slots.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      // Entries are not removed one by one, so a free slot proves that the key is absent: an
      // earlier insert would have stopped here or before.
      if (!slot.used) {
        slot = Slot{key, id, true};
        ++count_;
        inserted = true;
        return id;
      }
      if (slot.key == key) {
        inserted = false;
        return slot.id;
      }
    }
  }

 private:
  struct Slot {
    Key key{nullptr, Kind::Root};
    std::int32_t id = 0;
    bool used = false;
  };

  static size_t Hash(const Key& k) {
    auto h = reinterpret_cast<std::uintptr_t>(k.object) ^ static_cast<std::uintptr_t>(k.kind);
    h *= 0x9E3779B97F4A7C15ull;
    // The low bits of the product depend only on the low bits of the address, which alignment
    // makes much alike. Dropping them leaves better mixed bits for the mask.
    return static_cast<size_t>(h >> 29);
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    // FindOrInsert counts each entry again as it goes into the new slots. It does not grow the
    // table in turn, since the doubled size is far above the old count.
    count_ = 0;
    bool inserted;
    for (const Slot& slot : old) {
      if (slot.used) FindOrInsert(slot.key, slot.id, inserted);
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// Hands out ids exactly as the reference's ObjectWriter does: every lookup of an object takes the
// next number from the counter, whether or not the object already has an id, unless it is the
// object of the lookup just before; a new object gets the number its lookup took. A value type
// written in place takes the next number, negated, and leaves "the lookup just before" alone.
class IdGenerator {
 public:
  explicit IdGenerator(size_t expected) : ids_(expected) {}

  std::int32_t Get(const void* object, Kind kind, bool& isNew) {
    const Key key{object, kind};
    // The initial previous_ holds a null address, which no caller looks up, so the first lookup
    // cannot match it by accident.
    if (key == previous_) {
      isNew = false;
      return previousId_;
    }
    // The number is spent even when the key turns out to be known. Looking up A, B, A from a fresh
    // counter gives 1, 2, 1 and uses up 3, so a new C gets 4. Looking up A, A, B gives 1, 1, 2.
    const std::int32_t candidate = next_++;
    previousId_ = ids_.FindOrInsert(key, candidate, isNew);
    previous_ = key;
    return previousId_;
  }

  // Shares the counter with Get but stores no key: a value type has no identity, so two equal
  // enumeration values get two ids. With the counter at 9 this returns -9, and the next new object
  // gets 10.
  std::int32_t ValueTypeId() { return -(next_++); }

 private:
  std::int32_t next_ = 1;
  Key previous_{nullptr, Kind::Root};
  std::int32_t previousId_ = 0;
  KeyTable ids_;
};

class Encoder {
 public:
  // Each level brings at most three objects: itself, its name and its reward. The root, the
  // library and the three arrays make five more, which the 8 covers. `data` is kept by reference
  // and must outlive the Encoder.
  Encoder(const GameData& data, std::vector<std::uint8_t>& out)
      : data_(data), w_(out), ids_(8 + 3 * (data.slevels ? data.slevels->size() : 0)) {}

  void Run() {
    // The limits are tested before the first record is written, so a refused GameData leaves no
    // partial stream in the output. Decoder applies the same limit on levels, so what is written
    // here can be read back.
    if (data_.slevels && data_.slevels->size() > kMaxSavedLevels) {
      throw std::length_error(fmt::format("GameData.slevels has {} entries; a save holds at most {}",
                                          data_.slevels->size(), kMaxSavedLevels));
    }
    // The array record holds its length as an Int32, and the cast in the queue loop below relies
    // on this test.
    for (const auto* ids : {&data_.mainWeaponIds, &data_.sideWeaponIds}) {
      if (*ids && (*ids)->size() > static_cast<size_t>(INT32_MAX)) throw std::length_error("weapon id list too long");
    }
    bool isNew;
    // These two lookups must come first, and in this order, to take the numbers 1 and 2. They
    // stand outside the assert because they advance the counter, which must also happen in builds
    // where assert is compiled out.
    [[maybe_unused]] const std::int32_t root = ids_.Get(&data_, Kind::Root, isNew);
    [[maybe_unused]] const std::int32_t library = ids_.Get(&kSaveLibraryName, Kind::Library, isNew);
    assert(root == kRootId && library == kLibraryId);

    w_.Header(kRootId);
    w_.Library(kLibraryId, kSaveLibraryName);
    w_.ClassWithMembersAndTypes(kRootId, "GameData", kGameDataMembers, kLibraryId);
    // From here on the calls follow kGameDataMembers row by row. With all three arrays present
    // they take the ids 3, 4 and 5; a null one takes no number, so the later ids move down.
    Reference(data_.slevels ? &*data_.slevels : nullptr, Kind::LevelArray);
    w_.ObjectNull();  // levels
    Reference(data_.mainWeaponIds ? &*data_.mainWeaponIds : nullptr, Kind::IdArray);
    Reference(data_.sideWeaponIds ? &*data_.sideWeaponIds : nullptr, Kind::IdArray);
    w_.Int32(data_.score);
    w_.Int32(data_.headshots);
    w_.Int32(data_.killcount);
    w_.Boolean(data_.aimAssist);
    w_.Boolean(data_.autoFire);
    w_.Int32(data_.resolutionIdx);
    w_.Int32(data_.qualityIdx);
    w_.Boolean(data_.dynamicLighting);
    w_.Single(data_.sensitivity);
    w_.Int32(data_.curWeaponId);
    w_.Int32(data_.curSideWeaponId);
    w_.Boolean(data_.tutFinished);
    w_.Boolean(data_.firstTime);

    // The reference writes the objects it has met in the order it met them (a queue), each
    // object's references being met while the object is written.
    for (size_t i = 0; i < queue_.size(); ++i) {
      // A copy, not a reference: writing an object can append to queue_ and move its storage. The
      // loop also reads queue_.size() afresh each time, so objects added on the way are written
      // too.
      const Pending p = queue_[i];
      switch (p.kind) {
        case Kind::LevelArray: WriteLevelArray(p); break;
        case Kind::IdArray: {
          const auto& ids = *static_cast<const std::vector<std::int32_t>*>(p.object);
          w_.ArraySinglePrimitive(p.id, static_cast<std::int32_t>(ids.size()), PrimitiveType::Int32);
          w_.Int32s(ids);
          break;
        }
        case Kind::Level: WriteLevel(p); break;
        case Kind::Reward: WriteReward(p); break;
        default: break;  // only the kinds above are queued
      }
    }
    w_.MessageEnd();
  }

 private:
  // The address has lost its type; `kind` decides which type it is cast back to, so the two must
  // be set together.
  struct Pending {
    Kind kind;
    std::int32_t id;
    const void* object;
  };

  void Reference(const void* object, Kind kind) {
    if (!object) {
      w_.ObjectNull();
      return;
    }
    bool isNew;
    std::int32_t id = ids_.Get(object, kind, isNew);
    // Queued on the first meeting only, so an object reached twice has one record and two
    // references. The reference usually comes before the record it points to, which the format
    // allows.
    if (isNew) queue_.push_back({kind, id, object});
    w_.MemberReference(id);
  }

  void WriteLevelArray(const Pending& p) {
    const auto& levels = *static_cast<const std::vector<std::shared_ptr<sLevels>>*>(p.object);
    const std::int32_t length = static_cast<std::int32_t>(levels.size());
    w_.BinaryArray(p.id, nrbf::BinaryArrayType::Single, std::span(&length, 1), {}, TypeSpec::Class("sLevels", kLibraryId));
    // Nulls are collected and written as one run before the next level or at the end. For [A,
    // null, null, B, null] this writes a reference, a run of 2, a reference and a run of 1. The
    // declared length is still 5.
    std::int32_t nulls = 0;
    for (const auto& level : levels) {
      if (!level) {
        ++nulls;
        continue;
      }
      w_.NullRun(nulls);
      nulls = 0;
      // All levels get their ids here, before any level's own members are met. With the arrays at
      // 3 to 5, two levels get 6 and 7, and the first level's name gets 8.
      Reference(level.get(), Kind::Level);
    }
    w_.NullRun(nulls);
  }

  // The first object of a class carries its description; later ones refer to the first.
  void ClassRecord(std::int32_t id, std::int32_t& firstId, std::string_view name, std::span<const MemberSpec> members) {
    // 0 can stand for "none yet" because ids start at 1 and those of value types are negative.
    // `firstId` belongs to one class and is updated here, so each class needs its own field.
    if (firstId == 0) {
      w_.ClassWithMembersAndTypes(id, name, members, kLibraryId);
      firstId = id;
    } else {
      w_.ClassWithId(id, firstId);
    }
  }

  void EnumValue(std::int32_t& firstId, std::string_view name, std::int32_t value) {
    // The record stands in the place of the member, with no reference and no queueing, and its
    // value must follow at once. If the first Group has id -9 and the next -13, the second record
    // is ClassWithId(-13, -9).
    ClassRecord(ids_.ValueTypeId(), firstId, name, kEnumMembers);
    w_.Int32(value);
  }

  void WriteLevel(const Pending& p) {
    const auto& level = *static_cast<const sLevels*>(p.object);
    ClassRecord(p.id, firstLevel_, "sLevels", kSLevelsMembers);
    if (level.name) {
      bool isNew;
      // .NET has one empty string object (String.Empty), and empty strings are that object
      // nearly always, read from a stream too: all empty names are one object of the graph.
      static const char kEmptyString = 0;
      // A name that is not empty is identified by its own string, so two levels with equal names
      // still write two string records.
      const void* identity = level.name->empty() ? &kEmptyString : static_cast<const void*>(&*level.name);
      std::int32_t id = ids_.Get(identity, Kind::Name, isNew);
      if (isNew) {
        // A new string is written in place instead of being queued, so its id is defined right
        // where the name member stands.
        w_.ObjectString(id, *level.name);
      } else {
        w_.MemberReference(id);
      }
    } else {
      w_.ObjectNull();
    }
    w_.Int32(level.sceneIdx);
    EnumValue(firstGroup_, "Group", static_cast<std::int32_t>(level.group));
    EnumValue(firstStatus_, "Status", static_cast<std::int32_t>(level.status));
    w_.Int32(level.id);
    // Looked up after the two enumerations have taken their numbers: with the name at 8 they are
    // -9 and -10, and a new reward is 11. Rewards join the queue behind all the levels and so are
    // written after them.
    Reference(level.reward.get(), Kind::Reward);
  }

  void WriteReward(const Pending& p) {
    const auto& reward = *static_cast<const LevelReward*>(p.object);
    ClassRecord(p.id, firstReward_, "LevelReward", kLevelRewardMembers);
    w_.Single(reward.time);
    w_.Int32(reward.killCount);
    w_.Int32(reward.headshots);
    w_.Int32(reward.score);
  }

  const GameData& data_;
  nrbf::Writer w_;
  IdGenerator ids_;
  std::vector<Pending> queue_;
  // Ids of the first record of each class, for ClassRecord; 0 until one is written.
  std::int32_t firstLevel_ = 0;
  std::int32_t firstReward_ = 0;
  std::int32_t firstGroup_ = 0;
  std::int32_t firstStatus_ = 0;
};

// ---- Decoding ---------------------------------------------------------------------------------

struct DecodeFailure {
  std::string message;
};

// Where a value sits, for messages: "GameData.slevels[3].reward".
struct Path {
  // Views, not copies: the text must outlive the Path. Paths are built for values that decode well
  // too, and a string is made only when a message needs one.
  std::string_view head;
  long index = -1;
  std::string_view tail = {};

  std::string ToString() const {
    std::string s(head);
    if (index >= 0) s += fmt::format("[{}]", index);
    if (!tail.empty()) {
      s += '.';
      s += tail;
    }
    return s;
  }
  // Replaces the last part and does not extend it: a Path holds one tail at most.
  Path With(std::string_view t) const { return Path{head, index, t}; }
};

class Decoder {
 public:
  // Takes for granted that the root id and the references in the document resolve, since what Find
  // returns is dereferenced directly. The document must stay unchanged while the Decoder lives, as
  // the caches below go by its positions.
  explicit Decoder(const nrbf::Document& doc)
      : doc_(doc), cache_(doc.layouts.size()), levels_(doc.objects.size()), rewards_(doc.objects.size()) {}

  GameData Run() {
    GameData data;
    const nrbf::Object& root = *doc_.Find(doc_.rootId);
    ExpectClass(root, "GameData", Path{"the root object"});
    const Path at{"GameData"};

    // Members are found by name, so unlike the encoder this does not depend on their order in the
    // stream, and members it does not ask for are ignored. A missing one is an error.
    const nrbf::Value& slevels = Member(root, "slevels", at);
    if (!slevels.IsNull()) data.slevels = Levels(slevels, Path{"GameData.slevels"});
    const nrbf::Value& levels = Member(root, "levels", at);
    if (!levels.IsNull()) Array(levels, Path{"GameData.levels"});  // never read, but must be an array
    data.mainWeaponIds = Ids(Member(root, "mainWeaponIds", at), Path{"GameData.mainWeaponIds"});
    data.sideWeaponIds = Ids(Member(root, "sideWeaponIds", at), Path{"GameData.sideWeaponIds"});
    data.score = Int32(root, "score", at);
    data.headshots = Int32(root, "headshots", at);
    data.killcount = Int32(root, "killcount", at);
    data.aimAssist = Bool(root, "aimAssist", at);
    data.autoFire = Bool(root, "autoFire", at);
    data.resolutionIdx = Int32(root, "resolutionIdx", at);
    data.qualityIdx = Int32(root, "qualityIdx", at);
    data.dynamicLighting = Bool(root, "dynamicLighting", at);
    data.sensitivity = Single(root, "sensitivity", at);
    data.curWeaponId = Int32(root, "curWeaponId", at);
    data.curSideWeaponId = Int32(root, "curSideWeaponId", at);
    data.tutFinished = Bool(root, "tutFinished", at);
    data.firstTime = Bool(root, "firstTime", at);
    return data;
  }

 private:
  [[noreturn]] static void Fail(const Path& at, std::string_view message) {
    throw DecodeFailure{fmt::format("{}: {}", at.ToString(), message)};
  }

  std::string Describe(const nrbf::Value& v) const {
    switch (v.kind) {
      case nrbf::Value::Kind::Null: return "null";
      case nrbf::Value::Kind::NullRun: return "a run of nulls";
      case nrbf::Value::Kind::Primitive: return fmt::format("a primitive {}", nrbf::Name(v.type));
      case nrbf::Value::Kind::Reference: return Describe(*doc_.Find(v.id));
    }
    return "a value";
  }

  std::string Describe(const nrbf::Object& o) const {
    switch (o.kind) {
      case nrbf::Object::Kind::String: return "a string";
      case nrbf::Object::Kind::Array: return "an array";
      case nrbf::Object::Kind::Class: return fmt::format("an object of class {}", nrbf::Quote(doc_.Layout(o).name));
    }
    return "an object";
  }

  // Names are string literals at every call: a literal's address and length identify it, so
  // what was found for a layout and a name is kept by those (a few per layout).
  static bool Same(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

  struct LayoutCache {
    std::string_view checkedAs;  // the class name it passed ExpectClass for
    std::vector<std::pair<std::string_view, int>> members;
  };

  void ExpectClass(const nrbf::Object& o, std::string_view name, const Path& at) {
    // The kind is tested first because `index` is used here as the number of a class layout. The
    // many objects that share a layout go through CheckClass once, as long as they are asked for
    // under the same name.
    if (o.kind == nrbf::Object::Kind::Class && Same(cache_[o.index].checkedAs, name)) return;
    CheckClass(o, name, at);
    cache_[o.index].checkedAs = name;
  }

  void CheckClass(const nrbf::Object& o, std::string_view name, const Path& at) const {
    if (o.kind != nrbf::Object::Kind::Class || doc_.Layout(o).name != name) {
      Fail(at, fmt::format("expected an object of class '{}', found {}", name, Describe(o)));
    }
    const nrbf::ClassLayout& layout = doc_.Layout(o);
    // A system class has no library record, so it is refused even if its name matches. The
    // comparison uses the library's simple name, not the full one that the encoder writes.
    const nrbf::Library* library = layout.IsSystem() ? nullptr : doc_.FindLibrary(layout.libraryId);
    if (!library || nrbf::Document::SimpleName(library->name) != kGameLibrary) {
      Fail(at, fmt::format("class '{}' belongs to {}, not to the library {}", name,
                           library ? nrbf::Quote(library->name) : std::string("the system library"), kGameLibrary));
    }
  }

  const nrbf::Value& Member(const nrbf::Object& o, std::string_view name, const Path& at) {
    // The object must have passed ExpectClass, which makes `index` a layout number. The position
    // found for one object holds for all objects of that layout, since their values lie in the
    // layout's member order.
    auto& members = cache_[o.index].members;
    int i = -1;
    for (const auto& [n, position] : members) {
      if (Same(n, name)) {
        i = position;
        break;
      }
    }
    if (i < 0) {
      const nrbf::ClassLayout& layout = doc_.Layout(o);
      i = layout.FindMember(name);
      if (i < 0) Fail(at, fmt::format("class '{}' has no member '{}'", layout.name, name));
      members.emplace_back(name, i);
    }
    return doc_.Values(o)[static_cast<size_t>(i)];
  }

  const nrbf::Value& Primitive(const nrbf::Object& o, std::string_view name, const Path& at, PrimitiveType type) {
    const nrbf::Value& v = Member(o, name, at);
    // No conversion is tried: a value that is not of the wanted type ends the decoding.
    if (!v.Is(type)) Fail(at.With(name), fmt::format("expected a primitive {}, found {}", nrbf::Name(type), Describe(v)));
    return v;
  }
  std::int32_t Int32(const nrbf::Object& o, std::string_view name, const Path& at) {
    return Primitive(o, name, at, PrimitiveType::Int32).AsInt32();
  }
  bool Bool(const nrbf::Object& o, std::string_view name, const Path& at) {
    return Primitive(o, name, at, PrimitiveType::Boolean).AsBool();
  }
  float Single(const nrbf::Object& o, std::string_view name, const Path& at) {
    return Primitive(o, name, at, PrimitiveType::Single).AsSingle();
  }

  const nrbf::Object& Referenced(const nrbf::Value& v, const Path& at, std::string_view expected) const {
    // Null is refused here as well, so callers that accept null test for it first. `expected`
    // serves only the message.
    if (v.kind != nrbf::Value::Kind::Reference) Fail(at, fmt::format("expected {}, found {}", expected, Describe(v)));
    return *doc_.Find(v.id);
  }

  // A one-dimensional array from 0.
  const nrbf::Object& Array(const nrbf::Value& v, const Path& at) const {
    const nrbf::Object& o = Referenced(v, at, "an array or null");
    if (o.kind != nrbf::Object::Kind::Array) Fail(at, fmt::format("expected an array or null, found {}", Describe(o)));
    const nrbf::ArrayShape& shape = doc_.Shape(o);
    // The rank is tested before the bound, so the bound compared is that of the single dimension.
    if (shape.lengths.size() != 1 || shape.lowerBounds[0] != 0) {
      Fail(at, fmt::format("expected a one-dimensional array from 0, found one of rank {} from {}", shape.lengths.size(),
                           shape.lowerBounds[0]));
    }
    return o;
  }

  std::optional<std::vector<std::int32_t>> Ids(const nrbf::Value& v, const Path& at) const {
    // Null and an empty array stay different: no value here, an empty vector below. The encoder
    // likewise writes a null for the one and an array of length 0 for the other.
    if (v.IsNull()) return std::nullopt;
    const nrbf::Object& o = Array(v, at);
    const nrbf::TypeInfo& element = doc_.Shape(o).element;
    // One test of the declared element type covers all elements, which is why the loop below calls
    // AsInt32 without looking at each.
    if (element.binaryType != BinaryType::Primitive || element.primitive != PrimitiveType::Int32) {
      Fail(at, fmt::format("expected an array of Int32, found an array of {}",
                           element.binaryType == BinaryType::Primitive ? nrbf::Name(element.primitive)
                                                                       : nrbf::Name(element.binaryType)));
    }
    std::vector<std::int32_t> ids;
    ids.reserve(o.count);
    for (const nrbf::Value& e : doc_.Values(o)) ids.push_back(e.AsInt32());
    return ids;
  }

  std::vector<std::shared_ptr<sLevels>> Levels(const nrbf::Value& v, const Path& at) {
    const nrbf::Object& o = Array(v, at);
    // The declared length, not the number of stored values, since one run can stand for many
    // nulls. It is tested before the reserve, so an oversized length is refused before memory is
    // set aside for it.
    const auto length = static_cast<size_t>(doc_.Shape(o).length);
    if (length > kMaxSavedLevels) {
      Fail(at, fmt::format("{} entries, more than the {} a save can hold", length, kMaxSavedLevels));
    }
    std::vector<std::shared_ptr<sLevels>> levels;
    levels.reserve(length);
    for (const nrbf::Value& e : doc_.Values(o)) {
      // The size so far is the array index, runs included. For a reference, a run of 2 and a
      // reference, the entries start at 0, 1 and 3.
      const Path entry{at.head, static_cast<long>(levels.size())};
      switch (e.kind) {
        case nrbf::Value::Kind::Null: levels.emplace_back(); break;
        case nrbf::Value::Kind::NullRun: levels.resize(levels.size() + e.bits); break;
        case nrbf::Value::Kind::Reference: levels.push_back(Level(*doc_.Find(e.id), entry)); break;
        case nrbf::Value::Kind::Primitive:
          Fail(entry, fmt::format("expected an sLevels object or null, found {}", Describe(e)));
      }
    }
    return levels;
  }

  // Works by address, so `o` must be the element inside doc_.objects and not a copy of it.
  size_t Position(const nrbf::Object& o) const { return static_cast<size_t>(&o - doc_.objects.data()); }

  std::shared_ptr<sLevels> Level(const nrbf::Object& o, const Path& at) {
    // An object referenced twice gives one shared sLevels, so sharing survives a decode and a
    // later encode. The slot is filled only after all checks have passed, which is why a hit can
    // skip them.
    auto& memo = levels_[Position(o)];
    if (memo) return memo;
    ExpectClass(o, "sLevels", at);
    // Built whole, so that no default reward is made only to be replaced.
    sLevels level{.name = std::nullopt, .reward = nullptr};
    const nrbf::Value& name = Member(o, "name", at);
    if (!name.IsNull()) {
      const nrbf::Object& s = Referenced(name, at.With("name"), "a string or null");
      if (s.kind != nrbf::Object::Kind::String) {
        Fail(at.With("name"), fmt::format("expected a string or null, found {}", Describe(s)));
      }
      level.name = doc_.Text(s);
    }
    level.sceneIdx = Int32(o, "sceneIdx", at);
    // The range is tested inside Enum before the cast, so only 0 to 2 reaches the Group and Status
    // types. A new enumerator needs a higher limit here.
    level.group = static_cast<Group>(Enum(Member(o, "group", at), "Group", "a Group value", 2, at.With("group")));
    level.status = static_cast<Status>(Enum(Member(o, "status", at), "Status", "a Status value", 2, at.With("status")));
    level.id = Int32(o, "id", at);
    const nrbf::Value& reward = Member(o, "reward", at);
    if (!reward.IsNull()) level.reward = Reward(Referenced(reward, at.With("reward"), "a LevelReward or null"), at.With("reward"));
    memo = std::make_shared<sLevels>(std::move(level));
    return memo;
  }

  std::int32_t Enum(const nrbf::Value& v, std::string_view name, std::string_view expected, std::int32_t max,
                    const Path& at) {
    const nrbf::Object& o = Referenced(v, at, expected);
    ExpectClass(o, name, at);
    const nrbf::Value& value = Member(o, "value__", at);
    if (!value.Is(PrimitiveType::Int32)) {
      Fail(at, fmt::format("expected a {} value held in an Int32, found {}", name, Describe(value)));
    }
    const std::int32_t n = value.AsInt32();
    if (n < 0 || n > max) Fail(at, fmt::format("{} is no {} value (0 to {})", n, name, max));
    return n;
  }

  std::shared_ptr<LevelReward> Reward(const nrbf::Object& o, const Path& at) {
    // Rewards are shared in the same way as levels: two levels that refer to one reward object get
    // the same pointer.
    auto& memo = rewards_[Position(o)];
    if (memo) return memo;
    ExpectClass(o, "LevelReward", at);
    auto reward = std::make_shared<LevelReward>();
    reward->time = Single(o, "time", at);
    reward->killCount = Int32(o, "killCount", at);
    reward->headshots = Int32(o, "headshots", at);
    reward->score = Int32(o, "score", at);
    memo = reward;
    return reward;
  }

  const nrbf::Document& doc_;
  std::vector<LayoutCache> cache_;                      // by layout
  std::vector<std::shared_ptr<sLevels>> levels_;        // by object position
  std::vector<std::shared_ptr<LevelReward>> rewards_;   // by object position
};

}  // namespace

// Replaces what `out` held but keeps its capacity, so a caller can reuse one buffer. The reserve
// is an estimate, 1984 bytes for 10 levels, and the vector grows if it is short. Throws
// std::length_error when a list is over its limit.
void EncodeGameData(const GameData& data, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(1024 + 96 * (data.slevels ? data.slevels->size() : 0));
  Encoder(data, out).Run();
}

std::vector<std::uint8_t> EncodeGameData(const GameData& data) {
  std::vector<std::uint8_t> out;
  EncodeGameData(data, out);
  return out;
}

DecodeResult DecodeGameData(const nrbf::Document& document) {
  DecodeResult result;
  try {
    result.data = Decoder(document).Run();
  } catch (const DecodeFailure& failure) {
    // A failed decode hands back default data, never a partly filled one. Other exceptions, such
    // as a failed allocation, are not caught here.
    result.data = GameData();
    result.error = failure.message;
  }
  return result;
}

DecodeResult DecodeGameData(std::span<const std::uint8_t> bytes) {
  nrbf::ReadResult read = nrbf::Read(bytes);
  if (!read.ok()) {
    DecodeResult result;
    result.error = std::move(read.error);
    return result;
  }
  DecodeResult result = DecodeGameData(read.document);
  // Extra bytes do not make the decode fail, and they are mentioned only when it succeeded, so an
  // error stands alone.
  if (result.ok() && read.document.trailingBytes > 0) {
    result.warning = fmt::format("{} bytes after the end of the stream are ignored", read.document.trailingBytes);
  }
  return result;
}

}  // namespace sr
