/*
 * Runs the import of a bank statement. The chosen file is read and previewed by
 * BankaHareketService, and the preview is handed to BankaOnizlemeModel, which the grid shows.
 * dosyaAc replaces the whole preview on each read. onayDegistir and cariDegistir act on the grid's
 * current row of that preview, and ozetYaz recounts the summary line after each change. kaydet
 * posts the preview and then calls dosyaAc again with the remembered path m_yol, so the list is
 * rebuilt from the file. The buttons, grid keys and F2/F3/F5/Space shortcuts all lead to the same
 * few slots.
 */
#include "accounts/gui/BankaAktarimPenceresi.h"

#include "accounts/BankaHareketService.h"
#include "accounts/BankaOnizlemeModel.h"
#include "db/AppError.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/WaitCursor.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace savu {

BankaAktarimPenceresi::BankaAktarimPenceresi(QWidget* parent)
    : QDialog(parent)
    , m_dosya(new QLineEdit(this))
    , m_hesap(new QLineEdit(this))
    , m_grid(new GridView(this))
    , m_model(new BankaOnizlemeModel(this))
    , m_ozet(new QLabel(this))
{
    setObjectName(QStringLiteral("BankaAktarim1"));
    setWindowTitle(QStringLiteral("Banka Hareketleri Aktar"));
    resize(1100, 560);

    m_dosya->setObjectName(QStringLiteral("DosyaEdit"));
    m_dosya->setPlaceholderText(QStringLiteral("camt.053 (.xml), .csv ya da .xlsx ekstre"));
    m_hesap->setObjectName(QStringLiteral("HesapEdit"));
    // When this box is left empty, dosyaAc fills it with the account the preview reports after a
    // successful read.
    m_hesap->setPlaceholderText(QStringLiteral("boşsa dosyadaki IBAN"));
    auto* sec = new QPushButton(QStringLiteral("Dosya Seç..."), this);
    sec->setObjectName(QStringLiteral("DosyaSecButton"));
    auto* oku = new QPushButton(QStringLiteral("Oku (F5)"), this);
    oku->setObjectName(QStringLiteral("OkuButton"));
    auto* dosyaEtiketi = new QLabel(QStringLiteral("&Dosya:"), this);
    dosyaEtiketi->setBuddy(m_dosya);
    auto* hesapEtiketi = new QLabel(QStringLiteral("&Banka Hesabı:"), this);
    hesapEtiketi->setBuddy(m_hesap);
    auto* ust = new QGridLayout;
    ust->addWidget(dosyaEtiketi, 0, 0);
    ust->addWidget(m_dosya, 0, 1);
    ust->addWidget(sec, 0, 2);
    ust->addWidget(hesapEtiketi, 1, 0);
    ust->addWidget(m_hesap, 1, 1);
    ust->addWidget(oku, 1, 2);

    m_grid->setObjectName(QStringLiteral("BankaGrid"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("Ekstre dosyasını seçin ve \"Oku\" (F5) deyin."));
    // Only the Açıklama column stretches. With last-section stretching off, the narrow Guven
    // column keeps its 55 pixels instead of taking the spare width.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(BankaOnizlemeModel::Aciklama, QHeaderView::Stretch);
    for (const auto& [sutun, en] : { std::pair { BankaOnizlemeModel::Kaydet, 90 }, { BankaOnizlemeModel::Tarih, 85 },
             { BankaOnizlemeModel::Tutar, 100 }, { BankaOnizlemeModel::KarsiTaraf, 170 },
             { BankaOnizlemeModel::Cari, 200 }, { BankaOnizlemeModel::Neden, 220 }, { BankaOnizlemeModel::Guven, 55 } })
        m_grid->setColumnWidth(sutun, en);

    auto* onay = new QPushButton(QStringLiteral("Kaydet / Sonraya (Boşluk)"), this);
    onay->setObjectName(QStringLiteral("OnayButton"));
    auto* cari = new QPushButton(QStringLiteral("Cari Değiştir (F3)"), this);
    cari->setObjectName(QStringLiteral("CariButton"));
    auto* kaydetButonu = new QPushButton(QStringLiteral("Kaydet (F2)"), this);
    kaydetButonu->setObjectName(QStringLiteral("KaydetButton"));
    auto* kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("KapatButton"));
    // With auto-default off, no push button becomes the dialog's default. Enter then reaches the
    // file box (which reads the file) and the grid (which opens the customer choice) instead of
    // pressing a button.
    for (QPushButton* b : { sec, oku, onay, cari, kaydetButonu, kapat })
        b->setAutoDefault(false);
    auto* alt = new QHBoxLayout;
    alt->addWidget(onay);
    alt->addWidget(cari);
    alt->addStretch();
    alt->addWidget(kaydetButonu);
    alt->addWidget(kapat);
    m_ozet->setObjectName(QStringLiteral("OzetLabel"));

    auto* l = new QVBoxLayout(this);
    l->addLayout(ust);
    l->addWidget(m_grid, 1);
    l->addWidget(m_ozet);
    l->addLayout(alt);

    connect(sec, &QPushButton::clicked, this, &BankaAktarimPenceresi::dosyaSec);
    // Both read the box's current text, so a path typed or pasted by hand works without the file
    // dialog.
    connect(oku, &QPushButton::clicked, this, [this] { dosyaAc(m_dosya->text()); });
    connect(m_dosya, &QLineEdit::returnPressed, this, [this] { dosyaAc(m_dosya->text()); });
    connect(onay, &QPushButton::clicked, this, &BankaAktarimPenceresi::onayDegistir);
    connect(cari, &QPushButton::clicked, this, &BankaAktarimPenceresi::cariSor);
    connect(kaydetButonu, &QPushButton::clicked, this, &BankaAktarimPenceresi::kaydet);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &GridView::escapePressed, this, &QDialog::reject);
    connect(m_grid, &GridView::enterPressed, this, &BankaAktarimPenceresi::cariSor);
    connect(m_grid, &GridView::deletePressed, this, &BankaAktarimPenceresi::onayDegistir);
    // Each shortcut is created with the dialog as its parent, so it fires anywhere in the window
    // and is destroyed with it.
    auto kisayol
        = [this](const QKeySequence& k, auto f) { connect(new QShortcut(k, this), &QShortcut::activated, this, f); };
    kisayol(QKeySequence(Qt::Key_F2), [this] { kaydet(); });
    kisayol(QKeySequence(Qt::Key_F3), [this] { cariSor(); });
    kisayol(QKeySequence(Qt::Key_F5), [this] { dosyaAc(m_dosya->text()); });
    // Space is a widget shortcut on the grid only. Typing a space in the file or account box still
    // inserts a space instead of toggling a row.
    auto* bosluk = new QShortcut(QKeySequence(Qt::Key_Space), m_grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(bosluk, &QShortcut::activated, this, &BankaAktarimPenceresi::onayDegistir);
}

