#pragma once
#include <QString>

class DbError;
class TFSDM;

// A statement of RunSql's that failed, reported as RunSql reports it: a SELECT as "Query
// Calismadi : " and the message, then the message alone; any other with its text; a lost
// connection closed (the next statement connects again) and its message reported.
void ReportFailedStatement(TFSDM &sdm, const QString &statement, const DbError &error);
