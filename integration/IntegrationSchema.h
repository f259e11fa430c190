#pragma once

// The integration's own views: VWOMK_FATISL, the invoice lines as the own-document posting
// reads them.
void registerIntegrationSchema();
