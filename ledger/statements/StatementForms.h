#pragma once

// The statement windows and the main menu's "Mali Tablo Tanımları".
void registerStatementForms();
