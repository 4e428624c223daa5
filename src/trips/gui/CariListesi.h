// The shared customer list (SharedLists) as the voucher's customer look-ups
// show it: every row reads "code — title", and the code and title travel in
// their own roles, so a look-up can key on the code.
#pragma once

#include <QIdentityProxyModel>

namespace savu {

class SqlListModel;

class CariListesi : public QIdentityProxyModel {
    Q_OBJECT
public:
    enum Roles { KodRole = Qt::UserRole + 101, UnvanRole };

    explicit CariListesi(SqlListModel* kaynak, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    static QString gosterim(const QString& kod, const QString& unvan);

private:
    SqlListModel* m_kaynak;
};

} // namespace savu
