/*
 * Runs an import from a spreadsheet file in steps, each of which calls the next. dosyaAc() lists
 * the file's sheets, and sayfaOku() reads the chosen sheet into m_sayfaVerisi. tabloyuKur() turns
 * that into m_tablo for the chosen kind and settles the column match m_eslesme. kutulariKur()
 * builds one combo box per field from the match, and onizle() asks AktarimService for the preview
 * shown in the grid and the summary line. aktar() asks for the needed confirmations and writes. A
 * change at any step redoes every step after it, and m_kuruluyor silences box signals while lists
 * are refilled.
 */
#include "accounts/gui/AktarimPenceresi.h"

#include "accounts/AktarimOnizlemeModel.h"
#include "db/AppError.h"
#include "ui/BuddyLabel.h"
#include "ui/DateBox.h"
#include "ui/GridView.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace savu {

namespace {

    // A bar for work on a large file; it shows only when the work lasts.
    class Ilerlemeli {
    public:
        // A range of 0 to 0 shows a busy bar until a callback sets a maximum. With no cancel
        // button the work runs to its end. With a minimum duration of 400 ms, a short run shows
        // nothing. With auto close and auto reset off, reaching the maximum neither hides nor
        // rewinds the bar between callbacks. The bar goes away when the object leaves its scope.
        Ilerlemeli(QWidget* parent, const QString& metin)
            : m_dialog(metin, QString(), 0, 0, parent)
        {
            m_dialog.setObjectName(QStringLiteral("AktarimIlerleme"));
            m_dialog.setWindowTitle(QStringLiteral("Dışarıdan Aktar"));
            m_dialog.setCancelButton(nullptr);
            m_dialog.setWindowModality(Qt::WindowModal);
            m_dialog.setMinimumDuration(400);
            m_dialog.setAutoClose(false);
            m_dialog.setAutoReset(false);
        }
        AktarimService::Ilerleme satirlar()
        {
            // The callback keeps `this`, so each caller here uses it only inside the scope of the
            // Ilerlemeli that made it. qMax keeps the maximum at 1 or more, so a run over no rows
            // does not turn the bar back into the busy form.
            return [this](int yapilan, int toplam) {
                m_dialog.setMaximum(qMax(1, toplam));
                m_dialog.setValue(yapilan);
            };
        }
        SpreadsheetReader::Progress baytlar()
        {
            return [this](qint64 yapilan, qint64 toplam) {
                m_dialog.setMaximum(1000);
                // Bytes become parts per thousand: 250000 bytes read of 1000000 sets the bar to
                // 250. An unknown total (0) shows 0.
                m_dialog.setValue(toplam > 0 ? int(yapilan * 1000 / toplam) : 0);
            };
        }

    private:
        QProgressDialog m_dialog;
    };

} // namespace

