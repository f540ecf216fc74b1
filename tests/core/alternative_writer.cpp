/*
 * Writes a GameData graph as one NRBF stream in the shape an AlternativeForm asks for. Ids for the
 * arrays, levels and rewards are fixed first, because a reference may be written before the record
 * it names. The object records follow in one of two orders, and then the enums and strings that
 * were put off while those records were being written. One counter supplies the ids and keeps
 * rising during the writing, so changing the order of records also changes the ids of nested
 * strings and enums.
 */
#include "alternative_writer.h"

#include <algorithm>
#include <functional>
#include <map>

#include "core/nrbf_writer.h"

namespace sr::testing {
namespace {

using nrbf::BinaryArrayType;
using nrbf::MemberSpec;
using nrbf::PrimitiveType;
using nrbf::TypeSpec;

// Keeps references to the data and the form, so both must outlive it. Run is meant to be called
// once per object: the id maps, the order lists and the deferred lists are not cleared.
class Alternative {
 public:
  Alternative(const GameData& g, const AlternativeForm& f, std::vector<std::uint8_t>& out)
      : g_(g), f_(f), w_(out), next_(f.idBase) {}

  void Run() {
    AssignIds();
    w_.Header(f_.rootId);
    w_.Library(f_.libraryId, f_.library);
    if (f_.objectsFirst) {
      Levels();
      Rewards();
      Arrays();
      Root();
    } else {
      Root();
      Arrays();
      Levels();
      Rewards();
    }
    // Has to follow the object records, because writing their values is what fills the deferred
    // lists.
    Deferred();
    if (f_.unreferencedNoise) {
      const MemberSpec version[] = {{"_Major", TypeSpec::Primitive(PrimitiveType::Int32)},
                                    {"_Minor", TypeSpec::Primitive(PrimitiveType::Int32)},
                                    {"_Build", TypeSpec::Primitive(PrimitiveType::Int32)},
                                    {"_Revision", TypeSpec::Primitive(PrimitiveType::Int32)}};
      w_.SystemClassWithMembersAndTypes(next_++, "System.Version", version);
      // One value for each of the four members declared above, in the same order.
      for (int v : {1, 2, 3, 4}) w_.Int32(v);
      w_.ObjectString(next_++, "noise");
    }
    w_.MessageEnd();
  }

 private:
  // Ties a member's declaration to the callback that writes its value, so Object can reorder or
  // add members and the values still follow the declared order.
  struct Member {
    std::string_view name;
    TypeSpec type;
    std::function<void()> value;
  };

  // Puts each level and reward into its order list once, when first met, so an object shared by
  // two holders gets one id and one record. With idBase 1000 and two distinct levels, the array
  // gets 1000, the levels 1001 and 1002, and the first reward 1003. The id of an absent array
  // stays 0, which Ref writes as null.
  void AssignIds() {
    if (g_.slevels) {
      levelsId_ = next_++;
      for (const auto& s : *g_.slevels) {
        if (!s || levelIds_.count(s.get())) continue;
        levelIds_[s.get()] = next_++;
        levelOrder_.push_back(s.get());
      }
      for (const sLevels* s : levelOrder_) {
        if (!s->reward || rewardIds_.count(s->reward.get())) continue;
        rewardIds_[s->reward.get()] = next_++;
        rewardOrder_.push_back(s->reward.get());
      }
    }
    if (g_.mainWeaponIds) mainId_ = next_++;
    if (g_.sideWeaponIds) sideId_ = next_++;
  }

  // An untyped class record does not say what its members are, so the type must go ahead of the
  // value; in a typed record the raw value stands alone.
  void Prim(PrimitiveType type, const std::function<void()>& raw) {
    if (f_.untyped) w_.MemberPrimitiveTyped(type);
    raw();
  }

  void Ref(std::int32_t id) {
    if (id == 0) {
      w_.ObjectNull();
    } else {
      w_.MemberReference(id);
    }
  }

  // `first` is the id of the first object written with this class, or 0 before there is one. Later
  // objects are written as a short record that points to it, so they must have the same members in
  // the same order. With noClassWithId the full description is repeated and `first` keeps its
  // value.
  void ClassRecord(std::int32_t id, std::int32_t& first, std::string_view name, const std::vector<Member>& members) {
    if (first != 0 && !f_.noClassWithId) {
      w_.ClassWithId(id, first);
      return;
    }
    if (first == 0) first = id;
    if (f_.untyped) {
      std::vector<std::string_view> names;
      for (const Member& m : members) names.push_back(m.name);
      w_.ClassWithMembers(id, name, names, f_.libraryId);
    } else {
      std::vector<MemberSpec> specs;
      for (const Member& m : members) specs.push_back({m.name, m.type});
      w_.ClassWithMembersAndTypes(id, name, specs, f_.libraryId);
    }
  }

