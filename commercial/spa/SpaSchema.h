#pragma once

// The tables of the spa and care centre: staff, treatment rooms, treatments and which staff
// and rooms give them, the working days, the appointment slots and the booked appointments.
void registerSpaSchema();
