#include "trips/gui/CariSecici.h"

#include "db/TurkishText.h"
#include "trips/gui/CariListesi.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace savu {

CariSecici::CariSecici(CariListesi* liste, QWidget* parent)
    : QComboBox(parent)
    , m_liste(liste)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The stock completer finishes "C1" as whichever "C1…" comes first in
    // the list; a customer must only ever be chosen on purpose.
    setCompleter(nullptr);
    setModel(liste);
    setCurrentIndex(-1);
    setMaxVisibleItems(20);
    setMinimumContentsLength(18);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, &QComboBox::activated, this, [this](int row) { sec(row); });
    connect(liste, &QAbstractItemModel::modelReset, this, [this] {
        if (m_gecerli)
            setCari(m_kod, m_unvan);
    });
}

void CariSecici::setCari(const QString& kod, const QString& unvan)
{
    m_kod = kod;
    m_unvan = unvan;
    int found = -1;
    if (!kod.isEmpty())
        for (int r = 0; r < m_liste->rowCount(); ++r)
            if (m_liste->index(r, 0).data(CariListesi::KodRole).toString() == kod) {
                found = r;
                break;
            }
    const QSignalBlocker block(this);
    setCurrentIndex(found);
    setEditText(CariListesi::gosterim(kod, unvan));
    // A long title shows from its start (the code), not cut at the left.
    if (lineEdit())
        lineEdit()->setCursorPosition(0);
    isaretle(true);
}

void CariSecici::sec(int row)
{
    const QModelIndex i = m_liste->index(row, 0);
    const QString kod = row < 0 ? QString() : i.data(CariListesi::KodRole).toString();
    const QString unvan = row < 0 ? QString() : i.data(CariListesi::UnvanRole).toString();
    const bool degisti = kod != m_kod || unvan != m_unvan;
    setCari(kod, unvan);
    if (degisti)
        emit cariDegisti();
}

bool CariSecici::cozumle()
{
    const QString t = currentText().trimmed();
    if (t.isEmpty()) {
        sec(-1);
        return true;
    }
    if (t == CariListesi::gosterim(m_kod, m_unvan)) {
        isaretle(true);
        return true;
    }
    // A code typed whole wins; otherwise a part of a title or code that
    // only one customer has.
    QList<int> parca;
    for (int r = 0; r < m_liste->rowCount(); ++r) {
        const QModelIndex it = m_liste->index(r, 0);
        const QString kod = it.data(CariListesi::KodRole).toString();
        const QString yazi = it.data().toString();
        if (TurkishText::compare(kod, t) == 0 || yazi == t) {
            sec(r);
            return true;
        }
        if (TurkishText::like(TurkishText::likeContains(t), yazi, QLatin1Char('\\')))
            parca << r;
    }
    if (parca.size() == 1) {
        sec(parca.first());
        return true;
    }
    isaretle(false,
        parca.isEmpty() ? QStringLiteral("Bu koda ya da ünvana uyan firma yok.")
                        : QStringLiteral("Birden fazla firma uyuyor; kodu yazın ya da listeden seçin."));
    // The user typing here sees at once which customers the text fits.
    if (parca.size() > 1 && hasFocus() && isVisible())
        eslesenleriGoster(parca);
    return false;
}

void CariSecici::eslesenleriGoster(const QList<int>& rows)
{
    auto* liste = qobject_cast<QListView*>(view());
    if (!liste)
        return;
    for (int r = 0; r < m_liste->rowCount(); ++r)
        liste->setRowHidden(r, !rows.contains(r));
    m_suzulmus = true;
    showPopup();
    liste->setCurrentIndex(m_liste->index(rows.first(), 0));
}

void CariSecici::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_suzulmus)
        return;
    m_suzulmus = false;
    if (auto* liste = qobject_cast<QListView*>(view()))
        for (int r = 0; r < m_liste->rowCount(); ++r)
            liste->setRowHidden(r, false);
}

void CariSecici::isaretle(bool gecerli, const QString& ipucu)
{
    m_gecerli = gecerli;
    setStyleSheet(gecerli ? QString() : QStringLiteral("QComboBox { background: #ffd0d0; }"));
    setToolTip(ipucu);
}

void CariSecici::focusOutEvent(QFocusEvent* event)
{
    // Leaving for the box's own drop-down list is not leaving.
    if (event->reason() != Qt::PopupFocusReason)
        cozumle();
    QComboBox::focusOutEvent(event);
}

void CariSecici::keyPressEvent(QKeyEvent* event)
{
    // Delete on the whole text empties the look-up (a supplier is removed
    // this way), code and title together.
    if (event->key() == Qt::Key_Delete && lineEdit()
        && (lineEdit()->selectedText() == lineEdit()->text()
            || lineEdit()->text() == CariListesi::gosterim(m_kod, m_unvan))) {
        lineEdit()->clear();
        sec(-1);
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace savu
