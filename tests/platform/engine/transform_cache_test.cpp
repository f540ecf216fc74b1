// World values are kept per transform and derived again only after a change; these tests hold
// the kept values to a fresh walk of the parent chain after each kind of change, and check that
// exactly the changed subtree reports a new pose version.

#include "support/test_engine.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace sr::testing {
namespace {

// Applied to a point from right to left: scale, then rotation, then translation. The tests compare
// results exactly, so even regrouping these products could fail through rounding.
glm::mat4 Local(const Transform& t) {
  return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(glm::mat4(1.0f), t.localScale());
}
// Recurses up to the root and multiplies downwards with the parent on the left, without using any
// kept world value.
glm::mat4 WalkedMatrix(const Transform& t) { return t.parent() ? WalkedMatrix(*t.parent()) * Local(t) : Local(t); }
// Normalizes at each level below the root; a root's local rotation is returned as it is.
glm::quat WalkedRotation(const Transform& t) {
  return t.parent() ? glm::normalize(WalkedRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}
// Multiplies scales axis by axis and leaves rotation out, so with uneven scales under a turned
// parent it differs from the scale one would extract from the world matrix.
glm::vec3 WalkedScale(const Transform& t) { return t.parent() ? WalkedScale(*t.parent()) * t.localScale() : t.localScale(); }

// R ─ A ─ B ─ C, R ─ S, and a second root Q.
class TransformCache : public ::testing::Test {
 protected:
  TransformCache() {
    // Parents are made before their children, because each later line looks its parent up in the
    // map.
    for (const char* name : {"R", "Q"}) nodes[name] = &test->CreateObject(name).transform();
    nodes["A"] = &test->CreateObject("A", nodes["R"]).transform();
    nodes["S"] = &test->CreateObject("S", nodes["R"]).transform();
    nodes["B"] = &test->CreateObject("B", nodes["A"]).transform();
    nodes["C"] = &test->CreateObject("C", nodes["B"]).transform();
    float k = 1;
    // The map iterates in name order A, B, C, Q, R, S, so k runs from 1 to 6. A gets position (1,
    // 2, -1) and y scale 1.1, S gets (6, 12, -6) and 1.6; as no two nodes share values, one taken
    // from the wrong node shows up.
    for (auto& [name, t] : nodes) {
      t->set_localPosition({k, 2 * k, -k});
      t->set_localEulerAngles({10 * k, 20 * k, 5 * k});
      t->set_localScale({1, 1 + 0.1f * k, 1});
      k += 1;
    }
  }
  TestEngine test;
  std::map<std::string, Transform*> nodes;
};

struct Change {
  const char* name;
  std::function<void(std::map<std::string, Transform*>&)> apply;
  // Names of the nodes whose pose version must differ after the change; the others must keep
  // theirs.
  std::set<std::string> moved;
};

TEST_F(TransformCache, KeptWorldValuesMatchAFreshWalkAfterEachChangeAndOnlyTheSubtreeMoves) {
  // The changes build on one another and nothing is reset in between. B moves from A to Q, then to
  // S, then becomes a root, which is why the later changes to A, Q and S move one node each.
  // Inserting or reordering entries changes the expected sets.
  const Change changes[] = {
      {"root moves", [](auto& n) { n["R"]->set_position({5, 0, 3}); }, {"R", "A", "S", "B", "C"}},
      {"middle turns", [](auto& n) { n["A"]->set_localEulerAngles({0, 45, 0}); }, {"A", "B", "C"}},
      {"middle scales", [](auto& n) { n["A"]->set_localScale({2, 1, 0.5f}); }, {"A", "B", "C"}},
      {"leaf placed in world space", [](auto& n) { n["C"]->set_position({1, 1, 1}); }, {"C"}},
      {"leaf turned in world space", [](auto& n) { n["C"]->set_rotation(glm::quat(0.9f, 0.1f, 0.3f, 0)); }, {"C"}},
      {"subtree reparented, world pose kept", [](auto& n) { n["B"]->SetParent(n["Q"], true); }, {"B", "C"}},
      {"subtree reparented, local values kept", [](auto& n) { n["B"]->SetParent(n["S"], false); }, {"B", "C"}},
      {"subtree made a root", [](auto& n) { n["B"]->SetParent(nullptr); }, {"B", "C"}},
      {"turned about a point", [](auto& n) { n["A"]->RotateAround({0, 0, 0}, {0, 1, 0}, 30); }, {"A"}},
      {"translated along itself", [](auto& n) { n["Q"]->Translate({0, 0, 2}); }, {"Q"}},
      {"looks at a point", [](auto& n) { n["S"]->LookAt({10, 0, 10}); }, {"S"}},
      {"set to what it was", [](auto& n) { n["S"]->set_localPosition(n["S"]->localPosition()); }, {"S"}},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::map<std::string, std::uint32_t> before;
    for (auto& [name, t] : nodes) {
      t->position();  // every kept value is current before the change
      before[name] = t->poseVersion();
    }
    change.apply(nodes);
    std::set<std::string> moved;
    for (auto& [name, t] : nodes) {
      // Nodes are visited in name order, so A is asked for its version before its parent R has
      // been read; the change must already have reached it.
      if (t->poseVersion() != before[name]) moved.insert(name);
      EXPECT_EQ(t->localToWorldMatrix(), WalkedMatrix(*t)) << name;
      EXPECT_EQ(t->rotation(), WalkedRotation(*t)) << name;
      EXPECT_EQ(t->lossyScale(), WalkedScale(*t)) << name;
      EXPECT_EQ(t->position(), t->parent() ? glm::vec3(WalkedMatrix(*t->parent()) * glm::vec4(t->localPosition(), 1))
                                           : t->localPosition())
          << name;
    }
    // Comparing whole sets catches a descendant that was missed as well as a node that was marked
    // without need. Writing an unchanged value still counts as a move.
    EXPECT_EQ(moved, change.moved);
  }
}

// A change under a stale parent still reaches every descendant when read bottom-up first.
TEST_F(TransformCache, AReadFromTheLeafAfterTwoChangesUpTheChainSeesBoth) {
  Transform& c = *nodes["C"];
  // Brings the leaf's kept values up to date, so the changes below have something to outdate.
  c.position();
  nodes["R"]->set_localPosition({100, 0, 0});
  nodes["B"]->set_localPosition({0, 50, 0});
  // The leaf is read first, so the refresh has to pass through B and the untouched A up to R.
  // Reading A afterwards checks that the node in between came out right too.
  EXPECT_EQ(c.localToWorldMatrix(), WalkedMatrix(c));
  EXPECT_EQ(nodes["A"]->localToWorldMatrix(), WalkedMatrix(*nodes["A"]));
}

}  // namespace
}  // namespace sr::testing
