/*
 * The login dialog "Login1" chooses the engine, server, port or instance, user and password, and
 * load() prefills them from AppConfig and the key chain. On "Bağlan", suiButton1Click writes the
 * login to the configuration and the password to PasswordStore, then checks the engine with
 * Dialect and releases the previous company's windows and shared lists. It then opens the database
 * behind a progress bar, starts a background damage check and runs the registered after-connect
 * steps. A missing or unusable company leads to an offer to create it, and closing the dialog
 * while no database is open quits the program.
 */
#include "app/gui/GirisPenceresi.h"

#include "app/gui/MarqueeLabel.h"
#include "app/gui/PasswordStore.h"
#include "db/ErrorLog.h"
#include "db/OpenProgress.h"
#include "db/StartingCompany.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

namespace {

    // These strings are the item data of the engine box; they are compared with the configuration,
    // with the login and with Dialect.
    const QString Embedded = QStringLiteral("sqlite");
    const QString Server = QStringLiteral("postgresql");

    QString messageOf(const std::exception& e)
    {
        // An AppError contributes its full text, any other exception only what().
        if (const auto* app = dynamic_cast<const AppError*>(&e))
            return app->fullText();
        return QString::fromUtf8(e.what());
    }

} // namespace

GirisPenceresi::GirisPenceresi(const AppConfig& config, QWidget* parent)
    : QDialog(parent)
    , m_config(config)
{
    // The instance name under which the dialog is known elsewhere.
    setObjectName(QStringLiteral("Login1"));
    setWindowTitle(QStringLiteral("Giriş"));
    build();
    load();
}

void GirisPenceresi::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto* banner = new QFrame(this);
    banner->setObjectName(QStringLiteral("Shape1"));
    banner->setStyleSheet(QStringLiteral("#Shape1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                         "stop:0 #1d3f73, stop:1 #3b78c2); }"));
    auto* bannerLayout = new QHBoxLayout(banner);
    auto* image1 = new QLabel(banner);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(40, 40));
    auto* title = new QLabel(QStringLiteral("Savu Nakliyat"), banner);
    title->setObjectName(QStringLiteral("Label4"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 18pt; font-weight: bold;"));
    auto* image2 = new QLabel(banner);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(40, 40));
    bannerLayout->addWidget(image1);
    bannerLayout->addWidget(title, 1);
    bannerLayout->addWidget(image2);
    root->addWidget(banner);

    auto* form = new QFormLayout;
    form->setContentsMargins(12, 12, 12, 6);

    m_engine = new QComboBox(this);
    m_engine->setObjectName(QStringLiteral("cbMotor"));
    // The box shows a description, but engine() returns the item data.
    m_engine->addItem(QStringLiteral("Gömülü veri tabanı (SQLite)"), Embedded);
    m_engine->addItem(QStringLiteral("Sunucu (PostgreSQL)"), Server);
    auto* engineLabel = new QLabel(QStringLiteral("Veri Tabanı:"), this);
    engineLabel->setObjectName(QStringLiteral("LabelMotor"));
    form->addRow(engineLabel, m_engine);

    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("cxTextEdit1"));
    m_instance = new QLineEdit(this);
    m_instance->setObjectName(QStringLiteral("cxTextEdit4"));
    m_fetch = new QToolButton(this);
    m_fetch->setObjectName(QStringLiteral("SpeedButton1"));
    m_fetch->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_fetch->setToolTip(QStringLiteral("Sunucu adını al"));
    auto* serverRow = new QHBoxLayout;
    serverRow->addWidget(m_server, 3);
    serverRow->addWidget(m_instance, 2);
    serverRow->addWidget(m_fetch);
    auto* label1 = new QLabel(QStringLiteral("Sunucu:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    form->addRow(label1, serverRow);

    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("cxTextEdit2"));
    auto* label2 = new QLabel(QStringLiteral("Kullanıcı:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    form->addRow(label2, m_user);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("cxTextEdit3"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* label3 = new QLabel(QStringLiteral("Parola:"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    form->addRow(label3, m_password);
    root->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 6);
    buttons->addStretch();
    m_connect = new QPushButton(QStringLiteral("Bağlan"), this);
    m_connect->setObjectName(QStringLiteral("suiButton1"));
    m_connect->setDefault(true);
    m_close = new QPushButton(QStringLiteral("Kapat"), this);
    m_close->setObjectName(QStringLiteral("suiButton2"));
    buttons->addWidget(m_connect);
    buttons->addWidget(m_close);
    root->addLayout(buttons);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("RzStatusBar1"));
    status->setSizeGripEnabled(false);
    m_hint = new MarqueeLabel(QString(), status); // names the engine chosen: engineChanged()
    m_hint->setObjectName(QStringLiteral("RzMarqueeStatus1"));
    m_hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    status->addWidget(m_hint, 1);
    root->addWidget(status);

    // Instance and the fetch button come last in the tab order, after "Kapat".
    setTabOrder(m_engine, m_server);
    setTabOrder(m_server, m_user);
    setTabOrder(m_user, m_password);
    setTabOrder(m_password, m_connect);
    setTabOrder(m_connect, m_close);
    setTabOrder(m_close, m_instance);
    setTabOrder(m_instance, m_fetch);

    // Only these editors get the Enter filter; the buttons are not filtered.
    for (QWidget* w : { static_cast<QWidget*>(m_engine), static_cast<QWidget*>(m_server), static_cast<QWidget*>(m_user),
             static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_instance) })
        w->installEventFilter(this);

    connect(m_connect, &QPushButton::clicked, this, &GirisPenceresi::suiButton1Click);
    connect(m_close, &QPushButton::clicked, this, &GirisPenceresi::suiButton2Click);
    connect(m_fetch, &QToolButton::clicked, this, &GirisPenceresi::SpeedButton1Click);
    connect(m_engine, &QComboBox::currentIndexChanged, this, &GirisPenceresi::engineChanged);
}

