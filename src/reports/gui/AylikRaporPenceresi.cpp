#include "reports/gui/AylikRaporPenceresi.h"

#include "db/Database.h"
#include "reports/gui/ReportPreviewDialog.h"
#include "reports/gui/ReportWindows.h"
#include "ui/DateBox.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/SharedLists.h"
#include "ui/WaitCursor.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QValueAxis>

namespace savu {

AylikRaporPenceresi::AylikRaporPenceresi(QWidget* parent)
    : QDialog(parent)
    , m_bas(new DateBox(this))
    , m_bit(new DateBox(this))
    , m_plaka(new LookupBox(this))
    , m_grafik(new QChartView(this))
{
    setObjectName(QStringLiteral("AylikRap1"));
    setWindowTitle(QStringLiteral("Aylık Analiz"));

    m_bas->setObjectName(QStringLiteral("cxDateEdit1"));
    m_bit->setObjectName(QStringLiteral("cxDateEdit2"));
    m_plaka->setObjectName(QStringLiteral("cxDBLook1"));
    m_grafik->setObjectName(QStringLiteral("grafik"));
    m_grafik->setRenderHint(QPainter::Antialiasing);
    m_grafik->setMinimumSize(560, 260);
    m_grafik->setChart(grafikOlustur({}));

    auto* form = new QGridLayout;
    auto* tarihEtiketi = new QLabel(QStringLiteral("Tarih:"), this);
    tarihEtiketi->setBuddy(m_bas);
    form->addWidget(tarihEtiketi, 0, 0);
    form->addWidget(m_bas, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("-"), this), 0, 2);
    form->addWidget(m_bit, 0, 3);
    auto* plakaEtiketi = new QLabel(QStringLiteral("Plaka:"), this);
    plakaEtiketi->setBuddy(m_plaka);
    form->addWidget(plakaEtiketi, 1, 0);
    form->addWidget(m_plaka, 1, 1, 1, 3);
    form->setColumnStretch(4, 1);

    auto* butonlar = new QDialogButtonBox(this);
    butonlar->setObjectName(QStringLiteral("RzDialogButtons1"));
    m_rapor = butonlar->addButton(QStringLiteral("Rapor"), QDialogButtonBox::AcceptRole);
    m_rapor->setObjectName(QStringLiteral("ButtonOk"));
    m_rapor->setDefault(true);
    QPushButton* vazgec = butonlar->addButton(QStringLiteral("Vazgeç"), QDialogButtonBox::RejectRole);
    vazgec->setObjectName(QStringLiteral("ButtonCancel"));
    connect(m_rapor, &QPushButton::clicked, this, &AylikRaporPenceresi::RzDialogButtons1ClickOk);
    connect(vazgec, &QPushButton::clicked, this, &AylikRaporPenceresi::RzDialogButtons1ClickCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_grafik, 1);
    layout->addWidget(butonlar);

    setTabOrder(m_bas, m_bit);
    setTabOrder(m_bit, m_plaka);
    setTabOrder(m_plaka, m_rapor);
    EnterKeyNavigator::install(this);
}

AylikRaporPenceresi::~AylikRaporPenceresi() = default;

void AylikRaporPenceresi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SharedLists& lists = SharedLists::instance();
    try {
        if (!lists.vehicles()->isLoaded())
            lists.refreshVehicles();
        if (m_plaka->list() != lists.vehicles())
            m_plaka->setList(lists.vehicles(), QStringLiteral("ArcPlaka"), QStringLiteral("ArcPlaka"));
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

bool AylikRaporPenceresi::RzDialogButtons1ClickOk()
{
    if (!m_bas->takeText() || !m_bit->takeText())
        return false;
    Database& db = Database::shared();
    try {
        AylikRaporSonucu sonuc;
        AylikTablo tablo;
        QByteArray resim;
        {
            WaitCursor wait;
            sonuc = AylikRapor::hesapla(db, m_plaka->currentText(), m_bas->value(), m_bit->value());
            tablo = AylikRapor::tabloyaYaz(db, sonuc);
            m_sonuc = sonuc;
            m_grafik->setChart(grafikOlustur(sonuc)); // the view deletes the chart it showed
            resim = grafikResmi(sonuc);
        }
        m_onizleme.reset();
        m_onizleme
            = createReportPreview(db, QStringLiteral("AylikRap"), AylikRapor::veriler(sonuc, tablo, resim), this);
        if (!m_onizleme)
            return false;
        m_onizleme->show();
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        if (!m_bit->value().isValid())
            m_bit->setFocus();
        return false;
    }
}

void AylikRaporPenceresi::RzDialogButtons1ClickCancel()
{
    close();
}

QChart* AylikRaporPenceresi::grafikOlustur(const AylikRaporSonucu& s)
{
    auto* gelir = new QBarSet(QStringLiteral("Gelir"));
    auto* gider = new QBarSet(QStringLiteral("Gider"));
    gelir->setColor(QColor(46, 139, 87));
    gider->setColor(QColor(205, 92, 92));
    QStringList kalemler { QStringLiteral("Gelirler") };
    *gelir << s.gelirler.toDouble(); // a bar's height: a picture, never a figure
    *gider << 0.0;
    for (const AylikGider& g : s.giderler) {
        kalemler << (g.islemTuru.isEmpty() ? QStringLiteral("(Türsüz)") : g.islemTuru);
        *gelir << 0.0;
        *gider << (g.giderler ? g.giderler->toDouble() : 0.0);
    }
    auto* seri = new QStackedBarSeries;
    seri->append(gelir);
    seri->append(gider);

    auto* chart = new QChart;
    chart->addSeries(seri);
    chart->setTitle(
        s.plaka.isEmpty() ? QStringLiteral("Gelir ve Giderler") : s.plaka + QStringLiteral(": Gelir ve Giderler"));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* x = new QBarCategoryAxis;
    x->append(kalemler);
    chart->addAxis(x, Qt::AlignBottom);
    seri->attachAxis(x);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setMin(0);
    chart->addAxis(y, Qt::AlignLeft);
    seri->attachAxis(y);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QByteArray AylikRaporPenceresi::grafikResmi(const AylikRaporSonucu& sonuc, const QSize& size)
{
    QChartView view(grafikOlustur(sonuc));
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(size);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    view.grab().save(&buffer, "PNG");
    return png;
}

} // namespace savu
