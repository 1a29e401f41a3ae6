#pragma once

#include <QWidget>

class IniFile;
class QLabel;
class QListWidget;
class QPushButton;

// The skins dialog: lists the folders of KorvoSkins and applies the chosen
// one. Holds the current skin's name for the whole program (eKorvoSkin).
class TFormSkins : public QWidget {
  Q_OBJECT
 public:
  // playlistWindow: its place is stored with the chosen skin, since the
  // skin places it from the settings again.
  TFormSkins(QString programDir, IniFile& settings, const QWidget& playlistWindow, QWidget* parent = nullptr);

  QString skinName() const;
  // The skin in use when the settings named one that is gone.
  void setSkinName(const QString& name);
  QListWidget* list();
  // The skin folders in listing order: sub-directories holding anything,
  // "." and ".." left out.
  static QStringList listSkins(const QString& programDir);

  static constexpr const char* kSkinsSite = "https://www.deviantart.com/tag/skins";

  void btnOKClick();
  void lbKorvoSkinsDblClick();
  void setVisible(bool visible) override;

 signals:
  // A skin was chosen (its name checked and stored): apply it.
  void skinChosen(const QString& name);
  void errorReported(const QString& text);

 protected:
  void showEvent(QShowEvent*) override;

 private:
  QString programDir_;
  IniFile& settings_;
  const QWidget& playlistWindow_;
  void build();

  QListWidget* lbKorvoSkins_ = nullptr;
  // The current skin's name, which every application of a skin takes;
  // "*.*" while the list has nothing selected.
  QString eKorvoSkin_;
  QPushButton* btnOK_ = nullptr;
  bool mouseApply_ = false;
};
