/*
 * Builds the addresses of the web pages by appending to the site's text, which is expected to end
 * in a slash as site() returns it.
 */
#include "ui/WebPages.h"

#include "platform/IniFile.h"

namespace WebPages {

QString site(const IniFile& settings) {
  QString s = settings.readString("Properties", "WebSite", kDefaultSite).trimmed();
  const QUrl url(s, QUrl::StrictMode);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https") || url.host().isEmpty()) s = kDefaultSite;
  if (!s.endsWith('/')) s += '/';
  return s;
}

QUrl search(const QString& site, const QString& words) {
  // "rock & roll" becomes "rock%20%26%20roll", plain ASCII, so fromLatin1() loses nothing.
  return QUrl(site + "mp3search.cfm?DadaQuery=" + QString::fromLatin1(QUrl::toPercentEncoding(words)),
              QUrl::StrictMode);
}

QUrl searchProvider(const QString& site) { return QUrl(site + "mp3search.cfm?Powered_By=1"); }

QUrl home(const QString& site) { return QUrl(site); }

}  // namespace WebPages
