/*
 * Implements the one chooser of customers over TBLCari. The code and title boxes re-run bul on
 * every user edit, and the grid's current row, read by secili, is the answer. instance() prefers a
 * window registered as "CariBul1" and otherwise builds one static dialog. Because of that, sec and
 * unvanIleSec reuse the same boxes and results from one call to the next. Both static helpers
 * ignore their parent argument.
 */
#include "accounts/gui/CariArama.h"

#include "db/TurkishText.h"
#include "ui/CardWindow.h"
#include "ui/DataGrid.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/Messages.h"
#include "ui/WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

CariArama::CariArama(QWidget* parent)
    : QDialog(parent)
    , m_code(new QLineEdit)
    , m_title(new QLineEdit)
    , m_grid(new DataGrid(this))
{
    setObjectName(QStringLiteral("CariBul1"));
    setWindowTitle(QStringLiteral("Cari Seç"));
    resize(720, 460);

    auto* bar = new QToolBar(this);
    m_code->setObjectName(QStringLiteral("Edit1"));
    m_code->setPlaceholderText(QStringLiteral("Kod"));
    m_code->setMaximumWidth(110);
    m_title->setObjectName(QStringLiteral("Edit2"));
    m_title->setPlaceholderText(QStringLiteral("Ünvan"));
    bar->addWidget(m_code);
    bar->addWidget(m_title);
    auto button
        = [bar](const QString& name, const QString& text) { return CardWindow::addToolButton(bar, name, text); };
    connect(
        button(QStringLiteral("RzToolButton1"), QStringLiteral("Bul")), &QToolButton::clicked, this, &CariArama::bul);
    // These two buttons are placed but get no handler here.
    button(QStringLiteral("RzToolButton2"), QStringLiteral("Cari Kart"));
    button(QStringLiteral("RzToolButton3"), QStringLiteral("Yeni Ekle"));
    connect(
        button(QStringLiteral("RzToolButton4"), QStringLiteral("Seç")), &QToolButton::clicked, this, &QDialog::accept);

    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    m_grid->setTable(QStringLiteral("TBLCari"));
    m_grid->setColumns({ { QStringLiteral("CariKod"), QStringLiteral("Kod"), ColumnKind::Text, 80 },
        { QStringLiteral("CariUnv"), QStringLiteral("Ünvan"), ColumnKind::Text, 260 },
        { QStringLiteral("CariSehir"), QStringLiteral("Şehir"), ColumnKind::Text, 100 },
        { QStringLiteral("CariTel"), QStringLiteral("Telefon"), ColumnKind::Text, 100 },
        { QStringLiteral("CariBakiye"), QStringLiteral("Bakiye"), ColumnKind::Money, 100 },
        { QStringLiteral("CariDovizTipi"), QStringLiteral("Döviz"), ColumnKind::Text, 50 } });
    m_grid->setEmptyText(DataGrid::VeriYok);
    // Activating a row (double-click or Enter) closes the dialog with that row current.
    connect(m_grid, &DataGrid::rowActivated, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addWidget(m_grid, 1);

    // textEdited fires only on user typing, so the setText in unvanIleSec does not search by
    // itself; unvanIleSec calls bul explicitly.
    connect(m_code, &QLineEdit::textEdited, this, &CariArama::bul);
    connect(m_title, &QLineEdit::textEdited, this, &CariArama::bul);
    EnterKeyNavigator::install(this);
}

void CariArama::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to the title box each time the dialog is shown, including reuses of the shared
    // instance.
    m_title->setFocus();
}

void CariArama::bul()
{
    // Typed texts are data: a quote or a % is searched for as it is.
    QString code = TurkishText::likePrefix(m_code->text());
    code.chop(1); // the code matches whole, not as a beginning
    // A row is listed when either condition holds. In the C++ literal, "\\" is a single backslash,
    // so the SQL escape character is a backslash.
    m_grid->setQuery(QStringLiteral("SELECT * FROM TBLCari WHERE CariUnv LIKE :pUnv ESCAPE '\\' "
                                    "OR CariKod LIKE :pKod ESCAPE '\\'"),
        { { QStringLiteral("pUnv"), TurkishText::likePrefix(m_title->text()) }, { QStringLiteral("pKod"), code } });
    // The first row becomes current only when the query ran and found rows, so that secili has an
    // answer without a click.
    if (m_grid->refresh() && m_grid->rowCount() > 0)
        m_grid->setCurrentRow(0);
}

CariSecimi CariArama::secili() const
{
    // With no current row the result is empty, and bos() is true.
    if (m_grid->currentRow() < 0)
        return {};
    return { m_grid->currentValue(QStringLiteral("CariKod")).toString(),
        m_grid->currentValue(QStringLiteral("CariUnv")).toString(),
        m_grid->currentValue(QStringLiteral("CariDovizTipi")).toString() };
}

CariArama* CariArama::instance()
{
    if (auto* w = WindowRegistry::instance().window<CariArama>(QStringLiteral("CariBul1")))
        return w;
    // Created once, without a parent, on first use. It then lives for the rest of the program.
    static CariArama* own = new CariArama;
    return own;
}

CariSecimi CariArama::sec(QWidget*)
{
    CariArama* d = instance();
    d->exec();
    return d->secili();
}

CariSecimi CariArama::unvanIleSec(const QString& unvan, QWidget*)
{
    CariArama* d = instance();
    // The code box may still hold what an earlier search was given; it
    // would add that customer to the title's matches (and pick it when the
    // title matches nobody).
    d->m_code->clear();
    d->m_title->setText(unvan);
    d->bul();
    // The dialog is shown only for several matches. One match is returned directly, and no match
    // returns an empty selection.
    if (d->m_grid->rowCount() > 1)
        d->exec();
    return d->secili();
}

} // namespace savu