void BankaAktarimPenceresi::dosyaSec()
{
    // The dialog opens at whatever the file box currently holds. A cancelled dialog returns an
    // empty string and leaves everything unchanged.
    const QString yol = QFileDialog::getOpenFileName(this, QStringLiteral("Banka Ekstresi"), m_dosya->text(),
        QStringLiteral("Banka ekstresi (*.xml *.csv *.xlsx *.ods);;Tüm dosyalar (*)"));
    if (yol.isEmpty())
        return;
    m_dosya->setText(yol);
    dosyaAc(yol);
}

bool BankaAktarimPenceresi::dosyaAc(const QString& yol)
{
    // A blank or whitespace-only path is refused before any service is built or the database is
    // touched.
    if (yol.trimmed().isEmpty()) {
        Messages::error(this, QStringLiteral("Lütfen ekstre dosyasını seçin."));
        m_dosya->setFocus();
        return false;
    }
    try {
        WaitCursor wait;
        BankaHareketService service(Database::shared());
        const BankaEkstresi ekstre = service.oku(yol.trimmed());
        // The preview is built with the account box's text as it stands, which may be empty.
        m_model->setOnizleme(service.onizle(ekstre, m_hesap->text()));
    } catch (const AppError& e) {
        Messages::error(this, e);
        m_dosya->setFocus();
        return false;
    }
    // m_yol is set only after a successful read. If a read fails, the model keeps its earlier
    // preview and kaydet re-reads the earlier path.
    m_yol = yol.trimmed();
    m_dosya->setText(m_yol);
    // Only an empty box is filled, so an account the user typed survives every re-read.
    if (m_hesap->text().trimmed().isEmpty())
        m_hesap->setText(m_model->onizleme().hesap);
    ozetYaz();
    m_grid->setFocus();
    // The cursor starts on the Kaydet column of the first row, so Space can confirm lines straight
    // away.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, BankaOnizlemeModel::Kaydet));
    return true;
}