void GirisPenceresi::load()
{
    const QString engine = m_config.engine();
    // A stored engine absent from the box, for example "mssql", gives -1 here and is appended
    // below.
    int index = m_engine->findData(engine);
    if (index < 0) {
        // An engine this build does not have: shown as written, refused on
        // "Bağlan" with a message.
        m_engine->addItem(engine, engine);
        index = m_engine->count() - 1;
    }
    m_engine->setCurrentIndex(index);

    m_server->setText(m_config.server());
    m_user->setText(m_config.user());
    QString password;
    if (engine != Embedded) {
        // The key chain account is built from the loaded engine, server and user, so it matches
        // the account suiButton1Click writes for the same values.
        password = PasswordStore::read(PasswordStore::account(engine, m_server->text(), m_user->text()));
        // A file of an older version may still carry one; it goes to the key
        // chain and out of the file at the next "Bağlan".
        if (password.isEmpty())
            password = m_config.value(AppConfig::Parola);
    }
    m_password->setText(password);
    m_instance->setText(m_config.instanceName());
    // The fetch button is shown only when SunucuAdresi names a page.
    m_fetch->setVisible(!m_config.serverPageAddress().isEmpty());
    // Called explicitly because setCurrentIndex emits no signal when the index stays 0, as it does
    // for "sqlite", the first item.
    engineChanged();
}

QString GirisPenceresi::engine() const
{
    return m_engine->currentData().toString();
}

void GirisPenceresi::engineChanged()
{
    // The embedded engine needs no server and no login.
    const bool server = engine() != Embedded;
    // All server fields, the fetch button included, are disabled for the embedded engine.
    for (QWidget* w : { static_cast<QWidget*>(m_server), static_cast<QWidget*>(m_instance),
             static_cast<QWidget*>(m_user), static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_fetch) })
        w->setEnabled(server);
    // On the server engine the box beside the server name takes its port.
    const bool pg = engine() == Server;
    // An engine the box does not know is named by its raw data.
    m_hint->setText(QStringLiteral("Bilgileri girerek Bağlan yapın. [%1 ile Bağlantı kuruldukdan sonra Program "
                                   "açılacaktır.]     Orvek Yazılım")
                        .arg(engine() == Embedded ? QStringLiteral("SQLite Veri Tabanı")
                                : pg              ? QStringLiteral("PostgreSQL Sunucu")
                                                  : engine()));
    m_instance->setPlaceholderText(pg ? QStringLiteral("5432") : QString());
    m_instance->setToolTip(pg ? QStringLiteral("Sunucunun kapı (port) numarası; boş: 5432") : QString());
    // An instance name kept from the earlier server kind is no port: the box
    // is emptied, so that the default port shows and is used.
    bool number = false;
    // For example, a kept instance "SQLEXPRESS" is no number and is cleared on switching to
    // PostgreSQL, while "5433" stays.
    m_instance->text().trimmed().toInt(&number);
    if (pg && !number && !m_instance->text().trimmed().isEmpty())
        m_instance->clear();
}

