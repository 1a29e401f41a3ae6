#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

// The about box: documentation, contact and credits tabs, a web search for
// music, the update link and the version line. Pages open in the desktop's
// browser (QDesktopServices). UI thread only.
class TFormAbout : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kVersion = "Korvo Version 2.3 (Build 1)";

  // site: the web site's address, ending with "/".
  explicit TFormAbout(QString site, QWidget* parent = nullptr);

  QTabWidget* TabbedSheet;
  QTextEdit* reDocumentation;
  QTextEdit* reContactInfo;
  QTextEdit* reCredits;
  QLineEdit* eQuery;
  QPushButton* btnSearch;
  QLabel* urlSearchPage;
  QLabel* urlHomePage;
  QLabel* Label8;
  QPushButton* btnOK;

  // The documentation, one entry a line, as the box shows it.
  static QStringList documentation();

  void btnSearchClick();
  void urlSearchPageClick();
  void urlHomePageClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  QString site_;
};