void BankaAktarimPenceresi::ozetYaz()
{
    const BankaOnizlemesi& o = m_model->onizleme();
    // Counts the confirmed suggestions. Example: toplam() 12, 10 suggestions of which 7 are
    // confirmed, and 2 earlier imports give "12 satır: 10 yeni satırdan 7 kaydedilecek; 2 satır
    // daha önce aktarılmış, atlandı."
    int onayli = 0;
    for (const BankaOnerisi& x : o.oneriler)
        onayli += x.onayli ? 1 : 0;
    m_ozet->setText(QStringLiteral("%1 satır: %2 yeni satırdan %3 kaydedilecek; %4 satır daha önce aktarılmış, "
                                   "atlandı.")
                        .arg(o.toplam())
                        .arg(o.oneriler.size())
                        .arg(onayli)
                        .arg(o.oncedenAktarilan));
}

void BankaAktarimPenceresi::onayDegistir()
{
    const int satir = m_grid->currentIndex().row();
    // The current row is -1 when nothing is current; the upper check guards against an index past
    // the preview.
    if (satir < 0 || satir >= m_model->rowCount())
        return;
    const BankaOnerisi& o = m_model->onizleme().oneriler.at(satir);
    // A line without a customer cannot be confirmed. The user is sent to F3 first.
    if (o.cariKod.isEmpty()) {
        Messages::notice(this, QStringLiteral("Bu satırın carisi yok; önce \"Cari Değiştir\" (F3) ile seçin."));
        return;
    }
    // The check state is flipped through the model's setData, reading o.onayli before the change.
    // The summary is then recounted.
    m_model->setData(
        m_model->index(satir, BankaOnizlemeModel::Kaydet), o.onayli ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    ozetYaz();
}

void BankaAktarimPenceresi::cariSor()
{
    const int satir = m_grid->currentIndex().row();
    if (satir < 0 || satir >= m_model->rowCount())
        return;
    QStringList cariler;
    try {
        // The whole customer list is read on each call, sorted by title, as "code — title" items.
        QSqlQuery q = Database::shared().exec(QStringLiteral("SELECT CariKod, CariUnv FROM TBLCari ORDER BY CariUnv"));
        while (Database::nextRow(q))
            cariler << QStringLiteral("%1 — %2").arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    } catch (const AppError& e) {
        Messages::error(this, e);
        return;
    }
    const BankaOnerisi& o = m_model->onizleme().oneriler.at(satir);
    // Preselects the row's current customer. The regular expression anchors the escaped code and
    // requires the separator after it, so code "C01" matches "C01 — ..." but not "C010 — ...". If
    // nothing matches, indexOf gives -1, which is clamped to the first item.
    const int simdiki = o.cariKod.isEmpty() ? 0
                                            : int(qMax(qsizetype(0),
                                                cariler.indexOf(QRegularExpression(QStringLiteral("^")
                                                    + QRegularExpression::escape(o.cariKod) + QStringLiteral(" — ")))));
    bool ok = false;
    // The list is editable, so the returned text need not be one of the items.
    const QString secilen = QInputDialog::getItem(
        this, QStringLiteral("Cari Seç"), QStringLiteral("Bu satırın carisi:"), cariler, simdiki, true, &ok);
    if (!ok || secilen.isEmpty())
        return;
    // The code is the text before the first " — ". Text typed without a separator is passed whole
    // as the code.
    cariDegistir(secilen.section(QStringLiteral(" — "), 0, 0));
}

bool BankaAktarimPenceresi::cariDegistir(const QString& cariKod)
{
    const int satir = m_grid->currentIndex().row();
    if (satir < 0 || satir >= m_model->rowCount())
        return false;
    try {
        // The service is handed the current row's suggestion and the code. It throws AppError when
        // it refuses, and the row is then left as it was.
        BankaHareketService(Database::shared()).cariSec(m_model->onizleme().oneriler[satir], cariKod);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    // The model is told that only this row changed, then the counts are redone.
    m_model->satirDegisti(satir);
    ozetYaz();
    return true;
}

bool BankaAktarimPenceresi::kaydet()
{
    // Nothing is sent to the service when the preview has no new lines.
    if (m_model->rowCount() == 0) {
        Messages::notice(this, QStringLiteral("Kaydedilecek yeni satır yok."));
        return false;
    }
    BankaAktarimSonucu sonuc;
    try {
        WaitCursor wait;
        // The service gets the whole preview. Which lines it posts is decided there.
        sonuc = BankaHareketService(Database::shared()).kaydet(m_model->onizleme());
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    Messages::notice(this, sonuc.ozet());
    // What is left for later stays on the list; the posted lines go.
    dosyaAc(m_yol);
    // The import counts as made even if the re-read of the file fails afterwards.
    return true;
}

} // namespace savu
