#include "CoreSchema.h"

#include "db/Schema.h"

void registerSecuritySchema()
{
}
