/*
 * Holds the lines of the multi-line entry sheet in m_satirlar and shows them as a table with one
 * column per Kolon value. metinAlani() maps each text column to its string field, while the two
 * amount columns are handled separately. Every change goes through satirDegisti(), which repaints
 * the row and emits toplamlarDegisti() so the window can read toplam() again. Typing a title
 * clears the line's code and currency and emits unvanYazildi(); the window's look-up answers with
 * cariAta().
 */
#include "accounts/CokluHesapModel.h"

namespace savu {

namespace {

    // The text field of a column; nothing for the amounts.
    template <class Satir> auto metinAlani(Satir& s, int kolon) -> decltype(&s.unvan)
    {
        // Because Satir is a template parameter, one switch serves both data(), where the line is
        // const and the result is a const QString*, and setData(), where the result is writable.
        // Borc, Alacak and unknown columns return null.
        switch (kolon) {
        case CokluHesapModel::Unvan:
            return &s.unvan;
        case CokluHesapModel::Arac:
            return &s.plaka;
        case CokluHesapModel::Aciklama:
            return &s.aciklama;
        case CokluHesapModel::IslemTuru:
            return &s.islemTuru;
        case CokluHesapModel::Doviz:
            return &s.doviz;
        case CokluHesapModel::Kod:
            return &s.cariKod;
        default:
            return nullptr;
        }
    }

} // namespace

CokluHesapModel::CokluHesapModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CokluHesapModel::temizle()
{
    beginResetModel();
    // The sheet never becomes empty: one blank line is left to type into.
    m_satirlar = { CokluHesapSatiri() };
    endResetModel();
    emit toplamlarDegisti();
}

int CokluHesapModel::satirEkle()
{
    const int row = m_satirlar.size();
    beginInsertRows({}, row, row);
    m_satirlar.append(CokluHesapSatiri());
    endInsertRows();
    return row;
}

void CokluHesapModel::cariAta(int row, const QString& kod, const QString& unvan, const QString& doviz)
{
    // A look-up that answers for a row removed in the meantime is ignored.
    if (row < 0 || row >= m_satirlar.size())
        return;
    CokluHesapSatiri& s = m_satirlar[row];
    s.cariKod = kod.trimmed();
    s.unvan = unvan.trimmed();
    s.doviz = doviz.trimmed();
    // cariAta() does not emit unvanYazildi(), so filling in the title that was found does not
    // start another look-up.
    satirDegisti(row);
}

std::optional<Money> CokluHesapModel::toplam(Kolon kolon) const
{
    Money t;
    try {
        // Money's += throws AppError when the sum leaves its range, and the caller then gets
        // nothing instead of a wrong total.
        for (const CokluHesapSatiri& s : m_satirlar)
            t += kolon == Borc ? s.borc : s.alacak;
    } catch (const AppError&) {
        return std::nullopt;
    }
    return t;
}

int CokluHesapModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_satirlar.size());
}

int CokluHesapModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : KolonSayisi;
}

QVariant CokluHesapModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_satirlar.size())
        return {};
    const CokluHesapSatiri& s = m_satirlar.at(index.row());
    const int kolon = index.column();
    if (kolon == Borc || kolon == Alacak) {
        const Money m = kolon == Borc ? s.borc : s.alacak;
        switch (role) {
        case Qt::DisplayRole:
            return m.toString(2);
        case Qt::EditRole:
            // The editor receives the Money value itself rather than its two-decimal text.
            return QVariant::fromValue(m);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        if (const QString* t = metinAlani(s, kolon))
            return *t;
    return {};
}

bool CokluHesapModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_satirlar.size())
        return false;
    CokluHesapSatiri& s = m_satirlar[index.row()];
    const int kolon = index.column();
    if (kolon == Borc || kolon == Alacak) {
        // An emptied cell is 0; a line carries an amount on one side only.
        const Money m = value.isValid() && !value.isNull() ? Money::fromVariant(value) : Money();
        Money& taraf = kolon == Borc ? s.borc : s.alacak;
        // An unchanged value reports success without any signal, so committing an editor again
        // does not repaint the row or recompute the totals.
        if (taraf == m)
            return true;
        taraf = m;
        // Setting a side to 0 leaves the other side as it was; only a non-zero amount clears the
        // opposite column. Typing 100 into Borç on a line with Alacak 50 leaves Borç 100 and
        // Alacak 0.
        if (!m.isZero())
            (kolon == Borc ? s.alacak : s.borc) = Money();
        satirDegisti(index.row());
        return true;
    }
    QString* alan = metinAlani(s, kolon);
    // Kod is filled only by cariAta(); refusing edits here keeps the code tied to a customer the
    // look-up found.
    if (!alan || kolon == Kod)
        return false;
    const QString yeni = value.toString();
    if (*alan == yeni)
        return true;
    *alan = yeni;
    if (kolon == Unvan) {
        // A typed title is no customer until the look-up has found one.
        s.cariKod.clear();
        s.doviz.clear();
    }
    satirDegisti(index.row());
    // This is emitted after satirDegisti(), when the line already shows no code, so the look-up
    // starts from a cleared line.
    if (kolon == Unvan)
        emit unvanYazildi(index.row());
    return true;
}

Qt::ItemFlags CokluHesapModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every column except Kod is editable, which matches what setData() accepts.
    if (index.isValid() && index.column() != Kod)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant CokluHesapModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList basliklar
        = { QStringLiteral("Ünvan"), QStringLiteral("Araç"), QStringLiteral("Açıklama"), QStringLiteral("İşlem Türü"),
              QStringLiteral("Borç"), QStringLiteral("Alacak"), QStringLiteral("Döviz"), QStringLiteral("Kod") };
    return basliklar.value(section);
}

void CokluHesapModel::satirDegisti(int row)
{
    emit dataChanged(index(row, 0), index(row, KolonSayisi - 1));
    // This is emitted for text edits too, so the window reads the totals again even when no amount
    // changed.
    emit toplamlarDegisti();
}

} // namespace savu
