// The physics hand-over pushes only colliders whose transforms moved. What moves a collider is
// any ancestor's change, and two colliders may share one transform: each must still follow.

#include "component_fixture.h"

#include "platform/physics/physics.h"

namespace sr::testing {
namespace {

class ColliderSync : public PhysicsSceneTest {
 protected:
  void SetUp() override {
    Load(R"(
  - name: Group
    children:
      - name: Shelf
        position: [0, 0, 10]
        children:
          - name: Crate
            components:
              - {type: BoxCollider, size: [1, 1, 1]}
              - {type: SphereCollider, radius: 0.5, center: [0, 3, 0]}
              - {type: TriggerRecorder}
  - name: Gate
    position: [20, 0, 10]
    components:
      - {type: BoxCollider, size: [2, 8, 2], isTrigger: true}
      - {type: Rigidbody, isKinematic: true}
      - {type: TriggerRecorder}
  - name: Still
    position: [-10, 0, 10]
    components: [{type: BoxCollider, size: [1, 1, 1]}]
)");
    test.Step(2);
  }
  // The distance to the first collider on a ray along +z from (x, y, 0), or -1.
  float Hit(float x, float y) {
    const auto hit = Physics::Raycast({x, y, 0}, {0, 0, 1});
    return hit ? hit->distance : -1.0f;
  }
};

TEST_F(ColliderSync, CollidersFollowAMoveOfAnyAncestorAndEachOfTwoOnOneObjectDoes) {
  EXPECT_NEAR(Hit(0, 0), 9.5f, 1e-3f);   // the box
  EXPECT_NEAR(Hit(0, 3), 9.5f, 1e-3f);   // the sphere above it
  EXPECT_NEAR(Hit(-10, 0), 9.5f, 1e-3f);
  Object("Group").transform().set_position({5, 0, 0});
  test.Step(2);
  EXPECT_EQ(Hit(0, 0), -1.0f);
  EXPECT_EQ(Hit(0, 3), -1.0f);
  EXPECT_NEAR(Hit(5, 0), 9.5f, 1e-3f);
  EXPECT_NEAR(Hit(5, 3), 9.5f, 1e-3f);
  // The middle of the chain turns the crate about the shelf: the sphere now stands 3 m to +x.
  Object("Shelf").transform().set_localEulerAngles({0, 0, -90});
  test.Step(2);
  EXPECT_NEAR(Hit(8, 0), 9.5f, 1e-3f);
  EXPECT_NEAR(Hit(-10, 0), 9.5f, 1e-3f);  // the still one never moved
}

TEST_F(ColliderSync, AColliderCarriedByItsParentIntoATriggerIsHeardOnBothSides) {
  Object("Shelf").transform().set_localPosition({20, 0, 10});
  test.Step(2);
  EXPECT_EQ(Get<TriggerRecorder>("Gate").heard, (std::vector<std::string>{"enter:Crate", "enter:Crate"}));
  EXPECT_EQ(Get<TriggerRecorder>("Crate").heard, (std::vector<std::string>{"enter:Gate", "enter:Gate"}));
  Object("Group").transform().set_position({0, 50, 0});
  test.Step(2);
  EXPECT_EQ(Get<TriggerRecorder>("Gate").heard.size(), 4u);
  EXPECT_EQ(Get<TriggerRecorder>("Gate").heard.back(), "exit:Crate");
}

}  // namespace
}  // namespace sr::testing
