#pragma once

// Tables of the invoice window: the dealers BAYI chosen on an invoice head (BAYIID from the
// counter "BAYI"). Called from the commercial schema.
void registerInvoiceSchema();