bool GirisPenceresi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // KeypadModifier is masked out so that the keypad Enter also counts; Enter with Shift or
        // Ctrl is passed on untouched.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Enter walks the fields like Tab; it never presses "Bağlan"
            // from an edit.
            focusNextChild();
            // Consuming the key keeps the dialog's default button from firing.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GirisPenceresi::suiButton1Click()
{
    const AppConfig::Login login { engine(), m_server->text(), m_instance->text(), m_user->text() };
    // The settings are kept whatever the connection attempt brings.
    try {
        // On a write failure the message is shown and nothing else happens: no password is stored
        // and no connection is tried.
        m_config.writeLogin(login);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    if (login.engine != Embedded)
        PasswordStore::write(PasswordStore::account(login.engine, login.server, login.user), m_password->text());

    try {
        // Used only as a check: an engine this build cannot serve throws AppError here.
        Dialect::forEngine(login.engine);
    } catch (const AppError&) {
        Messages::error(this,
            QStringLiteral("\"%1\" veri tabanı türü bu sürümde yok. Gömülü veri tabanı (SQLite) ya da "
                           "sunucu (PostgreSQL) kullanılabilir.")
                .arg(login.engine));
        return;
    }

    // Whatever the windows show belongs to the company open until now; a
    // window left open would show it on, and save it by key, into the next.
    if (!WindowRegistry::instance().releaseCompanyWindows())
        return;
    SharedLists::instance().clearAll();

    // Company name and data folder come from the configuration; the rest is replaced by the form's
    // values.
    ConnectionSettings settings = m_config.connectionSettings();
    settings.engine = login.engine;
    settings.server = login.server;
    settings.instance = login.instance;
    settings.user = login.user;
    settings.password = m_password->text();
    // For example "5433" gives port 5433, while "0", "70000" or "abc" stop with the message. An
    // empty box leaves the port as ConnectionSettings sets it.
    if (login.engine == Server && !login.instance.trimmed().isEmpty()) {
        bool ok = false;
        settings.port = login.instance.trimmed().toInt(&ok);
        if (!ok || settings.port <= 0 || settings.port > 65535) {
            Messages::error(this,
                QStringLiteral("Sunucunun yanındaki kutuya kapı (port) numarası girin; "
                               "örnek: 5432."));
            return;
        }
    }

    try {
        openCompany(settings);
    } catch (const Database::NotFound&) {
        // Offering creation leaves the dialog open: after a company is created, connecting takes
        // another "Bağlan".
        offerCreation(settings);
        return;
    } catch (const AppError& e) {
        // An open database means the open succeeded and a step after it failed, including an
        // unlabelled after-connect step, whose error is not caught in runAfterConnectSteps.
        if (Database::shared().isOpen()) {
            // A failing after-connect step: the company is there but not usable.
            Database::shared().close();
            offerCreation(settings);
        } else {
            // The file is there but cannot be opened (damaged, newer version):
            // offering to create it anew would only fail.
            Messages::error(this, e);
        }
        return;
    } catch (const std::exception&) {
        Database::shared().close();
        offerCreation(settings);
        return;
    }
    // Emitted before accept(), while the dialog is still showing.
    emit connected();
    accept();
}

void GirisPenceresi::openCompany(const ConnectionSettings& settings)
{
    {
        // The wait cursor and the bar live only in this block, so both are gone before the damage
        // check and the after-connect steps start.
        WaitCursor wait;
        // An older company starts its history over every row it has: on a
        // large one that takes a few seconds, shown as a bar.
        std::unique_ptr<QProgressDialog> bar;
        // The bar is made on the first report and captured by reference. The listener is cleared
        // on both paths, so it never outlives the bar.
        OpenProgress::setListener([this, &bar](const QString& what, int done, int total) {
            if (!bar) {
                bar = std::make_unique<QProgressDialog>(what, QString(), 0, total, this);
                bar->setObjectName(QStringLiteral("gecmisBaslangici"));
                bar->setWindowTitle(QStringLiteral("Firma veri tabanı uyarlanıyor"));
                bar->setWindowModality(Qt::WindowModal);
                // No cancel button, so opening cannot be interrupted; an open shorter than 300 ms
                // shows no bar.
                bar->setCancelButton(nullptr);
                bar->setMinimumDuration(300);
            }
            bar->setLabelText(what);
            bar->setMaximum(total);
            bar->setValue(done);
        });
        try {
            Database::shared().open(settings);
        } catch (...) {
            OpenProgress::setListener({});
            throw;
        }
        OpenProgress::setListener({});
    }
    // filePath() is empty for a server, and watchForDamage then does nothing.
    watchForDamage(Database::shared().filePath());
    runAfterConnectSteps(this);
}

void GirisPenceresi::runAfterConnectSteps(QWidget* parent)
{
    for (const WindowRegistry::AfterConnectStep& step : WindowRegistry::instance().afterConnectSteps()) {
        // A step without a label runs unguarded, so its error aborts the whole connect. A labelled
        // step's error becomes a notice and the next step still runs.
        if (step.label.isEmpty()) {
            step.run();
            continue;
        }
        try {
            step.run();
        } catch (const std::exception& e) {
            Messages::notice(parent, step.label + messageOf(e));
        }
    }
}

void GirisPenceresi::watchForDamage(const QString& file)
{
    // Reading every page of a large company takes seconds: the user starts
    // working meanwhile, and saves stop only when damage is found. A server
    // checks its own pages.
    if (file.isEmpty())
        return;
    Database::quickCheckInBackground(file, this, [file](const QString& problems) {
        Database& db = Database::shared();
        // The check runs in the background, so the company may have been closed or switched in the
        // meantime; the result then applies to nothing and is dropped.
        if (problems.isEmpty() || !db.isOpen() || db.filePath() != file)
            return;
        ErrorLog::write(AppError(QStringLiteral("Firma veri tabanı denetiminde bozulma bulundu."), problems));
        // Saves stay refused until the user chooses below to carry on.
        db.setReadOnly(true,
            QStringLiteral("Kayıtlar durduruldu: firma veri tabanı dosyasında bozulma bulundu. "
                           "Yedekler klasöründeki en son güvenlik kopyasını geri yükleyin."));
        // The folder "Yedekler" beside the company file.
        const QString backups = QFileInfo(file).absoluteDir().filePath(QStringLiteral("Yedekler"));
        const QString text
            = QStringLiteral("Firma veri tabanı dosyasında bozulma bulundu:\n%1\n\n"
                             "Bilgilerin daha fazla zarar görmemesi için kayıtlar durduruldu; kayıtlı bilgileri "
                             "görebilir ve yazdırabilirsiniz.\n\n"
                             "En son güvenlik kopyası şu klasördedir:\n%2\n\n"
                             "Yedekten geri yüklemeden kayda devam edilsin mi?")
                  .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(backups));
        // Only a yes re-enables saving; a no leaves the company read-only.
        if (Messages::ask(QApplication::activeWindow(), text))
            db.setReadOnly(false);
    });
}

