/*
 * Looks for skins in one or two root folders and merges them into one view. roots() fixes the
 * order of search, and both names() and dirOf() go through it, so the folder under programDir wins
 * over the shipped one.
 */
#include "skin/SkinFolders.h"

#include <QDir>
#include <QFileInfo>

namespace SkinFolders {

QStringList roots(const QString& programDir, const QString& shippedFolder) {
  // programDir must already end with a separator, since the folder name is appended directly.
  QStringList out{programDir + "KorvoSkins/"};
  const QString shipped = QDir::cleanPath(shippedFolder + "/KorvoSkins") + "/";
  const auto same = [](const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    // A canonical path is empty when the folder doesn't exist, so cleaned paths are compared then;
    // otherwise links to one folder count as equal.
    return ca.isEmpty() || cb.isEmpty() ? QDir::cleanPath(a) == QDir::cleanPath(b) : ca == cb;
  };
  if (!shippedFolder.isEmpty() && !same(out.front(), shipped)) out << shipped;
  return out;
}

QStringList names(const QString& programDir, const QString& shippedFolder) {
  QStringList out;
  for (const QString& root : roots(programDir, shippedFolder))
    for (const QString& n : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      if (!out.contains(n)) out << n;
  std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    // Names differing only in case are both kept, so the exact comparison gives them a fixed
    // order.
    return c != 0 ? c < 0 : a < b;
  });
  return out;
}

QString dirOf(const QString& programDir, const QString& name, const QString& shippedFolder) {
  const QStringList all = roots(programDir, shippedFolder);
  for (const QString& root : all)
    if (QFileInfo(root + name + "/skin.ini").isFile()) return root + name + "/";
  return all.front() + name + "/";
}

}  // namespace SkinFolders
