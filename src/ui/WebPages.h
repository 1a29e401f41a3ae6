#pragma once

#include <QString>
#include <QUrl>

class IniFile;

// The addresses of the player's web pages, on the site named by Korvo.ini
// ([Properties] WebSite).
namespace WebPages {

inline constexpr const char* kDefaultSite = "https://korvo.example.org/";

// The site from the settings, ending with "/"; the default when the key is
// missing or holds no http(s) address.
QString site(const IniFile& settings);
// The search page for words as the user typed them. They are
// percent-encoded into the query, so "&" or "#" in them stay words and do
// not change the address.
QUrl search(const QString& site, const QString& words);
QUrl searchProvider(const QString& site);
QUrl home(const QString& site);

}  // namespace WebPages
