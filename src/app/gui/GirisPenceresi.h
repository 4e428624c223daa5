// The login dialog "Giriş": shows the connection settings of the
// configuration file, writes them back on "Bağlan" whatever happens next,
// opens the company and runs the after-connect steps of the windows; when the
// company is missing it offers to create it. "Kapat" ends the program, and
// so does closing the dialog while no company is open.
#pragma once

#include "app/gui/AppConfig.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QToolButton;

namespace savu {

class GirisPenceresi : public QDialog {
    Q_OBJECT
public:
    explicit GirisPenceresi(const AppConfig& config, QWidget* parent = nullptr);

    // The connect handler of "Bağlan".
    void suiButton1Click();
    // "Kapat": ends the program.
    void suiButton2Click();
    // Escape and the close box: without a company connection there is
    // nothing to go back to, so they end the program as "Kapat" does; over a
    // connected program they only close the dialog.
    void reject() override;
    // Fetches the server name from the configured page.
    void SpeedButton1Click();

    // What every window opens once the shared connection is made (also
    // after a restore reopens it); a labelled step's failure is told in a
    // box over `parent`, an unlabelled one throws.
    static void runAfterConnectSteps(QWidget* parent);

    bool quitRequested() const { return m_quit; }
    QString engine() const;

signals:
    // The company is open and the after-connect steps ran.
    void connected();
    // The server-name page has been handled (text set or error shown).
    void serverNameFetched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void engineChanged();
    void openCompany(const ConnectionSettings& settings);
    void offerCreation(const ConnectionSettings& settings);
    // Checks the company file for damage in the background; stops saves and
    // tells the user where the safety copies are when it finds any.
    void watchForDamage(const QString& file);

    AppConfig m_config;
    QComboBox* m_engine = nullptr;
    QLineEdit* m_server = nullptr; // cxTextEdit1
    QLineEdit* m_user = nullptr; // cxTextEdit2
    QLineEdit* m_password = nullptr; // cxTextEdit3
    QLineEdit* m_instance = nullptr; // cxTextEdit4
    QToolButton* m_fetch = nullptr; // SpeedButton1
    QLabel* m_hint = nullptr; // RzMarqueeStatus1
    QPushButton* m_connect = nullptr;
    QPushButton* m_close = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    bool m_quit = false;
};

} // namespace savu
