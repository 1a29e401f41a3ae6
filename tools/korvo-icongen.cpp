// Paints Korvo's icon as a PNG of a given size (see ui/ProgramIcon), so the
// bitmaps the desktop shows and the windows' own icon are one picture.
//   korvo-icongen SIZE OUT.png
#include <QGuiApplication>
#include <cstdio>

#include "ui/ProgramIcon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvo-icongen SIZE OUT.png\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int size = QByteArray(argv[1]).toInt();
  if (size < 8 || size > 1024) return 2;
  return paintProgramIcon(size).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
