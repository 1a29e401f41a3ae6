/*
 * Reads the source tree as text and checks which folders include which. One helper builds a graph
 * from each folder to the folders it includes, and a depth-first search looks for a cycle in it.
 * The search is also tried on small made graphs. The last test changes the CI environment variable
 * of the whole process and puts it back.
 */
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Which src/ folders each folder includes from.
QMap<QString, QSet<QString>> folderGraph(const QString& src) {
  QMap<QString, QSet<QString>> graph;
  const QRegularExpression include(R"re(^\s*#\s*include\s+"([a-z]+)/)re", QRegularExpression::MultilineOption);
  QDirIterator it(src, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    // The first path part under src names the node: src/audio/Mixer.h gives "audio", and deeper
    // subfolders count as their top one.
    const QString folder = file.mid(src.size() + 1).section('/', 0, 0);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) continue;
    auto m = include.globalMatch(QString::fromUtf8(f.readAll()));
    while (m.hasNext()) {
      const QString to = m.next().captured(1);
      if (to != folder) graph[folder].insert(to);
    }
  }
  return graph;
}

// A cycle through the graph as "a -> b -> a", or empty.
QString findCycle(const QMap<QString, QSet<QString>>& g) {
  QMap<QString, int> state;  // 1: on the path, 2: done
  QStringList path;
  std::function<QString(const QString&)> visit = [&](const QString& n) -> QString {
    state[n] = 1;
    path << n;
    for (const QString& m : g.value(n)) {
      // m is still on the path, so the cycle runs from m onwards: with the path x, a, b and an
      // edge from b to a, the result is "a -> b -> a", without x.
      if (state.value(m) == 1) return (path.mid(path.indexOf(m)) << m).join(" -> ");
      if (state.value(m) == 0)
        if (QString c = visit(m); !c.isEmpty()) return c;
    }
    path.removeLast();
    state[n] = 2;
    return QString();
  };
  for (const QString& n : g.keys())
    if (state.value(n) == 0)
      if (QString c = visit(n); !c.isEmpty()) return c;
  return QString();
}

TEST(SourceLayers, FoldersIncludeEachOtherWithoutCycles) {
  const QMap<QString, QSet<QString>> g = folderGraph(QStringLiteral(KORVO_SOURCE_DIR) + "/src");
  // A folder has a key only if it includes another one. Without this check a wrong source path
  // would give an empty graph, and the checks below would pass.
  ASSERT_TRUE(g.contains("app"));
  EXPECT_EQ(findCycle(g).toStdString(), "");
  // The lowest layers reach nothing above them.
  for (const char* low : {"audio", "platform"})
    for (const QString& to : g.value(low))
      EXPECT_TRUE(to == "audio" || to == "platform") << low << " includes " << to.toStdString();
  for (const auto& [from, tos] : g.asKeyValueRange())
    EXPECT_FALSE(tos.contains("app")) << from.toStdString() << " includes app";
}

TEST(SourceLayers, TheCycleFinderFindsOne) {
  EXPECT_EQ(findCycle({{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}), "a -> b -> c -> a");
  EXPECT_EQ(findCycle({{"a", {"b", "c"}}, {"b", {"c"}}}), "");
}

}  // namespace

#include <gtest/gtest-spi.h>

#include "support/TestMedia.h"

namespace {

// The fixtures are in the repository: under CI a missing one fails the
// test instead of letting it pass without having run.
TEST(Fixtures, AMissingFixtureFailsUnderCI) {
  const QByteArray was = qgetenv("CI");
  qputenv("CI", "true");
  EXPECT_NONFATAL_FAILURE(testmedia::fixture("no-such-fixture.mp3"), "fixture missing");
  qunsetenv("CI");
  EXPECT_TRUE(testmedia::fixture("no-such-fixture.mp3").isEmpty());
  // Null means CI was not set at all; a CI set to an empty text is put back.
  if (!was.isNull()) qputenv("CI", was);
}

}  // namespace
