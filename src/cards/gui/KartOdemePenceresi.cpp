/*
 * Edits one credit-card payment, either a new one or one already recorded. goster is the single
 * place that fills the editors: yeniOdeme passes it a blank payment, and odemeAc passes it the
 * payment the service reads. odeme() reads the editors back into a KartOdemesi, with the disabled
 * number box giving the Id (0 when empty). kaydet checks the amount and hands that payment to the
 * service; on success it emits kaydedildi with the card, then closes.
 */
#include "cards/gui/KartOdemePenceresi.h"

#include "ui/DateBox.h"
#include "ui/EnterKeyNavigator.h"
#include "ui/LookupBox.h"
#include "ui/Messages.h"
#include "ui/MoneyEdit.h"
#include "ui/SharedLists.h"
#include "ui/WindowKeys.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace savu {

KartOdemePenceresi::KartOdemePenceresi(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_tarih(new DateBox)
    , m_kart(new LookupBox)
    , m_aciklama(new QLineEdit)
    , m_tutar(new MoneyEdit)
    , m_no(new QLineEdit)
{
    setObjectName(QStringLiteral("KartOdeme1"));
    setWindowTitle(QStringLiteral("Kart Ödeme"));
    resize(440, 240);

    auto* bar = new QToolBar(this);
    // Creates a text-only tool button owned by the bar and adds it to the bar.
    auto button = [bar](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->addWidget(b);
        return b;
    };
    QToolButton* kaydet
        = button(QStringLiteral("RzToolButton2"), QStringLiteral("Kaydet"), QStringLiteral("Ödemeyi kaydeder (F2)."));
    QToolButton* vazgec = button(
        QStringLiteral("RzToolButton3"), QStringLiteral("Vazgeç"), QStringLiteral("Kaydetmeden kapatır (Esc)."));

    m_tarih->setObjectName(QStringLiteral("cxDateEdit1"));
    m_kart->setObjectName(QStringLiteral("cxLookupComboBox1"));
    m_kart->setList(SharedLists::instance().cards(), QStringLiteral("KARTADI"), QStringLiteral("Id"));
    m_aciklama->setObjectName(QStringLiteral("cxTextEdit1"));
    m_aciklama->setMaxLength(Schema::table(KrediKartService::HareketTablosu).column(QStringLiteral("Aciklama")).size);
    m_tutar->setObjectName(QStringLiteral("cxCurrencyEdit1"));
    m_tutar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_no->setObjectName(QStringLiteral("cxTextEdit2"));
    m_no->setEnabled(false);
    m_no->setMaximumWidth(90);

    auto* form = new QGridLayout;
    int row = 0;
    auto add = [&](const QString& text, QWidget* editor) {
        auto* l = new QLabel(text);
        l->setBuddy(editor);
        form->addWidget(l, row, 0);
        form->addWidget(editor, row++, 1);
    };
    // The number box sits alone in the first row, above the labelled fields, with no label of its
    // own.
    form->addWidget(m_no, row++, 1);
    add(QStringLiteral("Tarih:"), m_tarih);
    add(QStringLiteral("Kart Adı:"), m_kart);
    add(QStringLiteral("Açıklama"), m_aciklama);
    add(QStringLiteral("Tutar"), m_tutar);
    form->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(form);
    layout->addStretch();

    setTabOrder(m_tarih, m_kart);
    setTabOrder(m_kart, m_aciklama);
    setTabOrder(m_aciklama, m_tutar);

    connect(kaydet, &QToolButton::clicked, this, &KartOdemePenceresi::kaydet);
    connect(vazgec, &QToolButton::clicked, this, &QWidget::close);
    EnterKeyNavigator::install(this);
    WindowKeys::of(this)->giveCard(nullptr, kaydet, vazgec, nullptr);
    yeniOdeme(0);
}

void KartOdemePenceresi::goster(const KartOdemesi& o)
{
    // The card list is loaded before setKey so the lookup box can find the chosen card.
    SharedLists::instance().cards()->ensureLoaded();
    // Id 0 leaves the box empty; odeme() reads an empty box back as 0.
    m_no->setText(o.id == 0 ? QString() : QString::number(o.id));
    m_tarih->setValue(o.tarih);
    m_kart->setKey(o.kartId == 0 ? QVariant() : QVariant(o.kartId));
    m_aciklama->setText(o.aciklama);
    m_tutar->setValue(o.tutar);
    m_tarih->setFocus();
}

void KartOdemePenceresi::yeniOdeme(qint64 kartId)
{
    // The fields are, in order, Id, card, date, description and amount: a new payment on the given
    // card, dated today, with an empty description and a zero amount.
    goster({ 0, kartId, QDate::currentDate(), {}, {} });
}

void KartOdemePenceresi::odemeAc(qint64 hareketId)
{
    // If odemeOku throws, goster is not reached and the editors keep their earlier contents.
    goster(KrediKartService(Database::shared()).odemeOku(hareketId));
}

KartOdemesi KartOdemePenceresi::odeme() const
{
    // The fields are read back in the same order goster shows them.
    return { m_no->text().toLongLong(), m_kart->key().toLongLong(), m_tarih->value(), m_aciklama->text(),
        m_tutar->value().value_or(Money()) };
}

bool KartOdemePenceresi::kaydet()
{
    // The amount text is checked first because odeme() reads an unusable amount as zero.
    if (const QString problem = m_tutar->problem(QStringLiteral("Tutar")); !problem.isEmpty()) {
        Messages::error(this, problem);
        m_tutar->setFocus();
        return false;
    }
    const KartOdemesi o = odeme();
    try {
        KrediKartService(Database::shared()).odemeKaydet(o);
    } catch (const AppError& e) {
        Messages::error(this, e);
        return false;
    }
    // Emitted before closing so the cards window can move to this card and refresh its figures.
    emit kaydedildi(o.kartId);
    close();
    WindowKeys::savedBehind();
    return true;
}

} // namespace savu
