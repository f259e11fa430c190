#pragma once

// The group-sales tracking tables: firms, contacts, the tracking records and their meetings,
// offers and contracts, the small lists beside them, and the products of the price lines.
void registerSalesSchema();
