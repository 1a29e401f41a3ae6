// Writes the desktop entry an installed tree puts in share/applications:
// the same entry "Set as Default" writes for the user, running "korvo"
// from the PATH, with the MIME types of every extension the player opens.
//   korvo-desktopentry OUT.desktop
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "platform/ClassesRoot.h"
#include "playback/EngineRegistry.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvo-desktopentry OUT.desktop\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  QFile out(QString::fromLocal8Bit(argv[1]));
  const QByteArray entry =
      ClassesRoot::desktopEntry("korvo", ClassesRoot::mimeTypesOf(EngineRegistry::openableExtensions()));
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(entry) == entry.size() ? 0 : 1;
}
