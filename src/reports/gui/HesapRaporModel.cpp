/*
 * Serves the account report to a grid view. A fixed list of read-only column definitions, built
 * once, maps each grid column to a field of the HesapRaporu that owns the rows. ac swaps in a new
 * report and exposes only the rows of its first page. toplamlariOku later grows the row count to
 * the full total and announces the new rows as an insert; temizle drops the report. data and
 * headerData look columns up in the static list and read values through deger, which turns a read
 * error during painting into a single queued okumaHatasi signal per opened report.
 */
#include "reports/gui/HesapRaporModel.h"

#include "db/AppError.h"
#include "ui/DisplayFormat.h"

namespace savu {

namespace {

    // Builds one column definition. Every column is read-only, and only columns passed sum=true
    // get a footer total; in the list below those are Miktar, Borc and Alacak.
    HesapRaporKolonu tanim(
        const char* name, const QString& caption, ColumnKind kind, int width, bool hidden = false, bool sum = false)
    {
        GridColumn c;
        c.name = QString::fromLatin1(name);
        c.caption = caption;
        c.kind = kind;
        c.width = width;
        c.footerSum = sum;
        c.readOnly = true;
        return { c, hidden };
    }

} // namespace

HesapRaporModel::HesapRaporModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

HesapRaporModel::~HesapRaporModel() = default;

const QList<HesapRaporKolonu>& HesapRaporModel::kolonlar()
{
    using K = ColumnKind;
    // A function-local static, so the list is built on the first call and shared by every model
    // and window. A column's position in this list is both the model's column index and the
    // header's logical index.
    static const QList<HesapRaporKolonu> all {
        tanim("Id", QStringLiteral("No"), K::RecordNo, 60, true),
        tanim("Tarih", QStringLiteral("Tarih"), K::Date, 80),
        tanim("BelgeNo", QStringLiteral("Belge No"), K::Text, 80),
        tanim("Plaka", QStringLiteral("Plaka"), K::Text, 85),
        tanim("CariUnv", QStringLiteral("Ünvan"), K::Text, 190),
        tanim("IslemTuru", QStringLiteral("İşlem Türü"), K::Text, 110),
        tanim("CariKod", QStringLiteral("CariKod"), K::Text, 70, true),
        tanim("Aciklama", QStringLiteral("Açıklama"), K::Text, 170),
        tanim("Fiyat", QStringLiteral("Fiyat"), K::Money, 80),
        tanim("Miktar", QStringLiteral("Miktar"), K::Quantity, 70, false, true),
        tanim("KdvOran", QStringLiteral("Kdv%"), K::Int, 45, true),
        tanim("KdvTutar", QStringLiteral("KdvTutar"), K::Money, 80),
        tanim("Borc", QStringLiteral("Borç"), K::Money, 95, false, true),
        tanim("Alacak", QStringLiteral("Alacak"), K::Money, 95, false, true),
        tanim("Bakiye", QStringLiteral("Bakiye"), K::Money, 105),
        tanim("Tipi", QStringLiteral("Tipi"), K::Text, 90, true),
        tanim("DovizTipi", QStringLiteral("DovizTipi"), K::Text, 60, true),
    };
    return all;
}

// Linear, case-insensitive search over the names; the window uses it to find the column of each
// footer label.
int HesapRaporModel::kolon(const QString& name) const
{
    const QList<HesapRaporKolonu>& all = kolonlar();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].column.name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void HesapRaporModel::ac(Database& db, const HesapRaporFiltresi& filtre)
{
    // The new report is built and opened before the reset begins, so a throw from ac leaves the
    // previous report and row count as they were; the window clears the model itself in that case.
    auto rapor = std::make_unique<HesapRaporu>(db, filtre);
    rapor->ac();
    beginResetModel();
    m_rapor = std::move(rapor);
    // Only the first page's rows are visible until toplamlariOku runs. Clearing m_hataBildirildi
    // lets each new report report one read error of its own.
    m_count = m_rapor->ilkSayfaSatiri();
    m_hataBildirildi = false;
    endResetModel();
}

void HesapRaporModel::toplamlariOku()
{
    if (!m_rapor)
        return;
    // satirSayisi is a 64-bit count while model rows are int, so a larger count is refused rather
    // than truncated.
    const qint64 n = m_rapor->satirSayisi();
    if (n > std::numeric_limits<int>::max())
        throw AppError(QStringLiteral("Hesap raporu çok fazla satır içeriyor; süzgeçleri daraltın."));
    // Rows are only ever appended here. With a first page of, say, 500 rows and a total of 12000,
    // rows 500..11999 are announced as inserted and m_count becomes 12000.
    if (n > m_count) {
        beginInsertRows({}, m_count, int(n) - 1);
        m_count = int(n);
        endInsertRows();
    }
}

void HesapRaporModel::temizle()
{
    beginResetModel();
    m_rapor.reset();
    m_count = 0;
    endResetModel();
}

QVariant HesapRaporModel::deger(int row, const QString& column) const
{
    // Rows not yet announced, negative rows and a closed report all read as an empty value.
    if (!m_rapor || row < 0 || row >= m_count)
        return {};
    try {
        return m_rapor->deger(row, column);
    } catch (const AppError& e) {
        // A view asks while painting, where nothing can be thrown: the
        // window is told once and closes the report.
        if (!m_hataBildirildi) {
            m_hataBildirildi = true;
            // deger is const but must emit, hence the cast. The signal is queued, so its receiver,
            // which clears the model, runs after the view has finished painting rather than inside
            // it.
            auto* self = const_cast<HesapRaporModel*>(this);
            QMetaObject::invokeMethod(
                self, [self, m = e.message(), d = e.detail()] { emit self->okumaHatasi(m, d); }, Qt::QueuedConnection);
        }
        return {};
    }
}

QString HesapRaporModel::metin(const GridColumn& column, const QVariant& value)
{
    // Money and quantity doubles pass through Money::fromDouble into DisplayFormat. Any date gets
    // dd.MM.yyyy whatever the column kind, and everything else goes to DisplayFormat::text.
    if (value.metaType().id() == QMetaType::Double && column.kind == ColumnKind::Money)
        return DisplayFormat::money(Money::fromDouble(value.toDouble()));
    if (value.metaType().id() == QMetaType::Double && column.kind == ColumnKind::Quantity)
        return DisplayFormat::quantity(Money::fromDouble(value.toDouble()));
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    return DisplayFormat::text(column.kind, value);
}

int HesapRaporModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int HesapRaporModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kolonlar().size());
}

QVariant HesapRaporModel::data(const QModelIndex& index, int role) const
{
    // DisplayRole gives formatted text and ValueRole the raw value. Both read through deger, so a
    // read error yields an empty cell.
    if (!index.isValid() || index.column() >= kolonlar().size())
        return {};
    const GridColumn& c = kolonlar()[index.column()].column;
    switch (role) {
    case Qt::DisplayRole:
        return metin(c, deger(index.row(), c.name));
    case ValueRole:
        return deger(index.row(), c.name);
    // Money, quantity and int columns align right; text, date, record-number and check columns
    // align left.
    case Qt::TextAlignmentRole:
        switch (c.kind) {
        case ColumnKind::Money:
        case ColumnKind::Quantity:
        case ColumnKind::Int:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant HesapRaporModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Horizontal headers give the column caption. Vertical headers give an empty string, so rows
    // carry no numbered header text.
    if (orientation == Qt::Horizontal)
        return section < kolonlar().size() ? kolonlar()[section].column.header() : QVariant();
    return QString();
}

} // namespace savu
