// The main window: the menu bar and the toolbar from which every command of
// the program starts. Each command opens a long-lived window by its instance
// name (see MainCommands); a command whose window is not registered stays
// disabled. Whatever a command throws is shown in a box and the window stays
// usable.
#pragma once

#include "app/Version.h"

#include "app/gui/AppConfig.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace savu {

class AnaPencere : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("SavuNakliyat   V" SAVU_VERSION "  -  Orvek Yazılım");

    explicit AnaPencere(const AppConfig& config, QWidget* parent = nullptr);

    // Enables each command whose window is registered (call after late
    // registrations; also done whenever the window shows and a menu opens).
    void refreshCommands();
    // Shows the login dialog "Login1" modally (start-up and menu "Çıkış").
    void showLogin();
    // A second start of the program asked this one to come forward.
    void bringToFront();
    // Runs a command of the table by its menu item's objectName.
    void runCommand(const QString& action);
    // Runs any handler under the one guard: an escaping error is shown.
    void guarded(const std::function<void()>& handler);

    // The backup command "Yedekle".
    void Yedekle1Click();
    // "Geri Yükle": puts a checked backup in the place of the open company,
    // keeping its data as a dated copy, and reconnects.
    void GeriYukle1Click();
    // Proposed backup file name: <company>_<d_m_yyyy>.BAK
    QString backupFileName(const QDate& day) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildCentre();
    QAction* item(QMenu* menu, const char* name, const QString& caption);
    void wire(QAction* action, const QString& command);
    void design(const QString& templateName);

    AppConfig m_config;
    QLabel* m_image = nullptr;
};

} // namespace savu
