#pragma once

// The student register of a school canteen: the students OGRENCI with their card and school
// data, their dining records YEMEKHANE and the products each may not buy YASAKLIURUN.
void registerStudentSchema();
