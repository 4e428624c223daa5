/*
 * Maps each GirisTuru to its dialog subclass. The switch returns for every kind, so Q_UNREACHABLE
 * marks the fall-through after it. The caller receives the new dialog, parented to parent.
 */
#include "accounts/gui/HesapGirisFormlari.h"

namespace savu {

HesapGirisFormu* yeniGirisFormu(GirisTuru tur, QWidget* parent, Database* db)
{
    switch (tur) {
    case GirisTuru::CariBorc:
        return new CariBorcFormu(parent, db);
    case GirisTuru::CariAlacak:
        return new CariAlacakFormu(parent, db);
    case GirisTuru::PersBorc:
        return new PersonelBorcFormu(parent, db);
    case GirisTuru::PersAlacak:
        return new PersonelAlacakFormu(parent, db);
    case GirisTuru::MuhTahsilat:
        return new MuhTahsilatFormu(parent, db);
    case GirisTuru::MuhTediye:
        return new MuhTediyeFormu(parent, db);
    }
    Q_UNREACHABLE();
}

} // namespace savu
