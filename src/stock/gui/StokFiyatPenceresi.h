// "Stok Fiyatları": one stock card's price history (TBLFiyat), oldest first,
// as a list and as the bar chart "Fiyat Grafiği": one bar per price row, in
// date order, labelled with its date and as high as its sale price.
#pragma once

#include <QWidget>

class QBarSeries;
class QChartView;

namespace savu {

class DataGrid;

class StokFiyatPenceresi : public QWidget {
    Q_OBJECT
public:
    explicit StokFiyatPenceresi(QWidget* parent = nullptr);

    // Reads the price rows of the code into the list and the chart.
    void showFor(const QString& stokKod);

    DataGrid* grid() const { return m_grid; }
    QChartView* chartView() const { return m_chart; }
    // The chart's bars as drawn: date labels and heights.
    QStringList barLabels() const;
    QList<double> barHeights() const;

private:
    void fillChart();

    QString m_kod;
    DataGrid* m_grid;
    QChartView* m_chart;
};

} // namespace savu
