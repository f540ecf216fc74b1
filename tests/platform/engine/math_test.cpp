// Worked cases of the engine's conventions: left-handed, +y up, +z forward, +x right, degrees,
// Euler angles applied z, x, y, a positive pitch looking down.

#include "platform/engine/math.h"

#include "platform/engine/random.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace sr {
namespace {

using math::kBack;
using math::kDown;
using math::kForward;
using math::kIdentity;
using math::kLeft;
using math::kRight;
using math::kUp;

// Slack for each component, not for the distance. On a unit vector 1e-4 is about 0.006° of turn,
// which leaves room for float rounding but not for a wrong convention.
constexpr float kTolerance = 1e-4f;

std::string Text(const glm::vec3& v) {
  return fmt::format("({}, {}, {})", v.x, v.y, v.z);
}

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
  // A NaN in any component fails the comparison, so a broken result cannot pass as near.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << Text(actual) << " is not " << Text(expected);
}

// Two quaternions are the same rotation when they send the axes to the same places (q and -q
// both count).
::testing::AssertionResult SameRotation(const glm::quat& actual, const glm::quat& expected, float tolerance = kTolerance) {
  // A rotation is linear, so where it sends three perpendicular axes settles it for every vector.
  // The sign of a quaternion enters the product twice and cancels. Length is not what this
  // compares, so tests that care about unit length check it separately.
  for (const glm::vec3& axis : {kRight, kUp, kForward}) {
    if (!Near(actual * axis, expected * axis, tolerance)) {
      return ::testing::AssertionFailure() << "sends " << Text(axis) << " to " << Text(actual * axis) << ", not "
                                           << Text(expected * axis);
    }
  }
  return ::testing::AssertionSuccess();
}

