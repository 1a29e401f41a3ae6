#include <QDBusObjectPath>
#include <gtest/gtest.h>
#include <limits>

#include "app/Mpris.h"

namespace {

constexpr qlonglong kMax = std::numeric_limits<qlonglong>::max();
constexpr qlonglong kMin = std::numeric_limits<qlonglong>::min();

// Seek offsets, the extremes a desktop call can carry included: past the
// end is the next item, before the start the start, and nothing wraps.
TEST(Mpris, SeekOffsetsLandWhereTheInterfaceSays) {
  struct Case {
    qlonglong now, offset, length;
    bool next;
    qlonglong to;
  } cases[] = {
      {5'000'000, 2'000'000, 20'000'000, false, 7'000'000},
      {5'000'000, -9'000'000, 20'000'000, false, 0},
      {5'000'000, 15'000'000, 20'000'000, false, 20'000'000},
      {5'000'000, 15'000'001, 20'000'000, true, 0},
      {5'000'000, kMax, 20'000'000, true, 0},
      {5'000'000, kMin, 20'000'000, false, 0},
      {kMax, kMax, 0, false, kMax},  // no known length: as far as it goes
      {5'000'000, kMin, 0, false, 0},
  };
  for (const Case& c : cases) {
    const Mpris::SeekTarget t = Mpris::seekTarget(c.now, c.offset, c.length);
    EXPECT_EQ(t.next, c.next) << c.offset;
    if (!c.next) {
      EXPECT_EQ(t.us, c.to) << c.offset;
    }
  }
}

// SetPosition is for the item that plays: a stale track id, a negative
// position or one past the end is ignored.
TEST(Mpris, SetPositionIsObeyedOnlyForTheItemThatPlays) {
  const QVariantMap playing{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/korvo/Korvo/Track/tabc"))},
                            {"mpris:length", qlonglong(20'000'000)}};
  EXPECT_TRUE(Mpris::setPositionApplies("/org/korvo/Korvo/Track/tabc", 3'000'000, playing));
  EXPECT_TRUE(Mpris::setPositionApplies("/org/korvo/Korvo/Track/tabc", 20'000'000, playing));
  EXPECT_FALSE(Mpris::setPositionApplies("/org/korvo/Korvo/Track/tdef", 3'000'000, playing));
  EXPECT_FALSE(Mpris::setPositionApplies("/org/korvo/Korvo/Track/tabc", -1, playing));
  EXPECT_FALSE(Mpris::setPositionApplies("/org/korvo/Korvo/Track/tabc", 20'000'001, playing));
}

}  // namespace
