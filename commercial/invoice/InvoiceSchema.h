#pragma once

class SchemaRegistry;

// Tables of the invoice entry of their own: the price agreements SFIYATIND, a line discount
// per counterparty and stock group within a period.
void registerInvoiceSchema(SchemaRegistry &registry);
