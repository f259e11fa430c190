#pragma once
#include <functional>

class TFDM;

// A voucher written through the main data module's pair tFis/tFisSatir, the way the tests and
// the night-posting benchmark drive the pair's handlers: `fill` appends a head to tFis (its
// new-record handler gives kind, COUNTER, date and number), sets the head fields, opens
// tFisSatir on the head's COUNTER and appends the lines; the head is then numbered free,
// totalled and posted. All in one transaction: on a failure the head is cancelled, both
// datasets are closed, nothing of the voucher stays in the database and the failure is passed
// on. The programs write their vouchers through the voucher writer (dm/VoucherWriter.h).
namespace DataModuleVoucher {

void write(TFDM &dm, const std::function<void()> &fill);

} // namespace DataModuleVoucher
