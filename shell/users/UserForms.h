#pragma once

// Registers the users and rights editors (TFUser, TFYetkiT).
void registerUserForms();
