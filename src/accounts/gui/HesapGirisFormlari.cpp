#include "accounts/gui/HesapGirisFormlari.h"

namespace savu {

THesapGirisForm* yeniGirisFormu(GirisTuru tur, QWidget* parent, Database* db)
{
    switch (tur) {
    case GirisTuru::CariBorc:
        return new TCariBorcForm1(parent, db);
    case GirisTuru::CariAlacak:
        return new TCariAlacakForm1(parent, db);
    case GirisTuru::PersBorc:
        return new TPerBorcForm1(parent, db);
    case GirisTuru::PersAlacak:
        return new TPerAlacakForm1(parent, db);
    case GirisTuru::MuhTahsilat:
        return new TMuhTahForm1(parent, db);
    case GirisTuru::MuhTediye:
        return new TMuhTedForm1(parent, db);
    }
    Q_UNREACHABLE();
}

} // namespace savu
