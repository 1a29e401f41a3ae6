#pragma once

#include <QString>
#include <QStringList>

// The ID3v1 genre list: numbers 0 to 79 in their standard order and
// wording; every other number is "Unknown".
namespace Id3Genres {

constexpr int kCount = 80;
const QStringList& names();
QString name(int genre);
// The number of a name compared exactly (case-sensitive); 255 otherwise.
int number(const QString& name);

}  // namespace Id3Genres
