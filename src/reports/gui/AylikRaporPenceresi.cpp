/*
 * Builds and runs the "Aylık Analiz" dialog. The date boxes and the plate lookup feed
 * AylikRapor::hesapla, and its result goes down one path: AylikRapor::tabloyaYaz writes it to the
 * sheet, m_sonuc keeps it, the dialog's chart draws it, and an off-screen copy of the chart
 * becomes the PNG in the print preview. The vehicle list behind the plate lookup is loaded and
 * bound each time the dialog is shown. The chart builders and the money axis are static, and
 * GenelBakisPenceresi builds its own amount axis with paraEkseni.
 */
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
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHorizontalStackedBarSeries>
#include <QLabel>
#include <QPushButton>
#include <cmath>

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
    // Until the first run the view shows the chart of an empty result: only the "Net Gelir" row
    // and an axis from 0.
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
    // The plate lookup spans the three columns of the date row, and the stretch on column 4 takes
    // the spare width.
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

// Runs on every show. The shared vehicle list is read only when it is not loaded yet, and the
// lookup is bound again only when it points at another list object.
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
    // takeText turns each box's typed text into its value. When either box refuses, the run stops
    // before the database is touched.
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
            // m_sonuc changes only after both reads have succeeded, so a failure leaves the
            // previous run and chart in place.
            m_sonuc = sonuc;
            m_grafik->setChart(grafikOlustur(sonuc)); // the view deletes the chart it showed
            resim = grafikResmi(sonuc);
        }
        // The previous preview is destroyed before the new one is built, so at most one stays
        // open. When building fails, onizleme() returns nullptr.
        m_onizleme.reset();
        m_onizleme
            = createReportPreview(db, QStringLiteral("AylikRap"), AylikRapor::veriler(sonuc, tablo, resim), this);
        if (!m_onizleme)
            return false;
        m_onizleme->show();
        return true;
    } catch (const AppError& e) {
        Messages::error(this, e);
        // If the end date is still not valid after the failure, it gets the focus so the user can
        // mend it first.
        if (!m_bit->value().isValid())
            m_bit->setFocus();
        return false;
    }
}

void AylikRaporPenceresi::RzDialogButtons1ClickCancel()
{
    close();
}

// Worked example: enAz 0 and enCok 120000 give a span of 120000 and a rough step of 24000. The
// power of ten is 10000; 1 and 2 times it fall short, so the step is 50000. The axis then runs
// from 0 to 150000, with labels at 0, 50.000, 100.000 and 150.000.
QCategoryAxis* AylikRaporPenceresi::paraEkseni(double enAz, double enCok)
{
    // Round steps (1, 2 or 5 times a power of ten), about five of them, each
    // labelled as the program writes amounts: "120.000".
    enAz = qMin(0.0, enAz);
    enCok = qMax(0.0, enCok);
    // With no amounts the span is empty, so 1 is used instead and the logarithm below gets a
    // positive argument.
    const double aralik = enCok - enAz > 0 ? enCok - enAz : 1.0;
    const double kaba = aralik / 5;
    const double us = std::pow(10.0, std::floor(std::log10(kaba)));
    // The fallback when none of 1, 2 or 5 times the power reaches the rough step.
    double adim = 10 * us;
    for (double k : { 1.0, 2.0, 5.0 })
        if (k * us >= kaba) {
            adim = k * us;
            break;
        }
    // Both ends are widened to whole steps, so 0 and both extremes lie on labelled values.
    const double bas = std::floor(enAz / adim) * adim;
    const double son = std::ceil(enCok / adim) * adim;
    auto* eksen = new QCategoryAxis;
    eksen->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The axis starts one step below the first label, so the first category ends at bas and its
    // label is drawn there.
    eksen->setStartValue(bas - adim);
    // Half a step of slack keeps the last label when the repeated additions land slightly above
    // son.
    for (int i = 0; bas + i * adim <= son + adim / 2; ++i) {
        const double v = bas + i * adim;
        eksen->append(Money::fromDouble(v, 0).toString(0), v);
    }
    eksen->setRange(bas, son);
    return eksen;
}

QChart* AylikRaporPenceresi::grafikOlustur(const AylikRaporSonucu& s)
{
    auto* gelir = new QBarSet(QStringLiteral("Net Gelir (Kdv Hariç)"));
    auto* gider = new QBarSet(QStringLiteral("Gider"));
    gelir->setColor(QColor(46, 139, 87));
    gider->setColor(QColor(205, 92, 92));
    // The first row holds only the net income, and each expense line after it holds only its
    // expense. In the stacked series every row therefore shows one bar of one colour.
    QStringList kalemler { QStringLiteral("Net Gelir") };
    double enCok = s.netGelir().toDouble(); // a bar's length: a picture, never a figure
    *gelir << s.netGelir().toDouble();
    *gider << 0.0;
    for (const AylikGider& g : s.giderler) {
        kalemler << (g.islemTuru.isEmpty() ? QStringLiteral("(Türsüz)") : g.islemTuru);
        *gelir << 0.0;
        // An expense line without an amount is drawn as 0.
        const double tutar = g.giderler ? g.giderler->toDouble() : 0.0;
        *gider << tutar;
        enCok = qMax(enCok, tutar);
    }
    // Bars lie across, so that each line's name reads whole beside its bar
    // however many lines there are.
    auto* seri = new QHorizontalStackedBarSeries;
    seri->append(gelir);
    seri->append(gider);

    auto* chart = new QChart;
    chart->addSeries(seri);
    chart->setTitle(
        s.plaka.isEmpty() ? QStringLiteral("Gelir ve Giderler") : s.plaka + QStringLiteral(": Gelir ve Giderler"));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* y = new QBarCategoryAxis;
    y->append(kalemler);
    chart->addAxis(y, Qt::AlignLeft);
    seri->attachAxis(y);
    // The axis starts at 0 and reaches the longest bar, whether that is the income or an expense.
    QCategoryAxis* x = paraEkseni(0, enCok);
    chart->addAxis(x, Qt::AlignBottom);
    seri->attachAxis(x);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QByteArray AylikRaporPenceresi::grafikResmi(const AylikRaporSonucu& sonuc, const QSize& size)
{
    // Builds a chart of its own and leaves the dialog's view alone. The picture is grabbed from a
    // view of the given size that is never shown, and is encoded as PNG into the returned bytes.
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
