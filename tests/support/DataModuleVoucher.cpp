#include "DataModuleVoucher.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "db/SqlConnection.h"
#include "dm/VoucherNumbers.h"

using namespace Qt::StringLiterals;

namespace DataModuleVoucher {

void write(TFDM &dm, const std::function<void()> &fill)
{
    DbTransaction tx(dm.Sdm().DB);
    try {
        // Numbering waits for the other workstations from here to the commit, so the number
        // drawn for the head stays its own.
        const VoucherNumbers numbers = VoucherNumbers::ForCompany(dm.Company());
        numbers.Lock();
        fill();
        if (dm.tFis.State() == DataSetState::Insert || dm.tFis.State() == DataSetState::Edit) {
            TField &number = dm.tFis.FieldByName(u"FISNO"_s);
            const QString kind = dm.tFis.FieldByName(u"FISTURU"_s).AsString();
            const QString wanted =
                number.AsString().isEmpty() ? numbers.Next(kind) : number.AsString();
            const QString free =
                numbers.Free(kind, wanted, dm.tFis.FieldByName(u"COUNTER"_s).AsInteger());
            if (free != number.AsString())
                number.SetValue(free);
            dm.tFis.Post(); // totals the head from its lines first
        }
        tx.commit();
    } catch (...) {
        // The rows the datasets hold were never committed: drop them with the transaction.
        dm.tFis.Cancel();
        dm.tFis.Close();
        dm.tFisSatir.Close();
        throw;
    }
}

} // namespace DataModuleVoucher
