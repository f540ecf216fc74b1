// The save format: round trips, the record order and ids the game writes, the golden
// files (the reference's bytes, made by mono: see save_interop_test.cpp) and every other valid
// way of writing the same graph.

#include "core/save_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>

#include "alternative_writer.h"
#include "core/nrbf_reader.h"
#include "graph_text.h"
#include "save_samples.h"
#include "support/test_paths.h"

namespace sr::testing {
namespace {

using nrbf::BinaryType;
using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Reads the whole file as raw bytes. A file that can't be opened gives an empty vector, not an
// error, because the stream iterator is then at its end from the start. The golden test therefore
// asserts that the result isn't empty before it compares.
std::vector<std::uint8_t> Golden(const std::string& stem) {
  std::ifstream in(SourceDir() / "tests/core/golden" / (stem + ".save"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Uses EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and don't compile
// in a function that returns one. After a failed decode the caller goes on with whatever data the
// result holds, so the error printed here is the one to look at first.
GameData Decoded(std::span<const std::uint8_t> bytes) {
  DecodeResult r = DecodeGameData(bytes);
  EXPECT_TRUE(r.ok()) << r.error;
  return r.data;
}

TEST(SaveCodec, RoundTripOfNLevelsKeepsEveryValue) {
  for (int n : {0, 1, 2, 8, 100, 1000}) {
    SCOPED_TRACE(n);
    GameData g = SampleHundredLevels();
    // The sample is cut to n levels, but never grown past 100 here. For n = 8 that leaves 8 and
    // the loop below doesn't run; for n = 1000 it leaves 100 and the loop appends 900.
    g.slevels->resize(static_cast<size_t>(std::min(n, 100)));
    while (static_cast<int>(g.slevels->size()) < n) {
      auto s = std::make_shared<sLevels>();
      // The remainder runs through 0, 1 and 2, so the enum gets each of these in turn: the 101st
      // level has index 100 and status 1.
      s->status = static_cast<Status>(g.slevels->size() % 3);
      // A new sLevels has to come with its reward, as it is dereferenced without a check. The
      // index as score makes each added level different, so swapped or repeated entries show up in
      // the comparison.
      s->reward->score = static_cast<std::int32_t>(g.slevels->size());
      g.slevels->push_back(s);
    }
    GameData back = Decoded(EncodeGameData(g));
    EXPECT_TRUE(SameGraph(back, g));
    ASSERT_EQ(back.slevels->size(), static_cast<size_t>(n));
  }
}

TEST(SaveCodec, RandomGraphsRoundTrip) {
  // A fixed seed makes mt19937 give the same sequence on each run, so a failing graph can be
  // produced again.
  std::mt19937 rng(99);
  for (int i = 0; i < 300; ++i) {
    GameData g = RandomGameData(rng);
    const auto bytes = EncodeGameData(g);
    GameData back = Decoded(bytes);
    ASSERT_TRUE(SameGraph(back, g)) << ToGraphText(g);
    // Encoding the decoded graph again must give the same bytes. It catches lost sharing too: an
    // object that came back as two copies would be written twice.
    ASSERT_EQ(EncodeGameData(back), bytes);
  }
}

TEST(SaveCodec, LevelWithoutRewardIsWrittenAsNullReward) {
  GameData g = SampleProgress();
  // Checks the sample first: if its sixth level had a reward, the test below would say nothing
  // about null.
  ASSERT_EQ((*g.slevels)[5]->reward, nullptr);
  GameData back = Decoded(EncodeGameData(g));
  EXPECT_EQ((*back.slevels)[5]->reward, nullptr);
  // The level before it keeps its reward, so the null belongs to one level and doesn't spread.
  EXPECT_NE((*back.slevels)[4]->reward, nullptr);
}

TEST(SaveCodec, EmptyWeaponListsAreEmptyArraysNotNull) {
  GameData g = SampleNullLevels();
  const auto bytes = EncodeGameData(g);
  // Goes below the codec to the raw records, because the decoded struct alone can't show which
  // record form was written.
  nrbf::ReadResult read = nrbf::Read(bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  const nrbf::Document& doc = read.document;
  const Object& root = *doc.Find(doc.rootId);
  for (const char* member : {"mainWeaponIds", "sideWeaponIds"}) {
    // Values are stored in the layout's member order, so the index of the name is also the index
    // of the value.
    const nrbf::Value& v = doc.Values(root)[static_cast<size_t>(doc.Layout(root).FindMember(member))];
    ASSERT_EQ(v.kind, nrbf::Value::Kind::Reference) << member;
    const Object& array = *doc.Find(v.id);
    EXPECT_EQ(array.record, RecordType::ArraySinglePrimitive);
    EXPECT_EQ(array.count, 0u);
  }
  GameData back = Decoded(bytes);
  // Both lists must be present before they are dereferenced; an absent list is a different state
  // from an empty one.
  ASSERT_TRUE(back.mainWeaponIds && back.sideWeaponIds);
  EXPECT_TRUE(back.mainWeaponIds->empty());
  EXPECT_TRUE(back.sideWeaponIds->empty());
}

TEST(SaveCodec, NullSlevelsStaysNull) {
  GameData back = Decoded(EncodeGameData(SampleNullLevels()));
  EXPECT_FALSE(back.slevels.has_value());
  // Members written after the null slevels must still land in their own fields.
  EXPECT_EQ(back.score, 12345);
  EXPECT_TRUE(back.aimAssist);
}

TEST(SaveCodec, SharedObjectsAreWrittenOnceAndReadBackShared) {
  GameData g = SampleVariants();
  GameData back = Decoded(EncodeGameData(g));
  const auto& l = *back.slevels;
  // These compare pointers, not contents: two equal rewards at different addresses would fail.
  // Levels 0, 1 and 6 have one reward between them, and entries 7 and 8 are level 0 itself.
  EXPECT_EQ(l[0]->reward, l[1]->reward);
  EXPECT_EQ(l[0]->reward, l[6]->reward);
  EXPECT_EQ(l[7], l[0]);
  EXPECT_EQ(l[8], l[0]);
  EXPECT_EQ(l[2], nullptr);
  // The bytes are UTF-8 for a two-byte and a three-byte character, so a length counted in
  // characters instead of bytes would cut the name.
  EXPECT_EQ(*l[9]->name, "Level 9 \xc3\x9c\xe2\x9c\x93");
  EXPECT_EQ(l[9]->group, Group::ThirdChapter);
  EXPECT_EQ(l[9]->id, -42);
  // Dereferencing the name also shows that an empty string isn't turned into a null one.
  EXPECT_EQ(*l[10]->name, "");
  // NaN is unequal to itself, so EXPECT_EQ can't be used here. The next line reads the sign bit
  // because == treats -0 and 0 as the same.
  EXPECT_TRUE(std::isnan(l[9]->reward->time));
  EXPECT_TRUE(std::signbit(l[3]->reward->time));

  nrbf::ReadResult read = nrbf::Read(EncodeGameData(g));
  ASSERT_TRUE(read.ok());
  int rewards = 0;
  // Counts the reward records in the file itself, since shared pointers after decoding don't prove
  // that the bytes hold one copy. The kind is tested first, so Layout is asked about class objects
  // alone.
  for (const Object& o : read.document.objects) {
    rewards += o.kind == Object::Kind::Class && read.document.Layout(o).name == "LevelReward";
  }
  EXPECT_EQ(rewards, 5);  // shared, 3, 9, 10, the last: written once each
}

// The order of records in a file written by the game, record by record.
TEST(SaveCodec, RecordOrderAndIdsAreThoseTheGameWrites) {
  const GameData g = SampleProgress();  // 10 levels, the sixth without a reward
  const auto bytes = EncodeGameData(g);
  nrbf::ReadResult read = nrbf::Read(bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  const nrbf::Document& doc = read.document;

  // 1. header: root 1, header -1, version 1.0.
  EXPECT_EQ(doc.rootId, 1);
  EXPECT_EQ(doc.headerId, -1);
  EXPECT_EQ(doc.majorVersion, 1);
  EXPECT_EQ(doc.minorVersion, 0);
  // 2. the library, once, id 2.
  ASSERT_EQ(doc.libraries.size(), 1u);
  EXPECT_EQ(doc.libraries[0].id, 2);
  EXPECT_EQ(doc.libraries[0].name, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  // The header is one type byte and four 32-bit integers, 1 + 4 * 4 = 17 bytes, so index 17 is the
  // first byte of the record after it.
  EXPECT_EQ(bytes[17], static_cast<std::uint8_t>(RecordType::BinaryLibrary));

  // 3. GameData with all member types.
  const auto& objects = doc.objects;
  // Guards the direct use of objects[0] to objects[3] below; a shorter list stops the test here.
  ASSERT_GE(objects.size(), 4u);
  const Object& root = objects[0];
  EXPECT_EQ(root.id, 1);
  EXPECT_EQ(root.record, RecordType::ClassWithMembersAndTypes);
  const nrbf::ClassLayout& layout = doc.Layout(root);
  EXPECT_EQ(layout.name, "GameData");
  EXPECT_EQ(layout.libraryId, 2);
  const std::vector<std::string> names = {"slevels",       "levels",        "mainWeaponIds", "sideWeaponIds",
                                          "score",         "headshots",     "killcount",     "aimAssist",
                                          "autoFire",      "resolutionIdx", "qualityIdx",    "dynamicLighting",
                                          "sensitivity",   "curWeaponId",   "curSideWeaponId", "tutFinished",
                                          "firstTime"};
  // The order matters as much as the names: types and values below are picked by position, so
  // index 4 is score, 7 is aimAssist and 12 is sensitivity.
  EXPECT_EQ(layout.memberNames, names);
  ASSERT_EQ(layout.memberTypes.size(), 17u);
  EXPECT_EQ(layout.memberTypes[0].binaryType, BinaryType::Class);
  EXPECT_EQ(layout.memberTypes[0].className, "sLevels[]");
  EXPECT_EQ(layout.memberTypes[1].className, "Level[]");
  EXPECT_EQ(layout.memberTypes[2].binaryType, BinaryType::PrimitiveArray);
  EXPECT_EQ(layout.memberTypes[2].primitive, PrimitiveType::Int32);
  EXPECT_EQ(layout.memberTypes[7].primitive, PrimitiveType::Boolean);
  EXPECT_EQ(layout.memberTypes[12].primitive, PrimitiveType::Single);
  auto values = doc.Values(root);
  EXPECT_EQ(values[0].kind, nrbf::Value::Kind::Reference);
  EXPECT_EQ(values[0].id, 3);
  // The null levels member takes no id. That is why slevels has 3 and the two weapon lists follow
  // directly with 4 and 5.
  EXPECT_TRUE(values[1].IsNull());
  EXPECT_EQ(values[2].id, 4);
  EXPECT_EQ(values[3].id, 5);
  EXPECT_EQ(values[4].AsInt32(), 12345);

  // 4. the sLevels[] array: single-dimension, class "sLevels" of the library, references.
  EXPECT_EQ(objects[1].id, 3);
  EXPECT_EQ(objects[1].record, RecordType::BinaryArray);
  EXPECT_EQ(doc.Shape(objects[1]).element.className, "sLevels");
  EXPECT_EQ(doc.Shape(objects[1]).element.libraryId, 2);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(doc.Values(objects[1])[i].id, static_cast<std::int32_t>(6 + i));
  // 5. mainWeaponIds then sideWeaponIds, primitive Int32 arrays.
  EXPECT_EQ(objects[2].id, 4);
  EXPECT_EQ(objects[2].record, RecordType::ArraySinglePrimitive);
  EXPECT_EQ(objects[3].id, 5);
  // 6. the sLevels objects in list order, the first described, the others referring to it, each
  // with its Group and Status nested (negative ids) and a reference to its reward.
  size_t at = 4;
  std::vector<std::int32_t> rewardRefs;
  for (int i = 0; i < 10; ++i) {
    const Object& s = objects[at++];
    EXPECT_EQ(s.id, 6 + i);
    EXPECT_EQ(s.record, i == 0 ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithId);
    EXPECT_EQ(doc.Layout(s).name, "sLevels");
    const Object& group = objects[at++];
    const Object& status = objects[at++];
    EXPECT_LT(group.id, 0);
    // Negative ids count downwards, so the status, numbered after its group, has the smaller
    // value.
    EXPECT_LT(status.id, group.id);
    EXPECT_EQ(doc.Layout(group).name, "Group");
    EXPECT_EQ(doc.Layout(status).name, "Status");
    EXPECT_EQ(doc.Layout(status).memberNames, std::vector<std::string>{"value__"});
    EXPECT_EQ(group.record, i == 0 ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithId);
    // Index 5 is reward, the last of the six members of sLevels.
    const nrbf::Value& reward = doc.Values(s)[5];
    if (i == 5) {
      EXPECT_TRUE(reward.IsNull());
    } else {
      // Keeps the ids in level order for the check of the reward records below. The sixth level
      // adds none, which leaves nine.
      rewardRefs.push_back(reward.id);
    }
  }
  // 7. the rewards, in the order of the sLevels that refer to them.
  for (size_t i = 0; i < rewardRefs.size(); ++i) {
    const Object& r = objects[at++];
    EXPECT_EQ(r.id, rewardRefs[i]);
    EXPECT_EQ(r.record, i == 0 ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithId);
    EXPECT_EQ(doc.Layout(r).name, "LevelReward");
  }
  // No object may be left over: 4 + 10 * 3 + 9 = 43.
  EXPECT_EQ(at, objects.size());
  // 8. the end.
  EXPECT_EQ(bytes.back(), static_cast<std::uint8_t>(RecordType::MessageEnd));
  // Ids come from one counter: root 1, library 2, arrays 3 to 5, levels 6 to 15 (met while
  // the array is written), then the first level's group -16 and status -17, its reward 18.
  EXPECT_EQ(objects[5].id, -16);
  EXPECT_EQ(objects[6].id, -17);
  EXPECT_EQ(rewardRefs[0], 18);
}

// The golden files are the reference's bytes for these graphs (the interop test checks that
// where mono is present); they pin the format on machines without it.
TEST(SaveCodec, GoldenFilesAreOurBytesAndReadBack) {
  for (const auto& [stem, data] : GoldenSamples()) {
    SCOPED_TRACE(stem);
    const auto golden = Golden(stem);
    // Stops with the name of the missing file; without it the failure would look like a difference
    // in the encoded bytes.
    ASSERT_FALSE(golden.empty()) << "missing tests/core/golden/" << stem << ".save";
    EXPECT_EQ(EncodeGameData(data), golden);
    // Decodes the file's bytes, not our own output, so a mistake made alike in encoder and decoder
    // can't hide.
    EXPECT_TRUE(SameGraph(Decoded(golden), data));
  }
}

TEST(SaveCodec, EncodingReusesTheBufferAndReplacesItsContents) {
  // The three bytes are there to be overwritten: an encoder that appended would leave them at the
  // front. The second call does the same with a complete save in the buffer.
  std::vector<std::uint8_t> buffer = {1, 2, 3};
  EncodeGameData(SampleNewGame(), buffer);
  EXPECT_EQ(buffer, Golden("new_game"));
  EncodeGameData(SampleProgress(), buffer);
  EXPECT_EQ(buffer, Golden("progress"));
}

TEST(SaveCodec, TooManyLevelsToEncodeIsAnError) {
  GameData g;
  // Builds a list of null pointers, so the test needs no level objects and the count alone causes
  // the error. Encoding reports it by throwing, while decoding returns its error in the result.
  g.slevels.emplace(kMaxSavedLevels + 1);
  EXPECT_THROW(EncodeGameData(g), std::length_error);
}

// Every other valid way of writing the graph reads back as the same graph.
TEST(SaveCodec, ReadsEveryValidFormOfTheGraph) {
  std::vector<std::pair<std::string, AlternativeForm>> forms;
  // Each call starts from a default form, so a change made for one case doesn't carry over to the
  // next.
  const auto add = [&](std::string name, auto change) {
    AlternativeForm f;
    change(f);
    forms.emplace_back(std::move(name), f);
  };
  add("plain", [](AlternativeForm&) {});
  // The root and library ids differ from the 1 and 2 the game writes, so a reader that took those
  // as fixed would fail.
  add("other library version and ids", [](AlternativeForm& f) {
    f.library = "Assembly-CSharp, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
    f.libraryId = 40;
    f.rootId = 7;
  });
  add("short library name", [](AlternativeForm& f) { f.library = "Assembly-CSharp"; });
  add("untyped records", [](AlternativeForm& f) { f.untyped = true; });
  add("members reversed", [](AlternativeForm& f) { f.reverseMembers = true; });
  add("extra members", [](AlternativeForm& f) { f.extraMembers = true; });
  add("forward references", [](AlternativeForm& f) { f.objectsFirst = true; });
  add("no ClassWithId", [](AlternativeForm& f) { f.noClassWithId = true; });
  add("ArraySingleObject", [](AlternativeForm& f) { f.objectArray = true; });
  add("ids as BinaryArray", [](AlternativeForm& f) { f.idArrayForm = 1; });
  add("ids as BinaryArray from 0", [](AlternativeForm& f) { f.idArrayForm = 2; });
  add("each null alone", [](AlternativeForm& f) { f.nullRuns = 1; });
  add("ObjectNullMultiple always", [](AlternativeForm& f) { f.nullRuns = 2; });
  add("enums by reference", [](AlternativeForm& f) { f.enumsByReference = true; });
  add("strings by reference", [](AlternativeForm& f) { f.stringsByReference = true; });
  add("library in a value", [](AlternativeForm& f) { f.libraryInValue = true; });
  add("unreferenced objects", [](AlternativeForm& f) { f.unreferencedNoise = true; });
  add("negative ids", [](AlternativeForm& f) { f.idBase = -100000; });
  // Combines the options to find faults that appear when two of them meet. noClassWithId, idBase
  // and the changed root and library ids stay at their defaults here and have cases of their own.
  add("everything at once", [](AlternativeForm& f) {
    f.library = "Assembly-CSharp, Version=9.9.9.9, Culture=neutral, PublicKeyToken=null";
    f.untyped = true;
    f.reverseMembers = true;
    f.extraMembers = true;
    f.objectsFirst = true;
    f.objectArray = true;
    f.idArrayForm = 2;
    f.nullRuns = 2;
    f.enumsByReference = true;
    f.stringsByReference = true;
    f.libraryInValue = true;
    f.unreferencedNoise = true;
  });
  std::mt19937 rng(5);
  // The same graphs go through each form: 4 samples and 10 random ones under 19 forms make 266
  // decodes. A graph that fails under one form alone points at that form.
  std::vector<GameData> graphs = {SampleProgress(), SampleVariants(), SampleNullLevels(), SampleEmptyLists()};
  for (int i = 0; i < 10; ++i) graphs.push_back(RandomGameData(rng));
  for (const auto& [name, form] : forms) {
    for (const GameData& g : graphs) {
      SCOPED_TRACE(name);
      DecodeResult r = DecodeGameData(WriteAlternative(g, form));
      // A failed decode ends the test, as there is no graph to compare; a wrong graph is reported
      // below and the loop goes on.
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_TRUE(SameGraph(r.data, g)) << ToGraphText(r.data) << "\nexpected\n" << ToGraphText(g);
    }
  }
}

TEST(SaveCodec, EqualNamesInOneStringObjectReadAsEqualValues) {
  GameData g = SampleProgress();
  (*g.slevels)[0]->name = "Level";
  (*g.slevels)[3]->name = "Level";
  AlternativeForm form;
  form.stringsByReference = true;
  // Asks for equal text, not for identity: unlike rewards, names are compared by value.
  GameData back = Decoded(WriteAlternative(g, form));
  EXPECT_EQ((*back.slevels)[0]->name, "Level");
  EXPECT_EQ((*back.slevels)[3]->name, "Level");
}

}  // namespace
}  // namespace sr::testing