// Euler angles made positive compare as plain numbers, except that 360 - ε and 0 are neighbours.
::testing::AssertionResult SameAngles(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
  for (int i = 0; i < 3; ++i) {
    // Only the actual angles must lie in the range. Expected ones may be negative, as in the
    // -89.99 pitch rows below, because the difference is taken the short way round. The negated
    // form also refuses NaN.
    if (!(actual[i] >= 0.0f && actual[i] < 360.0f)) {
      return ::testing::AssertionFailure() << Text(actual) << " has an angle outside [0, 360)";
    }
    // A plain subtraction would put 359.9995 and 0 almost a full turn apart; DeltaAngle gives
    // 0.0005, inside the default tolerance.
    if (std::fabs(math::DeltaAngle(actual[i], expected[i])) > tolerance) {
      return ::testing::AssertionFailure() << Text(actual) << " is not " << Text(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

// Names each case of a table after its `name` field.
struct CaseName {
  // A template, so one functor serves each table in the file whatever its case struct. GoogleTest
  // takes the result as part of the test's name: it must be unique within the table and hold only
  // letters, digits and underscores.
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

// ---- The conventions themselves ------------------------------------------------------------------

TEST(MathConventions, PositiveTurnsFollowTheLeftHand) {
  EXPECT_TRUE(Near(math::AngleAxis(90, kUp) * kForward, kRight));      // yaw right
  EXPECT_TRUE(Near(math::AngleAxis(90, kRight) * kForward, kDown));    // pitch looks down
  EXPECT_TRUE(Near(math::AngleAxis(90, kForward) * kRight, kUp));      // roll
  EXPECT_TRUE(Near(math::AngleAxis(-90, kUp) * kForward, kLeft));
  EXPECT_TRUE(Near(math::AngleAxis(90, glm::vec3(0, 5, 0)) * kForward, kRight));  // axis normalised
  // A zero axis has no direction to turn about; the answer is no rotation rather than the NaN a
  // plain normalise would give.
  EXPECT_TRUE(SameRotation(math::AngleAxis(90, glm::vec3(0)), kIdentity));
}

TEST(MathConventions, EulerAnglesApplyRollThenPitchThenYaw) {
  const glm::vec3 euler(30, 40, 50);
  // The rightmost factor acts first, so this rolls by 50, then pitches by 30, then yaws by 40.
  const glm::quat expected = math::AngleAxis(40, kUp) * math::AngleAxis(30, kRight) * math::AngleAxis(50, kForward);
  EXPECT_TRUE(SameRotation(math::QuatFromEuler(euler), expected));
  EXPECT_TRUE(SameRotation(math::QuatFromEuler(30, 40, 50), expected));
  // Any other order is another rotation.
  const glm::quat xyz = math::AngleAxis(30, kRight) * math::AngleAxis(40, kUp) * math::AngleAxis(50, kForward);
  // The tolerance is a hundred times wider here, so the two orders must differ by far more than
  // rounding for the check to hold.
  EXPECT_FALSE(SameRotation(math::QuatFromEuler(euler), xyz, 1e-2f));

  // Read as turns of the body: yaw 90 to the right, then pitch 30 down about the new right.
  EXPECT_TRUE(Near(math::Forward(math::QuatFromEuler(30, 90, 0)), glm::vec3(std::sqrt(3.0f) / 2, -0.5f, 0)));
  // The pitch turns about the body's own right axis and so leaves it where it was. Only the yaw
  // moves it, from +x to -z.
  EXPECT_TRUE(Near(math::Right(math::QuatFromEuler(30, 90, 0)), kBack));
  // A positive pitch looks down; roll leaves the forward direction alone.
  EXPECT_LT(math::Forward(math::QuatFromEuler(10, 0, 0)).y, 0.0f);
  EXPECT_TRUE(Near(math::Forward(math::QuatFromEuler(0, 0, 75)), kForward));
  // Roll carries +x up to +y, so the same quarter turn carries +y over to -x.
  EXPECT_TRUE(Near(math::Up(math::QuatFromEuler(0, 0, 90)), kLeft));
}

// ---- Look rotation --------------------------------------------------------------------------------

struct LookCase {
  const char* name;
  glm::vec3 forward;
  glm::vec3 up;
  glm::vec3 euler;       // expected EulerAngles of the result
  glm::vec3 resultUp;    // where the result sends +y
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures.
// Without it the struct would be shown as raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class LookRotationTable : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotationTable, FacesForwardWithUpOnUpsSide) {
  const LookCase& c = GetParam();
  const glm::quat q = math::LookRotation(c.forward, c.up);
  // Checked on its own, because the comparisons below look at directions and angles rather than at
  // the quaternion's length.
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
  // A zero forward cannot be normalised, so that row skips only this check; its up, angles and
  // rotation are still compared.
  if (glm::length(c.forward) > 0) {
    EXPECT_TRUE(Near(math::Forward(q), glm::normalize(c.forward)));
  }
  EXPECT_TRUE(Near(math::Up(q), c.resultUp));
  EXPECT_TRUE(SameAngles(math::EulerAngles(q), c.euler));
  // The way back: the table's angles must rebuild the rotation, which ties LookRotation,
  // EulerAngles and QuatFromEuler to one convention.
  EXPECT_TRUE(SameRotation(math::QuatFromEuler(c.euler), q));
}

// About 0.7071, the component of a unit vector halfway between two axes.
const float kHalf = std::sqrt(0.5f);

// In DownAndAhead a pitch of 45 tips +y towards +z, giving (0, 0.7071, 0.7071). UpAndBehind
// pitches by -45, which sends +y to (0, 0.7071, -0.7071), and the yaw of 180 then flips z.
// RolledRight needs 270 because a positive quarter roll takes +y to the left. UpHintTilted shows
// that only the part of the hint at right angles to forward counts.
INSTANTIATE_TEST_SUITE_P(
    Math, LookRotationTable,
    ::testing::Values(
        LookCase{"InFront", kForward, kUp, {0, 0, 0}, kUp},
        LookCase{"LongForwardInFront", glm::vec3(0, 0, 5), kUp, {0, 0, 0}, kUp},
        LookCase{"Right", kRight, kUp, {0, 90, 0}, kUp},
        LookCase{"Left", kLeft, kUp, {0, 270, 0}, kUp},
        LookCase{"ExactlyBehind", kBack, kUp, {0, 180, 0}, kUp},
        LookCase{"HalfRight", glm::vec3(1, 0, 1), kUp, {0, 45, 0}, kUp},
        LookCase{"DownAndAhead", glm::vec3(0, -1, 1), kUp, {45, 0, 0}, glm::vec3(0, kHalf, kHalf)},
        LookCase{"UpAndAhead", glm::vec3(0, 1, 1), kUp, {315, 0, 0}, glm::vec3(0, kHalf, -kHalf)},
        LookCase{"UpAndBehind", glm::vec3(0, 1, -1), kUp, {315, 180, 0}, glm::vec3(0, kHalf, kHalf)},
        LookCase{"UpHintTilted", kForward, glm::vec3(0, 1, 1), {0, 0, 0}, kUp},
        LookCase{"RolledRight", kForward, kRight, {0, 0, 270}, kRight},
        LookCase{"UpsideDown", kForward, kDown, {0, 0, 180}, kDown},
        // Forward parallel to up: the shortest turn from +z, which up cannot change.
        LookCase{"StraightUp", kUp, kUp, {270, 0, 0}, kBack},
        LookCase{"StraightDown", kDown, kUp, {90, 0, 0}, kForward},
        LookCase{"StraightDownUpHintDown", kDown, kDown, {90, 0, 0}, kForward},
        LookCase{"BehindWithUpAlongIt", kBack, kForward, {0, 180, 0}, kUp},
        LookCase{"ZeroForwardIsIdentity", glm::vec3(0), kUp, {0, 0, 0}, kUp}),
    CaseName{});

TEST(MathLookRotation, SendsForwardAlongTheGamesDirections) {
  // The melee attack's aim: look along f with the enemy's right as the up hint, then 90° about x.
  const glm::vec3 f(1, 0, 1);
  // The right-hand factor acts first: the pitch of 90 sends +y to +z, and the look rotation then
  // sends +z along f. The hint need not be perpendicular to f; here they are 45° apart.
  const glm::quat head = math::LookRotation(f, kRight) * math::AngleAxis(90, kRight);
  EXPECT_TRUE(Near(math::Forward(math::LookRotation(f, kRight)), glm::normalize(f)));
  EXPECT_TRUE(Near(head * kUp, glm::normalize(f)));  // after the pitch, +y takes the look direction
}

// ---- Euler angles made positive ----------------------------------------------------------------------

struct EulerCase {
  const char* name;
  glm::vec3 in;
  glm::vec3 out;
};

void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.name; }

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

// The angles that come back may differ from those put in, since several triples describe one
// rotation. The test therefore checks the expected triple and also that it rebuilds the same
// rotation.
TEST_P(EulerRoundTrip, ComesBackPositiveAsTheSameRotation) {
  const EulerCase& c = GetParam();
  const glm::quat q = math::QuatFromEuler(c.in);
  const glm::vec3 out = math::EulerAngles(q);
  EXPECT_TRUE(SameAngles(out, c.out));
  EXPECT_TRUE(SameRotation(math::QuatFromEuler(out), q));
}

// A pitch of 100 goes past straight down and faces backwards, which is a pitch of 80 with yaw and
// roll both turned by 180. At a pitch of exactly 90 yaw and roll turn about one line, so only
// their difference survives: 30 - 20 = 10, reported as yaw with zero roll. At -90 it is their sum,
// 30 + 20 = 50.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerRoundTrip,
    ::testing::Values(EulerCase{"Zero", {0, 0, 0}, {0, 0, 0}},
                      EulerCase{"Plain", {10, 20, 30}, {10, 20, 30}},
                      EulerCase{"NegativesWrap", {-10, -20, -30}, {350, 340, 330}},
                      EulerCase{"FullTurnsDrop", {370, 380, 390}, {10, 20, 30}},
                      EulerCase{"ThreeSixtyIsZero", {0, 360, 0}, {0, 0, 0}},
                      EulerCase{"MinusThreeSixtyIsZero", {-360, -360, -360}, {0, 0, 0}},
                      EulerCase{"Behind", {0, 180, 0}, {0, 180, 0}},
                      EulerCase{"BehindNegative", {0, -180, 0}, {0, 180, 0}},
                      EulerCase{"LookUp", {-30, 0, 0}, {330, 0, 0}},
                      EulerCase{"LookDownBehind", {45, 180, 0}, {45, 180, 0}},
                      EulerCase{"NearlyFull", {359.5f, 0.5f, 0}, {359.5f, 0.5f, 0}},
                      EulerCase{"PitchPastVertical", {100, 0, 0}, {80, 180, 180}},
                      EulerCase{"PitchPastVerticalUp", {-100, 10, 0}, {280, 190, 180}},
                      EulerCase{"Mixed", {30, 200, 10}, {30, 200, 10}},
                      EulerCase{"StraightDown", {90, 30, 0}, {90, 30, 0}},
                      EulerCase{"StraightDownRollFolds", {90, 30, 20}, {90, 10, 0}},
                      EulerCase{"StraightUpRollFolds", {-90, 30, 20}, {270, 50, 0}},
                      EulerCase{"NearlyStraightDown", {89.9f, 10, 20}, {89.9f, 10, 20}}),
    CaseName{});

TEST(MathEuler, RandomRotationsRoundTripInsideZeroTo360) {
  // A fixed seed makes the 2000 cases the same on each run, so a failure can be repeated.
  Random random(7);
  for (int i = 0; i < 2000; ++i) {
    // Two full turns either way, so that whole turns have to drop out on each axis.
    const glm::vec3 in(random.Range(-720.0f, 720.0f), random.Range(-720.0f, 720.0f), random.Range(-720.0f, 720.0f));
    const glm::quat q = math::QuatFromEuler(in);
    const glm::vec3 out = math::EulerAngles(q);
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(out[k], 0.0f) << Text(in);
      ASSERT_LT(out[k], 360.0f) << Text(in);
    }
    // Pitch comes back within 90° of level, which in positive angles is 0 to 90 or 270 to 360.
    // Steeper inputs have to move into yaw and roll, as 100 does in the table above.
    ASSERT_TRUE(out.x <= 90.0f || out.x >= 270.0f) << Text(out);
    ASSERT_LT(math::Angle(math::QuatFromEuler(out), q), 0.01f) << Text(in) << " -> " << Text(out);
  }
}

// The look code reads (pitch, yaw) back and drops the roll: near straight up or down a rotation
// without roll must not come back with its yaw moved into the roll.
TEST(MathEuler, RotationsWithoutRollKeepTheirYawNearStraightDown) {
  // The pitches close in on vertical, where yaw and roll become one turn and rounding could shift
  // the yaw into the roll. The negative ones check the same thing looking up.
  for (const float pitch : {80.0f, 89.0f, 89.9f, 89.97f, 89.99f, 89.9999f, 90.0f, -89.99f, -90.0f}) {
    // A step of 7.3 gives 50 yaws for each pitch, and after the first few they rarely fall near
    // round angles.
    for (float yaw = -180; yaw < 180; yaw += 7.3f) {
      const glm::vec3 out = math::EulerAngles(math::QuatFromEuler(pitch, yaw, 0));
      // The expected roll is 0 for each pair, so any yaw that leaks into it shows up twice. The
      // tolerance is wider than the default because angles are less exact close to vertical.
      ASSERT_TRUE(SameAngles(out, glm::vec3(pitch, yaw, 0), 0.02f)) << pitch << " " << yaw;
    }
  }
}

TEST(MathEuler, TinyNegativeAnglesBecomeZeroNot360) {
  // Floats near 360 are about 3e-5 apart, so adding 360 to -1e-6 rounds to exactly 360, which lies
  // outside [0, 360). Such an angle has to end as 0.
  const glm::vec3 out = math::EulerAngles(math::QuatFromEuler(-1e-6f, -1e-6f, -1e-6f));
  EXPECT_TRUE(SameAngles(out, glm::vec3(0)));
  // The first argument is w. Near compares the plain numbers here, so an answer of 360 on any axis
  // would fail.
  EXPECT_TRUE(Near(math::EulerAngles(glm::quat(-1, 0, 0, 0)), glm::vec3(0)));  // -identity
}

// ---- The angle between rotations -------------------------------------------------------------------

struct QuatAngleCase {
  const char* name;
  glm::quat a;
  glm::quat b;
  float degrees;
};

void PrintTo(const QuatAngleCase& c, std::ostream* os) { *os << c.name; }

class AngleBetweenRotations : public ::testing::TestWithParam<QuatAngleCase> {};

TEST_P(AngleBetweenRotations, IsTwiceTheArcCosineOfTheDot) {
  const QuatAngleCase& c = GetParam();
  // Near 0° the arc cosine magnifies the float rounding of the quaternions (~0.002° at 0.2°).
  EXPECT_NEAR(math::Angle(c.a, c.b), c.degrees, 5e-3f);
  // The angle has no direction, so swapping the arguments must not change it.
  EXPECT_NEAR(math::Angle(c.b, c.a), c.degrees, 5e-3f);
}

// ShortWayRound: a yaw of 270 gives a dot of cos 135° = -0.7071; its absolute value leads to 2 ·
// 45 = 90. The threshold of 0.999999 corresponds to 2 · acos(0.999999), about 0.16°, so 0.2° is
// measured while 0.05° counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Math, AngleBetweenRotations,
    ::testing::Values(
        QuatAngleCase{"Same", kIdentity, kIdentity, 0},
        QuatAngleCase{"QuarterYaw", kIdentity, math::AngleAxis(90, kUp), 90},
        QuatAngleCase{"EitherSide", math::AngleAxis(10, kUp), math::AngleAxis(-10, kUp), 20},
        QuatAngleCase{"NegatedIsSame", math::AngleAxis(33, kRight), -math::AngleAxis(33, kRight), 0},
        QuatAngleCase{"HalfTurn", kIdentity, math::AngleAxis(180, kRight), 180},
        QuatAngleCase{"ShortWayRound", kIdentity, math::AngleAxis(270, kUp), 90},
        QuatAngleCase{"AnyAxis", math::QuatFromEuler(0, 0, 0), math::QuatFromEuler(0, 0, 45), 45},
        QuatAngleCase{"DoorOpened", math::QuatFromEuler(0, 30, 0), math::QuatFromEuler(0, 120, 0), 90},
        // Below 0.999999 for |dot| the angle counts; above it the rotations are equal.
        QuatAngleCase{"JustMeasured", kIdentity, math::AngleAxis(0.2f, kUp), 0.2f},
        QuatAngleCase{"BelowThresholdIsZero", kIdentity, math::AngleAxis(0.05f, kUp), 0}),
    CaseName{});

// ---- Angles between vectors ------------------------------------------------------------------------

struct SignedCase {
  const char* name;
  glm::vec3 from;
  glm::vec3 to;
  glm::vec3 axis;
  float degrees;
};

void PrintTo(const SignedCase& c, std::ostream* os) { *os << c.name; }

class SignedAngleTable : public ::testing::TestWithParam<SignedCase> {};

TEST_P(SignedAngleTable, TakesTheSignOfTheCrossAlongTheAxis) {
  const SignedCase& c = GetParam();
  EXPECT_NEAR(math::SignedAngle(c.from, c.to, c.axis), c.degrees, 1e-3f);
  // The overload for vectors gives the same size without a sign, whatever the axis.
  EXPECT_NEAR(math::Angle(c.from, c.to), std::fabs(c.degrees), 1e-3f);
}

// The cross of forward and right is +y: along up it is positive, giving 90, and along down it is
// negative, giving -90. For OutOfPlaneTarget the cross is (-1, 0, 0), against the right axis,
// hence -45. The TooShort vectors stand at right angles, yet at 1e-8 long they count as having no
// direction and give 0.
INSTANTIATE_TEST_SUITE_P(
    Math, SignedAngleTable,
    ::testing::Values(SignedCase{"InFront", kForward, kForward, kUp, 0},
                      SignedCase{"InFrontFarther", kForward, glm::vec3(0, 0, 9), kUp, 0},
                      SignedCase{"RightIsPositive", kForward, kRight, kUp, 90},
                      SignedCase{"LeftIsNegative", kForward, kLeft, kUp, -90},
                      SignedCase{"HalfRight", kForward, glm::vec3(1, 0, 1), kUp, 45},
                      SignedCase{"HalfLeft", kForward, glm::vec3(-1, 0, 1), kUp, -45},
                      SignedCase{"BehindRight", kForward, glm::vec3(1, 0, -1), kUp, 135},
                      // Exactly behind: the cross product is zero, which counts as positive.
                      SignedCase{"ExactlyBehind", kForward, kBack, kUp, 180},
                      SignedCase{"DownAboutRight", kForward, kDown, kRight, 90},
                      SignedCase{"AxisFlipsSign", kForward, kRight, kDown, -90},
                      SignedCase{"OutOfPlaneTarget", kForward, glm::vec3(0, 1, 1), kRight, -45},
                      SignedCase{"ZeroVector", kForward, glm::vec3(0), kUp, 0},
                      SignedCase{"TooShort", glm::vec3(0, 0, 1e-8f), glm::vec3(1e-8f, 0, 0), kUp, 0}),
    CaseName{});

TEST(MathAngles, TurningBySignedAngleAboutTheAxisReachesTheTarget) {
  Random random(3);
  for (int i = 0; i < 500; ++i) {
    const glm::vec2 a = random.InsideUnitCircle();
    const glm::vec2 b = random.InsideUnitCircle();
    // Laying the disc's points in the xz plane keeps both vectors perpendicular to up. Otherwise a
    // turn about up could not carry one onto the other.
    const glm::vec3 from(a.x, 0, a.y);
    const glm::vec3 to(b.x, 0, b.y);
    // Very short vectors are skipped because their direction is poorly defined, and a zero one
    // could not be normalised below.
    if (glm::length(from) < 1e-2f || glm::length(to) < 1e-2f) continue;
    const float angle = math::SignedAngle(from, to, kUp);
    ASSERT_TRUE(Near(math::AngleAxis(angle, kUp) * glm::normalize(from), glm::normalize(to), 1e-3f));
  }
}

TEST(MathVectors, NormalizeTreatsVeryShortVectorsAsZero) {
  EXPECT_TRUE(Near(math::Normalize(glm::vec3(3, 4, 0)), glm::vec3(0.6f, 0.8f, 0)));
  // 2e-5 still normalises while 1e-5 on the next line gives zero, so the cutoff lies between them.
  EXPECT_TRUE(Near(math::Normalize(glm::vec3(0, 0, 2e-5f)), kForward));
  EXPECT_TRUE(Near(math::Normalize(glm::vec3(0, 0, 1e-5f)), glm::vec3(0)));
  EXPECT_TRUE(Near(math::Normalize(glm::vec3(0)), glm::vec3(0)));
}

TEST(MathVectors, InterpolationAndSteps) {
  EXPECT_TRUE(Near(math::Lerp(glm::vec3(0), glm::vec3(10, 0, 0), 0.25f), glm::vec3(2.5f, 0, 0)));
  // The factor 3 clamps to 1 and stops at the end point. The unclamped form on the next line goes
  // on outside the segment: 0 + 10 · -1 = -10.
  EXPECT_TRUE(Near(math::Lerp(glm::vec3(0), glm::vec3(10, 0, 0), 3.0f), glm::vec3(10, 0, 0)));
  EXPECT_TRUE(Near(math::LerpUnclamped(glm::vec3(0), glm::vec3(10, 0, 0), -1.0f), glm::vec3(-10, 0, 0)));

  EXPECT_TRUE(Near(math::Slerp(kForward, kRight, 0.5f), glm::vec3(kHalf, 0, kHalf)));
  // Lengths 1 and 3 meet at 2 halfway, while the direction turns on its own.
  EXPECT_NEAR(glm::length(math::Slerp(kForward, 3.0f * kRight, 0.5f)), 2.0f, 1e-5f);  // length lerps
  // Opposite vectors leave the plane of the turn open. The checks ask only for a unit vector at
  // right angles to forward, not for a particular side.
  const glm::vec3 halfway = math::Slerp(kForward, kBack, 0.5f);                         // opposite: a side
  EXPECT_NEAR(glm::length(halfway), 1.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(halfway, kForward), 0.0f, 1e-5f);
  EXPECT_TRUE(Near(math::Slerp(kForward, kRight, 2.0f), kRight));

  EXPECT_TRUE(Near(math::MoveTowards(glm::vec3(0), glm::vec3(10, 0, 0), 3), glm::vec3(3, 0, 0)));
  // The gap of 1 is smaller than the step of 3, so the result is the target itself and not a point
  // past it.
  EXPECT_TRUE(Near(math::MoveTowards(glm::vec3(0), glm::vec3(1, 0, 0), 3), glm::vec3(1, 0, 0)));
}

TEST(MathVectors, SmoothDampArrivesWithoutOvershootAndRespectsMaxSpeed) {
  // SmoothDamp reads and updates the velocity on each call. It has to live outside the loop, since
  // resetting it per frame would lose the built-up speed.
  glm::vec3 position(0), velocity(0);
  const glm::vec3 goal(10, 0, 0);
  // 180 frames of 1/60 are 3 seconds, ten times the smoothing time of 0.3. At the top speed of 20
  // the distance of 10 alone takes at least half a second.
  for (int frame = 0; frame < 180; ++frame) {
    const glm::vec3 before = position;
    position = math::SmoothDamp(position, goal, velocity, 0.3f, 20.0f, 1.0f / 60);
    ASSERT_LE(position.x, 10.0f);
    // The speed limit allows 20 / 60, about 0.333 units, per frame; the 1e-4 is for rounding.
    ASSERT_LE(glm::length(position - before), 20.0f / 60 + 1e-4f);
  }
  EXPECT_TRUE(Near(position, goal, 1e-2f));
}

// ---- Interpolating rotations -------------------------------------------------------------------------

TEST(MathRotations, SlerpAndLerpTakeTheShortArcAndClamp) {
  const glm::quat quarter = math::AngleAxis(90, kUp);
  EXPECT_TRUE(SameRotation(math::Slerp(kIdentity, quarter, 0.5f), math::AngleAxis(45, kUp)));
  // The negated quaternion is the same rotation but has a negative dot with the identity. Unless
  // its sign is turned round first, the blend would take the long arc.
  EXPECT_TRUE(SameRotation(math::Slerp(kIdentity, -quarter, 0.5f), math::AngleAxis(45, kUp)));
  EXPECT_TRUE(SameRotation(math::Slerp(kIdentity, quarter, 1.5f), quarter));
  EXPECT_TRUE(SameRotation(math::Slerp(kIdentity, quarter, -1.0f), kIdentity));
  // From -170 to 170 the short arc is 20° through straight behind, so the middle is 180 and not 0.
  EXPECT_TRUE(SameRotation(math::Slerp(math::AngleAxis(-170, kUp), math::AngleAxis(170, kUp), 0.5f),
                           math::AngleAxis(180, kUp)));
  EXPECT_TRUE(SameRotation(math::Slerp(kIdentity, quarter, 0.25f), math::AngleAxis(22.5f, kUp)));
  EXPECT_TRUE(SameRotation(math::SlerpUnclamped(kIdentity, quarter, 2.0f), math::AngleAxis(180, kUp)));

  // A normalised straight blend meets the arc exactly at its midpoint, so 0.5 can be compared with
  // 45°. At other factors the two differ slightly.
  EXPECT_TRUE(SameRotation(math::Lerp(kIdentity, quarter, 0.5f), math::AngleAxis(45, kUp)));
  EXPECT_TRUE(SameRotation(math::Lerp(kIdentity, -quarter, 0.5f), math::AngleAxis(45, kUp)));
  EXPECT_TRUE(SameRotation(math::Lerp(kIdentity, quarter, 7.0f), quarter));
  // Without normalising, a straight blend of these two at 0.3 would have a length of about 0.94.
  EXPECT_NEAR(glm::length(math::Lerp(kIdentity, quarter, 0.3f)), 1.0f, 1e-6f);
  EXPECT_NEAR(glm::length(math::Slerp(kIdentity, quarter, 0.3f)), 1.0f, 1e-6f);
}

TEST(MathRotations, RotateTowardsStepsByAtMostTheGivenAngle) {
  const glm::quat target = math::AngleAxis(90, kUp);
  EXPECT_TRUE(SameRotation(math::RotateTowards(kIdentity, target, 30), math::AngleAxis(30, kUp)));
  // A step of 100 is larger than the 90 that remain, so the turn ends on the target.
  EXPECT_TRUE(SameRotation(math::RotateTowards(kIdentity, target, 100), target));
  // With no angle left, the fraction step / angle has no value; the target must come back
  // unharmed.
  EXPECT_TRUE(SameRotation(math::RotateTowards(target, target, 5), target));
}

TEST(MathRotations, FromToRotationTurnsTheShortestWay) {
  EXPECT_TRUE(SameRotation(math::FromToRotation(kForward, kRight), math::AngleAxis(90, kUp)));
  EXPECT_TRUE(SameRotation(math::FromToRotation(kForward, kDown), math::AngleAxis(90, kRight)));
  // Opposite directions leave the axis open. This pins the turn from forward to back as one about
  // up, while the next line asks only where +y lands.
  EXPECT_TRUE(SameRotation(math::FromToRotation(kForward, kBack), math::AngleAxis(180, kUp)));
  EXPECT_TRUE(Near(math::FromToRotation(kUp, kDown) * kUp, kDown));
  // Only directions matter: a vector four times as long needs no turn.
  EXPECT_TRUE(SameRotation(math::FromToRotation(kForward, glm::vec3(0, 0, 4)), kIdentity));
}

// ---- Scalars -------------------------------------------------------------------------------------------

TEST(MathScalars, WorkedValues) {
  EXPECT_EQ(math::Clamp01(-1), 0);
  EXPECT_EQ(math::Clamp01(0.5f), 0.5f);
  EXPECT_EQ(math::Clamp01(2), 1);
  EXPECT_EQ(math::Lerp(2, 4, 0.5f), 3);
  EXPECT_EQ(math::Lerp(2, 4, 9), 4);
  EXPECT_EQ(math::Lerp(2, 4, -9), 2);
  EXPECT_EQ(math::LerpUnclamped(2, 4, 2), 6);
  EXPECT_EQ(math::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(math::InverseLerp(2, 4, 10), 1);
  // The bounds may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_EQ(math::InverseLerp(4, 2, 3.5f), 0.25f);
  // Equal bounds would divide zero by zero; the answer is 0.
  EXPECT_EQ(math::InverseLerp(2, 2, 2), 0);
  EXPECT_FLOAT_EQ(math::Repeat(370, 360), 10);
  // Unlike std::fmod, which would return -10, a negative value wraps up into the range.
  EXPECT_FLOAT_EQ(math::Repeat(-10, 360), 350);
  EXPECT_FLOAT_EQ(math::Repeat(360, 360), 0);
  EXPECT_FLOAT_EQ(math::Repeat(2.5f, 1), 0.5f);
  EXPECT_FLOAT_EQ(math::PingPong(0.5f, 1), 0.5f);
  // The value runs up to the length and back down: 1.5 is half a unit into the way back. At 2.25 a
  // new climb has begun, giving 0.25.
  EXPECT_FLOAT_EQ(math::PingPong(1.5f, 1), 0.5f);
  EXPECT_FLOAT_EQ(math::PingPong(2.25f, 1), 0.25f);
  EXPECT_EQ(math::MoveTowards(0, 10, 3), 3);
  // The step is a size; its direction comes from the target.
  EXPECT_EQ(math::MoveTowards(0, -10, 3), -3);
  EXPECT_EQ(math::MoveTowards(9, 10, 3), 10);
}

TEST(MathScalars, AnglesTakeTheShortWayRound) {
  EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
  // A half turn comes out as +180 whichever way it is asked for, so results lie above -180 and up
  // to 180.
  EXPECT_FLOAT_EQ(math::DeltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(math::DeltaAngle(0, -180), 180);
  EXPECT_FLOAT_EQ(math::DeltaAngle(0, 540), 180);
  EXPECT_FLOAT_EQ(math::DeltaAngle(90, -90), 180);
  EXPECT_FLOAT_EQ(math::DeltaAngle(0, 190), -170);
  // The short way from 350 to 10 is +20, and a step of 5 goes to 355. A step that covers the gap
  // returns the target as given, 10 and not 370.
  EXPECT_FLOAT_EQ(math::MoveTowardsAngle(350, 10, 5), 355);
  EXPECT_FLOAT_EQ(math::MoveTowardsAngle(350, 10, 50), 10);
  // 350 + 20 · 0.5 = 360: the result is not wrapped, so callers that need [0, 360) must wrap it
  // themselves.
  EXPECT_FLOAT_EQ(math::LerpAngle(350, 10, 0.5f), 360);
}

TEST(MathScalars, SmoothDampApproachesFromEitherSide) {
  for (const float goal : {5.0f, -5.0f}) {
    float value = 0, velocity = 0;
    for (int frame = 0; frame < 180; ++frame) {
      // A top speed of 1e9 takes the limit out of play, leaving only the smoothing under test.
      value = math::SmoothDamp(value, goal, velocity, 0.2f, 1e9f, 1.0f / 60);
      // Starting from 0, a size above 5 would mean an overshoot on either side.
      ASSERT_LE(std::fabs(value), 5.0f);
    }
    EXPECT_NEAR(value, goal, 1e-3f);
  }
  float velocity = 0;
  // A paused frame has a time step of 0, and a velocity worked out by dividing by it would be NaN.
  // Position and velocity must both stay as they were.
  EXPECT_FLOAT_EQ(math::SmoothDamp(3, 8, velocity, 0.2f, 10, 0), 3);  // no time, no movement
  EXPECT_FLOAT_EQ(velocity, 0);
}

}  // namespace
}  // namespace sr
