#pragma once

#include <QString>
#include <QStringList>

#include "platform/ProgramDir.h"

// Where skins are: the user's own in the program folder's KorvoSkins and
// the shipped ones where the player is installed (beside the executable in
// a build tree). Both are read in place; a skin of the user's named like a
// shipped one is the one used.
namespace SkinFolders {

// The KorvoSkins folders (each ending with "/"), the user's first; one when
// both are the same folder.
QStringList roots(const QString& programDir, const QString& shippedFolder = ProgramDir::shippedFolder());
// The skins of every root, each name once, in listing order (case ignored).
QStringList names(const QString& programDir, const QString& shippedFolder = ProgramDir::shippedFolder());
// The folder of a skin (ending with "/"): the first root that has its
// skin.ini, else the user's, so a missing skin is looked for there.
QString dirOf(const QString& programDir, const QString& name,
              const QString& shippedFolder = ProgramDir::shippedFolder());

}  // namespace SkinFolders