  // Takes the members by value because it may change them. The changes come before ClassRecord, so
  // that the declared members and the values written after them agree.
  void Object(std::int32_t id, std::int32_t& first, std::string_view name, std::vector<Member> members) {
    if (f_.reverseMembers) std::reverse(members.begin(), members.end());
    if (f_.extraMembers) {
      // Added after the reversal, so extraFirst stays first and extraLast stays last whatever
      // reverseMembers says.
      members.insert(members.begin(), Member{"extraFirst", TypeSpec::Primitive(PrimitiveType::Int64),
                                             [this] { Prim(PrimitiveType::Int64, [this] { w_.Int64(-5); }); }});
      members.push_back(Member{"extraLast", TypeSpec::String(), [this] { w_.ObjectString(next_++, "ignored"); }});
    }
    ClassRecord(id, first, name, members);
    for (const Member& m : members) m.value();
  }

  static TypeSpec Int32() { return TypeSpec::Primitive(PrimitiveType::Int32); }
  static TypeSpec Bool() { return TypeSpec::Primitive(PrimitiveType::Boolean); }
  static TypeSpec Single() { return TypeSpec::Primitive(PrimitiveType::Single); }

  // I, B and F capture the value by copy, so the callback can run after the caller's argument is
  // gone.
  Member I(std::string_view name, std::int32_t v) {
    return {name, Int32(), [this, v] { Prim(PrimitiveType::Int32, [this, v] { w_.Int32(v); }); }};
  }
  Member B(std::string_view name, bool v) {
    return {name, Bool(), [this, v] { Prim(PrimitiveType::Boolean, [this, v] { w_.Boolean(v); }); }};
  }
  Member F(std::string_view name, float v) {
    return {name, Single(), [this, v] { Prim(PrimitiveType::Single, [this, v] { w_.Single(v); }); }};
  }