void GirisPenceresi::offerCreation(const ConnectionSettings& settings)
{
    if (!Messages::ask(
            this, QStringLiteral("Firma Veri Tabanı Bulunamadı...\rYeni Veri Tabanı açılsın mı?"), Messages::Dikkat))
        return;
    try {
        WaitCursor wait;
        // When creation fails the error is shown and the dialog stays open.
        StartingCompany::create(settings);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    Messages::notice(
        this, QStringLiteral("Firma Veri Tabanı [") + settings.companyName + QStringLiteral("] olarak açıldı..."));
}

void GirisPenceresi::suiButton2Click()
{
    // m_quit is set before the dialog closes; quit() then ends the event loop.
    m_quit = true;
    QDialog::reject();
    QCoreApplication::quit();
}

void GirisPenceresi::reject()
{
    // Escape or closing the window with no database open ends the program; with a database open
    // only the dialog closes.
    if (!Database::shared().isOpen()) {
        suiButton2Click();
        return;
    }
    QDialog::reject();
}

void GirisPenceresi::SpeedButton1Click()
{
    // fromUserInput also accepts an address without a scheme; an address it cannot read makes the
    // button do nothing.
    const QUrl url = QUrl::fromUserInput(m_config.serverPageAddress());
    if (!url.isValid())
        return;
    // The manager is made on first use, is parented to the dialog and is reused for later fetches.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // The request is abandoned after 15000 ms and then reports an error.
    request.setTransferTimeout(15000);
    // Disabled while the request runs; on finishing it is re-enabled only if a server engine is
    // still chosen.
    m_fetch->setEnabled(false);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // deleteLater, because the reply is still sending its finished signal.
        reply->deleteLater();
        m_fetch->setEnabled(engine() != Embedded);
        if (reply->error() != QNetworkReply::NoError) {
            Messages::error(this, QStringLiteral("Sunucu adı alınamadı.\n") + reply->errorString());
        } else {
            // A page ends with a line break that is no part of the name.
            m_server->setText(QString::fromUtf8(reply->readAll()).trimmed());
        }
        // Emitted after both success and failure.
        emit serverNameFetched();
    });
}

} // namespace savu
