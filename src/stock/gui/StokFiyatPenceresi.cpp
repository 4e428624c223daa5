/*
 * A top-level window that shows a grid over TBLFiyat beside a bar chart. showFor stores the code,
 * binds the grid's query to that code ordered by Tarih and then Id, reads it, and rebuilds the
 * chart. The bars come from StokKartlari::fiyatlar on the grid model's database, not from the
 * grid's rows. barLabels and barHeights read back what the chart holds. Until showFor runs, the
 * grid has no query and the chart has no series.
 */
#include "stock/gui/StokFiyatPenceresi.h"

#include "db/Database.h"
#include "stock/StokKartlari.h"
#include "ui/DataGrid.h"
#include "ui/Messages.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>

namespace savu {

StokFiyatPenceresi::StokFiyatPenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_grid(new DataGrid(this))
    , m_chart(new QChartView(this))
{
    setObjectName(QStringLiteral("StkFiyat1"));
    setWindowTitle(QStringLiteral("Stok Fiyatları"));
    resize(860, 480);

    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(QStringLiteral("TBLFiyat"));
    m_grid->setColumns({ { QStringLiteral("StokKod"), QStringLiteral("Kod"), ColumnKind::Text, 90 },
        { QStringLiteral("Tarih"), QStringLiteral("Tarih"), ColumnKind::Date, 85 },
        { QStringLiteral("Fiyat1"), QStringLiteral("Satış"), ColumnKind::Money, 95 },
        { QStringLiteral("Fiyat2"), QStringLiteral("Alış"), ColumnKind::Money, 95 } });
    m_grid->setEmptyText(DataGrid::VeriYok);

    m_chart->setObjectName(QStringLiteral("DBChart1"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Fiyat Grafiği"));
    chart->legend()->hide();
    m_chart->setChart(chart);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    // Only the chart (index 1) grows when the window is widened.
    split->setStretchFactor(1, 1);
    // The list keeps the width of its columns, amounts and "Alış" whole;
    // the chart takes the rest.
    m_grid->setMinimumWidth(400);
    split->setSizes({ 400, 440 });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split);
}

void StokFiyatPenceresi::showFor(const QString& stokKod)
{
    m_kod = stokKod;
    // Rows that share a date fall back to Id, so they keep a stable order.
    m_grid->setQuery(QStringLiteral("SELECT Id, StokKod, Tarih, Fiyat1, Fiyat2 FROM TBLFiyat WHERE StokKod = :psKod"),
        { { QStringLiteral(":psKod"), stokKod } }, QStringLiteral("Tarih, Id"));
    try {
        m_grid->select();
        // The chart is rebuilt only after a successful select. If select throws, the chart keeps
        // the bars of the previous code.
        fillChart();
    } catch (const AppError& e) {
        Messages::error(this, e);
    }
}

void StokFiyatPenceresi::fillChart()
{
    QChart* chart = m_chart->chart();
    // The old series and axes are removed first, so repeated showFor calls replace the chart
    // instead of stacking onto it.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes())
        chart->removeAxis(axis);

    auto* set = new QBarSet(QStringLiteral("Fiyat"));
    set->setColor(Qt::red);
    QStringList labels;
    // Heights only for drawing: the amounts themselves stay exact in the list.
    for (const StokKartlari::Fiyat& f : StokKartlari(m_grid->model()->database()).fiyatlar(m_kod)) {
        labels << f.tarih.toString(QStringLiteral("dd.MM.yyyy"));
        *set << f.satis.toDouble();
    }
    auto* series = new QBarSeries;
    series->setName(QStringLiteral("Fiyat"));
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->append(labels);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    // The highest bar sets the axis top. For example, a top price of 200 gives a range of 0 to
    // 230, which leaves room for the value labels drawn outside the bar ends. With no bars, or all
    // zero, the range becomes 0 to 1 so the axis still draws.
    double top = 0;
    for (int i = 0; i < set->count(); ++i)
        top = qMax(top, set->at(i));
    y->setRange(0, top > 0 ? top * 1.15 : 1);
}

// Returns the first category axis on the horizontal side. Before any fillChart there is none, so
// the list is empty.
QStringList StokFiyatPenceresi::barLabels() const
{
    for (QAbstractAxis* axis : m_chart->chart()->axes(Qt::Horizontal))
        if (auto* x = qobject_cast<QBarCategoryAxis*>(axis))
            return x->categories();
    return {};
}

// Flattens every bar set of every bar series. fillChart builds one set, so this is its heights in
// date order.
QList<double> StokFiyatPenceresi::barHeights() const
{
    QList<double> out;
    for (QAbstractSeries* s : m_chart->chart()->series())
        if (auto* bars = qobject_cast<QBarSeries*>(s))
            for (QBarSet* set : bars->barSets())
                for (int i = 0; i < set->count(); ++i)
                    out << set->at(i);
    return out;
}

} // namespace savu