  void Root() {
    // There is a single root, so a local 0 is enough and the root gets its full class description.
    std::int32_t first = 0;
    const bool libraryHere = f_.libraryInValue;
    Object(f_.rootId, first, "GameData",
           {{"slevels", TypeSpec::Class("sLevels[]", f_.libraryId),
             [this, libraryHere] {
               // This record sits between the class record and the reference that is the member's
               // real value. Its id is 79 when libraryId is 2, and the class records here do not
               // use it.
               if (libraryHere) w_.Library(f_.libraryId + 77, "Other.Assembly, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
               Ref(levelsId_);
             }},
            {"levels", TypeSpec::Class("Level[]", f_.libraryId), [this] { w_.ObjectNull(); }},
            {"mainWeaponIds", TypeSpec::PrimitiveArray(PrimitiveType::Int32), [this] { Ref(mainId_); }},
            {"sideWeaponIds", TypeSpec::PrimitiveArray(PrimitiveType::Int32), [this] { Ref(sideId_); }},
            I("score", g_.score),
            I("headshots", g_.headshots),
            I("killcount", g_.killcount),
            B("aimAssist", g_.aimAssist),
            B("autoFire", g_.autoFire),
            I("resolutionIdx", g_.resolutionIdx),
            I("qualityIdx", g_.qualityIdx),
            B("dynamicLighting", g_.dynamicLighting),
            F("sensitivity", g_.sensitivity),
            I("curWeaponId", g_.curWeaponId),
            I("curSideWeaponId", g_.curSideWeaponId),
            B("tutFinished", g_.tutFinished),
            B("firstTime", g_.firstTime)});
  }

  void Nulls(std::int32_t n) {
    // Lets callers pass an empty run without checking for it.
    if (n == 0) return;
    switch (f_.nullRuns) {
      case 0: w_.NullRun(n); break;
      case 1:
        for (std::int32_t i = 0; i < n; ++i) w_.ObjectNull();
        break;
      default: w_.ObjectNullMultiple(n);
    }
  }

  // The forms differ only in the array header. That header names the element type, so the values
  // follow untagged even when the form is untyped.
  void IdArray(std::int32_t id, const std::vector<std::int32_t>& ids) {
    const std::int32_t n = static_cast<std::int32_t>(ids.size());
    const std::int32_t zero = 0;
    switch (f_.idArrayForm) {
      case 0: w_.ArraySinglePrimitive(id, n, PrimitiveType::Int32); break;
      case 1:
        w_.BinaryArray(id, BinaryArrayType::Single, std::span(&n, 1), {}, TypeSpec::Primitive(PrimitiveType::Int32));
        break;
      default:
        w_.BinaryArray(id, BinaryArrayType::SingleOffset, std::span(&n, 1), std::span(&zero, 1),
                       TypeSpec::Primitive(PrimitiveType::Int32));
    }
    w_.Int32s(ids);
  }

  void Arrays() {
    if (g_.slevels) {
      const std::int32_t n = static_cast<std::int32_t>(g_.slevels->size());
      if (f_.objectArray) {
        w_.ArraySingleObject(levelsId_, n);
      } else {
        w_.BinaryArray(levelsId_, BinaryArrayType::Single, std::span(&n, 1), {}, TypeSpec::Class("sLevels", f_.libraryId));
      }
      // Nulls are counted until a level or the end of the list is reached: null, null, A, null
      // becomes a run of 2, a reference to A and a run of 1. The call after the loop writes the
      // last run.
      std::int32_t nulls = 0;
      for (const auto& s : *g_.slevels) {
        if (!s) {
          ++nulls;
          continue;
        }
        Nulls(nulls);
        nulls = 0;
        w_.MemberReference(levelIds_.at(s.get()));
      }
      Nulls(nulls);
    }
    if (g_.mainWeaponIds) IdArray(mainId_, *g_.mainWeaponIds);
    if (g_.sideWeaponIds) IdArray(sideId_, *g_.sideWeaponIds);
  }

  Member Enum(std::string_view member, std::string_view cls, std::int32_t value) {
    return {member, TypeSpec::Class(cls, f_.libraryId), [this, cls, value] {
              // A class other than Group shares the Status slot, so a third enum needs a field of
              // its own, both here and in Deferred.
              std::int32_t& first = cls == "Group" ? firstGroup_ : firstStatus_;
              if (f_.enumsByReference) {
                std::int32_t id = next_++;
                // The reference is written now and the record later, by Deferred, under the id
                // reserved here.
                deferredEnums_.push_back({id, cls, value});
                w_.MemberReference(id);
                return;
              }
              // A nested enum gets the negated counter value: with next_ at 1010 its id is -1010
              // and the counter moves to 1011. `first` may therefore be negative, which is why
              // ClassRecord compares it with 0 for equality only.
              EnumRecord(-(next_++), first, cls, value);
            }};
  }

  // Calls ClassRecord directly instead of Object, so an enum keeps value__ as its single member
  // even when extraMembers is set.
  void EnumRecord(std::int32_t id, std::int32_t& first, std::string_view cls, std::int32_t value) {
    std::vector<Member> members = {I("value__", value)};
    ClassRecord(id, first, cls, members);
    members[0].value();
  }

  void Levels() {
    for (const sLevels* s : levelOrder_) {
      Object(levelIds_.at(s), firstLevel_, "sLevels",
             {{"name", TypeSpec::String(),
               [this, s] {
                 if (!s->name) {
                   w_.ObjectNull();
                 } else if (f_.stringsByReference) {
                   // The map is keyed by the text. A second level with the same name finds the id
                   // of the first and queues nothing more.
                   auto it = stringIds_.find(*s->name);
                   if (it == stringIds_.end()) {
                     it = stringIds_.emplace(*s->name, next_++).first;
                     deferredStrings_.push_back({it->second, *s->name});
                   }
                   w_.MemberReference(it->second);
                 } else {
                   w_.ObjectString(next_++, *s->name);
                 }
               }},
              I("sceneIdx", s->sceneIdx),
              Enum("group", "Group", static_cast<std::int32_t>(s->group)),
              Enum("status", "Status", static_cast<std::int32_t>(s->status)),
              I("id", s->id),
              {"reward", TypeSpec::Class("LevelReward", f_.libraryId),
               [this, s] { Ref(s->reward ? rewardIds_.at(s->reward.get()) : 0); }}});
    }
  }

  void Rewards() {
    for (const LevelReward* r : rewardOrder_) {
      Object(rewardIds_.at(r), firstReward_, "LevelReward",
             {F("time", r->time), I("killCount", r->killCount), I("headshots", r->headshots), I("score", r->score)});
    }
  }

  void Deferred() {
    // Uses the same first ids as nested enums do, so the first record of a class describes it and
    // later ones can point back.
    for (const auto& e : deferredEnums_) EnumRecord(e.id, e.cls == "Group" ? firstGroup_ : firstStatus_, e.cls, e.value);
    for (const auto& s : deferredStrings_) w_.ObjectString(s.id, s.text);
  }

  struct DeferredEnum {
    std::int32_t id;
    // A view, not a copy: it must stay valid until Deferred runs, which holds for the string
    // literals that Levels passes.
    std::string_view cls;
    std::int32_t value;
  };
  struct DeferredString {
    std::int32_t id;
    std::string text;
  };

  const GameData& g_;
  const AlternativeForm& f_;
  nrbf::Writer w_;
  std::int32_t next_;
  std::int32_t levelsId_ = 0, mainId_ = 0, sideId_ = 0;
  std::map<const sLevels*, std::int32_t> levelIds_;
  std::map<const LevelReward*, std::int32_t> rewardIds_;
  std::vector<const sLevels*> levelOrder_;
  std::vector<const LevelReward*> rewardOrder_;
  std::map<std::string, std::int32_t> stringIds_;
  std::vector<DeferredEnum> deferredEnums_;
  std::vector<DeferredString> deferredStrings_;
  std::int32_t firstLevel_ = 0, firstReward_ = 0, firstGroup_ = 0, firstStatus_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WriteAlternative(const GameData& data, const AlternativeForm& form) {
  std::vector<std::uint8_t> out;
  Alternative(data, form, out).Run();
  return out;
}

}  // namespace sr::testing