AktarimPenceresi::AktarimPenceresi(QWidget* parent)
    : QDialog(parent)
    , m_tur(new QComboBox(this))
    , m_dosya(new QLineEdit(this))
    , m_dosyaSec(new QPushButton(QStringLiteral("Dosya &Seç..."), this))
    , m_sayfa(new QComboBox(this))
    , m_devirTarihi(new DateBox(this))
    , m_eslesmeAlani(new QWidget(this))
    , m_eslesmeFormu(new QFormLayout(m_eslesmeAlani))
    , m_grid(new GridView(this))
    , m_model(new AktarimOnizlemeModel(this))
    , m_ozet(new QLabel(this))
    , m_onizle(new QPushButton(QStringLiteral("Önizle (F5)"), this))
    , m_aktar(new QPushButton(QStringLiteral("Aktar (F2)"), this))
    , m_kapat(new QPushButton(QStringLiteral("Kapat"), this))
{
    setObjectName(QStringLiteral("Aktarim1"));
    setWindowTitle(QStringLiteral("Dışarıdan Aktar"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(1100, 650);

    m_tur->setObjectName(QStringLiteral("cmbTur"));
    // Each kind's number is kept as the item's data; tur() reads it back from the current item.
    for (AktarimTuru t : AktarimService::turler())
        m_tur->addItem(AktarimService::turAdi(t), int(t));
    m_dosya->setObjectName(QStringLiteral("edDosya"));
    m_dosya->setPlaceholderText(QStringLiteral("Excel (.xlsx), LibreOffice (.ods) ya da CSV (.csv) dosyası"));
    m_dosyaSec->setObjectName(QStringLiteral("btnDosyaSec"));
    m_sayfa->setObjectName(QStringLiteral("cmbSayfa"));
    m_devirTarihi->setObjectName(QStringLiteral("dtDevirTarihi"));
    // Never empty: this is the date used for carry-overs that have no date in the file.
    m_devirTarihi->setAllowEmpty(false);
    m_devirTarihi->setToolTip(QStringLiteral("Dosyada tarihi olmayan devirlerin tarihi"));

    auto* ust = new QGridLayout;
    ust->addWidget(buddyLabel(QStringLiteral("&Ne aktarılacak:"), m_tur, this), 0, 0);
    ust->addWidget(m_tur, 0, 1);
    m_devirEtiketi = buddyLabel(QStringLiteral("Devir &tarihi:"), m_devirTarihi, this);
    ust->addWidget(m_devirEtiketi, 0, 2);
    ust->addWidget(m_devirTarihi, 0, 3);
    ust->addWidget(buddyLabel(QStringLiteral("&Dosya:"), m_dosya, this), 1, 0);
    auto* dosyaSatiri = new QHBoxLayout;
    dosyaSatiri->addWidget(m_dosya, 1);
    dosyaSatiri->addWidget(m_dosyaSec);
    ust->addLayout(dosyaSatiri, 1, 1, 1, 3);
    ust->addWidget(buddyLabel(QStringLiteral("Sa&yfa:"), m_sayfa, this), 2, 0);
    ust->addWidget(m_sayfa, 2, 1);
    ust->setColumnStretch(1, 1);
    ust->setColumnStretch(3, 1);

    auto* eslesmeKutusu = new QGroupBox(QStringLiteral("Sütun Eşleşmesi"), this);
    eslesmeKutusu->setObjectName(QStringLiteral("gbEslesme"));
    auto* kaydirma = new QScrollArea(eslesmeKutusu);
    kaydirma->setWidgetResizable(true);
    kaydirma->setFrameShape(QFrame::NoFrame);
    kaydirma->setWidget(m_eslesmeAlani);
    auto* eslesmeDuzeni = new QVBoxLayout(eslesmeKutusu);
    auto* eslesmeNotu = new QLabel(QStringLiteral("Her alanın dosyadaki sütunu. Boş hücre, var olan kartın değerini "
                                                  "değiştirmez."),
        eslesmeKutusu);
    eslesmeNotu->setWordWrap(true);
    eslesmeDuzeni->addWidget(eslesmeNotu);
    eslesmeDuzeni->addWidget(kaydirma, 1);

    auto* onizlemeKutusu = new QGroupBox(QStringLiteral("Önizleme"), this);
    m_grid->setObjectName(QStringLiteral("grdOnizleme"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Veri Yok>"));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_ozet->setObjectName(QStringLiteral("lblOzet"));
    m_ozet->setWordWrap(true);
    auto* onizlemeDuzeni = new QVBoxLayout(onizlemeKutusu);
    onizlemeDuzeni->addWidget(m_grid, 1);
    onizlemeDuzeni->addWidget(m_ozet);

    auto* bolme = new QSplitter(this);
    bolme->addWidget(eslesmeKutusu);
    bolme->addWidget(onizlemeKutusu);
    bolme->setStretchFactor(1, 1);
    bolme->setSizes({ 330, 770 });

    m_onizle->setObjectName(QStringLiteral("btnOnizle"));
    m_aktar->setObjectName(QStringLiteral("btnAktar"));
    m_kapat->setObjectName(QStringLiteral("btnKapat"));
    m_aktar->setToolTip(QStringLiteral("Önizlemedeki satırları firmaya yazar (F2)"));
    m_kapat->setToolTip(QStringLiteral("Esc"));
    for (QPushButton* b : { m_dosyaSec, m_onizle, m_aktar, m_kapat })
        b->setAutoDefault(false);
    auto* altSatir = new QHBoxLayout;
    altSatir->addStretch(1);
    altSatir->addWidget(m_onizle);
    altSatir->addWidget(m_aktar);
    altSatir->addWidget(m_kapat);

    auto* duzen = new QVBoxLayout(this);
    duzen->addLayout(ust);
    duzen->addWidget(bolme, 1);
    duzen->addLayout(altSatir);

    setTabOrder(m_tur, m_devirTarihi);
    setTabOrder(m_devirTarihi, m_dosya);
    setTabOrder(m_dosya, m_dosyaSec);
    setTabOrder(m_dosyaSec, m_sayfa);

    connect(m_dosyaSec, &QPushButton::clicked, this, &AktarimPenceresi::dosyaSec);
    connect(m_dosya, &QLineEdit::returnPressed, this, [this] {
        // Enter opens the typed path; an empty field is ignored.
        if (!m_dosya->text().trimmed().isEmpty())
            dosyaAc(m_dosya->text().trimmed());
    });
    connect(m_sayfa, &QComboBox::currentIndexChanged, this, [this] {
        // dosyaAc() clears and refills this list with m_kuruluyor set. Without this check, each
        // index change on the way would read the file again before dosyaAc's own read.
        if (!m_kuruluyor)
            sayfaOku();
    });
    connect(m_tur, &QComboBox::currentIndexChanged, this, [this] {
        // Only carry-overs use the date. The fields differ from kind to kind, so the table, the
        // match and the boxes are rebuilt.
        const bool devir = tur() == AktarimTuru::Devirler;
        m_devirEtiketi->setVisible(devir);
        m_devirTarihi->setVisible(devir);
        tabloyuKur();
    });
    // The preview depends on the date, so every change of the date runs it again, without reading
    // the file again.
    connect(m_devirTarihi, &DateBox::dateChanged, this, [this] { onizle(); });
    // Unlike a change of date or match, the button reads the file again before previewing.
    connect(m_onizle, &QPushButton::clicked, this, [this] { sayfaOku(); });
    connect(m_aktar, &QPushButton::clicked, this, &AktarimPenceresi::aktar);
    connect(m_kapat, &QPushButton::clicked, this, &QDialog::close);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(f2, &QShortcut::activated, this, &AktarimPenceresi::aktar);
    // The file read again, as after changing it in the spreadsheet program.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, [this] { sayfaOku(); });

    // The kind box's first item was added before its signal was connected, so the date's
    // visibility for the starting kind is set here by hand.
    m_devirEtiketi->hide();
    m_devirTarihi->hide();
    // The default date comes from the service; if that throws AppError, the day before today is
    // used.
    try {
        m_devirTarihi->setValue(service().varsayilanDevirTarihi());
    } catch (const AppError&) {
        m_devirTarihi->setValue(QDate::currentDate().addDays(-1));
    }
    // With no file yet the headers are empty, so every box offers only "(aktarılmaz)" and the
    // summary asks for a file.
    kutulariKur();
    onizle();
}

AktarimService AktarimPenceresi::service() const
{
    return AktarimService(Database::shared());
}

AktarimTuru AktarimPenceresi::tur() const
{
    return AktarimTuru(m_tur->currentData().toInt());
}

void AktarimPenceresi::setTur(AktarimTuru tur)
{
    // A kind missing from the box makes findData return -1, which leaves no item selected.
    m_tur->setCurrentIndex(m_tur->findData(int(tur)));
}

const AktarimOnizlemesi& AktarimPenceresi::onizleme() const
{
    return m_model->onizleme();
}

void AktarimPenceresi::dosyaSec()
{
    // Opens in the folder of the last file chosen, or in the documents folder when none was
    // chosen.
    const QString klasor = m_yol.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                           : QFileInfo(m_yol).absolutePath();
    const QString yol = QFileDialog::getOpenFileName(this, QStringLiteral("Aktarılacak Dosya"), klasor,
        QStringLiteral("Tablolar (*.xlsx *.ods *.csv);;Tüm dosyalar (*)"));
    if (!yol.isEmpty())
        dosyaAc(yol);
}

bool AktarimPenceresi::dosyaAc(const QString& yol)
{
    QStringList sayfalar;
    try {
        sayfalar = SpreadsheetReader::sheetNames(yol);
    } catch (const AppError& e) {
        Messages::error(this, e);
        // On a read failure, the previous file, its sheets and its table stay as they were.
        return false;
    }
    m_yol = yol;
    m_dosya->setText(QDir::toNativeSeparators(yol));
    m_kuruluyor = true;
    m_sayfa->clear();
    m_sayfa->addItems(sayfalar);
    m_sayfa->setEnabled(sayfalar.size() > 1);
    m_kuruluyor = false;
    return sayfaOku();
}

bool AktarimPenceresi::sayfaOku()
{
    // With no file chosen there is nothing to read, and the preview keeps its prompt.
    if (m_yol.isEmpty())
        return false;
    try {
        Ilerlemeli ilerleme(this, QStringLiteral("Dosya okunuyor..."));
        m_sayfaVerisi = SpreadsheetReader::read(m_yol, m_sayfa->currentText(), ilerleme.baytlar());
    } catch (const AppError& e) {
        // The failed sheet's data is cleared and the table rebuilt before the message, so no
        // preview from an earlier read stays on screen.
        m_sayfaVerisi = {};
        tabloyuKur();
        Messages::error(this, e);
        return false;
    }
    tabloyuKur();
    return true;
}

void AktarimPenceresi::tabloyuKur()
{
    // The previous table is copied first, because its headers decide whether the user's match is
    // kept.
    const AktarimTablosu onceki = m_tablo;
    m_tablo = AktarimService::tablo(m_sayfaVerisi, tur());
    // The file read again after a correction keeps the match the user chose.
    const bool ayniDuzen = tur() == m_eslesmeTuru && m_tablo.basliklar == onceki.basliklar;
    m_eslesmeTuru = tur();
    try {
        if (!ayniDuzen)
            m_eslesme = m_tablo.basliklar.isEmpty() ? AktarimEslesmesi() : service().eslesme(tur(), m_tablo.basliklar);
    } catch (const AppError& e) {
        // If that proposal throws, a match made from the headers alone is used and the error is
        // shown.
        m_eslesme = AktarimService::otomatikEslesme(tur(), m_tablo.basliklar);
        Messages::error(this, e);
    }
    kutulariKur();
    onizle();
}

void AktarimPenceresi::kutulariKur()
{
    // Set for the whole rebuild, so kutuDegisti() ignores index changes of the boxes being made.
    m_kuruluyor = true;
    // The boxes are made anew: the focus stays with its field.
    QString odaktaki;
    for (auto it = m_kutular.cbegin(); it != m_kutular.cend(); ++it)
        if (it.value()->hasFocus())
            odaktaki = it.key();
    // Each removed row deletes its label and box, so m_kutular is cleared before new pointers go
    // in.
    while (m_eslesmeFormu->rowCount() > 0)
        m_eslesmeFormu->removeRow(0);
    m_kutular.clear();
    QWidget* onceki = m_sayfa;
    const QStringList zorunlu = AktarimService::zorunluAlanlar(tur());
    for (const AktarimAlani& a : AktarimService::alanlar(tur())) {
        auto* kutu = new QComboBox(m_eslesmeAlani);
        kutu->setObjectName(QStringLiteral("esl_") + a.ad);
        // The item's data is the column index, or -1 for a field left out, so with five headers a
        // box has six items.
        kutu->addItem(QStringLiteral("(aktarılmaz)"), -1);
        for (int s = 0; s < m_tablo.basliklar.size(); ++s) {
            const QString baslik = m_tablo.basliklar.at(s);
            kutu->addItem(QStringLiteral("%1: %2").arg(
                              AktarimService::sutunHarfi(s), baslik.isEmpty() ? QStringLiteral("(başlıksız)") : baslik),
                s);
        }
        // A field missing from the match looks up -1 and shows "(aktarılmaz)".
        kutu->setCurrentIndex(kutu->findData(m_eslesme.value(a.ad, -1)));
        connect(kutu, &QComboBox::currentIndexChanged, this,
            [this, ad = a.ad, kutu](int) { kutuDegisti(ad, kutu->currentData().toInt()); });
        const QString metin = a.baslik + (zorunlu.contains(a.ad) ? QStringLiteral(" *:") : QStringLiteral(":"));
        QLabel* adi = buddyLabel(metin, kutu, m_eslesmeAlani);
        m_eslesmeFormu->addRow(adi, kutu);
        // Shown now, not at the next turn of the event loop, so that the
        // focus can go to them at once.
        adi->show();
        kutu->show();
        m_kutular.insert(a.ad, kutu);
        // Tab order runs from the sheet box through every field box in field order, then to the
        // grid and the buttons.
        setTabOrder(onceki, kutu);
        onceki = kutu;
    }
    // The box of the field that had focus before the rebuild gets it back. When no box had focus,
    // value() gives a null pointer and focus does not move.
    if (QComboBox* kutu = m_kutular.value(odaktaki))
        kutu->setFocus();
    setTabOrder(onceki, m_grid);
    setTabOrder(m_grid, m_onizle);
    setTabOrder(m_onizle, m_aktar);
    setTabOrder(m_aktar, m_kapat);
    m_kuruluyor = false;
}

void AktarimPenceresi::kutuDegisti(const QString& alan, int sutun)
{
    if (m_kuruluyor)
        return;
    // Another field keeps its column: walking the choices with the arrow
    // keys must not take columns away from the fields passed on the way.
    m_eslesme.remove(alan);
    if (sutun >= 0)
        m_eslesme.insert(alan, sutun);
    onizle();
}

void AktarimPenceresi::onizle()
{
    // With no headers there is no preview; the summary says whether a file is still to be chosen
    // or the chosen sheet had no rows to read.
    if (m_tablo.basliklar.isEmpty()) {
        m_model->temizle();
        m_ozet->setText(m_yol.isEmpty() ? QStringLiteral("Aktarılacak dosyayı seçin.")
                                        : QStringLiteral("Dosyada okunacak satır yok."));
        return;
    }
    try {
        Ilerlemeli ilerleme(this, QStringLiteral("Satırlar denetleniyor..."));
        m_model->setOnizleme(service().onizle(tur(), m_tablo, m_eslesme, m_devirTarihi->value(), ilerleme.satirlar()));
    } catch (const AppError& e) {
        // When the whole preview is refused, the grid is emptied and the reason goes into the
        // summary line, not into a message box.
        m_model->temizle();
        m_ozet->setText(e.message());
        return;
    }
    m_grid->resizeColumnsToContents();
    // Columns fit their contents, but the name column is held to at most 260 pixels.
    m_grid->setColumnWidth(AktarimOnizlemeModel::Ad, qMin(m_grid->columnWidth(AktarimOnizlemeModel::Ad), 260));
    const int red = onizleme().sayi(SatirSonucu::Red);
    // The summary gives the header row's number, the preview's own summary and, when rows were
    // rejected, a note that they block a full import.
    m_ozet->setText(QStringLiteral("Başlık satırı: %1. %2.%3")
                        .arg(m_tablo.baslikSatiri)
                        .arg(onizleme().ozet(),
                            red > 0 ? QStringLiteral(" Reddedilen satırlar düzeltilmeden aktarım yapılmaz "
                                                     "(ya da yalnız geçerli satırlar aktarılır).")
                                    : QString()));
}

// Returns whether anything was written. The checks run in order: a usable date, a non-empty
// preview, rejected rows, changes to existing cards, and something left to write. Any refusal or
// "no" along the way ends the call with nothing written.
bool AktarimPenceresi::aktar()
{
    // A date being typed counts as typed.
    if (m_devirTarihi->isVisible() && m_devirTarihi->hasFocus() && !m_devirTarihi->takeText())
        return false;
    const AktarimOnizlemesi& o = onizleme();
    // An empty preview repeats the reason already in the summary, or asks for a file when the
    // summary is empty.
    if (o.satirlar.isEmpty()) {
        Messages::notice(
            this, m_ozet->text().isEmpty() ? QStringLiteral("Önce aktarılacak dosyayı seçin.") : m_ozet->text());
        return false;
    }
    AktarimSecenekleri secenekler;
    secenekler.devirTarihi = m_devirTarihi->value();
    const int yeni = o.sayi(SatirSonucu::Yeni);
    const int guncelleme = o.sayi(SatirSonucu::Guncelleme);
    if (const int red = o.sayi(SatirSonucu::Red); red > 0) {
        // When every row was rejected the call ends here; otherwise the user decides whether the
        // valid rows go without the rejected ones.
        if (yeni + guncelleme == 0) {
            Messages::error(this,
                QStringLiteral("%1 satır reddedildi; aktarılacak geçerli satır yok.\n%2").arg(red).arg(o.redler(5)));
            return false;
        }
        if (!Messages::ask(this,
                QStringLiteral("%1 satır reddedildi ve aktarılamaz:\n%2\n\nYalnız geçerli %3 satır aktarılsın mı? "
                               "\"Hayır\" derseniz hiçbir şey yazılmaz.")
                    .arg(red)
                    .arg(o.redler(5))
                    .arg(yeni + guncelleme),
                Messages::Uyari))
            return false;
        secenekler.yalnizGecerliler = true;
    }
    if (guncelleme > 0) {
        if (!Messages::ask(this,
                QStringLiteral("%1 satır var olan kartları değiştirecek (önizlemede \"Güncellenecek\" satırlar).\n"
                               "Var olan kartlar güncellensin mi? \"Hayır\" derseniz hiçbir şey yazılmaz.")
                    .arg(guncelleme),
                Messages::Dikkat))
            return false;
        secenekler.guncelle = true;
    }
    // Reached when no row was rejected but none is new or an update either.
    if (yeni + guncelleme == 0) {
        Messages::notice(this, QStringLiteral("Aktarılacak yeni ya da değişen satır yok."));
        return false;
    }
    AktarimSonucu sonuc;
    try {
        // The wait cursor and the bar live only inside this block, so both are gone before any
        // message box appears.
        WaitCursor bekle;
        Ilerlemeli ilerleme(this, QStringLiteral("Aktarılıyor..."));
        sonuc = service().aktar(tur(), m_tablo, m_eslesme, secenekler, ilerleme.satirlar());
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    // The look-up lists of the other windows show the new cards.
    switch (tur()) {
    // Customer and carry-over imports refresh the customer list, and carry-overs refresh the
    // definitions too. Vehicles and personnel refresh their own lists, and bank movements refresh
    // none.
    case AktarimTuru::Cariler:
    case AktarimTuru::Devirler:
        SharedLists::instance().refreshOrWarn(&SharedLists::refreshCustomers);
        if (tur() == AktarimTuru::Devirler)
            SharedLists::instance().refreshOrWarn(&SharedLists::refreshDefinitions);
        break;
    case AktarimTuru::Araclar:
        SharedLists::instance().refreshOrWarn(&SharedLists::refreshVehicles);
        break;
    case AktarimTuru::Personel:
        SharedLists::instance().refreshOrWarn(&SharedLists::refreshPersonnel);
        break;
    case AktarimTuru::BankaHareketleri:
        break;
    }
    QString metin = QStringLiteral("Aktarım tamamlandı: %1 yeni, %2 güncellenen kayıt.")
                        .arg(sonuc.eklenen)
                        .arg(sonuc.guncellenen);
    // Rows the service reports as left out are added to the message.
    if (sonuc.disaridaKalan > 0)
        metin += QStringLiteral("\n%1 reddedilen satır aktarılmadı.").arg(sonuc.disaridaKalan);
    Messages::notice(this, metin);
    onizle(); // the rows now read as the company holds them
    return true;
}

} // namespace savu
