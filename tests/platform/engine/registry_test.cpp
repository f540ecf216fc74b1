/*
 * Checks the tables that tie names in data to C++ types, layers and tags. Conflicting
 * registrations do not stop the program: each is refused, recorded as a problem in the order it
 * happened, and the first entry stays in force. The tests provoke conflicts in tables of their
 * own, then read the problem list and look the names up again. One test asks the program's real
 * registrations for their problems and expects none. The last covers layer masks as plain sets of
 * bits.
 */
#include "platform/engine/engine.h"
#include "platform/engine/layers.h"
#include "platform/engine/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sr::testing {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace first {
// Shares its short name with the struct in the next namespace but is a different type, which is
// what makes the clash below.
struct Door : Component {};
}  // namespace first
namespace second {
struct Door : Component {};
struct Level {};
}  // namespace second
struct Level {};

// A registry of its own: the program's registry must stay sound for every other test.
TEST(Registry, ASecondTypeUnderATakenNameIsAProblemNamingBoth) {
  Registry registry;
  // The extra parentheses keep the macro from splitting the call at the comma between the template
  // arguments.
  EXPECT_TRUE((registry.RegisterComponent<first::Door, Component>("Door", [](TypeBuilder<first::Door>&) {})));
  EXPECT_FALSE((registry.RegisterComponent<second::Door, Component>("Door", [](TypeBuilder<second::Door>&) {})));
  EXPECT_TRUE((registry.RegisterRecord<Level>("Level", false, [](TypeBuilder<Level>&) {})));
  EXPECT_FALSE((registry.RegisterRecord<second::Level>("Level", true, [](TypeBuilder<second::Level>&) {})));
  // The opposite clash: one type, already known as Level, asks for a second name.
  EXPECT_FALSE((registry.RegisterRecord<Level>("Stage", false, [](TypeBuilder<Level>&) {})));

  EXPECT_THAT(registry.Problems(),
              ElementsAre(AllOf(HasSubstr("component name \"Door\" is registered twice"),
                                HasSubstr("sr::testing::(anonymous namespace)::first::Door"),
                                HasSubstr("sr::testing::(anonymous namespace)::second::Door")),
                          AllOf(HasSubstr("\"Level\" is registered twice"), HasSubstr("second::Level")),
                          HasSubstr("registered under two names: \"Level\" and \"Stage\"")));
  // The first registration stands; the refused one changed nothing.
  EXPECT_EQ(registry.FindComponent("Door")->cppType, std::type_index(typeid(first::Door)));
  EXPECT_EQ(registry.FindRecord("Level")->cppType, std::type_index(typeid(Level)));
  // The refused name was not kept as an alias, so looking it up finds nothing.
  EXPECT_EQ(registry.FindRecord("Stage"), nullptr);
}

TEST(Registry, TheProgramsRegistrationsAreSound) { EXPECT_THAT(StartupProblems(), IsEmpty()); }

TEST(LayerTable, NamesNumbersAndTags) {
  LayerTable table;
  table.NameLayer(25, "Enemy");
  table.NameLayer(25, "Enemy");  // the same declaration twice is one
  table.NameTag("MainUI");
  struct Case {
    const char* name;
    int layer;
  } const cases[] = {{"Default", 0}, {"Ignore Raycast", 2}, {"Water", 4}, {"Enemy", 25}, {"31", 31},
                     {"0", 0},       {"32", -1},            {"-1", -1},    {"enemy", -1}, {"", -1}, {"2x", -1}};
  // A name is tried exactly, case included, and a whole number from 0 to 31 also works. So "31" is
  // layer 31 though it has no name, while "32", "-1" and "2x" give -1.
  for (const Case& c : cases) EXPECT_EQ(table.LayerOf(c.name), c.layer) << c.name;
  EXPECT_EQ(table.NameOf(25), "Enemy");
  // An unnamed layer goes by its number, which LayerOf can read back; outside 0 to 31 the name is
  // empty.
  EXPECT_EQ(table.NameOf(26), "26");
  EXPECT_EQ(table.NameOf(32), "");
  EXPECT_TRUE(table.IsTag("MainUI"));
  // Known without being named here, unlike MainUI, so the table starts with tags of its own.
  EXPECT_TRUE(table.IsTag("Player"));
  EXPECT_FALSE(table.IsTag("mainui"));
  EXPECT_THAT(table.Problems(), IsEmpty());
}

TEST(LayerTable, ConflictingNamesAreProblemsAndTheFirstNameStands) {
  LayerTable table;
  table.NameLayer(25, "Enemy");
  table.NameLayer(25, "Foe");
  table.NameLayer(26, "Enemy");
  table.NameLayer(32, "Sky");
  table.NameLayer(2, "Glass");  // the engine's own
  EXPECT_THAT(table.Problems(), ElementsAre(HasSubstr("layer 25 is named both \"Enemy\" and \"Foe\""),
                                            HasSubstr("\"Enemy\" is given to both layer 25 and layer 26"),
                                            HasSubstr("outside 0 to 31"),
                                            HasSubstr("layer 2 is named both \"Ignore Raycast\" and \"Glass\"")));
  EXPECT_EQ(table.LayerOf("Enemy"), 25);
  EXPECT_EQ(table.LayerOf("Foe"), -1);
  // The refused second use of "Enemy" leaves layer 26 unnamed.
  EXPECT_EQ(table.NameOf(26), "26");
}

TEST(LayerMask, SetsOfLayers) {
  constexpr LayerMask sight = LayerMask::AllBut({2, 27});
  static_assert(!sight.Contains(2) && !sight.Contains(27) && sight.Contains(0) && sight.Contains(31));
  // The complement of everything but 2 and 27 is just those two layers.
  EXPECT_EQ(LayerMask::Of({2}) | LayerMask::Of({27}), ~sight);
  EXPECT_EQ(sight & LayerMask::Of({2, 3}), LayerMask::Of({3}));
  // 40 and -1 are dropped rather than shifted into some other bit, so this mask is empty and meets
  // nothing.
  EXPECT_FALSE(LayerMask::Of({40, -1}).Intersects(LayerMask::All())) << "layers outside 0–31 are in no mask";
  EXPECT_TRUE(LayerMask::None().Empty());
  EXPECT_EQ(kDefaultRaycastLayers, LayerMask::AllBut({layers::kIgnoreRaycast}));
}

}  // namespace
}  // namespace sr::testing
